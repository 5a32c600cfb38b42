/*
 * Lists the doctors of one department for a chosen day and opens the schedule of the one tapped.
 * createDoctorList requests the list, and its answer replaces doctorList_ and search_ together,
 * because search_ yields positions in that list. Two tables share this object as data source and
 * delegate, the main one and the search display's; listOf tells them apart. Confirming a day in
 * the sliding date picker stores it in schDate_, empties the list and requests again.
 */
#include "registration/DoctorList.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/ToolbarDatePicker.h"
#include "platform/ui/kit/UIViewHelpers.h"
#include "registration/DoctorCell.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
constexpr pf::CGFloat kPickerHeight = 260;
constexpr pf::CGFloat kRowHeight = 100;
constexpr long kConfirmTag = 1;
}  // namespace

// Nil and null become an empty string here, so the text form of a missing value never reaches the
// request or the row label.
const PropertyTable<DoctorList>& DoctorList::propertyTable() {
    static const PropertyTable<DoctorList> table{
        {"departmentCode",
         [](auto& s, const Value& v) { s.setDepartmentCode(v.isNilOrNull() ? "" : v.description()); }},
        {"departmentName",
         [](auto& s, const Value& v) { s.setDepartmentName(v.isNilOrNull() ? "" : v.description()); }},
    };
    return table;
}

// Cuts the note at each closing bracket and looks for day and half-day names in every piece.
// "(周一上午)<br/>(周三全天)" gives the pieces "(周一上午", "(周三全天" and an empty one, hence the slots 0, 2 and
// 9. A piece that names several days applies its half-days to each of them, and repeated slots are
// kept.
std::vector<int> DoctorList::parseWeekDate(std::string_view note) {
    static const char* kDays[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    std::vector<int> slots;
    for (const std::string& part : pf::componentsSeparatedByString(pf::replaceAll(note, "<br/>", ""), ")")) {
        for (int d = 0; d < 7; ++d) {
            if (part.find(kDays[d]) == std::string::npos) continue;
            if (part.find("上午") != std::string::npos) slots.push_back(d);
            if (part.find("下午") != std::string::npos) slots.push_back(d + 7);
            if (part.find("全天") != std::string::npos) {
                slots.push_back(d);
                slots.push_back(d + 7);
            }
        }
    }
    return slots;
}

// Takes the first ten characters of the shifted moment's text. 20:00 UTC on the 1st becomes 04:00
// on the 2nd, so the answer is the 2nd, whatever time zone the device is set to.
std::string DoctorList::chinaDay(pf::Date moment) {
    // The moment eight hours on, in UTC: its date is the day in China.
    return Value(pf::Date{moment.seconds + 8 * 3600.0}).description().substr(0, 10);
}

void DoctorList::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("选择医生");
    pf::CGFloat W = screenWidth();
    tableView_ = std::make_shared<pf::UITableView>(view()->bounds());
    tableView_->setAccessibilityIdentifier("doctorTableView");
    tableView_->setBackgroundColor(pf::UIColor::clearColor());
    tableView_->setDataSource(self<DoctorList>());
    tableView_->setDelegate(self<DoctorList>());
    view()->addSubview(tableView_);

    searchBar_ = std::make_shared<pf::UISearchBar>(pf::CGRectMake(0, 0, W, 40));
    searchBar_->setDelegate(self<DoctorList>());
    tableView_->setTableHeaderView(searchBar_);
    // The search display brings its own results table, served by the same methods of this object
    // as the main table.
    searchDisplay_ = std::make_shared<pf::UISearchDisplayController>(searchBar_, self<DoctorList>());
    searchDisplay_->setSearchResultsDataSource(self<DoctorList>());
    searchDisplay_->setSearchResultsDelegate(self<DoctorList>());

    if (auto nav = navigationController()) nav->navigationBar()->setBarTintColor(RGB(247, 247, 247));
    auto image = pf::UIImage::imageNamed("btn_date_picker");
    auto dateButton = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    // The button takes half the image's size; if the image can't be loaded, 44 by 44 gives a
    // button of 22 by 22.
    pf::CGSize size = image ? image->size() : pf::CGSize{44, 44};
    dateButton->setFrame(pf::CGRectMake(0, 0, size.width / 2, size.height / 2));
    dateButton->setBackgroundImage(image, pf::UIControlStateNormal);
    dateButton->setAccessibilityIdentifier("btn_date_picker");
    dateButton->setAccessibilityLabel("选择日期");
    // The handlers hold the screen weakly, because the screen owns the buttons and a strong
    // reference would keep both alive.
    auto weak = weakSelf<DoctorList>();
    dateButton->addTarget(
        nullptr, "showPickerWithAnimation:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->showPickerWithAnimation(true);
        },
        pf::UIControlEventTouchDown);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(dateButton));
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    backButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    backButton_->setBackgroundImage(pf::UIImage::imageNamed("back"), pf::UIControlStateHighlighted);
    backButton_->addTarget(
        nullptr, "backAction:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->backAction();
        },
        pf::UIControlEventTouchUpInside);

    buildToolbar();
    createDoctorList();
}

// Must run before the picker is first shown, since both the show and hide methods move toolBar_
// without checking that it exists.
void DoctorList::buildToolbar() {
    toolBar_ = std::make_shared<pf::UIToolbar>(pf::CGRectMake(0, 0, screenWidth(), 44));
    auto weak = weakSelf<DoctorList>();
    auto item = [&](const char* title, long tag) {
        auto i = std::make_shared<pf::UIBarButtonItem>(title, pf::UIBarButtonItemStyle::Plain, nullptr,
                                                       "itermClicked:", [weak, tag](const auto&) {
                                                           if (auto s = weak.lock()) s->itermClicked(tag);
                                                       });
        i->setTag(tag);
        return i;
    };
    auto cancel = item("取消", 0);
    pf::KeyScope::setCancel(cancel);
    toolBar_->setItems({cancel,
                        std::make_shared<pf::UIBarButtonItem>(pf::UIBarButtonSystemItem::FlexibleSpace, nullptr, ""),
                        item("确定", kConfirmTag)});
    view()->addSubview(toolBar_);
    // Parks the bar below the screen at once, without a visible slide; the picker doesn't exist
    // yet.
    hideDatePickerWithAnimation(false);
}

// The picker is made on first use and then kept, so it starts at the current day once and later
// reopens on the day last selected.
void DoctorList::showPickerWithAnimation(bool animated) {
    if (!datePicker_) {
        datePicker_ =
            std::make_shared<pf::UIDatePicker>(pf::CGRectMake(0, screenHeight(), screenWidth(), kPickerHeight));
        datePicker_->setBackgroundColor(pf::UIColor::whiteColor());
        datePicker_->setDatePickerMode(pf::UIDatePickerMode::Date);
        datePicker_->setDate(pf::dateNow());
        view()->addSubview(datePicker_);
    }
    // The table and the two controls share one parent view, so they are raised above it each time
    // they are shown.
    view()->bringSubviewToFront(toolBar_);
    view()->bringSubviewToFront(datePicker_);
    // One closure sets the final frames, run either inside the animation or directly, so both ways
    // end in the same place. The picker's position is derived from the bar's, which keeps them
    // attached.
    auto place = [this] {
        pf::CGRect bar = toolBar_->frame();
        // Shown on the screen, whatever the view's place under the bar.
        bar.origin.y = pf::ToolbarDatePicker::screenBottomIn(*view()) - (20 + kPickerHeight);
        toolBar_->setFrame(bar);
        datePicker_->setFrame(pf::CGRectMake(0, bar.origin.y + bar.size.height, screenWidth(), kPickerHeight));
    };
    if (animated) pf::UIView::animateWithDuration(0.3, place);
    else place();
}

void DoctorList::hideDatePickerWithAnimation(bool animated) {
    auto place = [this, animated] {
        pf::CGRect bar = toolBar_->frame();
        bar.origin.y = animated ? screenHeight() - 20 : screenHeight();
        toolBar_->setFrame(bar);
        // The first call comes from buildToolbar, before a picker has been made.
        if (datePicker_)
            datePicker_->setFrame(pf::CGRectMake(0, bar.origin.y + bar.size.height, screenWidth(), kPickerHeight));
    };
    if (animated) pf::UIView::animateWithDuration(0.3, place);
    else place();
}

// Only the confirm tag, with a picker present, changes the day; any other tag merely closes the
// picker. The day has to be stored before createDoctorList, which copies it, and the list and its
// search index are emptied together so that no index points into a missing row.
void DoctorList::itermClicked(std::int64_t tag) {
    if (tag == kConfirmTag && datePicker_) {
        schDate_ = chinaDay(datePicker_->date());
        doctorList_ = Value::array();
        search_ = DoctorSearch();
        createDoctorList();
    }
    hideDatePickerWithAnimation(true);
}

void DoctorList::backAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Takes down the progress display, which would otherwise remain over the next screen.
void DoctorList::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void DoctorList::createDoctorList() {
    HospitalCall call;
    call.code = "20203";
    call.label = "department";
    call.status = "正在加载信息...";
    // Copies taken at the time of the call: the document and the later comparison then use the
    // same day even if another is picked meanwhile.
    std::string code = departmentCode_, date = schDate_;
    call.document = [code, date] {
        return HospitalCatalogue::row("20203", "DoctorList")
            .document(Value::dict({{"departmentCode", Value(code)}, {"schDate", Value(date)}}));
    };
    call.reader = HospitalCall::items(hospital::olderDoctorItems());
    call.succeeded = [this, date](const HospitalAnswer&, const Value& doctors) {
        // If the user picks one day and then another before the first answer arrives, that first
        // answer no longer matches schDate_ and is dropped.
        if (date != schDate_) return;
        doctorList_ = doctors;
        search_ = DoctorSearch(doctorList_);
        tableView_->reloadData();
    };
    call.refused = HospitalCall::errorDesc();
    call.unreadable = HospitalCall::alertText("信息获取失败");
    call.start(shared_from_this());
}

// Compares table identities, not contents. The result is a reference to a member, so it follows
// whatever that list holds next.
const Value& DoctorList::listOf(const pf::UITableView& tableView) const {
    return &tableView == searchDisplay_->searchResultsTableView().get() ? searchResults_ : doctorList_;
}

void DoctorList::searchBarTextDidChange(pf::UISearchBar&, const std::string& text) {
    searchResults_ = Value::array();
    // The matches are positions in doctorList_, which is right only while search_ was built from
    // that same list.
    for (std::size_t i : search_.matches(text)) searchResults_.addObject(doctorList_[i]);
}

std::int64_t DoctorList::tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t) {
    return static_cast<std::int64_t>(listOf(tableView).count());
}

pf::CGFloat DoctorList::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return kRowHeight;
}

// Draws the digits 1 to 7 as a heading, then one mark for each half-day slot. Earlier subviews go
// first, because a reused cell carries another doctor's marks.
void DoctorList::drawWeek(pf::UIImageView& grid, const Value& note) {
    pf::UIView_Helpers::removeAllSubviews(grid);
    for (int k = 1; k <= 7; ++k) {
        auto day = std::make_shared<pf::UILabel>(pf::CGRectMake(7 + 8 * (k - 1), 11, 8, 8));
        day->setText(pf::format("%d", k));
        day->setFont(AllMethod::getFontWithSize(10));
        day->setTextColor(RGB(187, 187, 187));
        grid.addSubview(day);
    }
    for (int i : parseWeekDate(note.stringValue())) {
        auto mark = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("bg_day"));
        // The remainder picks the day column and the quotient the half-day line. Slot 9, Wednesday
        // afternoon, lands at x = 8 * 2 + 7 = 23, directly under the digit 3, and y = 10 + 21 =
        // 31; mornings are at y = 21.
        mark->setFrame(pf::CGRectMake(8 * (i % 7) + 7, 10 * (i / 7) + 21, 6, 6));
        grid.addSubview(mark);
    }
}

std::shared_ptr<pf::UITableViewCell> DoctorList::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                const pf::NSIndexPath& ip) {
    auto cell =
        std::dynamic_pointer_cast<DoctorCell>(tableView.dequeueReusableCellWithIdentifier(DoctorCell::kIdentifier));
    if (!cell) cell = DoctorCell::cellFromNib();
    const Value& doctor = listOf(tableView)[static_cast<std::size_t>(ip.row)];
    cell->doctorName()->setText(doctor["doctorName"].stringValue());
    cell->doctorTitle()->setText(doctor["doctorTitle"].stringValue());
    // The department name comes from this screen, not from the doctor's record, so it is the same
    // in every row.
    cell->departmentName()->setText(departmentName_);
    cell->setBackgroundColor(pf::UIColor::clearColor());
    drawWeek(*cell->weekImageView(), doctor["doctorNote"]);
    return cell;
}

void DoctorList::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    Value doctor = listOf(tableView)[static_cast<std::size_t>(ip.row)];
    if (!doctor.isDict()) return;
    // The doctor info handed over carries the department under this key, apart from the
    // departmentCode property set below.
    doctor.setObject(Value(departmentCode_), "dep_code");
    // Found by name, so this file needs no header of the schedule screen; if the name is unknown
    // the tap does nothing.
    auto schedule = screenNamed("DoctorSchedule");
    if (!schedule) return;
    schedule->performSelector("initWithDoctorInfo:", {doctor});
    for (const char* key :
         {"doctorName", "departmentName", "doctorTitle", "doctorRemark", "doctorCode", "departmentCode"}) {
        std::string k = key;
        // The two department values come from this screen and the other four from the record. They
        // have to be in place before the push, because the schedule screen sends its request from
        // viewDidLoad with the two codes.
        Value v = k == "departmentName"   ? Value(departmentName_)
                  : k == "departmentCode" ? Value(departmentCode_)
                                          : doctor[k];
        schedule->setValueForKey(v, k);
    }
    navigationController()->pushViewController(schedule, true);
}

}  // namespace qv
