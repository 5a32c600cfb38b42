// The confirmation pop-up of the older registration flow, shown over a
// doctor's schedule for one clinic period: its time and fees, then either
// register ("register": the hospital's pay modes as buttons along the
// bottom; mode 1 registers at once with 20205, mode 3 locks a number with
// 20226 and pays it through Alipay as RegistrationPayment does) or book
// ("appoint": 20208). The outcome goes to the delegate.
//
// The fee sent is the exact decimal sum of the period's two fees with six
// decimals. While a call runs the buttons start nothing. Alipay's result
// (from the pay call or the notification "AlipayResult") counts only while
// this pop-up's own payment is pending, and once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"
#include "registration/NumberLock.h"

namespace qv {

// The presenter's side; both messages are optional.
class QWZAppRegViewControllerDelegate {
public:
    virtual ~QWZAppRegViewControllerDelegate() = default;
    // The registration went through (paid, or registered with mode 1).
    virtual void didPaySuccess() {}
    // The Alipay payment did not succeed.
    virtual void didPayFail() {}
};

class QWZAppRegViewController : public KeyedProperties<QWZAppRegViewController, pf::UIViewController> {
    PF_CLASS(QWZAppRegViewController, pf::UIViewController)
public:
    ~QWZAppRegViewController() override;

    void setActionType(std::string type) { actionType_ = std::move(type); }
    void setDic(pf::Value schedule) { dic_ = std::move(schedule); }
    void setCurrentDocInfo(const pf::Value& doctor) { dicDocInfo_ = doctor; }
    void setDelegate(std::shared_ptr<QWZAppRegViewControllerDelegate> d) { delegate_ = std::move(d); }
    // Set by name: actionType, dic, currentDocInfo, delegate (an object
    // that is a QWZAppRegViewControllerDelegate).
    static const PropertyTable<QWZAppRegViewController>& propertyTable();

    // The exact sum of two amounts written as decimals, with six decimals
    // ("5.1" and "10.2" → "15.300000"); a text that is no number counts 0.
    static std::string decimalSum(std::string_view a, std::string_view b);

    void viewDidLoad() override;
    void didMoveToParentViewController(pf::UIViewController* parent) override;
    void setValueOfViews();
    void getPayTypeAction();
    void payModeBtnClicked(std::int64_t tag);
    void lockAction();
    void regAppAction();
    void payResultWithObject(const pf::Value& result);

private:
    void buildInterface();
    void showPayModes();
    void closePopup();

    std::string actionType_;
    pf::Value dic_, dicDocInfo_;
    // The presenter, which holds the pop-up while it shows.
    std::weak_ptr<QWZAppRegViewControllerDelegate> delegate_;
    std::string totalFee_;
    pf::Value arrPayMode_ = pf::Value::array();
    pf::Value dicCurPay_, dicLockOrder_;
    OneTap changeTap_;  // the pay modes, registering, booking, the lock: one at a time
    bool paying_ = false;
    std::string pendingBill_;  // the payment waiting for the hospital
    std::shared_ptr<pf::UILabel> timeLabel_, registerFeeLabel_, checkFeeLabel_;
    std::shared_ptr<pf::UIButton> actionButton_;
    NumberLock::Calls lockCalls();
    NumberLock lock_{lockCalls()};
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
