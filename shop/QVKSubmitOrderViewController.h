// "提交订单": the shop's order form. The lines come from the cart
// (dataArray of checked cart lines, kind "car") or from buying a medicine at
// once (medicineID; the form loads its detail as the only line). The form
// shows the delivery address (chosen in the address list, which answers
// with resfreshAddress_Noti), the lines with their quantities, the freight
// and the invoice request, keeps the payable total up to date and submits
// the order; an accepted order opens its detail (QVKOrderClearController,
// by name, with orderSn and orderID) to pay.
//
// Amounts are reckoned in whole fen. "提交订单" is disabled while the form
// has no line and while an order is out, so a double tap makes one order;
// once an order was accepted the form sends no other and its button reads
// "查看订单", opening the order's detail again (paid or not, as the server
// keeps it). Without a signed-in user nothing is sent and
// the login opens. While the medicine's detail loads the overlay shows (put
// up again when the form appears: the screen it was pushed from takes the
// overlay down as it goes); a detail that failed says "加载数据失败" in the
// overlay and stays said in the line section.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "core/MoneyText.h"
#include "core/UnsureChange.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"
#include "shop/OrderLookup.h"
#include "shop/QVKSubmitOrderTableViewCell1.h"
#include "shop/QVKSubmitOrderTableViewCell3.h"
#include "shop/QVKSubmitOrderTableViewCell4.h"

namespace qv {

class QVKSubmmitOrderTableViewCell2;

class QVKSubmitOrderViewController : public KeyedProperties<QVKSubmitOrderViewController, pf::UIViewController>,
                                     public pf::UITableViewDataSource,
                                     public pf::UITableViewDelegate,
                                     public pf::UITextFieldDelegate,
                                     public subDelegata,
                                     public cell3Delegate,
                                     public orderDelegate,
                                     public AFOperationObjectDelegate {
    PF_CLASS(QVKSubmitOrderViewController, pf::UIViewController)
public:
    ~QVKSubmitOrderViewController() override;
    static const PropertyTable<QVKSubmitOrderViewController>& propertyTable();

    void setMedicineID(std::int32_t id) { medicineID_ = id; }
    void setDataArray(const pf::Value& lines) { dataArray_ = lines; }
    const pf::Value& dataArray() const { return dataArray_; }
    void setKind(const std::string& kind) { kind_ = kind; }
    const std::string& kind() const { return kind_; }
    void setDataDict(const pf::Value& line) { dataDict_ = line; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void createUI();
    void resfreshDetail_Notification(const pf::NSNotification& notification);
    void sureOrder();
    void doClickBackAction();
    void pushView();

    // The saveOrder body for the form's present state.
    pf::Value orderObject() const;

    void buttonClick(QVKSubmitOrderTableViewCell1& cell, const std::shared_ptr<pf::UIButton>& button,
                     std::int32_t medicineID) override;
    void swichChange(QVKSubmitOrderTableViewCell3& cell, const std::shared_ptr<pf::UISwitch>& swich) override;
    void orderBtnClick(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) override;
    void orderBtnClick2(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) override;
    void orderBtnClick3(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) override;
    void orderBtnClick4(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) override;
    void orderBtnClick5(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) override;
    void textFieldDidEndEditing(pf::UITextField& field) override;

    bool isOpen() const { return isOpen_; }

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override { return 3; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    // The address, the lines, the totals and the receipt's rows: each place
    // shows the same part of the form (the receipt's fields come below its
    // switch).
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return pf::formRowKey(ip);
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    // Goods total, freight and payable total again, shown where they are.
    void computeTotals();
    void updateSubmitButton();
    // Pushes the accepted order's detail.
    void showOrder();
    // The order as the form holds it, sent; the orders read for the one
    // whose answer was lost (core/UnsureChange.h, shop/OrderLookup.h); one
    // found, accepted; one that cannot be told apart sends the person to
    // the orders tab.
    void postOrder();
    void lookForOrder();
    void acceptFound();
    void showOrderList();
    bool hasLines() const;
    static void recolour(const std::shared_ptr<pf::UIButton>& chosen, const std::shared_ptr<pf::UIButton>& other);

    std::int32_t medicineID_ = 0;
    pf::Value dataArray_, dataDict_;
    std::string kind_;

    pf::Value addressDic_;
    std::int32_t buyAmount1_ = 1;
    std::string invoiceInfo1_ = "0", invoiceType1_ = "1", invoiceTitle1_ = "个人";
    std::string userId1_, medicineId1_;
    pf::Value receipt_;
    bool isOpen_ = false;
    // The goods total and its freight; none where a line is no amount to pay.
    std::optional<Fen> goodsFen_ = 0, transFen_ = 0;
    bool sending_ = false;
    // The order the server accepted ({orderNo, orderId}); null before.
    pf::Value accepted_;
    // The last order sent, and the order a look found made by it.
    SentOrder sent_;
    pf::Value found_;
    // A look could not tell whether the order was made: no order is sent
    // again from this form, whose button leads to the orders.
    bool unclear_ = false;
    UnsureChange order_{{[this] { postOrder(); }, [this] { lookForOrder(); }, [this] { acceptFound(); },
                         [this] {
                             unclear_ = true;
                             updateSubmitButton();
                         }}};
    // The medicine's detail (buy at once): asked and not answered yet, or
    // failed, which the line section then says in place of a line.
    bool loadingDetail_ = false, detailFailed_ = false;

    std::shared_ptr<pf::UILabel> sumPriceLable_;
    std::shared_ptr<pf::UIButton> submitButton_;
    std::shared_ptr<pf::UITableView> mainTable_;
    std::weak_ptr<QVKSubmmitOrderTableViewCell2> freightCell_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
