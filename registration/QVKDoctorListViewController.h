// "医生列表": the doctors of one department on one day of the coming week
// (request 20203), each with its clinic periods, the numbers left and the
// fee. A period with numbers opens the confirmation screen with its
// schedule record. An answer for a day no longer chosen is dropped.
#pragma once

#include <memory>
#include <string>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class HospitalAnswer;

class QVKDoctorListViewController : public KeyedProperties<QVKDoctorListViewController, pf::UIViewController>,
                                    public pf::UITableViewDataSource,
                                    public pf::UITableViewDelegate {
    PF_CLASS(QVKDoctorListViewController, pf::UIViewController)
public:
    void setDepartmentCode(std::string code) { departmentCode_ = std::move(code); }
    void setDepartmentName(std::string name) { departmentName_ = std::move(name); }
    // Set by name: departmentCode, departmentName.
    static const PropertyTable<QVKDoctorListViewController>& propertyTable();

    void viewDidLoad() override;
    void createDoctorList();
    void selectDate(const std::shared_ptr<pf::UIButton>& sender);

    // 1 "周天", 2 "周一" ... 7 "周六"; anything else "周天".
    static std::string getWeekByIndex(int index);
    // The doctors of an answer: {"headers": [...], "rows": [[schedule]...]};
    // throws UnreadableAnswer.
    static pf::Value readDoctors(const HospitalAnswer& answer);
    // The rich text of a period row, and its colour by the count.
    static std::string rowMarkup(const pf::Value& schedule, const pf::Value& count);
    static std::string countColour(const pf::Value& count);

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    void buildDayStrip();
    pf::Value countOf(const pf::Value& schedule) const;

    std::string departmentCode_, departmentName_;
    std::string today_, schDate_;
    bool isToday_ = true;
    pf::Value arrayList_ = pf::Value::array();
    pf::Value arrayListRow_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTableView_;
};

}  // namespace qv
