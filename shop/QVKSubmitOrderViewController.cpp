/*
 * Takes an order from the lines it is given to a saved order on the server. viewDidLoad sets the
 * invoice defaults, asks for the medicine's detail if an id is set and builds the views; the cells
 * then report edits through delegate calls, which write the fields orderObject reads. A change to
 * dataArray_ while the form shows must be followed by computeTotals, which renews the sum, the
 * freight row and the button. Sending goes from sureOrder through order_, which calls back
 * postOrder or lookForOrder, and the answers meet in afOperationAndObject. Once accepted_ or
 * unclear_ is set, sureOrder sends nothing more.
 */
#include "shop/QVKSubmitOrderViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/NSString+ToJSON.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "shop/QVKAddressListViewController.h"
#include "shop/QVKSubmmitOrderTableViewCell2.h"
#include "shop/ShopMoney.h"
#include "shop/ShopScreens.h"

namespace qv {

using pf::Value;

namespace {
// One delegate method receives the answers to all three requests and tells them apart by these
// tags, so they must stay distinct.
constexpr long kSubmitDetailTag = 1, kOrderTag = 2, kLookTag = 3;
constexpr const char* kDetailFailed = "加载数据失败";
// Used both as the row's height and as its label's height, which keeps the message centred in the
// row.
constexpr pf::CGFloat kFailedRowHeight = 60;

void showTitleAlert(const std::string& title) {
    std::make_shared<pf::UIAlertView>(title, "", std::weak_ptr<pf::UIAlertViewDelegate>{}, "确定")->show();
}

// A line without a quantity counts as one. The loaded detail is such a line until buttonClick
// gives it a buyAmount, stored as text and read back here as a number.
std::int64_t quantityOf(const Value& line) {
    return line.containsKey("buyAmount") ? line["buyAmount"].integerValue() : 1;
}

}  // namespace

// Lets the form be filled by key. The setters only store, so the values have to be in place before
// viewDidLoad: a medicineID set later would start no request, and a dataArray set later would not
// reach the totals.
const PropertyTable<QVKSubmitOrderViewController>& QVKSubmitOrderViewController::propertyTable() {
    static const PropertyTable<QVKSubmitOrderViewController> table{
        {"medicineID", [](QVKSubmitOrderViewController& s,
                          const Value& v) { s.setMedicineID(static_cast<std::int32_t>(v.integerValue())); }},
        {"dataArray", [](QVKSubmitOrderViewController& s, const Value& v) { s.setDataArray(v); }},
        {"kind", [](QVKSubmitOrderViewController& s, const Value& v) { s.setKind(v.stringValue()); }},
        {"dataDict", [](QVKSubmitOrderViewController& s, const Value& v) { s.setDataDict(v); }}};
    return table;
}

QVKSubmitOrderViewController::~QVKSubmitOrderViewController() = default;

void QVKSubmitOrderViewController::viewDidLoad() {
    buyAmount1_ = 1;
    invoiceInfo1_ = "0";
    invoiceType1_ = "1";
    invoiceTitle1_ = "个人";
    // Only the number of entries matters: it is the row count of the invoice section, here the
    // switch row alone.
    receipt_ = Value::array({Value("1")});
    isOpen_ = false;
    // An id of 0 means the lines were handed over in dataArray and nothing is loaded. The answer's
    // handling uses mainTable_, so it relies on createUI below having run by then.
    if (medicineID_ != 0) {
        loadingDetail_ = true;
        pf::ProgressHUD::show();
        AllMethod::postData(Value(), shared_from_this(),
                            pf::format("%@/medicineSearch/medicineDetail/%d", restBase(), medicineID_), AllMethod::GET,
                            kSubmitDetailTag, Value(), true);
    }
    createUI();
}

void QVKSubmitOrderViewController::viewWillAppear(bool) {
    if (loadingDetail_) pf::ProgressHUD::show();
}

// loadingDetail_ is left alone, so coming back while the detail is still awaited puts the overlay
// up again.
void QVKSubmitOrderViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKSubmitOrderViewController::createUI() {
    setTitle("提交订单");
    view()->setBackgroundColor(grey(242));
    installShopBarItems(*this, {40, 40});

    // The table and the bar share the height H. On a screen of 375 by 667, H is 603: the table
    // ends at 553.5, where the bar begins, and the bar ends at 603.
    pf::CGFloat W = screenWidth(), H = screenHeight() - 64;
    mainTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 49.5), pf::UITableViewStyle::Grouped);
    mainTable_->setBackgroundColor(grey(242));
    mainTable_->setDataSource(self<QVKSubmitOrderViewController>());
    mainTable_->setDelegate(self<QVKSubmitOrderViewController>());
    view()->addSubview(mainTable_);

    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, H - 49.5, W, 49.5));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    view()->addSubview(bar);
    auto label = [&](const std::string& text, pf::CGRect frame, const pf::UIColor& colour) {
        auto l = std::make_shared<pf::UILabel>(frame);
        l->setFont(pf::UIFont::systemFontOfSize(15));
        l->setTextColor(colour);
        l->setText(text);
        bar->addSubview(l);
        return l;
    };
    label("应付总额", pf::CGRectMake(10, 0, 65, 49.5), grey(65));
    label("￥", pf::CGRectMake(78, 0, 14, 49.5), RGB(234, 111, 54));
    // Kept as a member because computeTotals rewrites it. At a width of 375 it runs from 92 to 272
    // and the button starts at 280, so a long sum cannot run under the button.
    sumPriceLable_ = label("", pf::CGRectMake(92, 0, W - 95 - 100, 49.5), RGB(234, 111, 54));
    submitButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    submitButton_->setFrame(pf::CGRectMake(W - 95, 0, 95, 49.5));
    submitButton_->setTitle("提交订单", pf::UIControlStateNormal);
    submitButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    submitButton_->setBackgroundColor(RGB(241, 82, 89));
    // One button serves three states, tested in this order: an accepted order opens its detail, an
    // unclear one leads to the orders tab, and otherwise the form is sent.
    submitButton_->addTarget(pf::action(*this, "sureOrder",
                                        [this](const auto&) {
                                            if (accepted_.isDict()) showOrder();
                                            else if (unclear_) showOrderList();
                                            else sureOrder();
                                        }),
                             pf::UIControlEventTouchUpInside);
    bar->addSubview(submitButton_);

    // Has to follow the making of the sum label and the button, since both are skipped while null.
    // This first call fills the blank sum and decides whether the button starts enabled.
    computeTotals();
    observers_.add(kResfreshAddressNoti, [this](const pf::NSNotification& n) { resfreshDetail_Notification(n); });
}

// False both for a dataArray_ that was never set, as while the detail loads, and for an empty
// array.
bool QVKSubmitOrderViewController::hasLines() const { return dataArray_.isArray() && dataArray_.count() > 0; }

void QVKSubmitOrderViewController::updateSubmitButton() {
    if (!submitButton_) return;
    bool accepted = accepted_.isDict() || unclear_;
    submitButton_->setTitle(accepted ? "查看订单" : "提交订单", pf::UIControlStateNormal);
    // An accepted or unclear order keeps the button enabled whatever the lines are, because it
    // then only navigates. Otherwise goodsFen_ is tested for being present, not for its size: a
    // sum of 0 fen still enables the button, a missing sum does not.
    submitButton_->setEnabled(accepted || (hasLines() && !sending_ && goodsFen_));
}

void QVKSubmitOrderViewController::showOrderList() {
    // The orders tab on its medicine orders to pay, whichever kind it
    // showed last; this form's tab goes back to its root.
    auto nav = navigationController();
    // Fetched, like the navigation controller, while the form is still on its stack; the pop below
    // takes it off.
    auto tabs = customTabBarController();
    if (nav) nav->popToRootViewControllerAnimated(false);
    if (!tabs) return;
    const auto& screens = tabs->viewControllers();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        auto root = std::dynamic_pointer_cast<pf::UINavigationController>(screens[i]);
        // A tab may hold a navigation controller or a plain screen. For a navigation controller
        // with screens the class test below looks at its root, otherwise at the tab's own
        // controller.
        auto first = root && !root->viewControllers().empty() ? root->viewControllers().front() : screens[i];
        if (!first || !first->isKindOfClass("QVKAdviceAndMedinceViewController")) continue;
        // Set before the tab is selected, so the segment is already chosen when the screen comes
        // up. If no tab matches, the selection stays as it was and only the pop has happened.
        first->setValueForKey(Value("药品订单"), "shownSegment");
        return tabs->setSelectedIndex(i);
    }
}

// Needs accepted_ to be filled: the callers either test it first or set it just before.
void QVKSubmitOrderViewController::showOrder() {
    pushScreenNamed(navigationController(), "QVKOrderClearController",
                    {{"orderSn", accepted_["orderNo"]}, {"orderID", accepted_["orderId"]}}, true);
}

void QVKSubmitOrderViewController::computeTotals() {
    // A line that is no amount to pay makes the sum none: said, and no order
    // is submitted over it.
    std::optional<Fen> goods = Fen{0};
    // With 12.50 taken twice and 3.00 once, the sum grows from 0 to 2500 and then to 2800 fen.
    for (const Value& line : dataArray_.arrayValue()) goods = addFen(goods, lineFen(line["price"], quantityOf(line)));
    goodsFen_ = goods;
    // Freight depends on the goods sum, so without a sum there is none either, and the payable
    // total is missing too.
    transFen_ = goods ? std::optional<Fen>(freightFen(*goods)) : std::nullopt;
    if (sumPriceLable_) sumPriceLable_->setText(moneyFigureText(addFen(goodsFen_, transFen_), oneDecimalYuan));
    // The table owns the freight cell and this class only watches it. If the cell is gone nothing
    // is lost, as the next one is built from transFen_.
    if (auto freight = freightCell_.lock()) freight->setTransPrice(moneyFigureText(transFen_, oneDecimalYuan));
    updateSubmitButton();
}

// The notification's userInfo replaces the whole address. Only the address row is reloaded, which
// also lets it grow from 39.5 to 60.5 when the first address arrives.
void QVKSubmitOrderViewController::resfreshDetail_Notification(const pf::NSNotification& n) {
    addressDic_ = n.userInfo;
    if (mainTable_)
        mainTable_->reloadRowsAtIndexPaths({pf::NSIndexPath::indexPathForRow(0, 0)}, pf::UITableViewRowAnimation::None);
}

Value QVKSubmitOrderViewController::orderObject() const {
    Value lines = Value::array();
    // Cart lines are sent with their own quantities and ids. Any other kind sends a single line
    // made from medicineID_ and buyAmount1_, not from dataArray_, so buttonClick has to keep
    // buyAmount1_ in step with the line shown.
    if (kind_ == "car") {
        if (dataArray_.isArray())
            for (const Value& line : dataArray_.arrayValue())
                lines.addObject(Value::dict(
                    {{"medicineId", line["medicineId"]}, {"buyAmount", line["buyAmount"]}, {"id", line["id"]}}));
    } else {
        lines.addObject(Value::dict({{"medicineId", Value(static_cast<std::int64_t>(medicineID_))},
                                     {"buyAmount", Value(static_cast<std::int64_t>(buyAmount1_))}}));
    }
    const Value& a = addressDic_;
    // The address goes out twice, joined and in parts: A, B, C and D become "A B C D" under
    // address, while province, city and country are also sent alone. The name is sent under the
    // key username.
    Value address =
        Value::dict({{"address", pf::format("%@ %@ %@ %@", a["province"], a["city"], a["country"], a["address"])},
                     {"province", a["province"]},
                     {"city", a["city"]},
                     {"country", a["country"]},
                     {"mobilePhone", a["mobilePhone"]},
                     {"username", a["name"]}});
    // userId1_ is empty until sureOrder has filled it, so a body built earlier names no user.
    return Value::dict({{"userId", Value(userId1_)},
                        {"orderDetail", lines},
                        {"orderAddress", address},
                        {"invoiceInfo", invoiceInfo1_},
                        {"invoiceType", invoiceType1_},
                        {"invoiceTitle", invoiceTitle1_}});
}

void QVKSubmitOrderViewController::sureOrder() {
    // A quantity or an invoice title still being typed counts as typed.
    view()->endEditing(true);
    // Tested after the editing has ended, because a quantity typed last can still change the lines
    // and the sum.
    if (sending_ || accepted_.isDict() || unclear_ || !hasLines() || !goodsFen_) return;
    if (!addressDic_.isDict()) {
        showTitleAlert("请选择收货地址");
        return;
    }
    if (openLoginWithoutUser(*this)) return;
    // Kept for the whole attempt: lookForOrder lists the orders of the same user the order was
    // sent for.
    userId1_ = shopUserId().value_or("");
    medicineId1_ = std::to_string(medicineID_);
    // order_ holds postOrder and lookForOrder as callbacks and picks the step; calling postOrder
    // directly would bypass its record of an order whose answer was lost.
    order_.tap();
}

// sending_ is set before the button is renewed, which is what disables it until the answer
// arrives.
void QVKSubmitOrderViewController::postOrder() {
    sending_ = true;
    updateSubmitButton();
    Value order = orderObject();
    // Sent only over a total that reads (sureOrder).
    sent_ = SentOrder{{}, addFen(goodsFen_, transFen_).value_or(0), pf::wallClockNow()};
    // Notes names and quantities as sent, for lookIn to compare with the listed orders. The
    // quantity comes from the same source as in orderObject: the line for a cart, buyAmount1_
    // otherwise. A line without a textual name is noted with an empty one.
    if (dataArray_.isArray())
        for (const Value& line : dataArray_.arrayValue())
            sent_.lines.emplace_back(line["goodsName"].isString() ? line["goodsName"].str() : std::string(),
                                     kind_ == "car" ? quantityOf(line) : buyAmount1_);
    AllMethod::postData(Value(NSString_ToJSON::jsonStringWithDictionary(order)), shared_from_this(),
                        pf::format("%@/medicineOrder/saveOrder", restBase()), AllMethod::POST, kOrderTag, Value(),
                        true);
}

void QVKSubmitOrderViewController::lookForOrder() {
    sending_ = true;
    updateSubmitButton();
    // The newest orders first, of every status: the one just made is among them.
    AllMethod::postData(Value(), shared_from_this(), SentOrder::listURL(restBase(), userId1_), AllMethod::GET, kLookTag,
                        Value(), true);
}

// Called by order_ after lookIn has filled found_. The button is not renewed here, because the
// look branch of afOperationAndObject does so afterwards.
void QVKSubmitOrderViewController::acceptFound() {
    accepted_ = found_;
    showOrder();
}

void QVKSubmitOrderViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                        const Value&) {
    Value answer = pf::parseJSON(data);
    pf::ProgressHUD::dismiss();
    if (tag == kSubmitDetailTag) {
        loadingDetail_ = false;
        if (successIsTrue(answer) && answer["data"].isDict()) {
            // The detail record itself becomes the only line. On failure dataArray_ is not
            // touched, and if it is no array the table shows the failure row.
            dataArray_ = Value::array({answer["data"]});
        } else {
            // The form stays without a line, and says why.
            detailFailed_ = true;
            pf::ProgressHUD::showErrorWithStatus(kDetailFailed);
        }
        // Totals come before the reload, since the freight cell is built from transFen_.
        computeTotals();
        mainTable_->reloadData();
        return;
    }
    if (tag == kLookTag) {
        // Cleared before order_ is told, because a callback it runs may start a new request and
        // set sending_ again; clearing it afterwards would enable the button during that request.
        sending_ = false;
        // Emptied so that an order found by an earlier look cannot be taken for this one. lookIn
        // fills it before looked runs, as it is evaluated as the argument.
        found_ = Value();
        order_.looked(sent_.lookIn(answer, &found_));
        return updateSubmitButton();
    }
    if (tag != kOrderTag) return;
    sending_ = false;
    // True means the outcome is not known, and order_ takes over: the answer is neither accepted
    // nor reported as refused.
    if (order_.lost(answer)) return;
    if (successIsTrue(answer) && answer["data"].isDict()) {
        accepted_ = answer["data"];
        showOrder();
    } else if (answer.containsKey("data") && answer["status"] == "301") {
        // Needs both a data key and status 301. A 301 without data falls through to the answer's
        // own msg.
        showTitleAlert("药品库存不足");
    } else {
        // Refused, failed or unreadable: said, and the form stays as filled.
        AllMethod::showAltMsg(answer["msg"]);
    }
    // After an acceptance this turns the title to the order view; after a refusal it enables the
    // button again for another try.
    updateSubmitButton();
}

// Handles the minus, plus and typed-quantity events of a line cell, told apart by the button's
// title, then brings the cell, the line and the totals to the same quantity.
void QVKSubmitOrderViewController::buttonClick(QVKSubmitOrderTableViewCell1& cell,
                                               const std::shared_ptr<pf::UIButton>& button, std::int32_t medicineID) {
    if (!button || !cell.numText()) return;
    auto n = static_cast<std::int32_t>(Value(cell.numText()->text()).integerValue());
    const std::string& word = button->currentTitle();
    if (word == "-") {
        // Minus stops at 1: 5 becomes 4, while 1 leaves the cell's number as it is.
        if (n > 1) cell.setNum(n - 1);
    } else if (word == "+") {
        // Plus stops at 99: 98 becomes 99, and 99 stays.
        cell.setNum(n <= 98 ? n + 1 : 99);
    } else if (word == "T") {
        // "T" takes the number as typed, raising anything below 1, such as 0, to 1.
        cell.setNum(n < 1 ? 1 : n);
    }
    // Read back from the cell instead of using n, which is the value before the step; the text is
    // then rewritten from it.
    std::int32_t num = cell.num();
    cell.numText()->setText(std::to_string(num));
    std::string amount = moneyFigureText(lineFen(cell.priceValue(), num), oneDecimalYuan);
    cell.priceLable()->setText(amount);
    cell.layoutAmount();
    buyAmount1_ = num;

    if (dataArray_.isArray())
        for (std::size_t i = 0; i < dataArray_.count(); ++i) {
            Value line = dataArray_[i];
            if (line["medicineId"].integerValue() != medicineID) continue;
            line.setObject(Value(std::to_string(num)), "buyAmount");
            line.setObject(Value(amount), "totalPrice");
            // Asks the stored record, not line, which has just been given the key. A record that
            // already had a quantity is replaced in place and the other lines stay.
            if (dataArray_[i].containsKey("buyAmount")) {
                dataArray_.mutableArray()[i] = line;
            } else {
                // The detail record gives way to a line with a quantity. Its pictures go: a line cell
                // that sees them shows the detail's quantity of one, and the cell is built again
                // whenever the table is (the invoice row coming or going, a scroll).
                line.removeObjectForKey("images");
                dataArray_ = Value::array({line});
            }
            // Only the first line with this medicine is changed, and the loop must not go on over
            // an array that may just have been replaced.
            break;
        }
    computeTotals();
}

void QVKSubmitOrderViewController::swichChange(QVKSubmitOrderTableViewCell3&, const std::shared_ptr<pf::UISwitch>& sw) {
    if (!sw) return;
    // A report of the state already held is ignored; inserting or deleting the row a second time
    // would no longer agree with the row count.
    if (sw->isOn() == isOpen_) return;
    if (sw->isOn()) {
        invoiceInfo1_ = "1";
        // The count goes from 1 to 2 before the insertion, because the table asks for it again and
        // UIKit raises an exception if the rows do not add up. Switching off follows the same
        // order, back to 1 and then the deletion.
        receipt_.addObject(Value("2"));
        isOpen_ = true;
        mainTable_->insertRowsAtIndexPaths({pf::NSIndexPath::indexPathForRow(1, 2)},
                                           pf::UITableViewRowAnimation::Automatic);
    } else {
        invoiceInfo1_ = "0";
        receipt_ = Value::array({Value("1")});
        isOpen_ = false;
        mainTable_->deleteRowsAtIndexPaths({pf::NSIndexPath::indexPathForRow(1, 2)},
                                           pf::UITableViewRowAnimation::Automatic);
    }
}

void QVKSubmitOrderViewController::recolour(const std::shared_ptr<pf::UIButton>& chosen,
                                            const std::shared_ptr<pf::UIButton>& other) {
    if (chosen) chosen->setBackgroundColor(RGB(77, 187, 254));
    if (other) other->setBackgroundColor(grey(200));
}

// Sets the code sent as invoiceType and repaints both buttons, so that the one chosen before loses
// its colour. The next method does the same for the other choice.
void QVKSubmitOrderViewController::orderBtnClick(QVKSubmitOrderTableViewCell4& cell,
                                                 const std::shared_ptr<pf::UIButton>&) {
    invoiceType1_ = "1";
    recolour(cell.puTongBtn(), cell.zengBtn());
}

void QVKSubmitOrderViewController::orderBtnClick2(QVKSubmitOrderTableViewCell4& cell,
                                                  const std::shared_ptr<pf::UIButton>&) {
    invoiceType1_ = "2";
    recolour(cell.zengBtn(), cell.puTongBtn());
}

void QVKSubmitOrderViewController::orderBtnClick3(QVKSubmitOrderTableViewCell4& cell,
                                                  const std::shared_ptr<pf::UIButton>&) {
    invoiceTitle1_ = "个人";
    recolour(cell.mineBtn(), cell.companyBtn());
    if (auto field = cell.companyText()) {
        field->removeFromSuperview();
        // Must be cleared along with the view: orderBtnClick4 makes a new field only when the cell
        // holds none.
        cell.setCompanyText(nullptr);
    }
    cell.moveContentLineTo(CGRectGetMaxY(cell.mineBtn()->frame()) + 20);
}

void QVKSubmitOrderViewController::orderBtnClick4(QVKSubmitOrderTableViewCell4& cell,
                                                  const std::shared_ptr<pf::UIButton>&) {
    recolour(cell.companyBtn(), cell.mineBtn());
    // A repeated tap keeps the field and its text. With the left button at x 80 ending at y 100
    // and the right one ending at x 240, the field is 160 wide from y 110 to 138, and the line
    // moves to 150. Choosing the other title puts it back at 120.
    if (!cell.companyText()) {
        pf::CGFloat x = cell.mineBtn()->frame().origin.x;
        auto field = std::make_shared<pf::UITextField>(pf::CGRectMake(
            x, CGRectGetMaxY(cell.mineBtn()->frame()) + 10, CGRectGetMaxX(cell.companyBtn()->frame()) - x, 28));
        field->setPlaceholder("输入单位");
        field->setFont(pf::UIFont::systemFontOfSize(15));
        field->setBorderStyle(pf::UITextBorderStyle::RoundedRect);
        // Brings the typed title to textFieldDidEndEditing; until then invoiceTitle1_ keeps its
        // former value.
        field->setDelegate(self<QVKSubmitOrderViewController>());
        cell.contentView()->addSubview(field);
        cell.setCompanyText(field);
    }
    cell.moveContentLineTo(CGRectGetMaxY(cell.companyText()->frame()) + 12);
}

void QVKSubmitOrderViewController::orderBtnClick5(QVKSubmitOrderTableViewCell4&,
                                                  const std::shared_ptr<pf::UIButton>& b) {
    if (b) b->setSelected(!b->isSelected());
}

// sureOrder ends editing before the order is built, so a title still being typed arrives here in
// time to be sent.
void QVKSubmitOrderViewController::textFieldDidEndEditing(pf::UITextField& field) { invoiceTitle1_ = field.text(); }

void QVKSubmitOrderViewController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKSubmitOrderViewController::pushView() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

// The height and cell methods must follow the same cases. In the line section three lines give
// four rows, the last for freight; an empty array gives one row, drawn from dataDict_, without
// freight; no array gives a row only after the detail has failed.
std::int64_t QVKSubmitOrderViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    if (section == 0) return 1;
    if (section == 2) return static_cast<std::int64_t>(receipt_.count());
    if (!dataArray_.isArray()) return detailFailed_ ? 1 : 0;
    return dataArray_.count() == 0 ? 1 : static_cast<std::int64_t>(dataArray_.count()) + 1;
}

pf::CGFloat QVKSubmitOrderViewController::tableViewHeightForRowAtIndexPath(pf::UITableView& tableView,
                                                                           const pf::NSIndexPath& ip) {
    if (ip.section == 0) return addressDic_.isDict() ? 60.5 : 39.5;
    if (ip.section == 2) return ip.row == 0 ? 40 : 150;
    if (!dataArray_.isArray()) return kFailedRowHeight;
    // With two lines, rows 0 and 1 are 115 high and row 2, the freight, 37.5. The lower bound of 1
    // gives the single row of an empty array the height of a line.
    return ip.row < static_cast<std::int64_t>(std::max<std::size_t>(dataArray_.count(), 1)) ? 115 : 37.5;
}

pf::CGFloat QVKSubmitOrderViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) {
    // A grouped table takes 0 as a wish for its default header height, so the first section asks
    // for 0.1 to have practically none.
    return section == 0 ? 0.1 : 10;
}

// Cells are made anew on each call and none is reused, so what must outlast a reload or a scroll
// has to be kept in this class's fields.
std::shared_ptr<pf::UITableViewCell> QVKSubmitOrderViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section == 0) {
        auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "");
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
        auto label = [&](const std::string& text, pf::CGRect frame, double size) {
            auto l = std::make_shared<pf::UILabel>(frame);
            l->setFont(pf::UIFont::systemFontOfSize(size));
            l->setTextColor(grey(65));
            l->setText(text);
            cell->contentView()->addSubview(l);
        };
        pf::CGFloat W = screenWidth();
        if (addressDic_.isDict()) {
            const Value& a = addressDic_;
            label(a["name"].stringValue(), pf::CGRectMake(10, 8, W - 50, 20), 15);
            label(pf::format("%@ %@ %@ %@", a["province"], a["city"], a["country"], a["address"]),
                  pf::CGRectMake(10, 32, W - 50, 20), 13);
        } else {
            label("选择收货地址", pf::CGRectMake(10, 0, W - 50, 39.5), 15);
        }
        return cell;
    }
    if (ip.section == 2) {
        if (ip.row == 0) {
            auto cell = QVKSubmitOrderTableViewCell3::init();
            // Hands the kept state to the new switch cell, which would otherwise not know that the
            // invoice row is open.
            cell->setIsOpen(isOpen_);
            cell->setDelegate(self<QVKSubmitOrderViewController>());
            cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
            return cell;
        }
        auto cell = QVKSubmitOrderTableViewCell4::init();
        cell->setDelegate(self<QVKSubmitOrderViewController>());
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        return cell;
    }
    if (!dataArray_.isArray()) {
        // The detail that failed, in place of its line.
        auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto said = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, screenWidth(), kFailedRowHeight));
        said->setText(kDetailFailed);
        said->setTextAlignment(pf::NSTextAlignment::Center);
        said->setFont(pf::UIFont::systemFontOfSize(15));
        said->setTextColor(grey(150));
        cell->contentView()->addSubview(said);
        return cell;
    }
    std::size_t lines = dataArray_.count();
    if (lines == 0 || ip.row < static_cast<std::int64_t>(lines)) {
        auto cell = QVKSubmitOrderTableViewCell1::initWithDict(
            lines == 0 ? dataDict_ : dataArray_[static_cast<std::size_t>(ip.row)]);
        cell->setDelegate(self<QVKSubmitOrderViewController>());
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        return cell;
    }
    auto freight = QVKSubmmitOrderTableViewCell2::initWithTransPrice(moneyFigureText(transFen_, oneDecimalYuan));
    freight->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    // Remembered so that computeTotals can change the amount in place, without reloading the table
    // while a quantity is being edited.
    freightCell_ = freight;
    return freight;
}

void QVKSubmitOrderViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                    const pf::NSIndexPath& ip) {
    // Only the address row reacts. The address chosen there does not come back through this call
    // but by the notification that resfreshDetail_Notification handles.
    if (ip.section != 0) return;
    tableView.deselectRowAtIndexPath(ip, true);
    pushScreenNamed(navigationController(), "QVKAddressListViewController", {}, true);
}

}  // namespace qv
