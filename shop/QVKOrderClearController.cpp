/*
 * Shows one order and lets it be paid. loadData fetches the detail; a good answer fills orderInfo_
 * and orderDetail_, rebuilds the payment bar and reloads the table, which has no sections until
 * then. pay builds a request from those two fields and opens the page it gets back, and when the
 * screen appears again the detail is loaded anew. payOrderSn makes the same kind of request from
 * its arguments alone, without needing a loaded order, and can also be called by selector name.
 */
#include "shop/QVKOrderClearController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/BlockObject.h"
#include "core/Look.h"
#include "core/MoneyText.h"
#include "core/PaymentConfirmation.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "shop/OrderDetailCellParts.h"
#include "shop/PharmacyPayment.h"
#include "shop/QVKAddressCell.h"
#include "shop/QVKOrderSnCell.h"
#include "shop/QVKPriceCell.h"
#include "shop/QVKTotalsCell.h"
#include "shop/QVKdetailCell.h"
#include "widgets/OrderViews.h"

namespace qv {

using pf::Value;

namespace {
constexpr long kDetailTag = 1;
// Used both for the table's height and for the bar's position, so the bar begins exactly where the
// table ends.
constexpr pf::CGFloat kBarHeight = 50.5;
}  // namespace

// The client serves the payment requests only; the order's detail goes through AllMethod.
QVKOrderClearController::QVKOrderClearController() : payClient_(pf::HTTPRequestOperationManager::manager()) {}

const PropertyTable<QVKOrderClearController>& QVKOrderClearController::propertyTable() {
    // The first two fields keep the value as it was given. disableId is a number and passes
    // through its setter and getter, which need the conversion to and from Value.
    static const PropertyTable<QVKOrderClearController> table{
        {"orderSn", &QVKOrderClearController::orderSn_},
        {"orderID", &QVKOrderClearController::orderID_},
        {"disableId", [](auto& s, const Value& v) { s.setDisableId(v.integerValue()); },
         [](const auto& s) { return Value(s.disableId()); }},
    };
    return table;
}

void QVKOrderClearController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    view()->setBackgroundColor(grey(242));
    setTitle("订单详情");
    // A strong capture would let the screen's own bar button keep the screen alive.
    auto weak = weakSelf<QVKOrderClearController>();
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "Rectangle 180 + Rectangle 181(1)", "返回", pf::action(*this, "doClickBackAction", [weak](const auto&) {
            if (auto self = weak.lock()) self->doClickBackAction();
        })));
    orderDetail_ = Value::array();
    // The request goes out before the table exists, which is why the answer's handler checks
    // orderTableView_ before reloading it.
    loadData();
    creatTableView();
}

void QVKOrderClearController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
    // Back from the partner's page: the order may have been paid there.
    if (appeared_) loadData();
    // Set after the check above, so the first appearance does not repeat the request that
    // viewDidLoad has just sent; from the second appearance on the order is loaded again.
    appeared_ = true;
}

void QVKOrderClearController::viewWillDisappear(bool animated) {
    pf::UIViewController::viewWillDisappear(animated);
    // The indicator does not belong to this view, so a request still running would otherwise leave
    // it standing over the next screen.
    pf::ProgressHUD::dismiss();
}

void QVKOrderClearController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Used for the first load, on a later appearance and from the second callback of pay. Each call
// asks for the whole detail by orderSn_, so it can be repeated freely: the answer replaces the
// fields and adds nothing to them.
void QVKOrderClearController::loadData() {
    std::string user = SignedInUserRecord::userIdText();
    if (user.empty()) {
        pushScreenNamed(navigationController(), "QVKLoginCtrl", {}, true);
        return;
    }
    pf::ProgressHUD::show();
    AllMethod::postData(Value(), shared_from_this(), medicineOrderDetailURL(orderText(orderSn_)), AllMethod::GET,
                        kDetailTag, Value(), true);
}

// Nothing is stored before both tests pass, a dictionary under "data" and a true success mark. A
// failure therefore cannot leave the header of one answer beside the lines of another.
void QVKOrderClearController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                   const Value&) {
    if (tag != kDetailTag) return;
    Value answer = pf::parseJSON(data);
    pf::ProgressHUD::dismiss();
    if (!answer["data"].isDict() || !successIsTrue(answer)) {
        if (answer["status"].stringValue() == "-1") pf::logLine("order detail: status -1");
        // What the last detail showed stays; before one came, nothing is
        // drawn (no made-up amounts).
        pf::ProgressHUD::showErrorWithStatus("加载数据失败");
        return;
    }
    // Has to be set before the reload, because the number of sections depends on it. It is not
    // reset here, so a later failed load leaves the order on the screen.
    loaded_ = true;
    const Value& info = answer["data"]["orderInfo"];
    // Anything but a dictionary is replaced by an empty one, so the bar and the cells can look up
    // their keys in either case.
    orderInfo_ = info.isDict() ? info : Value::dict();
    // The lines go into a new array; adding to the old one would show each line twice after a
    // second load.
    orderDetail_ = Value::array();
    for (const Value& line : answer["data"]["orderDetail"].arrayValue()) orderDetail_.addObject(line);
    creatOrderView();
    if (orderTableView_) orderTableView_->reloadData();
}

void QVKOrderClearController::creatTableView() {
    pf::CGRect screen = screenBounds();
    orderTableView_ = std::make_shared<pf::UITableView>(
        pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64 - kBarHeight), pf::UITableViewStyle::Plain);
    orderTableView_->setBackgroundColor(grey(242));
    orderTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    orderTableView_->setDataSource(self<QVKOrderClearController>());
    orderTableView_->setDelegate(self<QVKOrderClearController>());
    view()->addSubview(orderTableView_);
}

// Rebuilds the whole bar from orderInfo_ on each good answer. The old bar is taken off first,
// otherwise bars would pile up with a button of the former state underneath. The button's title
// doubles as its state: the steps below compare it to decide whether a payment can be started.
void QVKOrderClearController::creatOrderView() {
    if (bar_) bar_->removeFromSuperview();
    pf::CGRect screen = screenBounds();
    bar_ = std::make_shared<pf::UIView>(
        pf::CGRectMake(0, screen.size.height - 64 - kBarHeight, screen.size.width, kBarHeight));
    bar_->setBackgroundColor(pf::UIColor::whiteColor());
    const pf::UIColor orange = RGB(234, 111, 54);
    bar_->addSubview(orderLabel(pf::CGRectMake(10, 10, 60, 14), "支付总额", 12, pf::UIColor::blackColor()));
    bar_->addSubview(orderLabel(pf::CGRectMake(10, 28, 60, 12), "含运费", 10, pf::UIColor::grayColor()));
    bar_->addSubview(orderLabel(pf::CGRectMake(70, 19, 10, 12), "¥", 10, orange));
    label2_ = orderLabel(pf::CGRectMake(80, 16, 120, 18), orderPayableText(orderInfo_["totalAmount"]), 15, orange);
    bar_->addSubview(label2_);

    barButton_ = std::make_shared<pf::UIButton>(pf::CGRectMake(screen.size.width - 95, 0, 95, 50));
    barButton_->setBackgroundColor(RGB(240, 85, 91));
    barButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    barButton_->titleLabel()->setFont(AllMethod::getFontWithSize(14, false));
    // A non-zero disableId outweighs the status: disableId 3 with status 0 reads "已取消". Without
    // it, status 0 is open for payment and any other number counts as paid.
    std::string title = disableId_ != 0 ? "已取消" : orderInfo_["status"].integerValue() == 0 ? "去结算" : "已支付";
    // Paid at the partner, not yet known to the server: not offered again.
    if (title == "去结算" && PaymentConfirmation::isPending(medicineBill(orderText(orderInfo_["orderNo"]))))
        title = "确认中";
    // The title is final from here on. A pending confirmation has already replaced "去结算", so
    // neither test below matches it.
    barButton_->setTitle(title, pf::UIControlStateNormal);
    // A total that does not read is not paid: said in the bar, the button off.
    if (title == "去结算" && !moneyButtonLive(orderPayableFen(orderInfo_["totalAmount"]))) {
        barButton_->setEnabled(false);
        barButton_->setBackgroundColor(grey(163));
    } else if (title == "去结算") {
        // The action is attached in this branch only, so a cancelled, paid or pending order gets a
        // button that starts nothing. The capture is weak because the screen owns the button and
        // would otherwise be kept alive by it.
        auto weak = weakSelf<QVKOrderClearController>();
        barButton_->addTarget(shared_from_this(), "pay", payTap_.action([weak](const auto&) {
            if (auto self = weak.lock()) self->pay();
        }),
                              pf::UIControlEventTouchUpInside);
    }
    bar_->addSubview(barButton_);
    view()->addSubview(bar_);
}

// Works from the last loaded detail and not from the property orderSn_, so it has nothing to send
// before a good answer has come.
void QVKOrderClearController::pay() {
    // The product name and quantity come from the first line: an order
    // without one has nothing to pay for.
    if (orderDetail_.count() == 0) return;
    const Value& line = orderDetail_[0];
    Value parameters = pharmacyPayParameters(orderText(orderInfo_["orderNo"]), orderInfo_["shareAmount"],
                                             orderText(line["goodsName"]), orderText(line["buyAmount"]));
    // Both callbacks hold the screen weakly: when it has been closed before the answer comes, no
    // page is opened and no detail is loaded.
    auto weak = weakSelf<QVKOrderClearController>();
    sendPharmacyPayRequest(
        payClient_, parameters,
        [weak](const Value& page) {
            auto self = weak.lock();
            if (!self) return;
            // The web screen receives a string in either case; a page value of another kind is
            // passed on as "".
            pushScreenNamed(self->navigationController(), "QVKwebViewController",
                            {{"str", page.isString() ? page : Value("")}}, true);
        },
        [weak] {
            if (auto self = weak.lock()) self->loadData();
        });
}

// Takes all it sends from its arguments and reads neither orderInfo_ nor orderDetail_, so it works
// on a screen that has loaded nothing. The page goes to the caller as it came, and no second
// callback is given, so nothing is reloaded.
void QVKOrderClearController::payOrderSn(const std::string& orderSn, const Value& price, const std::string& productName,
                                         const std::string& buyAmount,
                                         std::function<void(const Value& page)> finishBlock) {
    // Never shown: the request keeps this screen until its answer.
    auto keep = self<QVKOrderClearController>();
    // The captured keep is what holds the object: a caller may drop its own reference right after
    // the call, and the screen then lives as long as this callback does.
    sendPharmacyPayRequest(payClient_, pharmacyPayParameters(orderSn, price, productName, buyAmount),
                           [keep, finishBlock](const Value& page) {
                               // An empty std::function throws when called, so a caller that gave
                               // no block must be caught here.
                               if (finishBlock) finishBlock(page);
                           });
}

// Lets a caller that knows only the class and selector by name start a payment; a name not listed
// goes on to the base class.
Value QVKOrderClearController::performSelector(std::string_view selector, const std::vector<Value>& args) {
    // Arguments beyond the end of the list read as an empty Value: with two given, arg(3) yields
    // Value() and does not index past the vector.
    auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Value(); };
    if (selector == "payOrderSn:andPrice:andProductName:andBuyAmount:andFinishBlock:") {
        // The order follows the parts of the selector: number, price, product name, amount, block.
        // The price is passed on as a Value while its neighbours become text.
        payOrderSn(orderText(arg(0)), arg(1), orderText(arg(2)), orderText(arg(3)), BlockObject::from(arg(4)));
        return {};
    }
    if (selector == "pay") {
        pay();
        return {};
    }
    return pf::UIViewController::performSelector(selector, args);
}

// With no sections before the first good detail, the cell builder is not asked to draw an order
// that has not come. The three are the order's number and address, its product lines, and its
// amounts.
std::int64_t QVKOrderClearController::numberOfSectionsInTableView(pf::UITableView&) { return loaded_ ? 3 : 0; }

std::int64_t QVKOrderClearController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return section == 1 ? static_cast<std::int64_t>(orderDetail_.count()) : 2;
}

// Splits sections and rows just as the cell builder below does, so a row added or moved there
// needs its height changed here too.
pf::CGFloat QVKOrderClearController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section == 0) return ip.row == 0 ? 33.5 : 55.5;
    if (ip.section == 1) return 79.5;
    return ip.row == 0 ? 56 : 40.5;
}

pf::CGFloat QVKOrderClearController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? 0 : 10;
}

// Cells are built anew for each request, so none carries content over from another row. The order
// of the tests matters: section 0 with row 0 is tested before section 0 alone, and the last two
// branches are reached only by section 2.
std::shared_ptr<pf::UITableViewCell> QVKOrderClearController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    std::shared_ptr<pf::UITableViewCell> cell;
    if (ip.section == 0 && ip.row == 0) {
        auto c = std::make_shared<QVKOrderSnCell>();
        c->init(orderInfo_["orderNo"]);
        cell = c;
    } else if (ip.section == 0) {
        auto c = std::make_shared<QVKAddressCell>();
        c->init(orderInfo_["address"]);
        cell = c;
    } else if (ip.section == 1) {
        auto c = std::make_shared<QVKdetailCell>();
        // Gets its own line and the whole list; ip.row is a valid index because the row count of
        // this section is the size of the same array.
        c->init(orderDetail_[static_cast<std::size_t>(ip.row)], orderDetail_);
        cell = c;
    } else if (ip.row == 0) {
        auto c = std::make_shared<QVKPriceCell>();
        c->init(orderInfo_["totalAmount"]);
        cell = c;
    } else {
        auto c = std::make_shared<QVKTotalsCell>();
        c->init(orderInfo_["totalAmount"]);
        cell = c;
    }
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

}  // namespace qv
