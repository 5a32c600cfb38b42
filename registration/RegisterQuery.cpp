/*
 * Lists registrations for a range of dates and withdraws the one the user picks.
 * getRegisterInfoList notes the dates in shownDates_, empties registerList_ and loads it; `reread`
 * repeats that request after a withdrawal. A tap on a row keeps its record in currentDic_ and
 * opens an action sheet, whose answer sends the withdrawal for that kept record. registerList_ can
 * be empty while the table still shows old rows, so methods that look up a row check its number
 * first.
 */
#include "registration/RegisterQuery.h"

#include "core/AllMethod.h"
#include "core/DateText.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "registration/HospitalScreens.h"
#include "registration/QWZRegisterQueryTableViewCell.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

namespace {
const char* backgroundOf(const Value& state) {
    if (state == "正常") return "bg_register_cell_blue";
    if (state == "出院") return "bg_register_cell_red";
    if (state == "取消") return "bg_register_cell_yellow";
    if (state == "就诊") return "bg_register_cell_green";
    // The caller has to test for this before it loads an image.
    return nullptr;
}
}  // namespace

void RegisterQuery::loadView() {
    pf::UIViewController::loadView();
    bar_ = std::make_unique<DateSearchBar>(view());
    bar_->search->addTarget(pf::action(*this, "queryClicked:", [this](const auto&) { queryClicked(); }),
                            pf::UIControlEventTouchUpInside);
    const pf::CGFloat top = DateSearchBar::kHeight;
    registerTableView_ =
        std::make_shared<pf::UITableView>(pf::CGRectMake(0, top, screenWidth(), view()->bounds().size.height - top));
    registerTableView_->setBackgroundColor(pf::UIColor::clearColor());
    registerTableView_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    // Placed behind the subviews already there, so the table does not cover the search bar.
    view()->insertSubviewAtIndex(registerTableView_, 0);
}

void RegisterQuery::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    view()->setBackgroundColor(RGB(247, 247, 247));
    setHidesBottomBarWhenPushed(true);
    setTitle("挂号查询");
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    registerTableView_->setDelegate(self<RegisterQuery>());
    registerTableView_->setDataSource(self<RegisterQuery>());
    bar_->dates->hideDatePickerWithAnimation(false);
    registerList_ = Value::array();
    // Asked for only after the table has its delegate and data source, with two empty texts for no
    // limit on the dates.
    getRegisterInfoList(Value(""), Value(""));
    // This button returns to the root screen, while backAction goes back a single screen; the two
    // are not interchangeable.
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "popToRootViewControllerAnimated:", [this](const auto&) {
            if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
        })));
}

void RegisterQuery::backAction() { navigationController()->popViewControllerAnimated(true); }

void RegisterQuery::queryClicked() {
    // With no range chosen, the list and shownDates_ both stay as they were.
    if (auto dates = bar_->dates->chosenDates()) getRegisterInfoList(Value(dates->first), Value(dates->second));
}

void RegisterQuery::getRegisterInfoList(const Value& startTime, const Value& endTime) {
    // Kept so that `reread` asks for the range last sent, even if other dates have been picked in
    // the bar since.
    shownDates_ = {startTime, endTime};
    HospitalCall call = RecordRequests::queryList(startTime, endTime);
    // Only stores the records; the reload in `ended` draws them, so this has to run before it.
    call.succeeded = [this](const HospitalAnswer&, const Value& records) { registerList_ = records; };
    // The list was emptied when the query started: the table follows it
    // whatever the outcome, so it never shows a row the list lacks.
    call.ended = [this] { registerTableView_->reloadData(); };
    // Emptied without a reload, so the old rows stay visible until the call ends. After a failed
    // load the list is still empty and the table then shows no rows.
    registerList_ = Value::array();
    call.start(shared_from_this());
}

void RegisterQuery::reread() {
    HospitalCall call = RecordRequests::queryList(shownDates_.first, shownDates_.second);
    // Beneath the withdrawal's text, which stays; the rows stay until the
    // hospital's answer replaces them.
    call.quiet = true;
    call.succeeded = [this](const HospitalAnswer&, const Value& records) {
        registerList_ = records;
        // Reloads here and not in `ended`, since a failed reread changes nothing that would need
        // drawing.
        registerTableView_->reloadData();
    };
    call.start(shared_from_this());
}

std::int64_t RegisterQuery::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(registerList_.count());
}

pf::CGFloat RegisterQuery::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return kRowHeight;
}

std::shared_ptr<pf::UITableViewCell> RegisterQuery::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                   const pf::NSIndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<QWZRegisterQueryTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier("RegisterCell"));
    if (!cell) {
        cell = std::make_shared<QWZRegisterQueryTableViewCell>("RegisterCell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    }
    // Covers the time between emptying the list and reloading the table, when a row may be asked
    // for that is no longer in the list.
    if (static_cast<std::size_t>(ip.row) >= registerList_.count()) return cell;
    Value r = registerList_[static_cast<std::size_t>(ip.row)];
    cell->depLabel->setText(r["departmentName"].description());
    cell->statusLabel->setText(r["registerState"].description());
    cell->sortNumLabel->setText(pf::format("%@号", r["seqCode"]));
    cell->nameLabel->setText(r["doctorName"].description());
    cell->titleLabel->setText(r["doctorSessType"].description());
    cell->timeLabel->setText(pf::format("%@ %@", dateText(r["admitDate"]), r["admitTimeRange"]));
    // Removes every space, inner ones too: "12 .50" becomes "12.50".
    cell->priceLabel->setText(pf::replaceAll(r["feeSum"].description(), " ", ""));
    cell->addressLabel->setText(r["admitAddress"].description());
    // Another state keeps the picture of the cell's earlier use.
    if (const char* image = backgroundOf(r["registerState"]))
        cell->bgImgeView->setImage(pf::UIImage::imageNamed(image));
    return cell;
}

pf::Value RegisterQuery::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // The bare id is enough as a key here, because this list holds registrations only;
    // RecordRequests::recordKey adds the kind for lists that need it.
    return registerList_[static_cast<std::size_t>(ip.row)]["registerId"];
}

void RegisterQuery::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (static_cast<std::size_t>(ip.row) >= registerList_.count()) return;
    // Kept apart from the list, so the sheet acts on the record that was tapped even if the list
    // is replaced while it is open.
    currentDic_ = registerList_[static_cast<std::size_t>(ip.row)];
    // The same test that hides the button in RegisterDetail: no sheet opens for a registration
    // that is already withdrawn or cannot be.
    if (currentDic_["registerState"] == "退号" || !RecordRequests::withdrawable(currentDic_)) return;
    auto sheet =
        std::make_shared<pf::UIActionSheet>("", self<RegisterQuery>(), "取消", "退号", std::vector<std::string>{});
    sheet->showInView(view());
}

void RegisterQuery::actionSheetClickedButtonAtIndex(pf::UIActionSheet&, std::int64_t index) {
    // "退号" was passed as the destructive button, which an action sheet places first, at index 0.
    // Any other index, the cancel button's included, sends nothing.
    if (index != 0) return;
    std::optional<HospitalCall> withdrawal = RecordRequests::queryWithdraw(currentDic_);
    if (!withdrawal) return;
    // The lambda refers to the local `withdrawal`, so `run` has to use it before this method
    // returns.
    withdrawTap_.run([&] {
        HospitalCall& call = *withdrawal;
        call.succeeded = [this](const HospitalAnswer&, const Value&) {
            pf::ProgressHUD::showSuccessWithStatus("退号成功，费用已退回");
            // The reread is quiet, so the success text shown just before stays up while the list
            // is renewed.
            reread();
        };
        // Has to be set before the start. A withdrawal whose answer was lost may still have been
        // made, and reading the list again shows which it was.
        RecordRequests::rereadWhenLost(call, [this] { reread(); });
        call.start(shared_from_this());
    });
}

}  // namespace qv
