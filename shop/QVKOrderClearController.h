// "订单详情": one medicine order as the product server keeps it (number,
// delivery address, lines, goods total, freight, amount to pay) with a
// bottom bar whose button pays it at the pharmacy partner ("去结算", the
// order unpaid), or says "已取消" or "已支付". Paying sends the signed pay
// request and pushes the partner's page in QVKwebViewController.
//
// The orders tab also pays through payOrderSn... on an instance it never
// shows, with the values of its own detail request.
//
// Where it differs from the phone: the detail loads again when the screen
// shows again (back from the partner's page, a paid order no longer offers
// "去结算"); an order without a line sends no pay request; without a
// signed-in user nothing is sent and the login screen opens; the user id
// and the order number travel escaped as a path segment and a query value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "platform/ui/UIKit.h"

namespace pf {
class HTTPRequestOperationManager;
}  // namespace pf

namespace qv {

class QVKOrderClearController : public KeyedProperties<QVKOrderClearController, pf::UIViewController>,
                                public pf::UITableViewDataSource,
                                public pf::UITableViewDelegate,
                                public AFOperationObjectDelegate {
    PF_CLASS(QVKOrderClearController, pf::UIViewController)
public:
    QVKOrderClearController();

    std::int64_t disableId() const { return disableId_; }
    void setDisableId(std::int64_t v) { disableId_ = v; }
    // orderSn, orderID, disableId, set by name by the order form and the
    // orders tab.
    static const PropertyTable<QVKOrderClearController>& propertyTable();

    // The bottom bar's button; none until the detail arrived.

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void doClickBackAction();
    void loadData();
    void creatOrderView();
    void creatTableView();
    // "去结算": pays the loaded order and pushes the partner's page.
    void pay();
    // Pays the order with these values; the block gets the partner's page
    // (nil when it is not UTF-8) after a 2xx answer, nothing after a failure.
    void payOrderSn(const std::string& orderSn, const pf::Value& price, const std::string& productName,
                    const std::string& buyAmount, std::function<void(const pf::Value& page)> finishBlock);
    pf::Value performSelector(std::string_view selector, const std::vector<pf::Value>& args = {}) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    pf::Value orderSn_, orderID_;
    std::int64_t disableId_ = 0;
    pf::Value orderInfo_ = pf::Value::dict();
    pf::Value orderDetail_ = pf::Value::array();
    bool appeared_ = false;
    bool loaded_ = false;  // a detail has come
    std::shared_ptr<pf::HTTPRequestOperationManager> payClient_;
    std::shared_ptr<pf::UITableView> orderTableView_;
    std::shared_ptr<pf::UIView> bar_;
    std::shared_ptr<pf::UILabel> label2_;
    std::shared_ptr<pf::UIButton> barButton_;
    OneTap payTap_;  // 去结算, its button made anew with each detail
};

}  // namespace qv
