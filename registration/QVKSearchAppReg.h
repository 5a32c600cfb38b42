// "记录查询": the registrations, appointments or locked unpaid numbers of the
// current card at the chosen hospital, one kind at a time by a segmented
// control ("挂号", "预约", "未交费记录"), on the records screen's request
// operations. A row tap offers the kind's actions in a sheet: "退号" (sent at
// once), "取号" (20211) or "取消预约", "继续交费". A payment's result comes
// from the Alipay library or the "AlipayResult" notification; either acts
// once, and only while this screen's own payment is pending. An answer for a
// segment that is no longer selected is dropped. A cancelled appointment
// blocks the sheet of that appointment only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/OneTap.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"
#include "registration/HospitalCall.h"

namespace qv {

class QVKSearchAppReg : public pf::UIViewController,
                        public pf::UITableViewDataSource,
                        public pf::UITableViewDelegate,
                        public pf::UIActionSheetDelegate {
    PF_CLASS(QVKSearchAppReg, pf::UIViewController)
public:
    ~QVKSearchAppReg() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void segValChanged(pf::UISegmentedControl& control);
    void getRegList();
    void getAppointMentList();
    void getLockList();
    void cancelRegist();
    void cancelAppointment();
    void getAppointmentNumber();
    void getPayInfoWithFee(const pf::Value& fee);
    void payWithPayMode(const pf::Value& mode);
    // The result dictionary, from the library or the notification.
    void payResultWithObject(const pf::Value& result);

    std::string rowMarkup(const pf::Value& record) const;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t buttonIndex) override;

private:
    // Loads the list of one segment; its answer replaces arrList only while
    // that segment is still selected.
    void load(HospitalCall call, std::int64_t segment);
    // Whether the appointment's actions are blocked.
    bool hasCancel(const pf::Value& record) const;
    void block(const pf::Value& record);

    pf::Value arrList_ = pf::Value::array();
    std::int64_t curSel_ = 0;
    std::shared_ptr<pf::UISegmentedControl> segHead_;
    pf::Value dicCurrentSelect_, dicOrder_;
    std::vector<pf::Value> hasCancel_;  // the appointments whose actions are blocked
    std::int64_t sheetKind_ = -1;       // the segment whose sheet is shown
    bool paying_ = false;
    bool appeared_ = false;
    std::shared_ptr<pf::UITableView> myTable_;
    OneTap changeTap_;  // the sheets' 退号, 取号, 取消预约, 继续交费: one at a time
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
