/*
 * Lists the user's plans and opens the one that is tapped. Each appearance of the screen empties
 * the list and asks the server again, so changes made on a pushed screen show on return.
 * afOperation appends the answer to plansArray_ and then shows either the table or a centred
 * message, never both. The table's delegate methods read from that same array.
 */
#include "careplan/QVKPatientFormsViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

using pf::Value;

namespace {
// Returned with the answer; afOperation ignores other tags.
constexpr long kPlansTag = 1;
}

void QVKPatientFormsViewController::viewDidLoad() {
    QVKBackBaseViewController::viewDidLoad();
    setTitle("我的任务");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    plansArray_ = Value::array();
    mainTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    mainTableView_->setDelegate(self<QVKPatientFormsViewController>());
    mainTableView_->setDataSource(self<QVKPatientFormsViewController>());
    // An empty footer keeps the table from drawing separator lines below the last plan.
    mainTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(mainTableView_);

    rightButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    rightButton_->setFrame(pf::CGRectMake(0, 0, 70, 40));
    rightButton_->setTitle("就诊记录", pf::UIControlStateNormal);
    rightButton_->titleLabel()->setFont(AllMethod::getFontWithSize(15, true));
    rightButton_->setTintColor(pf::UIColor::whiteColor());
    // The screen keeps the button, so the button's closure must not keep the screen.
    auto weak = weakSelf<QVKPatientFormsViewController>();
    rightButton_->addTarget(
        nullptr, "toRecordAction",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->toRecordAction();
        },
        pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(rightButton_));
}

void QVKPatientFormsViewController::viewWillAppear(bool animated) {
    QVKBackBaseViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
    // afOperation appends, so without this a second visit would list three plans as six.
    plansArray_ = Value::array();
    // Done straight after emptying the array. Otherwise the table would still count the old rows
    // and could ask for a cell whose plan is gone.
    mainTableView_->reloadData();
    getPatientPlans();
}

void QVKPatientFormsViewController::getPatientPlans() {
    Value user = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_id");
    AllMethod::followUpPostData(Value(), shared_from_this(), pf::format("%@/plan/userPlans/%@", carePlanBase(), user),
                                AllMethod::GET, kPlansTag);
}

void QVKPatientFormsViewController::toRecordAction() {
    pushScreenNamed(navigationController(), "QVKPatientMedicalInfoViewController", {}, true);
}

void QVKPatientFormsViewController::afOperation(pf::HTTPRequestOperation&, const std::string& data, long tag) {
    if (tag != kPlansTag) return;
    auto answer = successfulAnswer(data);
    // A failed request is not treated as an empty list: the message is neither added nor removed.
    if (!answer) return;
    // Successful data that is not an array adds nothing, and so ends in the empty message below.
    if ((*answer)["data"].isArray()) plansArray_.addObjectsFromArray((*answer)["data"]);
    if (plansArray_.count() > 0) {
        // Undoes the hiding done by an earlier empty answer. The label is taken out of the view
        // and released, so that a later empty answer builds a new one.
        mainTableView_->setHidden(false);
        if (emptyLabel_) emptyLabel_->removeFromSuperview(), emptyLabel_.reset();
        mainTableView_->reloadData();
        return;
    }
    mainTableView_->setHidden(true);
    // Repeated empty answers reuse the label already on screen instead of stacking another on top.
    if (!emptyLabel_) {
        emptyLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 100, screenWidth(), 30));
        emptyLabel_->setTextAlignment(pf::NSTextAlignment::Center);
        emptyLabel_->setText("亲，暂时没有待办任务哦");
        view()->addSubview(emptyLabel_);
    }
}

std::int64_t QVKPatientFormsViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(plansArray_.count());
}

pf::CGFloat QVKPatientFormsViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 70;
}

std::shared_ptr<pf::UITableViewCell> QVKPatientFormsViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cellId");
    pf::CGFloat W = screenWidth();
    // The labels are built once per cell and found again by tags 1 and 2, which only labels carry
    // here. That is what makes the static casts below valid.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cellId");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        // Both lines keep the left margin on the right: a long title ends in "…".
        auto title = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 17, W - 30, 16));
        title->setTag(1);
        title->setFont(pf::UIFont::systemFontOfSize(16));
        cell->contentView()->addSubview(title);
        auto time = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 40, W - 30, 16));
        time->setTag(2);
        time->setFont(pf::UIFont::systemFontOfSize(13));
        cell->contentView()->addSubview(time);
    }
    const Value& plan = plansArray_[static_cast<std::size_t>(ip.row)];
    // Title and time are both set on each pass, so a reused cell shows nothing of the plan it held
    // before.
    std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(1))->setText(plan["title"].stringValue());
    std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(2))
        ->setText(pf::format("计划执行时间：%@", AllMethod::trimNullInDic(plan, "plan_exec_date")));
    return cell;
}

void QVKPatientFormsViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    const Value& plan = plansArray_[static_cast<std::size_t>(ip.row)];
    // Values are passed by property name, so these keys must match the names the detail screen
    // accepts. The whole plan goes along as "dic" beside the two values picked from it.
    pushScreenNamed(navigationController(), "QVKFormDetailViewController",
                    {{"planId", plan["plan_id"]}, {"writer", plan["writer"]}, {"dic", plan}}, true);
}

}  // namespace qv
