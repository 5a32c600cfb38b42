// "科室选择", the first screen of a registration at the chosen hospital:
// the first-level departments (20201) on the left, the second level of the
// chosen one (20202) on the right; a second-level department opens its
// doctors (QVKDoctorListViewController). The first row is chosen as soon as
// the first level arrives.
//
// Only the last first-level choice fills the right column: an answer for an
// earlier choice still on its way is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKAppointRegisterViewController : public pf::UIViewController,
                                         public pf::UITableViewDataSource,
                                         public pf::UITableViewDelegate {
    PF_CLASS(QVKAppointRegisterViewController, pf::UIViewController)
public:
    // A first-level code that narrows 20201; only before the view loads.
    void setCurrentDepCode(std::string code) { depCode_ = std::move(code); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    std::shared_ptr<pf::UITableView> myTableView1() const { return myTableView1_.lock(); }
    std::shared_ptr<pf::UITableView> myTableView2() const { return myTableView2_.lock(); }
    void buildTableView();
    void createDepartment1();
    void createDepartment2(const pf::Value& code);

    pf::Value depCode_;
    pf::Value departmentNameArray_ = pf::Value::array(), departmentCodeArray_ = pf::Value::array();
    pf::Value departmentNameArray2_ = pf::Value::array(), departmentCodeArray2_ = pf::Value::array();
    // Counts first-level choices; a second-level answer applies only when
    // its choice is still the last.
    std::uint64_t choice_ = 0;
    std::weak_ptr<pf::UITableView> myTableView1_, myTableView2_;
};

}  // namespace qv
