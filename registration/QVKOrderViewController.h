// "确认订单": the schedule chosen on the doctor list, its fees and the
// visiting patient (switchable for this registration only). It either books
// the number to pay on site (20208) or pays now (pay modes 20224, the sheet,
// the lock 20226, Alipay), decided when it is built: pay now when the
// schedule's payFlag is "Y" or it is for today. While one of its calls runs,
// "立即预约" and "立即付款" start nothing.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/OneTap.h"
#include "platform/ui/UIKit.h"
#include "registration/NumberLock.h"
#include "registration/QVKChangeUserViewController.h"

namespace qv {

class QVKOrderViewControllerDelegate {
public:
    virtual ~QVKOrderViewControllerDelegate() = default;
    virtual void didPaySuccess() {}
    virtual void didPayFail() {}
};

class QVKOrderViewController : public pf::UIViewController,
                               public QVKChangeUserViewControllerDelegate,
                               public pf::UIActionSheetDelegate {
    PF_CLASS(QVKOrderViewController, pf::UIViewController)
public:
    void setDicData(pf::Value schedule) { dicData_ = std::move(schedule); }
    void setIsToday(bool on) { isToday_ = on; }
    void setDepartmentCode(std::string code) { departmentCode_ = std::move(code); }
    void setDelegate(std::shared_ptr<QVKOrderViewControllerDelegate> d) { delegate_ = std::move(d); }

    bool paysNow() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void appointment();
    void getPayTypeAction();
    void lockAction();
    void orderDetail();
    void closeOrderDetail();
    void labelTouchUpInside();
    void changeUser(const pf::Value& card) override;
    void actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t buttonIndex) override;

private:
    // The card and hospital the screen was opened for (phoneNo, hospitalId,
    // patientCard, patientId), with one request's own values.
    pf::Value cardValues(std::initializer_list<std::pair<std::string, pf::Value>> own) const;
    void buildAll();
    void buildOrderView(const std::shared_ptr<pf::UIView>& head);
    void buildUserView(const std::shared_ptr<pf::UIView>& head);
    void buildPayView();
    void buildDetailView();
    void payLockedNumber();
    void pushResult(bool paid);

    pf::Value dicData_;
    bool isToday_ = false;
    std::string departmentCode_;
    std::shared_ptr<QVKOrderViewControllerDelegate> delegate_;

    pf::Value isPay_, phoneNo_, patientCard_, patientId_, patientName_, hospitalId_;
    pf::Value arrPayMode_ = pf::Value::array();
    pf::Value dicCurPay_, dicLockOrder_;
    OneTap changeTap_;         // booking, the pay modes, the lock: one at a time
    std::string pendingBill_;  // the payment waiting for the hospital
    std::shared_ptr<pf::UITableView> myTable_;
    std::shared_ptr<pf::UIView> payView_, orderDetailView_;
    NumberLock::Calls lockCalls();
    NumberLock lock_{lockCalls()};
};

}  // namespace qv
