// "(老版本)订单详情": the older detail and payment screen of a phone or video
// consultation (the older records list opens it), and "会诊详情" for a joint
// consultation handed over whole. It shows the status, the order cell
// (type, time, price, follow-ups or call time), the patient cell, the
// order's pictures and date, and one bottom button by status: pay, ask for
// a refund, rate (a tap there starts nothing), or a plain state text.
//
// While the order is to be paid, three discount rows come first: Qel币
// (on at the start), the chooser of points or a coupon, and the amount
// left. The parts are whole fen (OrderMoney.h); rows built again show the
// screen's current choice. Paying records the split, confirms a bill that
// nothing remains of, or offers the pay sheet (made anew each time) and
// Alipay or WeChat Pay (whose overlay stays up while its pay request is
// out; its response does not reload this screen). An Alipay result, from the pay call or the "AlipayResult"
// notification, counts only while this screen's own payment is out, once.
// A button once hidden never comes back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "orders/ConsultPayment.h"
#include "orders/OrderMoney.h"
#include "orders/PassValueDelegate.h"
#include "orders/WeChatPayment.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"
#include "widgets/CNImageCollectionView.h"

namespace qv {

class QVKOrderInfoViewController : public KeyedProperties<QVKOrderInfoViewController, pf::UIViewController>,
                                   public pf::UITableViewDataSource,
                                   public pf::UITableViewDelegate,
                                   public pf::UIAlertViewDelegate,
                                   public PassValueDelegate,
                                   public AFOperationObjectDelegate {
    PF_CLASS(QVKOrderInfoViewController, pf::UIViewController)
public:
    static constexpr long kJointTag = 1, kLoadTag = 2, kSplitTag = 3, kConfirmTag = 4, kRefundTag = 5;
    // Discount rows' right-hand text.
    static constexpr std::int64_t kRightTextTag = 1;

    ~QVKOrderInfoViewController() override;
    // orderId, status, evaluateStatus, orderFrom (0 from a list, 1 back to
    // the root, 2 joint consultation), doctorName, orderNo.
    static const PropertyTable<QVKOrderInfoViewController>& propertyTable();
    // The joint consultation's order, kept as it is.
    void initWithOrderInfo(const pf::Value& order) { dicOrder_ = order; }
    void passEvaluateStatusString(const pf::Value& s) { evaluateStatus_ = s; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void willMoveToParentViewController(pf::UIViewController* parent) override;
    bool respondsToSelector(std::string_view selector) const override;
    pf::Value performSelector(std::string_view selector, const std::vector<pf::Value>& args = {}) override;

    void getOrderAndPayInfo();
    std::string orderURL() const;  // the order and its pay record
    void updateHuiZhenInfo();
    void backUp();
    void payBtnClicked();
    void payAction();
    void handlePayMethod(std::int64_t tag);
    void closeActionSheet();
    void payResultWithObject(const pf::Value& result);
    // After the wallet's yes (Alipay here, WeChat Pay through the
    // application delegate): asks the order until the server knows. A
    // payment a restart cut off is asked about once the order has come.
    void confirmPayment();
    void passValue(const pf::Value& object, Fen money, const std::string& type, const pf::Value& couponid,
                   const pf::NSIndexPath& indexPath) override;

    // What the screen holds and shows, for tests.
    const PaymentSplit& split() const { return split_; }
    bool payingLayout() const;
    const std::shared_ptr<pf::UITableView>& myTable() const { return myTable_; }

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(pf::UIAlertView& alertView, std::int64_t buttonIndex) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    PaymentConfirmation::Road paymentRoad();
    void request(const std::string& url, long method, long tag);
    // The order's load answered: shown.
    void takeOrder(const pf::Value& answer);
    void updateFootView();
    void upateBottomButtonState(const std::string& status, const std::string& typeCode);
    bool continuePaying() const;
    // The order or the patient cell's text, and its fitted height.
    std::string cellText(bool order) const;
    std::shared_ptr<pf::UITableViewCell> discountRow(std::int64_t row);
    void toggleCoin();
    void refreshDiscountTexts();

    pf::Value orderId_, evaluateStatus_, doctorName_, orderNo_;
    std::int64_t orderFrom_ = 0;
    pf::Value dicOrder_, dicDetail_;
    std::string status_, typeCode_, orderType_;
    std::int64_t leftTimes_ = 0;

    PaymentSplit split_;
    // Whether the cost split_ was made from is an amount to pay: where it is
    // not, the screen says so and neither 缴费 nor 申请退费 takes a tap.
    bool costReads_ = false;
    // split_ made afresh, or reloaded, on the cost and the Qel币 balance.
    void takeCost(const pf::Value& cost, const pf::Value& coin, bool afresh);
    bool loadedOnce_ = false;
    // The amount row's colon: the Qel币 toggle writes an ASCII one.
    std::string amountColon_ = "：";
    std::string chosenText_;
    std::string uBillId_;
    bool alipayPending_ = false;
    bool buttonGone_ = false;

    std::shared_ptr<pf::UITableView> myTable_;
    std::shared_ptr<pf::UIButton> btnPay_;
    OneTap payTap_;  // the bottom button, and the refund its alert confirms
    std::shared_ptr<CNImageCollectionView> grid_;
    std::vector<std::shared_ptr<pf::UITableViewCell>> discountCells_;
    PaySheet sheet_;
    std::shared_ptr<WeChatPayment> weChat_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
