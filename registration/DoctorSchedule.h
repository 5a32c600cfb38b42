// "医生信息": one doctor's schedule for today and the six days after it in
// the older registration flow, opened by DoctorList by name
// (`initWithDoctorInfo:`, then the six texts by key). Request 20204 fills a
// seven-day grid: a button per entry in the column of its day and the row
// of its session ("上午", "下午", "全天"); today's and earlier days register
// (even tags), later days book (odd tags); the tag's half is the entry. A
// button opens the confirmation pop-up QWZAppRegViewController over a
// blurred background; its result opens the older records. The favourites
// button sends 20212.
//
// The grid is built once, after the answer. A day's column is its calendar
// distance from today, so an entry for today stays in today's column at
// any moment of the day.
#pragma once

#include <memory>
#include <string>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"
#include "registration/QWZAppRegViewController.h"

namespace qv {

class DoctorSchedule : public KeyedProperties<DoctorSchedule, pf::UIViewController>,
                       public QWZAppRegViewControllerDelegate {
    PF_CLASS(DoctorSchedule, pf::UIViewController)
public:
    // Keeps a copy of the doctor record (with `dep_code`) for the pop-up.
    void initWithDoctorInfo(const pf::Value& doctor) { dicDocInfo_ = doctor; }
    // Set by name: doctorName, departmentName, doctorTitle, doctorRemark,
    // doctorCode, departmentCode.
    static const PropertyTable<DoctorSchedule>& propertyTable();
    bool respondsToSelector(std::string_view selector) const override;
    pf::Value performSelector(std::string_view selector, const std::vector<pf::Value>& args) override;

    // The weekday names of the header, Sunday first.
    static std::string weekDayName(std::int64_t index);

    void viewDidLoad() override;
    void getDoctorSchedule();
    void parseDate();
    void registerAppointAction(const std::shared_ptr<pf::UIButton>& button);
    void collectDoctor(const std::shared_ptr<pf::UIButton>& button);
    void backAction();
    void dismissPopup();

    void didPaySuccess() override;
    void didPayFail() override;

private:
    void buildInterface();
    void openRecords();

    pf::Value dicDocInfo_;
    std::string doctorName_, departmentName_, doctorTitle_, doctorRemark_, doctorCode_, departmentCode_;
    pf::Value userName_, strUDID_;
    pf::Value scheduleList_ = pf::Value::array();
    std::string actionType_;
    std::shared_ptr<pf::UILabel> doctorNameLabel_, departmentNameLabel_, doctorTitleLabel_, doctorNoteLabel_,
        noReLable_;
    std::shared_ptr<pf::UIImageView> bgImageView_;
    std::shared_ptr<pf::UIButton> collectButton_;
};

// A row of a schedule (its date, session and the numbers open for
// appointment and registration). Outlets only; no screen lists it.
class ScheduleCell : public pf::UITableViewCell {
    PF_CLASS(ScheduleCell, pf::UITableViewCell)
public:
    explicit ScheduleCell(const std::string& reuseIdentifier = "ScheduleCell");

    std::shared_ptr<pf::UILabel> scheduleDateLabel, sessionNameLabel, availabelNumLabel, availableAppNumLabel;
};

}  // namespace qv
