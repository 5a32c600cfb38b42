// "医生排班信息": one clinic period of a doctor in seven rows, with a button
// that registers for it now (20205, every pay child empty: no payment) and
// one that books it (20208). A registration opens AppointmentSucess, a
// booking RegisterSuccess (by name), each with the record just returned;
// the button that succeeded is hidden for good. While a call runs neither
// button starts another; an answer without a record fails. Without a
// schedule (no scheduleCode) it says there is nothing and sends nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/OneTap.h"
#include "platform/ui/UIKit.h"
#include "registration/RecordScreen.h"

namespace qv {

struct HospitalItems;

class DoctorScheduleDetail : public RecordScreen<DoctorScheduleDetail> {
    PF_CLASS(DoctorScheduleDetail, pf::UIViewController)
public:
    // The schedule record; its sessionName is rewritten when the screen loads.
    DoctorScheduleDetail() : RecordScreen(pf::Value::dict()) {}
    // Set by name: dictionary.
    static const PropertyTable<DoctorScheduleDetail>& propertyTable();

    void viewDidLoad() override;
    void registerAction();
    void appointmentAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;

private:
    bool hasSchedule() const;
    void regist();
    void appointment();
    // One call at a time for this period: `document` (from the user's phone
    // and the schedule code) sent as `code`; an answer lost, not read, or
    // without a record leaves the booking not known and opens the
    // registrations and appointments; else the records are kept and `done`
    // runs.
    void sendForPeriod(const char* code, const char* status, const HospitalItems& items,
                       std::function<std::string(const pf::Value&, const pf::Value&)> document,
                       std::function<void()> done);

    pf::Value infoList_ = pf::Value::array();
    OneTap bookTap_;  // booking or registering the period
    std::shared_ptr<pf::UITableView> doctorDetailTableView_;
    std::shared_ptr<pf::UIButton> regButton_, appointButton_;
};

}  // namespace qv
