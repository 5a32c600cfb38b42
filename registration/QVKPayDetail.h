// One outpatient visit of the current card: kind 0 "自助交费", the visit's
// bill (20711) by charge category with its total and the pay button; kind 1
// "费用明细", the paid categories and their items (20706) under the visit's
// amount. The bill is paid through Alipay with the hospital's own pay
// settings: the pay modes (20224) in a chooser, the hospital's trade number
// (20712) for the Alipay mode (code 3), the signed order handed to the
// Alipay library. Its result comes from the library or the "AlipayResult"
// notification (heard until the screen leaves the stack) and counts only
// while this screen's payment is pending; a "9000" is a payment only when
// the hospital then lists the visit among the paid ones, and until it does
// the visit is not offered for payment again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/MoneyText.h"
#include "core/OneTap.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKPayDetail : public pf::UIViewController,
                     public pf::UITableViewDataSource,
                     public pf::UITableViewDelegate,
                     public pf::UIAlertViewDelegate {
    PF_CLASS(QVKPayDetail, pf::UIViewController)
public:
    QVKPayDetail() = default;
    // initWithPayDic:
    explicit QVKPayDetail(const pf::Value& payDic) : dicPay_(payDic) {}
    ~QVKPayDetail() override;

    void setCurPayType(std::int64_t type) { curPayType_ = type; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void getPayDetail();
    void getDidPayDetail();
    void updateHeadData();
    void payBtnClicked();
    void getPayInfoWithFee(const pf::Value& fee);
    void createTradeNo();
    void payAction();
    // The result dictionary, from the library or the notification.
    void payResultWithObject(const pf::Value& result);

    void alertViewClickedButtonAtIndex(pf::UIAlertView& alert, std::int64_t buttonIndex) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForFooterInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;

private:
    pf::Value categories() const;  // of the bill, or the paid ones
    pf::Value itemsOf(std::int64_t section) const;
    // After Alipay's "9000": the paid visits decide (PaymentConfirmation).
    void confirmPaid();
    std::string billKey() const;
    // The bill's total that 支付 pays (core/MoneyText.h): none until a bill
    // whose total is an amount to pay has come.
    std::optional<Fen> billFen() const;
    // "支付", or, while a payment waits for the hospital, not offered.
    void updatePayButton();

    pf::Value dicPay_, dicPayDetail_, arrDidPay_ = pf::Value::array();
    pf::Value arrPayMode_ = pf::Value::array(), dicCurPay_, dicOrder_;
    std::int64_t curPayType_ = 0;
    bool paying_ = false;
    std::shared_ptr<pf::UITableView> myTable_;
    std::shared_ptr<pf::UIButton> btnPay_;
    OneTap payTap_;  // 支付, and the trade its chosen mode makes
    std::shared_ptr<pf::RichTextLabel> labHead_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
