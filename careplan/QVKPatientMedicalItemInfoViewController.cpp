/*
 * Shows the plan items of the visit in infoDic_, one table section for each group in the answer
 * and one row for each entry of the group's plan array. infoDic has to be set before the view
 * loads, since viewDidLoad ends by sending the request built from it. afOperation stores the
 * groups in plansArray_, reloads the table and then draws the time line; headers, cells, taps and
 * the swipe button all index into that array. Two ways lead on from an item: a tap to its form,
 * the swipe button to its cycle.
 */
#include "careplan/QVKPatientMedicalItemInfoViewController.h"

#include "careplan/CarePlanKit.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"

namespace qv {

using pf::Value;

namespace {

constexpr long kItemsTag = 1;
// Both heights also enter the time line's sum in afOperation, and the cards of headers and rows
// are exactly this high, so they meet without a gap.
constexpr pf::CGFloat kHeaderHeight = 35, kRowHeight = 80;

}  // namespace

// Ties the key used by the visit list's push to the private field; the static table is built once,
// on the first call.
const PropertyTable<QVKPatientMedicalItemInfoViewController>& QVKPatientMedicalItemInfoViewController::propertyTable() {
    static const PropertyTable<QVKPatientMedicalItemInfoViewController> table{
        {"infoDic", &QVKPatientMedicalItemInfoViewController::infoDic_}};
    return table;
}

void QVKPatientMedicalItemInfoViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("治疗项目");
    view()->setBackgroundColor(grey(242));
    lineHeight_ = 0;
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), 0.5));
    line->setBackgroundColor(RGB(240, 240, 240));
    mainTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    mainTableView_->setDelegate(self<QVKPatientMedicalItemInfoViewController>());
    mainTableView_->setDataSource(self<QVKPatientMedicalItemInfoViewController>());
    mainTableView_->setRowHeight(kRowHeight);
    mainTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    mainTableView_->setBackgroundColor(pf::UIColor::clearColor());
    view()->addSubview(mainTableView_);
    view()->addSubview(line);
    // This class does not derive from QVKBackBaseViewController, so it sets up its own back item.
    setBackUpItem(*this, popAction(*this, "backAction"), "back_up.png");
    getMedicalItemInfo();
}

void QVKPatientMedicalItemInfoViewController::getMedicalItemInfo() {
    AllMethod::followUpPostData(Value(), shared_from_this(),
                                pf::format("%@/healing/getHealingInfo/%@/%@?userType=0", carePlanBase(),
                                           infoDic_["dossier_id"], infoDic_["id"]),
                                AllMethod::GET, kItemsTag);
}

void QVKPatientMedicalItemInfoViewController::afOperation(pf::HTTPRequestOperation&, const std::string& data,
                                                          long tag) {
    if (tag != kItemsTag) return;
    auto answer = successfulAnswer(data);
    if (!answer) return;
    const Value& d = (*answer)["data"];
    // Without a plans array nothing is stored, and the table keeps what it shows.
    if (!d["plans"].isArray()) return;
    plansArray_ = d["plans"];
    userId_ = d["user_id"];
    patientName_ = d["name"];
    lineHeight_ = 0;
    mainTableView_->reloadData();
    // Adds one header and its rows for each group: two groups with 2 and 1 items give 35 + 160 +
    // 35 + 80 = 310.
    for (std::size_t g = 0; g < plansArray_.count(); ++g)
        lineHeight_ += kHeaderHeight + kRowHeight * static_cast<double>(plansArray_[g]["plan"].count());
    // The line is 1 wide from 11.5, so its middle is 12, the same as that of the header dots (7 +
    // 10 / 2); it starts at 18, just inside the first dot, whose top is at 17.
    timeLine_ = insertTimeLine(*mainTableView_, timeLine_, pf::CGRectMake(11.5, 18, 1, lineHeight_));
}

std::int64_t QVKPatientMedicalItemInfoViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(plansArray_.count());
}

std::int64_t QVKPatientMedicalItemInfoViewController::tableViewNumberOfRowsInSection(pf::UITableView&,
                                                                                     std::int64_t section) {
    // A group whose plan is missing or not an array still gets its header, but no rows.
    const Value& plan = plansArray_[static_cast<std::size_t>(section)]["plan"];
    return plan.isArray() ? static_cast<std::int64_t>(plan.count()) : 0;
}

pf::CGFloat QVKPatientMedicalItemInfoViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                                      const pf::NSIndexPath&) {
    return kRowHeight;
}

pf::CGFloat QVKPatientMedicalItemInfoViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return kHeaderHeight;
}

std::shared_ptr<pf::UIView> QVKPatientMedicalItemInfoViewController::tableViewViewForHeaderInSection(
    pf::UITableView&, std::int64_t section) {
    const pf::CGFloat W = screenWidth();
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, kHeaderHeight));
    header->setBackgroundColor(pf::UIColor::clearColor());
    // The card leaves the left 20 points free, where the dot sits and the time line shows through
    // the clear background.
    addCardAndDot(*header, pf::CGRectMake(20, 0, W - 20, kHeaderHeight), pf::CGRectMake(7, 17, 10, 10));
    auto kind = carePlanLabel(pf::CGRectMake(30, 15, W - 40, 16), 16, RGB(97, 155, 252), 0);
    kind->setText(plansArray_[static_cast<std::size_t>(section)]["kind_name"].stringValue());
    header->addSubview(kind);
    return header;
}

std::shared_ptr<pf::UITableViewCell> QVKPatientMedicalItemInfoViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    const pf::CGFloat W = screenWidth();
    auto cell = tableView.dequeueReusableCellWithIdentifier("plansCell");
    if (!cell) {
        // The button and the delegate belong to the cell, not to an item, so a reused cell keeps
        // them; which item a press means is worked out only in the handler.
        auto swipeable = std::make_shared<pf::SwipeableTableViewCell>(pf::UITableViewCellStyle::Default, "plansCell");
        swipeable->setRightUtilityButtons(
            {pf::utilityButton(pf::UIColor::whiteColor(), pf::UIImage::imageNamed("plan_cycle"), "周期")});
        swipeable->setDelegate(self<QVKPatientMedicalItemInfoViewController>());
        cell = swipeable;
        cell->setBackgroundColor(pf::UIColor::clearColor());
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto content = cell->contentView();
        // The card fills its own row only: a taller one would lie over the
        // next row's title and times wherever rows overlap.
        auto card = std::make_shared<pf::UIView>(pf::CGRectMake(30, 0, W - 30, kRowHeight));
        card->setBackgroundColor(pf::UIColor::whiteColor());
        content->addSubview(card);
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(30, 15, 17, 18));
        icon->setImage(pf::UIImage::imageNamed("followup_cell_icon"));
        content->addSubview(icon);
        content->addSubview(carePlanLabel(pf::CGRectMake(58, 15, W - 60, 17), 16, RGB(97, 155, 252), 1));
        content->addSubview(carePlanLabel(pf::CGRectMake(58, 42, W - 70, 16), 15, grey(51), 2));
        content->addSubview(carePlanLabel(pf::CGRectMake(58, 63, W - 70, 16), 15, grey(51), 3));
    }
    const Value& item = plansArray_[static_cast<std::size_t>(ip.section)]["plan"][static_cast<std::size_t>(ip.row)];
    auto content = cell->contentView();
    std::static_pointer_cast<pf::UILabel>(content->viewWithTag(1))
        ->setText(AllMethod::trimNullInDic(item, "title").stringValue());
    std::static_pointer_cast<pf::UILabel>(content->viewWithTag(2))
        ->setText(pf::format("计划执行时间：%@", AllMethod::trimNullInDic(item, "plan_exec_date")));
    std::static_pointer_cast<pf::UILabel>(content->viewWithTag(3))
        ->setText(pf::format("实际执行时间：%@", AllMethod::trimNullInDic(item, "exec_date")));
    return cell;
}

// Keeps the cell clear at the moment of display, as a filled background would cover the time line
// behind the rows.
void QVKPatientMedicalItemInfoViewController::tableViewWillDisplayCell(pf::UITableView&, pf::UITableViewCell& cell,
                                                                       const pf::NSIndexPath&) {
    cell.setBackgroundColor(pf::UIColor::clearColor());
}

void QVKPatientMedicalItemInfoViewController::swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(
    pf::SwipeableTableViewCell& cell, std::int64_t) {
    // The handler is given a cell, not a path, so the table is asked where that cell is now; if it
    // has no place there, nothing opens. The button index is ignored because each cell has a
    // single button.
    auto ip = mainTableView_->indexPathForCell(&cell);
    if (!ip) return;
    const Value& item = plansArray_[static_cast<std::size_t>(ip->section)]["plan"][static_cast<std::size_t>(ip->row)];
    // formId takes the item's id, whereas a tap sends its plan_id as planId, so the two must not
    // be swapped; healingId is the id of the visit, not of the item.
    pushScreenNamed(navigationController(), "QVKCycleViewController",
                    {{"formId", item["id"]}, {"from", Value("patient")}, {"healingId", infoDic_["id"]}}, true);
}

void QVKPatientMedicalItemInfoViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&,
                                                                               const pf::NSIndexPath& ip) {
    const Value& item = plansArray_[static_cast<std::size_t>(ip.section)]["plan"][static_cast<std::size_t>(ip.row)];
    pushScreenNamed(navigationController(), "QVKFormDetailViewController",
                    {{"planId", item["plan_id"]}, {"writer", item["writer"]}, {"dic", item}}, true);
}

}  // namespace qv
