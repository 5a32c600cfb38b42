/*
 * Turns the written consultation form into a video booking by overriding its rows and its order
 * values. The table gains a fee, a call time and a number to ring; each is chosen in its own way,
 * through a price sheet, a shared date picker or a pushed screen, and each choice is read back
 * when the order is put together. The rows and orderInput read the same sources, so what is shown
 * and what is sent agree. The base class keeps the doctor, patient, question and submit parts, and
 * its viewDidLoad must run before the pickers and the sheet are added.
 */
#include "consult/QVKVideoAdviceViewController.h"

#include "consult/ConsultPriceSheet.h"
#include "core/TextKit.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/KeyScope.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

// A missing or null figure reads as 0, so the fee text never has a hole in it.
std::string countOrZeroText(const Value& v) { return v.isNilOrNull() ? "0" : textOf(v); }

// A limit of 15 and a cost of 30 give 15分钟/￥30元, or 15分钟/￥30 without the last word; an option with
// neither gives 0分钟/￥0. The price row is built with the short form and changes to the long one
// when a fee is chosen.
std::string feeText(const Value& option, bool withYuan) {
    return pf::format(withYuan ? "%@分钟/￥%@元" : "%@分钟/￥%@", countOrZeroText(option["service_limit_value"]),
                      countOrZeroText(option["service_cost"]));
}

}  // namespace

// The sheet is installed only after the base class has loaded, and rows built before that may
// already ask for the price, so the first option counts as chosen until the sheet exists.
std::int64_t QVKVideoAdviceViewController::currentIndex() const { return priceSheet_ ? priceSheet_->index() : 0; }

// The price row and the order both take their option from here, so the fee shown is the fee
// ordered.
Value QVKVideoAdviceViewController::videoOption() const {
    return doctorDic()["videozx"][static_cast<std::size_t>(currentIndex())];
}

void QVKVideoAdviceViewController::viewDidLoad() {
    pf::CGFloat W = screenWidth(), H = screenHeight();
    // Comes first because the title set next has to replace the base form's, and the views added
    // below have to lie above its table.
    QVKPictureAdviceViewController::viewDidLoad();
    setTitle("填写视频咨询");

    // The bar's lower edge meets the picker's top: on a screen 568 high the bar runs from 254 to
    // 284 and the picker from 284 to 568. The two are shown and hidden together.
    pickerToolBar_ = std::make_shared<pf::UIToolbar>(pf::CGRectMake(0, H / 2 - 30, W, 30));
    pickerToolBar_->setBarTintColor(pf::UIColor::rgb255(242, 242, 242));
    auto weak = weakSelf<QVKVideoAdviceViewController>();
    auto item = [&](const char* title, long tag) {
        auto i =
            std::make_shared<pf::UIBarButtonItem>(title, pf::UIBarButtonItemStyle::Plain, nullptr,
                                                  "itemClicked:", [weak](const std::shared_ptr<pf::NSObject>& sender) {
                                                      auto s = weak.lock();
                                                      auto it = std::dynamic_pointer_cast<pf::UIBarButtonItem>(sender);
                                                      if (s && it) s->itemClicked(*it);
                                                  });
        i->setTag(tag);
        return i;
    };
    auto cancel = item("取消", kCancelItem);
    pf::KeyScope::setCancel(cancel);
    pickerToolBar_->setItems(
        {cancel, std::make_shared<pf::UIBarButtonItem>(pf::UIBarButtonSystemItem::FlexibleSpace, nullptr, ""),
         item("完成", kDoneItem)});
    pickerToolBar_->setHidden(true);
    datePicker_ = std::make_shared<pf::UIDatePicker>(pf::CGRectMake(0, H / 2, W, H / 2));
    datePicker_->setBackgroundColor(pf::UIColor::whiteColor());
    // The limit is the moment the form loads and is not moved later, so days before that one
    // cannot be picked.
    datePicker_->setMinimumDate(pf::dateNow());
    datePicker_->setHidden(true);
    view()->addSubview(pickerToolBar_);
    view()->addSubview(datePicker_);

    priceSheet_ = ConsultPriceSheet::install(view(), doctorDic()["videozx"], 0.35);
    // The index handed over is ignored: videoOption asks the sheet itself, which must therefore
    // hold the new index by the time it calls this block. The label is tested because the price
    // row may not have been built yet.
    priceSheet_->onChoose = [weak](std::int64_t) {
        if (auto s = weak.lock())
            if (s->priceLabel_) s->priceLabel_->setText(feeText(s->videoOption(), true));
    };
}

std::int64_t QVKVideoAdviceViewController::numberOfSectionsInTableView(pf::UITableView&) { return 5; }

std::int64_t QVKVideoAdviceViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    // Section 0 holds the doctor and the fee, and section 2 the patient and the question. This
    // must agree with the rows buildCell makes and with the heights below.
    return section == 0 || section == 2 ? 2 : 1;
}

pf::CGFloat QVKVideoAdviceViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                           const pf::NSIndexPath& ip) {
    if (ip.section == 0 && ip.row == 0) return 68;
    // The question row grows with the screen, as its picture grid does: at a width of 320 it is
    // 280 / 5 + 120 = 176 high.
    if (ip.section == 2 && ip.row == 1) return (screenWidth() - 40) / 5 + 120;
    if (ip.section == 4) return 160;
    return 40;
}

pf::CGFloat QVKVideoAdviceViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) {
    return section == 3 ? 10 : 0;
}

pf::CGFloat QVKVideoAdviceViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t section) {
    return section <= 1 ? 5 : 0;
}

// The rows are matched one by one and whatever is left falls through to the fee row at the end,
// which is section 0, row 1. A new row needs its own test before that point, or it would show the
// fee.
std::shared_ptr<pf::UITableViewCell> QVKVideoAdviceViewController::buildCell(const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    if (ip.section == 0 && ip.row == 0) return doctorCell();
    if (ip.section == 2) return ip.row == 0 ? patientCell() : questionCell("病情描述", false);
    if (ip.section == 1) return timeCell();
    if (ip.section == 3) return numberCell();
    if (ip.section == 4)
        return submitCell(
            "<br>   <font size=12 color='#414141'>温馨提示:</font><br><font size=12 color='#414141'>    "
            "1、拨通电话视频超过约定时间将自动挂断；</font><br><font size=12 color='#414141'>    "
            "2、未拨通视频咨询，不收费；</font><br><font size=12 color='#414141'>    3、客服：" +
            pf::Settings::shared().string("service.phone") + "。</font>");
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    cell->contentView()->addSubview(label(pf::CGRectMake(15, 5, 150, 30), "视频咨询费用", 14, grey(65)));
    // The label is kept in a member so that choosing a fee can rewrite its text without a reload.
    priceLabel_ = label(pf::CGRectMake(W - 165, 5, 120, 30), feeText(videoOption(), false), 12, grey(140));
    priceLabel_->setTag(10006);
    priceLabel_->setTextAlignment(pf::NSTextAlignment::Right);
    cell->contentView()->addSubview(priceLabel_);
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKVideoAdviceViewController::timeCell() {
    pf::CGFloat W = screenWidth();
    // An empty day means no time has been set yet. The defaults are filled in once, so building
    // the row again keeps what the user has picked.
    if (selectDate_.empty()) {
        // The day is the start's day, so a late opening books tomorrow.
        pf::Date start{pf::dateNow().seconds + 3600}, end{pf::dateNow().seconds + 7200};
        // The default is a one-hour slot that begins an hour from now. At 14:10 it is 15:10 to
        // 16:10 today; at 23:30 on the 3rd it is the 4th, 00:30 to 01:30.
        selectDate_ = pf::NSDateFormatter("yyyy-MM-dd").stringFromDate(start);
        startTime_ = pf::NSDateFormatter("HH:mm").stringFromDate(start);
        endTime_ = pf::NSDateFormatter("HH:mm").stringFromDate(end);
    }
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto title = label(pf::CGRectMake(15, 0, 60, 40), "预约时间", 14, pf::UIColor::blackColor());
    cell->contentView()->addSubview(title);
    pf::CGFloat x = 15 + 60 + 32.5;
    timeLabel_ = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(x, 10, W - x, 30));
    timeLabel_->setDelegate(std::weak_ptr<pf::RichTextLabelDelegate>(self<QVKVideoAdviceViewController>()));
    // The link names are a private code between this text and the tap handler: c is the day, a the
    // start and b the end. Changing one here means changing it there.
    timeLabel_->setText(
        pf::format("<font size=12><a href='c'>%@</a></font>   <font size=12><a href='a'>%@</a>~<a "
                   "href='b'>%@</a></font>",
                   selectDate_, startTime_, endTime_));
    cell->contentView()->addSubview(timeLabel_);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKVideoAdviceViewController::numberCell() {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    cell->contentView()->addSubview(label(pf::CGRectMake(15, 0, 60, 40), "接听电话", 14, pf::UIColor::blackColor()));
    // A number entered on this form goes before the one stored for the user. orderInput makes the
    // same choice, so the two must be changed together.
    std::string number = !callBackNumber_.empty()
                             ? callBackNumber_
                             : pf::NSUserDefaults::standardUserDefaults().stringForKey("telephone");
    numberLabel_ = label(pf::CGRectMake(W - 120, 0, 100, 40), number, 12, grey(140));
    numberLabel_->setTag(10007);
    numberLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    cell->contentView()->addSubview(numberLabel_);
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void QVKVideoAdviceViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                    const pf::NSIndexPath& ip) {
    // Only the fee and number rows are handled here; taps on other rows go to the base form, which
    // would otherwise not see its patient row tapped.
    if (ip.section == 0 && ip.row == 1) {
        tableView.deselectRowAtIndexPath(ip, false);
        priceSheet_->open();
    } else if (ip.section == 3) {
        tableView.deselectRowAtIndexPath(ip, false);
        if (!navigationController()) return;
        auto numberScreen = std::make_shared<QVKPhoneNumberController>();
        // The number comes back through this delegate. It is held weakly, so the pushed screen
        // does not keep the form alive.
        numberScreen->setDelegate(std::weak_ptr<PhoneNumberDelegate>(self<QVKVideoAdviceViewController>()));
        navigationController()->pushViewController(numberScreen, true);
    } else {
        QVKPictureAdviceViewController::tableViewDidSelectRowAtIndexPath(tableView, ip);
    }
}

// One picker serves three fields, and the flag passed along remembers which one is being set: 1
// for the start, 2 for the end, 3 for the day.
void QVKVideoAdviceViewController::richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) {
    if (url == "a") showPicker(pf::UIDatePickerMode::Time, 1);
    else if (url == "b") showPicker(pf::UIDatePickerMode::Time, 2);
    else if (url == "c") showPicker(pf::UIDatePickerMode::Date, 3);
}

void QVKVideoAdviceViewController::showPicker(pf::UIDatePickerMode mode, int flag) {
    dateFlag_ = flag;
    datePicker_->setDatePickerMode(mode);
    datePicker_->setHidden(false);
    pickerToolBar_->setHidden(false);
    // The price sheet was installed after the picker and its bar, so both are raised each time to
    // lie above whatever was added later.
    view()->bringSubviewToFront(pickerToolBar_);
    view()->bringSubviewToFront(datePicker_);
}

void QVKVideoAdviceViewController::hidePicker() {
    datePicker_->setHidden(true);
    pickerToolBar_->setHidden(true);
}

void QVKVideoAdviceViewController::itemClicked(const pf::UIBarButtonItem& item) {
    // Both buttons close the picker, but only Done goes on to store a value, so Cancel leaves the
    // earlier choice in place.
    hidePicker();
    if (item.tag() == kDoneItem) {
        pf::Date picked = datePicker_->date();
        // The picker returns a full date, and just the part that was asked for is kept. Picking a
        // start time thus does not move the day, and picking a day leaves both times alone.
        if (dateFlag_ == 3) selectDate_ = pf::NSDateFormatter("yyyy-MM-dd").stringFromDate(picked);
        else if (dateFlag_ == 1) startTime_ = pf::NSDateFormatter("HH:mm").stringFromDate(picked);
        else if (dateFlag_ == 2) endTime_ = pf::NSDateFormatter("HH:mm").stringFromDate(picked);
    }
    // The time row takes its text from the members when it is built, so the table is asked for its
    // rows again.
    tableView()->reloadData();
}

void QVKVideoAdviceViewController::inputPhoneNumber(const std::string& number) {
    callBackNumber_ = number;
    // The member is enough for the order; the label is changed as well when the row already
    // exists, so the new number shows without a reload.
    if (numberLabel_) numberLabel_->setText(number);
}

ConsultOrderInput QVKVideoAdviceViewController::orderInput(const std::string& question) const {
    // The base form fills in what both kinds of order share, and the values that differ are then
    // replaced, so this call has to stay first.
    ConsultOrderInput in = QVKPictureAdviceViewController::orderInput(question);
    in.option = videoOption();
    // Fixed here rather than taken from typeCode_, so a video order carries this type whatever the
    // form was given.
    in.typeCode = "3";
    in.statusByPrice = true;
    // Without an entered number the stored value is passed on as it is, so having none stays
    // distinct from an empty string.
    in.telephone = !callBackNumber_.empty() ? Value(callBackNumber_)
                                            : pf::NSUserDefaults::standardUserDefaults().objectForKey("telephone");
    // The three texts are first filled when the time row is built, so the order counts on that row
    // having been drawn.
    in.telephoneTime = videoCallTime(selectDate_, startTime_, endTime_);
    return in;
}

}  // namespace qv
