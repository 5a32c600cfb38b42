/*
 * Shows a chosen schedule slot with a patient card, then either books it or takes it through
 * payment. viewDidLoad copies the card from HospitalContext into members that cardValues puts into
 * the requests, so changeUser has to replace those members and rebuild the views. On the paid path
 * getPayTypeAction fetches the payment modes, the action sheet picks one, lockAction has the
 * number locked through lock_, and payLockedNumber starts the payment. The paid path ends on the
 * result screen or on the registration records, the booking path on the result screen when it
 * succeeds.
 */
#include "registration/QVKOrderViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "core/RegistrationPayment.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/UIViewHelpers.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"
#include "widgets/DotLineView.h"

namespace qv {

using pf::Value;

namespace {
const pf::UIColor kCardBorder = grey(216);
const pf::UIColor kRed = RGB(246, 60, 88);

std::shared_ptr<pf::UILabel> orderLabel(const pf::CGRect& frame, const std::string& text, double size,
                                        const pf::UIColor& colour) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setText(text);
    l->setFont(AllMethod::getFontWithSize(size));
    l->setTextColor(colour);
    return l;
}

std::shared_ptr<pf::UIView> card(const pf::CGRect& frame) {
    auto v = std::make_shared<pf::UIView>(frame);
    v->setBackgroundColor(pf::UIColor::whiteColor());
    pf::UIView_Helpers::setBorder(*v, kCardBorder, 0.5);
    return v;
}
}  // namespace

// Either condition is enough: a slot whose payFlag is "N" is still paid now when isToday_ is set,
// and it is booked without payment when isToday_ is not.
bool QVKOrderViewController::paysNow() const { return isPay_ == "Y" || isToday_; }

void QVKOrderViewController::viewDidLoad() {
    setTitle("确认订单");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    // Has to be read before buildAll, because buildPayView asks paysNow() which button to make.
    isPay_ = dicData_["payFlag"];
    // These are the screen's own copies. changeUser replaces them without writing to
    // HospitalContext, and hospitalId_ stays as read here whichever card is chosen.
    Value patient = HospitalContext::patient();
    phoneNo_ = patient["phoneNo"];
    patientCard_ = patient["patientCard"];
    patientId_ = patient["patientId"];
    patientName_ = patient["patientName"];
    hospitalId_ = HospitalContext::hospitalId();
    buildAll();
    view()->setUserInteractionEnabled(true);
    // Added here and not in buildAll because it belongs to the root view: removing the subviews in
    // changeUser leaves it in place, and adding it at each rebuild would pile up recognizers.
    view()->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "closeOrderDetail:", [this](const auto&) { closeOrderDetail(); })));
}

// Coming back from a pushed screen, the fee breakdown starts closed.
void QVKOrderViewController::viewWillAppear(bool) {
    if (orderDetailView_) orderDetailView_->setHidden(true);
}

// Runs at loading and again after a change of card, making new views and overwriting the members
// that point to the old ones. The order sets the layering: the pay bar is added after the table
// and so lies over it, and the breakdown comes last, above both.
void QVKOrderViewController::buildAll() {
    pf::CGFloat W = screenWidth(), H = screenHeight();
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H));
    myTable_->setBackgroundColor(RGB(239, 239, 247));
    myTable_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTable_->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(myTable_);
    // The 280 covers what is placed inside: the order card from 5 to 180, the patient row from 185
    // to 245 and the notes from 250 to 272.
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 280));
    buildOrderView(head);
    buildUserView(head);
    buildPayView();
    buildDetailView();
    for (int i = 0; i < 2; ++i) {
        pf::CGFloat x = i == 0 ? 15 : W / 2;
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(x, 255, 12, 12));
        icon->setImage(pf::UIImage::imageNamed("prompt"));
        head->addSubview(icon);
        head->addSubview(
            orderLabel(pf::CGRectMake(x + 17, 250, 120, 22), i == 0 ? "支持在线退款" : "支持取消预约", 14, grey(181)));
    }
    myTable_->setTableHeaderView(head);
}

void QVKOrderViewController::buildOrderView(const std::shared_ptr<pf::UIView>& head) {
    pf::CGFloat W = screenWidth();
    auto orderView = card(pf::CGRectMake(0, 5, W, 175));
    auto text = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 0, W - 20, 175));
    text->setLineSpacing(6.6);
    // The fourth template line joins weekDay and sessionName without a space and the two times
    // with a dash, as in 08:00-08:30. The two breaks before the fee leave the gap that the dotted
    // line is drawn in.
    text->setText(pf::format(
        "<font size=16 color='#4a4a4a'>%@</font><font size=14 color='#9b9b9b'>\t%@</font><p><font size=14 "
        "color='#4a4a4a'>%@</font></p><p><font size=14 color='#4a4a4a'>%@ %@%@ %@-%@</font></p><br><br><p><font "
        "size=15 color='#ff5597'>￥%@</font></p>",
        dicData_["doctorName"], dicData_["doctorTitle"], dicData_["doctorSessType"], dicData_["scheduleDate"],
        dicData_["weekDay"], dicData_["sessionName"], dicData_["startTime"], dicData_["endTime"], dicData_["feeSum"]));
    // The first frame serves to give the width for measuring; the label is then cut to its text
    // and centred in the 175 high card. With h = 135 it runs from 20 to 155, and the dotted line,
    // 40 above its bottom, lies at 115. A change of the fee's font size or of the breaks moves the
    // gap away from that 40.
    pf::CGFloat h = text->optimumSize().height;
    text->setFrame(pf::CGRectMake(10, (175 - h) / 2, W - 20, h));
    orderView->addSubview(text);
    pf::CGFloat bottom = text->frame().origin.y + h;
    orderView->addSubview(std::make_shared<DotLineView>(pf::CGRectMake(0, bottom - 40, W, 5)));
    head->addSubview(orderView);
}

void QVKOrderViewController::buildUserView(const std::shared_ptr<pf::UIView>& head) {
    pf::CGFloat W = screenWidth();
    auto userView = card(pf::CGRectMake(0, 185, W, 60));
    pf::UIColor dark = grey(74);
    std::string name = textOrEmpty(patientName_);
    // The name is measured so that the phone number follows it directly: a name 54 wide gives 64
    // with the margin, and the number starts at 79.
    pf::CGFloat nameWidth = pf::TextMetrics::widthOfText(name, AllMethod::getFontWithSize(18)) + 10;
    userView->addSubview(orderLabel(pf::CGRectMake(15, 0, nameWidth, 60), name, 18, dark));
    // Masking is for display; phoneNo_ itself stays whole, since cardValues sends it.
    userView->addSubview(orderLabel(pf::CGRectMake(15 + nameWidth, 0, 140, 60), maskedNumber(phoneNo_), 16, dark));
    auto change = orderLabel(pf::CGRectMake(W - 110, 0, 80, 60), "切换就诊人", 14, RGB(139, 152, 239));
    // Labels ignore touches by default, so without this the recognizer would never fire.
    change->setUserInteractionEnabled(true);
    change->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "labelTouchUpInside:", [this](const auto&) { labelTouchUpInside(); })));
    userView->addSubview(change);
    auto arrow = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 25, 23, 8, 14));
    arrow->setImage(pf::UIImage::imageNamed("img_setting_arrow"));
    userView->addSubview(arrow);
    head->addSubview(userView);
}

// Caption and button are chosen together by paysNow() while the bar is built. A later change of
// isPay_ or isToday_ would not show, nor change what the button does, until the bar is built
// again.
void QVKOrderViewController::buildPayView() {
    pf::CGFloat W = screenWidth(), H = screenHeight();
    payView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, H - 64 - 50, W, 50));
    payView_->setBackgroundColor(pf::UIColor::whiteColor());
    auto action = std::make_shared<pf::UIButton>(pf::CGRectMake(W - 100, 0, 100, 50));
    action->setBackgroundColor(RGB(96, 145, 234));
    if (paysNow()) {
        payView_->addSubview(orderLabel(pf::CGRectMake(10, 0, 40, 50), "实付", 16, kRed));
        auto money = std::make_shared<pf::UIImageView>(pf::CGRectMake(50, 19, 12, 12));
        money->setImage(pf::UIImage::imageNamed("money"));
        payView_->addSubview(money);
        payView_->addSubview(orderLabel(pf::CGRectMake(65, 0, 80, 50), textOrEmpty(dicData_["feeSum"]), 16, kRed));
        action->setTitle("立即付款", pf::UIControlStateNormal);
        action->addTarget(pf::action(*this, "getPayTypeAction", [this](const auto&) { getPayTypeAction(); }),
                          pf::UIControlEventTouchUpInside);
    } else {
        payView_->addSubview(orderLabel(pf::CGRectMake(10, 0, 120, 50), "取号现场付款", 16, kRed));
        action->setTitle("立即预约", pf::UIControlStateNormal);
        action->addTarget(pf::action(*this, "appointment", [this](const auto&) { appointment(); }),
                          pf::UIControlEventTouchUpInside);
    }
    auto detail = orderLabel(pf::CGRectMake(W - 160, 0, 40, 50), "明细", 14, pf::UIColor::grayColor());
    detail->setUserInteractionEnabled(true);
    detail->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "orderDetail:", [this](const auto&) { orderDetail(); })));
    payView_->addSubview(detail);
    auto arrow = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 128, 18, 8, 14));
    arrow->setImage(pf::UIImage::imageNamed("img_setting_arrow"));
    payView_->addSubview(arrow);
    payView_->addSubview(action);
    view()->addSubview(payView_);
}

void QVKOrderViewController::buildDetailView() {
    pf::CGFloat W = screenWidth();
    orderDetailView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 216, W, 200));
    orderDetailView_->setBackgroundColor(pf::UIColor::whiteColor());
    auto band = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 40));
    band->setBackgroundColor(grey(245));
    band->addSubview(orderLabel(pf::CGRectMake(15, 0, 60, 40), "明细", 16, grey(74)));
    // This label has no action of its own. A tap on it, as elsewhere on the panel, is taken by the
    // root view's recognizer, which closes the breakdown.
    band->addSubview(orderLabel(pf::CGRectMake(W - 50, 0, 40, 40), "关闭", 14, RGB(60, 123, 218)));
    orderDetailView_->addSubview(band);
    struct Row {
        const char* caption;
        const char* key;
    };
    const Row rows[] = {{"挂号费", "regFee"}, {"诊查费", "checkFee"}, {"实付", "feeSum"}};
    for (int i = 0; i < 3; ++i) {
        // The rows start at 40, 93 and 146, below the 40 high band. The last dotted line is drawn
        // at 198, just inside the panel's height of 200, so a fourth row needs a taller panel.
        pf::CGFloat y = 40 + i * 53;
        pf::UIColor colour = i == 2 ? kRed : grey(74);
        orderDetailView_->addSubview(orderLabel(pf::CGRectMake(15, y, 80, 53), rows[i].caption, 15, colour));
        auto money = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 100, y + 20, 12, 12));
        money->setImage(pf::UIImage::imageNamed("money"));
        orderDetailView_->addSubview(money);
        orderDetailView_->addSubview(
            orderLabel(pf::CGRectMake(W - 85, y, 75, 53), textOrEmpty(dicData_[rows[i].key]), 15, colour));
        auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, y + 52, W, 1));
        line->setImage(pf::UIImage::imageNamed("dotted_line"));
        orderDetailView_->addSubview(line);
    }
    orderDetailView_->setHidden(true);
    view()->addSubview(orderDetailView_);
}

void QVKOrderViewController::orderDetail() { orderDetailView_->setHidden(false); }
void QVKOrderViewController::closeOrderDetail() { orderDetailView_->setHidden(true); }

void QVKOrderViewController::labelTouchUpInside() {
    auto change = std::make_shared<QVKChangeUserViewController>();
    change->setDelegate(self<QVKOrderViewController>());
    navigationController()->pushViewController(change, true);
}

// The slot in dicData_ stays, and so does pendingBill_: a payment still being confirmed goes on
// blocking a new one, even under another card. The old views are removed first because buildAll
// adds a full new set and would leave them underneath.
void QVKOrderViewController::changeUser(const Value& card) {
    phoneNo_ = card["phoneNo"];
    patientCard_ = card["patientCard"];
    patientId_ = card["patientId"];
    patientName_ = card["patientName"];
    pf::UIView_Helpers::removeAllSubviews(*view());
    buildAll();
}

// paid is false for a booking to be paid at the hospital, and true once the hospital has confirmed
// the locked number's payment.
void QVKOrderViewController::pushResult(bool paid) {
    pushHospitalScreen(navigationController(), "QVKResultViewController",
                       {{"isPay", Value(paid)}, {"resultDic", dicData_}}, false, true);
}

// Reads the card members at the moment of the call, so a request made after changeUser carries the
// new card. The caller's own pairs are set last and win if they repeat one of the four common
// keys.
Value QVKOrderViewController::cardValues(std::initializer_list<std::pair<std::string, Value>> own) const {
    Value values = Value::dict(
        {{"phoneNo", phoneNo_}, {"hospitalId", hospitalId_}, {"patientCard", patientCard_}, {"patientId", patientId_}});
    for (const auto& [key, value] : own) values.setObject(value, key);
    return values;
}

// Books without payment. The handlers are all attached before start, and a success leads to the
// result screen with paid false.
void QVKOrderViewController::appointment() {
    changeTap_.run([&] {
        HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row("20208", "QVKOrderViewController"),
                                                cardValues({{"scheduleCode", dicData_["scheduleCode"]}}));
        call.label = "appointment";
        call.succeeded = [this](const HospitalAnswer&, const Value&) { pushResult(false); };
        call.refused = HospitalCall::alertDesc();
        RecordRequests::openRecordsWhenLost(call, weakSelf<QVKOrderViewController>());
        call.start(shared_from_this());
    });
}

void QVKOrderViewController::getPayTypeAction() {
    // Not while the hospital has not confirmed this screen's payment.
    if (PaymentConfirmation::isPending(pendingBill_)) return;
    changeTap_.run([&] {
        // What an earlier attempt left is dropped before asking again, so a refused request leaves
        // no old modes and no old lock order behind.
        arrPayMode_ = Value::array();
        dicLockOrder_ = Value();
        HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row("20224", "QVKOrderViewController"),
                                                cardValues({{"payFee", dicData_["feeSum"]}}));
        call.label = "appointment";
        call.succeeded = [this](const HospitalAnswer&, const Value& modes) {
            arrPayMode_ = modes;
            if (modes.count() == 0) {
                AllMethod::showAltMsg(Value("未获取到支付方式"));
                return;
            }
            // The pay bar is hidden while the sheet is up, and actionSheetClickedButtonAtIndex
            // brings it back whichever button was tapped. With no modes the code returns before
            // this, so the bar stays visible behind the message.
            payView_->setHidden(true);
            auto sheet = std::make_shared<pf::UIActionSheet>("", self<QVKOrderViewController>(), "", "",
                                                             std::vector<std::string>{});
            // The cancel button is added ahead of the modes, whose order follows arrPayMode_. The
            // sheet's callback relies on this when it turns a button index back into a mode.
            sheet->setCancelButtonIndex(sheet->addButtonWithTitle("取消"));
            for (const Value& m : modes.arrayValue()) sheet->addButtonWithTitle(m["payModeDesc"].stringValue());
            sheet->showInView(view());
        };
        call.refused = HospitalCall::alertDesc();
        call.start(shared_from_this());
    });
}

void QVKOrderViewController::actionSheetClickedButtonAtIndex(pf::UIActionSheet&, std::int64_t buttonIndex) {
    // Index 0 is "取消" and the modes begin at 1, hence the subtraction: button 2 is arrPayMode_[1].
    // The test also keeps a negative index from becoming a huge one in the cast.
    if (buttonIndex > 0) {
        dicCurPay_ = arrPayMode_[static_cast<std::size_t>(buttonIndex - 1)];
        // dicCurPay_ is set before locking because payLockedNumber reads it once the number is
        // locked. A mode that is not Alipay's locks nothing, and just the bar comes back.
        if (RegistrationPayment::isAlipayMode(dicCurPay_)) lockAction();
    }
    payView_->setHidden(false);
}

void QVKOrderViewController::lockAction() {
    changeTap_.run([&] { lock_.tap(); });
}

// Hands NumberLock what it needs from this screen. The requests and values are made inside the
// callbacks instead of beforehand, so they hold the card and phone number current when they are
// called.
NumberLock::Calls QVKOrderViewController::lockCalls() {
    NumberLock::Calls calls;
    calls.lock = [this] {
        HospitalCall call = HospitalCall::ofRow(
            HospitalCatalogue::row("20226", "QVKOrderViewController"),
            cardValues({{"departmentCode", Value(departmentCode_)}, {"scheduleCode", dicData_["scheduleCode"]}}));
        call.label = "appointment";
        call.refused = HospitalCall::alertDesc();
        return call;
    };
    calls.locks = [this] {
        // Takes the common card values alone, with no scheduleCode, and unlike the lock request
        // sets no refused handler.
        HospitalCall call =
            HospitalCall::ofRow(HospitalCatalogue::row("20709", "QVKOrderViewController"), cardValues({}));
        call.label = "appointment";
        return call;
    };
    calls.scheduleCode = [this] { return dicData_["scheduleCode"]; };
    calls.phoneNo = [this] { return phoneNo_; };
    calls.locked = [this](const Value& lockOrder) {
        // Stored first, since payLockedNumber takes both the trade number and the order to be paid
        // from dicLockOrder_.
        dicLockOrder_ = lockOrder;
        payLockedNumber();
    };
    // The other callbacks capture a bare this, so they are valid only while the screen lives; this
    // one gives out a pointer that shares its ownership.
    calls.holder = [this] { return std::shared_ptr<void>(shared_from_this()); };
    return calls;
}

// The trade number is copied into the callback because another getPayTypeAction clears
// dicLockOrder_. The screen is held weakly, as the wallet may answer after it is gone:
// confirmation is still asked for then, but nothing is pushed.
void QVKOrderViewController::payLockedNumber() {
    auto weak = weakSelf<QVKOrderViewController>();
    Value trade = dicLockOrder_["tradeNo"];
    // Set before the payment starts, so that getPayTypeAction can refuse a second one while this
    // bill is pending. The detail screen derives its key with the same tradeBill, and the two must
    // keep agreeing.
    pendingBill_ = RecordRequests::tradeBill(trade);
    RegistrationPayment::payLockOrder(dicCurPay_, dicLockOrder_, pendingBill_, [weak, trade](const Value& result) {
        auto records = [weak] {
            if (auto s = weak.lock())
                pushHospitalScreen(s->navigationController(), "QVKSearchRegViewController", {}, false, true);
        };
        // 9000 is Alipay's status for a completed payment. Any other, a cancelled payment
        // included, opens the records, because the number is already locked by this point.
        if (result["resultStatus"].integerValue() != 9000) return records();
        // Alipay took it: "付款成功" only once the hospital has heard; else the
        // records, where the number shows its payment being confirmed.
        RecordRequests::confirmLockedTrade(
            trade,
            [weak] {
                if (auto s = weak.lock()) s->pushResult(true);
            },
            records);
    });
}

}  // namespace qv
