/*
 * Shows one visit's charges as a table with a section per category and, for an unpaid bill, takes
 * it through payment. The visit given at construction supplies the admId, and curPayType_, which
 * must be set before the view loads, selects the request and the key names read from its answer.
 * categories() and itemsOf() hide that difference in shape from the table callbacks. Payment runs
 * from payBtnClicked() through the mode chooser, createTradeNo() and payAction() to
 * payResultWithObject() and confirmPaid(). These steps hand over through arrPayMode_, dicCurPay_,
 * dicOrder_ and paying_, so each relies on the one before it.
 */
#include "registration/QVKPayDetail.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/MoneyText.h"
#include "core/PaymentConfirmation.h"
#include "core/RegistrationPayment.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
constexpr const char* kPayDetailCellId = "pay_detail_cell_id";
// Height of a section's header and footer. The header's labels take the same height, so their
// single line of text sits centred in the band.
constexpr pf::CGFloat kBand = 44;
constexpr const char* kFailed = "交费失败";

// A payment step that brought no answer, or one that cannot be read, says
// so in the standard failure alert ("网络异常"); the bill stays as shown.
void saysPaymentFailed() { AllMethod::showAltMsg(Value()); }

// Spans the whole band less 10 points at each side, so a width of 320 gives a label 300 wide. The
// header lays two of these over each other, one aligned left and one right, to put name and amount
// on one line.
std::shared_ptr<pf::UILabel> bandLabel(pf::CGFloat width, pf::UIColor color, pf::NSTextAlignment alignment) {
    auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(10, 0, width - 20, kBand));
    l->setTextColor(color);
    l->setTextAlignment(alignment);
    return l;
}
}  // namespace

QVKPayDetail::~QVKPayDetail() = default;

void QVKPayDetail::loadView() {
    pf::UIViewController::loadView();
    pf::CGFloat W = screenWidth(), H = view()->bounds().size.height;
    // The table stops 50 points above the bottom. The button starts at H - 48 and is 44 high,
    // which leaves 2 points above it and 4 below. The flexible top margin keeps it at the bottom
    // when the view changes height, while the table takes up the change.
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 50));
    myTable_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    view()->addSubview(myTable_);
    btnPay_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    btnPay_->setFrame(pf::CGRectMake(10, H - 48, W - 20, 44));
    btnPay_->setBackgroundColor(appBlue());
    btnPay_->setTitle("支付", pf::UIControlStateNormal);
    btnPay_->setAccessibilityIdentifier("btnPay");
    btnPay_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleTopMargin);
    // The tap passes through payTap_, the same guard that createTradeNo() runs under, so the tap
    // and the trade request are governed together.
    btnPay_->addTarget(payTap_.action(pf::action(*this, "payBtnClicked:", [this](const auto&) { payBtnClicked(); })),
                       pf::UIControlEventTouchUpInside);
    view()->addSubview(btnPay_);
}

void QVKPayDetail::viewDidLoad() {
    // A wallet's word about the visits' payment: read again, the button anew.
    PaymentConfirmation::watch(*this, [weak = weakSelf<QVKPayDetail>()] {
        // The watch holds the screen weakly, so it does not keep a closed screen alive.
        auto self = weak.lock();
        if (!self) return;
        // Only an unpaid bill is read again. Its answer refreshes the button later; the call below
        // shows the pending state at once.
        if (self->curPayType_ != 1) self->getPayDetail();
        self->updatePayButton();
    });
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    if (curPayType_ == 1) {
        getDidPayDetail();
        setTitle("费用明细");
    } else {
        setTitle("自助交费");
        getPayDetail();
    }
    // No bill has been read at this point, so billFen() is empty and the button starts grey and
    // disabled until a payable total arrives.
    updatePayButton();
    myTable_->setDataSource(self<QVKPayDetail>());
    myTable_->setDelegate(self<QVKPayDetail>());

    pf::CGFloat W = screenWidth();
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 54));
    head->setBackgroundColor(RGB(239, 239, 247));
    // The white band is 51.5 points high in a head of 54, so 2.5 points of the grey background
    // remain as a divider. The caption is left-aligned in it, and labHead_ lies over it with a
    // clear background to centre the figure on the same band.
    auto band = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, W, 54 - 2.5));
    band->setBackgroundColor(pf::UIColor::whiteColor());
    band->setText("  总金额");
    band->setTextColor(pf::UIColor::blackColor());
    band->setFont(pf::UIFont::systemFontOfSize(18));
    head->addSubview(band);
    labHead_ = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 5, W - 20, 54));
    labHead_->setBackgroundColor(pf::UIColor::clearColor());
    labHead_->setTextAlignment(pf::NSTextAlignment::Center);
    head->addSubview(labHead_);
    myTable_->setTableHeaderView(head);

    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    auto weak = weakSelf<QVKPayDetail>();
    // The notification's object is the same kind of result dictionary that the library callback in
    // payAction() delivers, so both end in one method.
    observers_.add("AlipayResult", [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->payResultWithObject(n.object);
    });
}

void QVKPayDetail::viewWillDisappear(bool animated) {
    pf::UIViewController::viewWillDisappear(animated);
    // This method also runs when another screen merely covers this one. The test keeps the
    // observer in that case, so a result that arrives meanwhile is still heard.
    if (isLeavingStack(*this)) observers_.remove("AlipayResult");
}

void QVKPayDetail::getPayDetail() {
    HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row("20711", "QVKPayDetail"),
                                            Value::dict({{"admId", dicPay_["admId"]}}));
    call.label = "appointment";
    call.status = "Loading...";
    call.succeeded = [this](const HospitalAnswer&, const Value& bills) {
        // The last bill in the answer is the one shown: of three, index 2. An empty answer leaves
        // dicPayDetail_ as it was, so the redraw below repeats the earlier bill, or nothing if
        // there was none.
        if (bills.count() > 0) dicPayDetail_ = bills[bills.count() - 1];
        myTable_->reloadData();
        updateHeadData();
        updatePayButton();
    };
    call.refused = HospitalCall::alertDesc();
    call.onLoadFailure([] { pf::ProgressHUD::showErrorWithStatus("获取失败"); });
    call.start(shared_from_this());
}

void QVKPayDetail::getDidPayDetail() {
    HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row("20706", "QVKPayDetail"),
                                            Value::dict({{"admId", dicPay_["admId"]}}));
    call.label = "appointment";
    call.status = "Loading...";
    call.succeeded = [this](const HospitalAnswer&, const Value& categories) {
        // Here the whole answer is the list of categories, while a bill carries its list under
        // "TarOCCateItems". The pay button needs no refresh, being hidden for this kind.
        arrDidPay_ = categories;
        myTable_->reloadData();
        updateHeadData();
    };
    call.refused = HospitalCall::alertDesc();
    call.onLoadFailure([] { pf::ProgressHUD::showErrorWithStatus("获取失败"); });
    call.start(shared_from_this());
}

void QVKPayDetail::updateHeadData() {
    // A bill without a total shows an empty figure; one whose total is there
    // but is no amount to pay says so.
    Value total = curPayType_ == 1 ? dicPay_["needAmt"] : dicPayDetail_["AmtSum"];
    // A missing AmtSum skips this branch and prints an empty figure before "元". One that is
    // present but rejected by billFen() prints kAmountUnreadable without the unit. The paid kind
    // is not tested, as its amount is only displayed.
    if (curPayType_ != 1 && !total.isNilOrNull() && !billFen()) {
        labHead_->setText(pf::format("<font size=22 color='#ff5597'>%@</font>", kAmountUnreadable));
        return;
    }
    labHead_->setText(pf::format("<font size=22 color='#ff5597'>%@</font><font size=12 color='#9b9b9b'>元</font>",
                                 textOrEmpty(total)));
}

// Sections come from here for both kinds. Until a bill with a category array has arrived the
// result is an empty array, so the table has no sections.
Value QVKPayDetail::categories() const {
    if (curPayType_ == 1) return arrDidPay_;
    return dicPayDetail_["TarOCCateItems"].isArray() ? dicPayDetail_["TarOCCateItems"] : Value::array();
}

// A category without an item array counts as having no rows; its header and footer are still
// drawn.
Value QVKPayDetail::itemsOf(std::int64_t section) const {
    Value c = categories()[static_cast<std::size_t>(section)];
    Value items = c[curPayType_ == 1 ? "TarOrdItem" : "OEOrdItems"];
    return items.isArray() ? items : Value::array();
}

std::int64_t QVKPayDetail::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(categories().count());
}

std::int64_t QVKPayDetail::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return static_cast<std::int64_t>(itemsOf(section).count());
}

// A row of 70 holds the 60-point text label placed at y = 5 by the cell method, with 5 points left
// over at each end. Change the two together.
pf::CGFloat QVKPayDetail::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) { return 70; }
pf::CGFloat QVKPayDetail::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return kBand; }
pf::CGFloat QVKPayDetail::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) { return kBand; }

std::shared_ptr<pf::UIView> QVKPayDetail::tableViewViewForHeaderInSection(pf::UITableView&, std::int64_t section) {
    pf::CGFloat W = screenWidth();
    auto v = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, kBand));
    v->setBackgroundColor(pf::UIColor::whiteColor());
    // The half-point rule lies on the header's lower edge, at 43.5. The footer has its rule on the
    // upper edge, so the pair frames the section's rows.
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, kBand - 0.5, W, 0.5));
    line->setBackgroundColor(RGB(153, 153, 153));
    v->addSubview(line);
    Value c = categories()[static_cast<std::size_t>(section)];
    const bool paid = curPayType_ == 1;
    auto name = bandLabel(W, RGB(74, 144, 226), pf::NSTextAlignment::Left);
    name->setText(textOrEmpty(c[paid ? "cateItemDesc" : "TarOCCateDesc"]));
    auto amount = bandLabel(W, RGB(53, 53, 53), pf::NSTextAlignment::Right);
    amount->setText(pf::format("%@元", c[paid ? "cateAmt" : "TarOCCateAmt"]));
    v->addSubview(name);
    v->addSubview(amount);
    return v;
}

std::shared_ptr<pf::UIView> QVKPayDetail::tableViewViewForFooterInSection(pf::UITableView&, std::int64_t) {
    pf::CGFloat W = screenWidth();
    auto v = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, kBand));
    v->setBackgroundColor(pf::UIColor::whiteColor());
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 0.5));
    line->setBackgroundColor(RGB(153, 153, 153));
    v->addSubview(line);
    return v;
}

std::shared_ptr<pf::UITableViewCell> QVKPayDetail::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                  const pf::NSIndexPath& ip) {
    // The cell and its label are fetched under one reuse id. The complete text is set below on
    // each call, so a reused cell keeps nothing of its former row.
    auto [cell, label] = richTextCell(tableView, kPayDetailCellId, pf::CGRectMake(10, 5, screenWidth() - 20, 60), 0);
    Value item = itemsOf(ip.section)[static_cast<std::size_t>(ip.row)];
    const bool paid = curPayType_ == 1;
    // The figures are printed as the hospital sent them, and the amount is not multiplied out
    // here. A price of 12.5, a quantity of 2 and an amount of 25 appear as those three values.
    label->setText(pf::format(
        "<font size=15 color='#535353'>%@</font><p><font size=15 color='#838383'>（单价）%@×（数量）%@</font></p><p "
        "align=right><font size=15 color='#4a4a4a'>金额：%@</font></p>",
        item[paid ? "arcDesc" : "ArcmiDesc"], item[paid ? "ordPrice" : "Price"], item[paid ? "ordQty" : "Qty"],
        item[paid ? "ordAmt" : "Amt"]));
    return cell;
}

void QVKPayDetail::payBtnClicked() {
    // A payment the hospital has not confirmed yet is not offered again.
    if (PaymentConfirmation::isPending(billKey())) return;
    // Both conditions are also reflected in the button's enabled state, but they are checked again
    // at the tap, since the pending state can change after the button was drawn.
    if (!billFen()) return;
    // The fee is sent as the text of AmtSum itself, not as a figure rebuilt from billFen().
    getPayInfoWithFee(Value(pf::format("%@", dicPayDetail_["AmtSum"])));
}

void QVKPayDetail::getPayInfoWithFee(const Value& fee) {
    // Emptied before the request, so that after a failure no earlier mode can be chosen by index.
    arrPayMode_ = Value::array();
    HospitalCall call =
        HospitalCall::ofRow(HospitalCatalogue::row("20224", "QVKPayDetail"), Value::dict({{"payFee", fee}}));
    call.label = "appointment";
    call.status = "Loading...";
    call.succeeded = [this](const HospitalAnswer&, const Value& modes) {
        arrPayMode_ = modes;
        if (modes.count() == 0) {
            AllMethod::showAltMsg(Value("未获取到支付方式"));
            return;
        }
        std::vector<std::string> names;
        // The names are added in the order of arrPayMode_, because the alert reports only a button
        // index and alertViewClickedButtonAtIndex() uses it to find the mode.
        for (const Value& m : modes.arrayValue()) names.push_back(m["payModeDesc"].description());
        std::make_shared<pf::UIAlertView>("支付", "选择支付方式", self<QVKPayDetail>(), "取消", names)->show();
    };
    call.refused = HospitalCall::alertDesc();
    call.onLoadFailure(saysPaymentFailed);
    call.start(shared_from_this());
}

void QVKPayDetail::alertViewClickedButtonAtIndex(pf::UIAlertView&, std::int64_t index) {
    // Button 0 is "取消", so the modes start at 1. With two modes, 1 picks element 0, 2 picks
    // element 1, and 3 is turned away. Testing for less than 1 first keeps a negative index out of
    // the unsigned cast.
    if (index < 1 || static_cast<std::size_t>(index) > arrPayMode_.count()) return;
    // The mode carries the merchant's keys: it is not logged.
    dicCurPay_ = arrPayMode_[static_cast<std::size_t>(index - 1)];
    // Any other mode is remembered in dicCurPay_ but starts no payment.
    if (RegistrationPayment::isAlipayMode(dicCurPay_)) createTradeNo();
}

void QVKPayDetail::createTradeNo() {
    payTap_.run([&] {
        // Each payment starts without a trade: an answer without one pays nothing.
        dicOrder_ = Value();
        HospitalCall call =
            HospitalCall::ofRow(HospitalCatalogue::row("20712", "QVKPayDetail"),
                                Value::dict({{"admId", dicPay_["admId"]}, {"payFee", dicPayDetail_["AmtSum"]}}));
        call.label = "appointment";
        call.status = "Loading...";
        call.succeeded = [this](const HospitalAnswer& answer, const Value& trades) {
            // Without a trade the hospital's own description is shown and payAction() is not
            // reached.
            if (trades.count() == 0) {
                AllMethod::showAltMsg(Value(answer.desc()));
                return;
            }
            dicOrder_ = trades[trades.count() - 1];
            payAction();
        };
        call.refused = HospitalCall::alertDesc();
        call.onLoadFailure(saysPaymentFailed);
        call.start(shared_from_this());
    });
}

void QVKPayDetail::payAction() {
    auto weak = weakSelf<QVKPayDetail>();
    // The sum paid is the one the hospital put on the trade, not the bill's total again. It also
    // appears in the description passed along with it.
    const Value amount = dicOrder_["HisTradeAmt"];
    // paying_ takes the return value of pay(). While it is false, payResultWithObject() ignores
    // whatever it is given.
    paying_ = RegistrationPayment::pay(dicCurPay_, dicOrder_["HisTradeNo"], pf::format("金额:%@", amount), amount,
                                       billKey(), [weak](const Value& result) {
                                           if (auto s = weak.lock()) s->payResultWithObject(result);
                                       });
}

void QVKPayDetail::payResultWithObject(const Value& result) {
    // Only this screen's own payment, and its first result.
    if (!paying_) return;
    // Cleared before the result is handled, so if the library and the notification both deliver,
    // the second is dropped.
    paying_ = false;
    if (result["resultStatus"].integerValue() == 9000) confirmPaid();
    else AllMethod::showAltMsg(Value(kFailed));
}

std::optional<Fen> QVKPayDetail::billFen() const { return payableFen(dicPayDetail_["AmtSum"]); }

// An admId of 123 gives "visit:123". The pending test, the payment and its confirmation must all
// use this key, or a waiting payment would not be matched to its bill.
std::string QVKPayDetail::billKey() const { return "visit:" + textOrEmpty(dicPay_["admId"]); }

// A pending payment changes both title and colour, while an unusable total keeps "支付" but turns it
// grey. Either one disables the button. The method returns early if loadView() has not made the
// button yet.
void QVKPayDetail::updatePayButton() {
    if (!btnPay_) return;
    const bool pending = PaymentConfirmation::isPending(billKey());
    btnPay_->setHidden(curPayType_ == 1);
    // Nothing is paid over a total that has not come or cannot be read.
    const bool payable = billFen().has_value();
    btnPay_->setEnabled(!pending && payable);
    btnPay_->setTitle(pending ? PaymentConfirmation::kPending : "支付", pf::UIControlStateNormal);
    btnPay_->setBackgroundColor(pending || !payable ? grey(180) : appBlue());
}

void QVKPayDetail::confirmPaid() {
    auto weak = weakSelf<QVKPayDetail>();
    // Copied out so that the answer can be compared without going through the screen.
    Value admId = dicPay_["admId"];
    PaymentConfirmation::Road road;
    road.bill = billKey();
    // The hospital's paid visits: the payment counts once it lists this one.
    road.ask = [weak, admId](PaymentConfirmation::Heard heard) {
        auto s = weak.lock();
        if (!s) return heard(false);
        HospitalCall call =
            HospitalCall::ofRow(HospitalCatalogue::row("20601", "MyAccountBill"), Value::dict({{"payFlag", "P"}}));
        call.label = "get_lisreport";
        // Shared between two handlers: succeeded sets it when this visit is listed, and ended
        // reports it. It starts false, so a call that ends without a list counts as not confirmed.
        auto paid = std::make_shared<bool>(false);
        call.succeeded = [paid, admId](const HospitalAnswer&, const Value& visits) {
            for (const Value& v : visits.arrayValue())
                if (v["admId"] == admId) *paid = true;
        };
        call.ended = [paid, heard] { heard(*paid); };
        call.start(s);
    };
    road.confirmed = [weak] {
        AllMethod::showAltMsg(Value("交费成功"));
        // The message above does not need the screen, but the return does. Both the screen and its
        // navigation controller are therefore looked up again after 0.7 seconds, when the user may
        // already have left.
        pf::dispatchAfterMain(0.7, [weak] {
            auto s = weak.lock();
            if (s && s->navigationController()) s->navigationController()->popViewControllerAnimated(true);
        });
    };
    road.whereToLook = "“已缴费用”";
    road.unconfirmed = [weak] {
        if (auto s = weak.lock()) s->updatePayButton();
    };
    // Started before the button is updated, because updatePayButton() reads the pending state of
    // this same bill.
    PaymentConfirmation::start(std::move(road));
    updatePayButton();
}

}  // namespace qv
