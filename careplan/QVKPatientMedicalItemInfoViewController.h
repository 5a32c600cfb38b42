// "治疗项目": the care-plan items of one visit, grouped by kind, with their
// planned and actual execution times on the visits' time line. A tap on an
// item opens its form page; its right utility button (swipe the row to the
// left) opens the item's rule cycle, read-only.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/SwipeableTableViewCell.h"

namespace qv {

class QVKPatientMedicalItemInfoViewController
    : public KeyedProperties<QVKPatientMedicalItemInfoViewController, pf::UIViewController>,
      public pf::UITableViewDataSource,
      public pf::UITableViewDelegate,
      public pf::SwipeableTableViewCellDelegate,
      public AFOperationDelegate {
    PF_CLASS(QVKPatientMedicalItemInfoViewController, pf::UIViewController)
public:
    // infoDic, the visit record, set by the visit records.
    static const PropertyTable<QVKPatientMedicalItemInfoViewController>& propertyTable();

    void viewDidLoad() override;
    void getMedicalItemInfo();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewWillDisplayCell(pf::UITableView& tableView, pf::UITableViewCell& cell,
                                  const pf::NSIndexPath& indexPath) override;
    // The rule button of an item: its rule cycle, read-only.
    void swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(pf::SwipeableTableViewCell& cell,
                                                                     std::int64_t index) override;
    void afOperation(pf::HTTPRequestOperation& operation, const std::string& data, long tag) override;

private:
    pf::Value infoDic_, plansArray_ = pf::Value::array(), userId_, patientName_;
    double lineHeight_ = 0;
    std::shared_ptr<pf::UITableView> mainTableView_;
    std::shared_ptr<pf::UIView> timeLine_;
};

}  // namespace qv
