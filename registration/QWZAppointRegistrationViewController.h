// "预约挂号", the entry of the older registration flow: the departments of
// the chosen hospital (20201) as an accordion whose open department shows
// its sub-departments (20202) as rows under its head; a sub-department opens
// its doctors (DoctorList), the button above the list the registration and
// appointment records (QVKSearchAppReg, by name). No screen opens it; the
// run option app.openScreen can.
//
// At most one department is open. The sub-rows are inserted when a
// department opens (none are held yet) and appear when its 20202 answer
// fills them; an answer for a department that is no longer open is dropped.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QWZAppointRegistrationViewController
    : public KeyedProperties<QWZAppointRegistrationViewController, pf::UIViewController>,
      public pf::UITableViewDataSource,
      public pf::UITableViewDelegate {
    PF_CLASS(QWZAppointRegistrationViewController, pf::UIViewController)
public:
    // A department code that 20201 carries as departmentCode; nil: none.
    void setDeparment(pf::Value code) { deparment_ = std::move(code); }
    // Set by name: deparment.
    static const PropertyTable<QWZAppointRegistrationViewController>& propertyTable();

    void viewDidLoad() override;
    void searchBtnClicked();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    void buildHeader();
    void createDepartment1();
    void createDepartment2(const pf::Value& code);
    void didSelectCellRowFirstDo(bool open, bool reopen);
    void closeOpenDepartment();
    bool isOpenSection(std::int64_t section) const;

    pf::Value deparment_;
    pf::Value departmentCodeArray_ = pf::Value::array(), departmentNameArray_ = pf::Value::array();
    pf::Value departmentCodeArray2_ = pf::Value::array(), departmentNameArray2_ = pf::Value::array();
    bool isOpen_ = false;
    std::optional<pf::NSIndexPath> selectIndex_;
    std::shared_ptr<pf::UITableView> departmentTableView_;
};

}  // namespace qv
