// "选择科室": the departments a quick question can go to (GET
// quickOrder/getQvkDept, encrypted, no overlay). A tap posts
// "totalsNotification" with the department's name as `desc` and the value
// the question sends as `dept` (its id when the record has one, else its
// name), then pops. A failed or refused list leaves the list empty.
#pragma once

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

inline constexpr const char* kTotalsNotification = "totalsNotification";

class QVKChooseDepartViewController : public pf::UIViewController,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKChooseDepartViewController, pf::UIViewController)
public:
    void viewDidLoad() override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                        const pf::NSIndexPath& ip) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 44.5; }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 5; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    enum Tag : long { kDepartments = 1 };
    pf::Value chooseDepartArry_;
    std::shared_ptr<pf::UITableView> mytableView_;
};

}  // namespace qv
