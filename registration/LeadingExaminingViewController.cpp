/*
 * Loads the guide entries and shows them in a table where an entry is a whole section with a
 * single row, so the code below looks entries up by section and ignores the row number. loadView
 * builds the table and the hidden notice, then viewDidLoad connects them and starts the request.
 * The answer fills leadList_, which the table methods read. Selecting a row passes its entry on to
 * a detail screen.
 */
#include "registration/LeadingExaminingViewController.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalScreens.h"
#include "registration/LeadExamCell.h"
#include "registration/QWZLeadDetailViewController.h"

namespace qv {

using pf::Value;

void LeadingExaminingViewController::loadView() {
    pf::UIViewController::loadView();
    table_ = filledTable(*view());
    noReLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 120, screenWidth(), 30));
    noReLabel_->setText("暂无导诊信息");
    noReLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    noReLabel_->setTextColor(RGB(150, 150, 150));
    noReLabel_->setHidden(true);
    view()->addSubview(noReLabel_);
}

void LeadingExaminingViewController::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    view()->setBackgroundColor(RGB(247, 247, 247));
    setHidesBottomBarWhenPushed(true);
    setTitle("导诊服务");
    leadList_ = Value::array();
    table_->setDelegate(self<LeadingExaminingViewController>());
    table_->setDataSource(self<LeadingExaminingViewController>());
    table_->setBackgroundColor(pf::UIColor::clearColor());
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    // Runs after leadList_ has been reset and the table has its data source, since the answer
    // appends to the one and reloads the other.
    getLeadExamList();
}

void LeadingExaminingViewController::getLeadExamList() {
    HospitalCall call = recordCall("20801", "LeadingExaminingViewController", "department", "信息获取失败");
    call.status = "正在加载信息...";
    call.refused = HospitalCall::errorDesc();
    call.succeeded = [this](const HospitalAnswer&, const Value& entries) {
        if (entries.count() == 0) {
            table_->setHidden(true);
            noReLabel_->setHidden(false);
            return;
        }
        // Entries are added behind those already held, so the list has to be empty before a load
        // if it is to show each entry once.
        for (const Value& e : entries.arrayValue()) leadList_.addObject(e);
        table_->reloadData();
    };
    call.start(shared_from_this());
}

std::int64_t LeadingExaminingViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(leadList_.count());
}

std::shared_ptr<pf::UITableViewCell> LeadingExaminingViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<LeadExamCell>(tableView.dequeueReusableCellWithIdentifier("LeadExamCell"));
    if (!cell) {
        cell = std::make_shared<LeadExamCell>("LeadExamCell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    }
    // The cast turns a negative section into a huge number, so the single comparison below rejects
    // both ends of the range.
    const auto i = static_cast<std::size_t>(ip.section);
    if (i >= leadList_.count()) return cell;
    const Value e = leadList_[i];
    cell->guidCatLabel->setText(e["guidCat"].str());
    cell->departmentLabel->setText(e["recLoc"].str());
    cell->depLocationLabel->setText(e["recLocSite"].str());
    // Set on every pass, because a reused cell still carries the background of its former entry.
    cell->bgImageView->setImage(
        pf::UIImage::imageNamed(e["guidCat"] == "就诊" ? "bg_lead_cell_blue" : "bg_lead_cell_red"));
    return cell;
}

void LeadingExaminingViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    const auto i = static_cast<std::size_t>(ip.section);
    if (i >= leadList_.count()) return;
    auto detail = std::make_shared<QWZLeadDetailViewController>();
    detail->setDictionary(leadList_[i]);
    detail->setTitle(title());  // the steps go under the list's name
    // Without a navigation controller the tap has no effect and the new screen is dropped.
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace qv
