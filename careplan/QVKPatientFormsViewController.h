// "我的任务": the signed-in patient's pending care-plan tasks, fetched anew
// each time the screen is about to be shown; a row opens the task's form
// page, the bar button "就诊记录" the visit records.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/QVKBackBaseViewController.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKPatientFormsViewController : public QVKBackBaseViewController,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationDelegate {
    PF_CLASS(QVKPatientFormsViewController, QVKBackBaseViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getPatientPlans();
    void toRecordAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperation(pf::HTTPRequestOperation& operation, const std::string& data, long tag) override;

private:
    pf::Value plansArray_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> mainTableView_;
    std::shared_ptr<pf::UIButton> rightButton_;
    std::shared_ptr<pf::UILabel> emptyLabel_;
};

}  // namespace qv
