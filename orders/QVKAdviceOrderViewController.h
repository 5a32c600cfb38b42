// "订单详情": one consultation order with its rows and pictures, the Qel币
// toggle and the discount chooser, the payment split recorded with the
// server, the pay sheet, Alipay and WeChat Pay; once paid, rating or a
// refund request.
//
// Amounts are whole fen (OrderMoney.h). A wallet's yes (Alipay "9000", or
// WeChat Pay's through the application delegate's "confirmPayment") is paid
// only once the server's order detail shows it (PaymentConfirmation); until
// then "去结算" is not offered, and a confirmed payment clears isContailCost
// and shows paid at once, before the order's reload comes. A payment pending
// from before a restart is asked about again once the order has come.
// Before the order has come, and after its load failed, the bar offers no
// payment (no amount, no button; the failure's words).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "orders/ConsultPayment.h"
#include "orders/OrderMoney.h"
#include "orders/PassValueDelegate.h"
#include "orders/WeChatPayment.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKAdviceOrderViewController : public KeyedProperties<QVKAdviceOrderViewController, pf::UIViewController>,
                                     public pf::UITableViewDataSource,
                                     public pf::UITableViewDelegate,
                                     public PassValueDelegate,
                                     public AFOperationObjectDelegate {
    PF_CLASS(QVKAdviceOrderViewController, pf::UIViewController)
public:
    static constexpr long kPayRecordTag = 2, kDetailTag = 1, kSplitTag = 3, kConfirmTag = 4, kRefundTag = 5;
    // orderId, orderNo, doctorName, adviceType, payStatus, isContailCost,
    // titleName, desc_sub, hos_name.
    static const PropertyTable<QVKAdviceOrderViewController>& propertyTable();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool respondsToSelector(std::string_view selector) const override;
    pf::Value performSelector(std::string_view selector, const std::vector<pf::Value>& args = {}) override;

    // The pay record, then the order detail (unless `detailInHand`: a
    // payment's ask has just read it).
    void loadOrderPayDetail(bool detailInHand = false);
    void payButtonAction();
    void selectAction();
    void handlePayMethod(std::int64_t tag);
    void closeActionSheet();
    // The order string of the consultation payment for a bill.
    std::string getOrderInfo(const std::string& billId) const;
    void payResultWithObject(const pf::Value& result);
    // After the wallet's yes: asks the order detail until the server knows.
    void confirmPayment();
    bool paymentPending() const;

    void passValue(const pf::Value& object, Fen money, const std::string& type, const pf::Value& couponid,
                   const pf::NSIndexPath& indexPath) override;

    // What the screen shows and holds, for tests.
    const PaymentSplit& split() const { return split_; }
    const std::shared_ptr<pf::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<pf::UIView>& bottomView() const { return bottomView_; }

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void request(const std::string& url, long method, long tag, const pf::Value& object = pf::Value());
    // The order detail's answer shown.
    void takeDetail(const pf::Value& answer);
    void buildRows();
    void updateBottomView();
    void updateAmount();
    void recordSplit();
    void showActionSheet();
    void openRating();
    void sendRefund();
    std::int64_t detailStatus() const;
    std::string billKey() const;
    PaymentConfirmation::Road paymentRoad();

    pf::Value orderId_, orderNo_, doctorName_, adviceType_, titleName_, descSub_, hosName_;
    std::string payStatus_;
    bool isContailCost_ = false;

    std::vector<std::string> leftTexts_, rightTexts_;
    pf::Value orderDetailInfo_, orderPayInfo_;
    std::vector<std::shared_ptr<pf::UIImageView>> attachments_;
    PaymentSplit split_;
    std::string userBillId_;
    bool tapsDisabled_ = false;
    // The server knew this screen's payment; until a load shows it paid the
    // bar says paid and offers nothing.
    bool paidHere_ = false;
    // The pay record and the detail both came; until then, or once a load
    // of them failed (its words kept), nothing is offered for payment.
    bool loaded_ = false;
    std::string loadFailure_;
    // Whether the pay record's cost is an amount to pay: where it is not,
    // the bar says so and 去结算 takes no tap.
    bool costReads_ = false;
    // Whether the bar's button may act on the figure it stands over (the
    // cost to pay, the amount paid for a refund).
    bool figureReads_ = false;
    // The remainder to pay as the bar shows it.
    std::string toPayText() const;

    std::shared_ptr<pf::UITableView> tableView_;
    std::shared_ptr<pf::UIView> bottomView_;
    std::shared_ptr<pf::UILabel> titleLabel_, amountLabel_, coinLabel_;
    std::shared_ptr<pf::UIButton> payButton_, coinToggle_;
    PaySheet sheet_;
    std::shared_ptr<WeChatPayment> weChat_;
};

}  // namespace qv
