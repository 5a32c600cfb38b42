/*
 * Shows a department's doctors for one day as a table, with a section per doctor and a row per
 * clinic period. viewDidLoad builds the table, then the strip of seven day buttons, whose first
 * button also sets schDate_, and only then asks for the doctors. A tap on the strip goes through
 * selectDate, which moves schDate_ and isToday_ and asks again. readDoctors turns the XML answer
 * into two parallel arrays that the table callbacks read by section index. isToday_ decides which
 * of a schedule's two counts is shown and tested, and travels on to the order screen.
 */
#include "registration/QVKDoctorListViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/Text.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/QVKOrderViewController.h"

namespace qv {

using pf::Value;

namespace {
const pf::UIColor kViolet = RGB(139, 152, 239);
const pf::UIColor kBackground = RGB(239, 239, 247);
// The child elements a Schedule must have. readDoctors copies each one as text under the same name
// and rejects the whole answer if one is absent, so a name added here becomes mandatory for every
// schedule. payFlag is not listed because it is read from the Doctor element.
constexpr const char* kScheduleFields[] = {
    "doctorName", "doctorSessType", "doctorTitle", "sessionName", "availableNum", "availableAppNum", "feeSum",
    "regFee",     "checkFee",       "startTime",   "endTime",     "weekDay",      "scheduleDate",    "scheduleCode"};
}  // namespace

// A nil value is stored as an empty string, so description() is never asked of nil. The table is a
// static local, built at the first call and shared by all instances.
const PropertyTable<QVKDoctorListViewController>& QVKDoctorListViewController::propertyTable() {
    static const PropertyTable<QVKDoctorListViewController> table{
        {"departmentCode",
         [](auto& s, const Value& v) { s.setDepartmentCode(v.isNil() ? std::string() : v.description()); }},
        {"departmentName",
         [](auto& s, const Value& v) { s.setDepartmentName(v.isNil() ? std::string() : v.description()); }},
    };
    return table;
}

std::string QVKDoctorListViewController::getWeekByIndex(int index) {
    static const char* kNames[] = {"周天", "周一", "周二", "周三", "周四", "周五", "周六"};
    // The calendar's weekday unit counts from 1 for Sunday, so the index is shifted down by one: 4
    // reads kNames[3], "周三". The range test keeps the array access in bounds.
    return index >= 1 && index <= 7 ? kNames[index - 1] : "周天";
}

// Each Doctor adds one header and one list of rows in the same pass, so headers[i] and rows[i]
// describe the same doctor; the table callbacks rely on that pairing. Both arrays are local, so a
// throw halfway leaves nothing half-filled. With no Doctor element found, both stay empty and the
// table has no sections.
Value QVKDoctorListViewController::readDoctors(const HospitalAnswer& answer) {
    Value headers = Value::array(), rows = Value::array();
    for (xmlNode* doctor : answer.items(HospitalItems::From::Anywhere, "Doctor")) {
        xmlNode* flag = HospitalAnswer::child(doctor, "PayFlag");
        // Optional, unlike the schedule fields: a doctor without the element counts as "N".
        Value payFlag = flag ? Value(HospitalAnswer::text(flag)) : Value("N");
        auto schedules = HospitalAnswer::children(HospitalAnswer::child(doctor, "scheduleList"), "Schedule");
        // The header text below is taken from list[0], so a doctor needs at least one schedule.
        if (schedules.empty()) throw UnreadableAnswer("a doctor without schedules");
        Value list = Value::array();
        for (xmlNode* s : schedules) {
            Value r = Value::dict();
            for (const char* name : kScheduleFields) {
                xmlNode* c = HospitalAnswer::child(s, name);
                // Only a missing element is an error; one that is present but blank passes.
                if (!c) throw UnreadableAnswer(std::string("a schedule lacks ") + name);
                r.setObject(Value(HospitalAnswer::text(c)), name);
            }
            // Copied into each of the doctor's schedules because the order screen is handed a
            // single schedule, not the doctor it came from.
            r.setObject(payFlag, "payFlag");
            list.addObject(std::move(r));
        }
        // The doctor's details are repeated in every schedule; the header takes them from the
        // first.
        const Value& first = list[0];
        // The order name, title, session type matters: tableViewViewForHeaderInSection splits this
        // text at the commas and places the parts by position.
        headers.addObject(
            Value(pf::format("%@,%@,%@", first["doctorName"], first["doctorTitle"], first["doctorSessType"])));
        rows.addObject(std::move(list));
    }
    return Value::dict({{"headers", headers}, {"rows", rows}});
}

// Two limits give three colours: 21 and more is green, 20 is still orange, and 0 is red. The value
// carries no "#", since rowMarkup puts one in front of it.
std::string QVKDoctorListViewController::countColour(const Value& count) {
    std::int64_t n = count.integerValue();
    if (n > 20) return "78b035";
    return n != 0 ? "f5a623" : "fb566a";
}

// The count comes as its own argument because this static method cannot see isToday_, which
// decides between the schedule's two counts.
std::string QVKDoctorListViewController::rowMarkup(const Value& schedule, const Value& count) {
    return pf::format(
        "<font size=15 color='#4a4a4a'>%@</font><p><font size=15 color='#9b9b9b'>剩余</font><font size=15 "
        "color='#%@'>%@</font><font size=15 color='#9b9b9b'>个号</font></p>",
        schedule["sessionName"], countColour(count), count);
}

// The order of the last steps matters: createDoctorList reloads myTableView_ and sends schDate_,
// so the table must exist and buildDayStrip must have run before it.
void QVKDoctorListViewController::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setTitle("医生列表");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    isToday_ = true;
    // Uses the same pattern as the day buttons' identifiers, because selectDate compares the two
    // as plain text.
    today_ = pf::NSDateFormatter("yyyy-MM-dd").stringFromDate(pf::dateNow());
    // The top edge, 46, equals the height of the day buttons, so the table begins where the strip
    // ends.
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 46, screenWidth(), screenHeight() - 110));
    myTableView_->setDataSource(self<QVKDoctorListViewController>());
    myTableView_->setDelegate(self<QVKDoctorListViewController>());
    // An empty footer keeps the table from drawing separator lines for blank rows below the last
    // doctor.
    myTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    myTableView_->setBackgroundColor(kBackground);
    view()->addSubview(myTableView_);
    buildDayStrip();
    createDoctorList();
}

// Lays out today and the six days after it, each a seventh of the screen wide. On a screen 350
// wide the button for i = 3 starts at x = 150, has tag 8003 and stands for the moment three times
// 86400 seconds from now.
void QVKDoctorListViewController::buildDayStrip() {
    pf::CGFloat w = screenWidth() / 7;
    pf::NSDateFormatter day("yyyy-MM-dd"), shortDay("MM-dd");
    auto calendar = pf::NSCalendar::currentCalendar();
    for (int i = 0; i < 7; ++i) {
        pf::Date d{pf::wallClockNow() + i * 86400.0};
        std::string text = day.stringFromDate(d);
        auto b = std::make_shared<pf::UIButton>(pf::CGRectMake(i * w, 0, w, 46));
        b->titleLabel()->setFont(AllMethod::getFontWithSize(14));
        b->titleLabel()->setNumberOfLines(0);
        b->titleLabel()->setLineBreakMode(pf::NSLineBreakMode::ByWordWrapping);
        b->layer()->borderColor = kViolet;
        b->layer()->borderWidth = 0.7;
        // The title shows only month and day, so the full date is kept here; selectDate reads it
        // back as the date to request.
        b->setAccessibilityIdentifier(text);
        // selectDate finds the buttons again by the tags 8000 to 8006; the two ranges must change
        // together.
        b->setTag(8000 + i);
        // The button holds its own action, so a strong pointer captured there would keep the
        // button alive for good.
        std::weak_ptr<pf::UIButton> weak = b;
        b->addTarget(pf::action(*this, "selectDate:", [this, weak](const auto&) { selectDate(weak.lock()); }),
                     pf::UIControlEventTouchUpInside);
        // Today starts out selected without passing through selectDate, so no request is sent from
        // here.
        if (i == 0) {
            b->setTitle("今天", pf::UIControlStateNormal);
            b->setBackgroundColor(kViolet);
            schDate_ = text;
        } else {
            std::string week = getWeekByIndex(static_cast<int>(calendar.component(pf::NSCalendarUnitWeekday, d)));
            b->setTitle(shortDay.stringFromDate(d) + "\n " + week, pf::UIControlStateNormal);
            b->setBackgroundColor(pf::UIColor::whiteColor());
            b->setTitleColor(kViolet, pf::UIControlStateNormal);
        }
        view()->addSubview(b);
    }
}

// The sender is null when the weak pointer in the button's action has expired. A tap on the day
// already chosen is not filtered out and simply loads it again.
void QVKDoctorListViewController::selectDate(const std::shared_ptr<pf::UIButton>& sender) {
    if (!sender) return;
    // Resets all seven buttons, the old choice among them, before the tapped one is coloured
    // below; the other way round the new choice would be wiped too.
    for (int tag = 8000; tag <= 8006; ++tag)
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(view()->viewWithTag(tag))) {
            b->setTitleColor(kViolet, pf::UIControlStateNormal);
            b->setBackgroundColor(pf::UIColor::clearColor());
        }
    schDate_ = sender->accessibilityIdentifier();
    // Has to be settled before the new rows are drawn, since countOf reads it for each of them.
    isToday_ = today_ == schDate_;
    sender->setBackgroundColor(kViolet);
    sender->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    createDoctorList();
}

void QVKDoctorListViewController::createDoctorList() {
    // The table follows the emptied list whatever the answer: a load that
    // fails leaves no doctor on screen that a tap can no longer open.
    arrayList_ = Value::array();
    arrayListRow_ = Value::array();
    myTableView_->reloadData();
    HospitalCall call;
    call.code = "20203";
    call.label = "department";
    call.status = "正在加载信息...";
    // The request works on copies, so a tap on another day before the answer arrives cannot alter
    // what this one asked for.
    std::string code = departmentCode_, date = schDate_;
    call.document = [code, date] {
        return HospitalCatalogue::row("20203", "QVKDoctorListViewController")
            .document(Value::dict({{"departmentCode", Value(code)}, {"schDate", Value(date)}}));
    };
    call.reader = readDoctors;
    call.succeeded = [this, date](const HospitalAnswer&, const Value& doctors) {
        // If Tuesday is tapped and then Wednesday, Tuesday's late answer finds schDate_ changed
        // and must not fill the table under Wednesday's button. Both arrays are replaced together
        // before the reload, which keeps them parallel.
        if (date != schDate_) return;
        arrayList_ = doctors["headers"];
        arrayListRow_ = doctors["rows"];
        myTableView_->reloadData();
    };
    call.refused = HospitalCall::errorDesc();
    call.unreadable = HospitalCall::alertText("信息获取失败");
    call.start(shared_from_this());
}

// For today the count is availableNum, for a later day availableAppNum. The row text, its arrow
// and the check on a tap all ask here, so they go by the same number.
Value QVKDoctorListViewController::countOf(const Value& schedule) const {
    return isToday_ ? schedule["availableNum"] : schedule["availableAppNum"];
}

std::int64_t QVKDoctorListViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(arrayList_.count());
}

// Sections are counted from arrayList_ but indexed here in arrayListRow_, which holds only while
// the two have equal length.
std::int64_t QVKDoctorListViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return static_cast<std::int64_t>(arrayListRow_[static_cast<std::size_t>(section)].count());
}

pf::CGFloat QVKDoctorListViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 65;
}

pf::CGFloat QVKDoctorListViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 70;
}

// The 70 points are a 10-point gap in the background colour and a white band of 60 below it.
std::shared_ptr<pf::UIView> QVKDoctorListViewController::tableViewViewForHeaderInSection(pf::UITableView&,
                                                                                         std::int64_t section) {
    pf::CGFloat W = screenWidth();
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 70));
    head->setBackgroundColor(kBackground);
    auto band = std::make_shared<pf::UIView>(pf::CGRectMake(0, 10, W, 60));
    band->setBackgroundColor(pf::UIColor::whiteColor());
    head->addSubview(band);
    auto parts = pf::componentsSeparatedByString(arrayList_[static_cast<std::size_t>(section)].stringValue(), ",");
    // Pads a short split with empty strings so that parts[1] and parts[2] can be read whatever the
    // text held.
    parts.resize(std::max<std::size_t>(parts.size(), 3));
    auto label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(15, 0, W - 30, 60));
    label->setLineSpacing(4.6);
    label->setText(
        pf::format("<font size=16 color='#4a4a4a'>%@</font><font size=12 color='#9b9b9b'>\t%@</font><p><font "
                   "size=14 color='#4a4a4a'>%@</font></p>",
                   parts[0], parts[1], parts[2]));
    // The text is measured first and then centred in the band: a height of 44 puts the label at y
    // = 8.
    pf::CGFloat h = label->optimumSize().height;
    label->setFrame(pf::CGRectMake(15, (60 - h) / 2, W - 30, h));
    band->addSubview(label);
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 59.5, W, 0.5));
    line->setBackgroundColor(kBackground);
    band->addSubview(line);
    return head;
}

// A reused cell keeps its label, found by tag 1001, and only gets new text and a new frame. The
// fee label is made afresh on each call and replaces the former accessory view.
std::shared_ptr<pf::UITableViewCell> QVKDoctorListViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "Cell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    }
    Value rows = arrayListRow_[static_cast<std::size_t>(ip.section)];
    // A row past the end of the list gets the cell without new content instead of an index out of
    // range.
    if (static_cast<std::size_t>(ip.row) >= rows.count()) return cell;
    Value schedule = rows[static_cast<std::size_t>(ip.row)];
    Value count = countOf(schedule);
    auto label = std::dynamic_pointer_cast<pf::RichTextLabel>(cell->contentView()->viewWithTag(1001));
    if (!label) {
        label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(30, 0, view()->bounds().size.width - 40, 65));
        label->setTag(1001);
        label->setLineSpacing(4.6);
        label->setTextAlignment(pf::NSTextAlignment::Center);
        cell->contentView()->addSubview(label);
    }
    label->setText(rowMarkup(schedule, count));
    pf::CGFloat h = label->optimumSize().height;
    // Centres the label in the 65-point row: a text height of 40 gives y = 12.5.
    label->setFrame(pf::CGRectMake(30, 32.5 - h / 2, view()->bounds().size.width - 40, h));

    auto fee = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(0, 0, 120, 20));
    // The arrow marks a row that can be opened, so it is left out when the count is zero.
    fee->setText(pf::format("<font size=14 color='#fb566a'>￥%@ </font><font size=14 color='#9b9b9b'> %@ </font>",
                            schedule["feeSum"], count.integerValue() != 0 ? "＞" : ""));
    // The accessory view is shown at its own size, so the label is shrunk to its text.
    pf::CGSize size = fee->sizeThatFits({0, 0});
    fee->setFrame(pf::CGRectMake(0, 0, size.width, size.height));
    cell->setAccessoryView(fee);
    return cell;
}

// A period with nothing left ends in a message; otherwise its record goes to the order screen.
void QVKDoctorListViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    Value rows = arrayListRow_[static_cast<std::size_t>(ip.section)];
    if (static_cast<std::size_t>(ip.row) >= rows.count()) return;
    Value schedule = rows[static_cast<std::size_t>(ip.row)];
    if (countOf(schedule) == "0") {
        pf::ProgressHUD::showErrorWithStatus("没有号了");
        return;
    }
    auto order = std::make_shared<QVKOrderViewController>();
    // The record already carries payFlag; the day flag and the department code are not in it and
    // are passed separately, all before the screen is pushed.
    order->setDicData(schedule);
    order->setIsToday(isToday_);
    order->setDepartmentCode(departmentCode_);
    navigationController()->pushViewController(order, true);
}

}  // namespace qv
