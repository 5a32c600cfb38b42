// The older flow's appointments at the chosen hospital. No screen opens
// them; the simulator does by name.
//
// "预约查询" (AppointmentQuery) lists the appointments of 20209; a row's
// sheet cancels (20210) or takes the number (20211) of an appointment still
// open (status code "I"); any other appointment answers every button with
// the alert "预约". After a change, and after one whose answer was lost
// (said as not known), the list is read again beneath the overlay's text.
//
// "预约明细" (AppointmentQueryDetail) shows one entry of that list in nine
// rows; "取消预约" asks first and cancels, "取号" takes the number and opens
// GetNumberInfo with the first record of the answer. Each button is hidden
// once its request succeeded, and both for an appointment no longer open; a
// change whose answer was lost is said as not known.
#pragma once

#include <memory>

#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "platform/ui/UIKit.h"
#include "registration/RecordScreen.h"

namespace qv {

class AppointmentQuery : public pf::UIViewController,
                         public pf::UITableViewDataSource,
                         public pf::UITableViewDelegate,
                         public pf::UIActionSheetDelegate {
    PF_CLASS(AppointmentQuery, pf::UIViewController)
public:
    const pf::Value& appointmentList() const { return appointmentList_; }

    void viewDidLoad() override;
    void createAppointmentList();
    void cancelAppointment();
    void getAppointmentNumber();
    void backAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    void actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t buttonIndex) override;

private:
    void reread();

    pf::Value appointmentList_ = pf::Value::array(), currSelectedDic_ = pf::Value::dict();
    pf::Value userName_, strUDID_;
    std::shared_ptr<pf::UITableView> appointmentTableView_;
    std::shared_ptr<pf::UILabel> noReLabel_;
    OneTap changeTap_;  // the sheet's 取消预约 and 取号: one at a time
};

class AppointmentQueryDetail : public RecordScreen<AppointmentQueryDetail>, public pf::UIAlertViewDelegate {
    PF_CLASS(AppointmentQueryDetail, pf::UIViewController)
public:
    // An appointment entry of the list; its admitTimeRange is joined with
    // the session when the screen loads.
    AppointmentQueryDetail() : RecordScreen(pf::Value::dict()) {}
    // Set by name: dictionary.
    static const PropertyTable<AppointmentQueryDetail>& propertyTable();


    void viewDidLoad() override;
    void cancelAppointment();
    void getNumber();
    void cancelApp();
    void getNum();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(pf::UIAlertView& alert, std::int64_t buttonIndex) override;

private:
    pf::Value getNumberList_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> appointDetailTV_;
    std::shared_ptr<pf::UIButton> cancelButton_, getNumberButton_;
    OneTap changeTap_;  // 取消预约 (after its alert) and 取号: one at a time
};

}  // namespace qv
