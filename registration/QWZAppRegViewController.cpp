/*
 * Shows one clinic period's time and fees and carries it through to a registration, a payment or a
 * booking. Loading computes the total fee first, because the pay mode request and the direct
 * registration both send it. A chosen mode then leads either to regAppAction or through NumberLock
 * to an Alipay payment, whose result comes back to payResultWithObject and is confirmed with the
 * hospital. The requests and the lock all go through changeTap_, while paying_ and pendingBill_
 * cover the time after a payment has begun.
 */
#include "registration/QWZAppRegViewController.h"

#include <cstdlib>

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "core/RegistrationPayment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

namespace {
constexpr pf::CGFloat kHeight = 200;
constexpr pf::CGFloat kStrip = 40;
// Amounts are handled as whole millionths, so adding them brings in no binary rounding.
constexpr std::int64_t kMicro = 1000000;

// Millionths of the decimal at the start of the text (blanks, sign, digits,
// point, digits), rounded half away from zero; 0 when there is none.
std::int64_t micros(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
    bool negative = false;
    // Tests the sign and steps past it in one expression; the sign is applied only at the end, to
    // the finished magnitude.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t whole = 0, fraction = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (whole < kMicro * kMicro) whole = whole * 10 + (s[i] - '0');
    int digits = 0;
    bool roundUp = false;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
            // Six decimals are kept, the seventh only decides the rounding and later ones are
            // skipped: "0.1234567" gives 123456 and rounds up to 123457.
            if (digits < 6) fraction = fraction * 10 + (s[i] - '0');
            else if (digits == 6) roundUp = s[i] >= '5';
        }
    // Fills short fractions up to millionths: for "5.1" the 1 becomes 100000. With no decimals the
    // fraction stays 0.
    for (; digits < 6; ++digits) fraction *= 10;
    // Rounding up may carry into the whole part: "1.9999995" gives 1000000 + 999999 + 1 = 2000000.
    // As the sign comes afterwards, negative amounts round away from zero too.
    std::int64_t v = whole * kMicro + fraction + (roundUp ? 1 : 0);
    return negative ? -v : v;
}
}  // namespace

std::string QWZAppRegViewController::decimalSum(std::string_view a, std::string_view b) {
    std::int64_t sum = micros(a) + micros(b);
    // The sign is printed separately, because a sum of -500000 divided by kMicro is 0 and would
    // lose its minus; this way it prints as "-0.500000".
    std::int64_t magnitude = std::llabs(sum);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld.%06lld", sum < 0 ? "-" : "", static_cast<long long>(magnitude / kMicro),
                  static_cast<long long>(magnitude % kMicro));
    return buf;
}

const PropertyTable<QWZAppRegViewController>& QWZAppRegViewController::propertyTable() {
    // A nil action type becomes the empty text, which is not "register" and so selects the booking
    // side.
    static const PropertyTable<QWZAppRegViewController> table{
        {"actionType", [](auto& s, const Value& v) { s.setActionType(v.isNilOrNull() ? "" : v.description()); }},
        {"dic", [](auto& s, const Value& v) { s.setDic(v); }},
        {"currentDocInfo", [](auto& s, const Value& v) { s.setCurrentDocInfo(v); }},
        {"delegate",
         [](auto& s, const Value& v) {
             // An object of another class casts to null, and the outcome is then reported to
             // nobody.
             s.setDelegate(std::dynamic_pointer_cast<QWZAppRegViewControllerDelegate>(v.objectAs<pf::NSObject>()));
         }},
    };
    return table;
}

QWZAppRegViewController::~QWZAppRegViewController() = default;

void QWZAppRegViewController::buildInterface() {
    pf::CGFloat W = screenWidth();
    view()->setFrame(pf::CGRectMake(0, 0, W, kHeight));
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // Adds a caption and its value label to the view but returns only the value label, the one
    // setValueOfViews fills later.
    auto caption = [&](const char* text, pf::CGFloat y) {
        auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(20, y, 90, 24));
        l->setText(text);
        l->setTextColor(grey(102));
        view()->addSubview(l);
        auto value = std::make_shared<pf::UILabel>(pf::CGRectMake(110, y, W - 130, 24));
        value->setTextColor(grey(51));
        view()->addSubview(value);
        return value;
    };
    timeLabel_ = caption("就诊时间：", 16);
    registerFeeLabel_ = caption("挂号费：", 46);
    checkFeeLabel_ = caption("诊查费：", 76);
    actionButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::System);
    actionButton_->setFrame(pf::CGRectMake(W / 2 - 50, 112, 100, 36));
    actionButton_->setAccessibilityIdentifier("actionButton");
    view()->addSubview(actionButton_);
}

void QWZAppRegViewController::viewDidLoad() {
    buildInterface();
    // Must come before getPayTypeAction, which sends the totalFee_ computed here.
    setValueOfViews();
    // The handlers hold the pop-up weakly: it owns actionButton_, so a strong reference in the
    // button's handler would keep both alive for good.
    auto weak = weakSelf<QWZAppRegViewController>();
    if (actionType_ == "register") {
        actionButton_->setTitle("挂号", pf::UIControlStateNormal);
        actionButton_->addTarget(
            nullptr, "payModeBtnClicked:",
            [weak](const auto&) {
                if (auto s = weak.lock()) s->payModeBtnClicked(s->actionButton_->tag());
            },
            pf::UIControlEventTouchUpInside);
        getPayTypeAction();
    } else {
        actionButton_->setTitle("预约", pf::UIControlStateNormal);
        auto book = pf::UIButton::buttonWithType(pf::UIButtonType::System);
        book->setFrame(pf::CGRectMake(0, view()->bounds().size.height - kStrip, view()->bounds().size.width, kStrip));
        book->setTitle("预约", pf::UIControlStateNormal);
        book->setAccessibilityIdentifier("appointButton");
        book->addTarget(
            nullptr, "regAppAction:",
            [weak](const auto&) {
                if (auto s = weak.lock()) s->regAppAction();
            },
            pf::UIControlEventTouchUpInside);
        view()->addSubview(book);
    }
    observers_.add("AlipayResult", [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->payResultWithObject(n.object);
    });
}

void QWZAppRegViewController::didMoveToParentViewController(pf::UIViewController* parent) {
    // A null parent means the pop-up was taken out of its host; from then on the notification no
    // longer reaches it, even if something still holds it.
    if (!parent) observers_.remove("AlipayResult");
}

void QWZAppRegViewController::setValueOfViews() {
    timeLabel_->setText(pf::format("%@-%@", dic_["startTime"], dic_["endTime"]));
    registerFeeLabel_->setText(dic_["regFee"].stringValue());
    checkFeeLabel_->setText(dic_["checkFee"].stringValue());
    // The total is worked out only here, so a schedule set after loading needs setValueOfViews
    // again, or the old fee is sent.
    totalFee_ = decimalSum(dic_["regFee"].description(), dic_["checkFee"].description());
}

void QWZAppRegViewController::getPayTypeAction() {
    changeTap_.run([&] {
        // Emptied before the request, so modes from an earlier load cannot be chosen if this one
        // fails.
        arrPayMode_ = Value::array();
        HospitalCall call;
        call.code = "20224";
        call.label = "appointment";
        call.status = "Laoding...";
        Value fee(totalFee_);
        call.document = [fee] {
            return HospitalCatalogue::row("20224", "QWZAppRegViewController").document(Value::dict({{"payFee", fee}}));
        };
        call.reader = HospitalCall::items(hospital::payModeItems());
        call.succeeded = [this](const HospitalAnswer&, const Value& modes) {
            arrPayMode_ = modes;
            showPayModes();
        };
        call.refused = HospitalCall::alertDesc();
        // The success handler uses plain `this` and relies on the holder passed here to keep the
        // pop-up alive.
        call.start(shared_from_this());
    });
}

void QWZAppRegViewController::showPayModes() {
    if (arrPayMode_.count() == 0) {
        AllMethod::showAltMsg(Value("未获取到支付方式"));
        // With no mode to choose, the large button has nothing to start.
        actionButton_->setHidden(true);
        return;
    }
    pf::CGSize size = view()->bounds().size;
    // The modes share the strip equally: on a view 320 wide two modes get 160 each, the second
    // starting at x 160. The empty list has returned above, so the division is never by zero.
    auto width = static_cast<float>(size.width / static_cast<pf::CGFloat>(arrPayMode_.count()));
    auto weak = weakSelf<QWZAppRegViewController>();
    for (std::size_t i = 0; i < arrPayMode_.count(); ++i) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::System);
        b->setTitle(arrPayMode_[i]["payModeDesc"].stringValue(), pf::UIControlStateNormal);
        b->setTag(static_cast<long>(i));
        b->setFrame(pf::CGRectMake(static_cast<pf::CGFloat>(i) * width, size.height - kStrip, width, kStrip));
        b->addTarget(
            nullptr, "payModeBtnClicked:",
            [weak, i](const auto&) {
                if (auto s = weak.lock()) s->payModeBtnClicked(static_cast<std::int64_t>(i));
            },
            pf::UIControlEventTouchUpInside);
        view()->addSubview(b);
    }
}

void QWZAppRegViewController::payModeBtnClicked(std::int64_t tag) {
    // Not while the hospital has not confirmed this pop-up's payment.
    if (changeTap_.held() || tag < 0 || PaymentConfirmation::isPending(pendingBill_)) return;
    Value mode = arrPayMode_[static_cast<std::size_t>(tag)];
    // An entry that is not a dictionary ends here, before dicCurPay_ is changed.
    if (!mode.isDict()) return;
    // Kept because the payment starts later, in the `locked` callback, which needs the chosen
    // mode.
    dicCurPay_ = mode;
    std::int64_t code = mode["payModeCode"].integerValue();
    // Both actions take changeTap_ themselves, so this method only checks it. A code other than 1
    // or 3 starts nothing.
    if (code == 1) regAppAction();
    else if (code == 3) lockAction();
}

void QWZAppRegViewController::lockAction() {
    changeTap_.run([&] { lock_.tap(); });
}

// Runs while the pop-up is still being constructed, as the initialiser of lock_. The callbacks
// therefore read the schedule, doctor and mode only when called, and weakSelf and shared_from_this
// stay inside them, since no shared owner exists yet at construction.
NumberLock::Calls QWZAppRegViewController::lockCalls() {
    NumberLock::Calls calls;
    calls.lock = [this] {
        HospitalCall call;
        call.code = "20226";
        call.label = "appointment";
        call.status = "正在挂号...";
        Value department = dicDocInfo_["dep_code"], schedule = dic_["scheduleCode"];
        call.document = [department, schedule] {
            return HospitalCatalogue::row("20226", "QWZAppRegViewController")
                .document(Value::dict({{"departmentCode", department}, {"scheduleCode", schedule}}));
        };
        call.reader = HospitalCall::items(hospital::lockOrderItems());
        call.refused = HospitalCall::alertDesc();
        return call;
    };
    calls.locks = [] { return RecordRequests::lockList(); };
    calls.scheduleCode = [this] { return dic_["scheduleCode"]; };
    calls.phoneNo = [] { return HospitalContext::patient()["phoneNo"]; };
    calls.locked = [this](const Value& lockOrder) {
        dicLockOrder_ = lockOrder;
        auto weak = weakSelf<QWZAppRegViewController>();
        // Set before the payment starts: payModeBtnClicked asks about this bill to refuse a second
        // payment while the first is unconfirmed.
        pendingBill_ = RecordRequests::tradeBill(dicLockOrder_["tradeNo"]);
        // The returned value decides whether payResultWithObject will accept a result; with false,
        // later results are ignored.
        paying_ =
            RegistrationPayment::payLockOrder(dicCurPay_, dicLockOrder_, pendingBill_, [weak](const Value& result) {
                if (auto s = weak.lock()) s->payResultWithObject(result);
            });
    };
    calls.holder = [this] { return std::shared_ptr<void>(shared_from_this()); };
    return calls;
}

void QWZAppRegViewController::payResultWithObject(const Value& result) {
    // Only this pop-up's own payment, and its first result.
    if (!paying_) return;
    // Cleared before anything else, since one payment may report both through the callback and
    // through the notification.
    paying_ = false;
    // 9000 is Alipay's success status; any other value counts as failed, and the pop-up then stays
    // open.
    if (result["resultStatus"].integerValue() != 9000) {
        AllMethod::showAltMsg(Value("支付失败"));
        if (auto d = delegate_.lock()) d->didPayFail();
        return;
    }
    // Alipay took it: "缴费成功!" only once the hospital has heard; else the
    // records open, where the number shows its payment being confirmed.
    auto weak = weakSelf<QWZAppRegViewController>();
    RecordRequests::confirmLockedTrade(
        dicLockOrder_["tradeNo"],
        [weak] {
            // Locked for the whole callback, because closing may drop the presenter's hold on the
            // pop-up while the delegate still has to be told.
            auto s = weak.lock();
            if (!s) return;
            s->closePopup();
            AllMethod::showAltMsg(Value("缴费成功!"));
            if (auto d = s->delegate_.lock()) d->didPaySuccess();
        },
        [weak] {
            auto s = weak.lock();
            if (!s) return;
            s->closePopup();
            if (auto d = s->delegate_.lock()) d->didPayFail();
        });
}

void QWZAppRegViewController::closePopup() {
    // Without a parent the pop-up is not showing, and nothing is done.
    if (auto host = parentViewController()) pf::UIViewController_Popup::dismissPopupViewControllerAnimated(host, true);
}

void QWZAppRegViewController::regAppAction() {
    changeTap_.run([&] {
        HospitalCall call;
        call.label = "appointment";
        // Taken before the request is built, so the document does not depend on later changes to
        // the pop-up.
        Value schedule = dic_["scheduleCode"], fee(totalFee_);
        if (actionType_ == "register") {
            call.code = "20205";
            call.status = "正在挂号...";
            call.document = [schedule, fee] {
                return HospitalCatalogue::row("20205", "QWZAppRegViewController")
                    .document(Value::dict({{"scheduleCode", schedule}, {"payFee", fee}}));
            };
            call.reader = HospitalCall::items(hospital::queueNumberItems());
        } else {
            call.code = "20208";
            call.status = "正在预约...";
            call.document = [schedule] {
                return HospitalCatalogue::row("20208", "QWZAppRegViewController")
                    .document(Value::dict({{"scheduleCode", schedule}}));
            };
            call.succeeded = [](const HospitalAnswer&, const Value&) { AllMethod::showAltMsg(Value("预约成功")); };
        }
        call.refused = HospitalCall::alertDesc();
        // Not known: the pop-up closes, nothing left to press again, and the
        // schedule opens the registrations and appointments read afresh.
        RecordRequests::rereadWhenLost(call, [weak = weakSelf<QWZAppRegViewController>()] {
            auto s = weak.lock();
            if (!s) return;
            s->closePopup();
            if (auto d = s->delegate_.lock()) d->didPayFail();
        });
        // Set only after rereadWhenLost, because the handler takes its copy of call.lost at this
        // point.
        if (actionType_ == "register") {
            // Done without its queue number is not known either.
            call.succeeded = [this, notKnown = call.lost](const HospitalAnswer&, const Value& records) {
                // An empty answer follows the path of a lost one: the pop-up closes and the
                // delegate gets didPayFail, with no success message.
                if (records.count() == 0) return notKnown();
                AllMethod::showAltMsg(Value(pf::format("挂号成功,排队序号为%@", records[0]["seqCode"])));
                closePopup();
                if (auto d = delegate_.lock()) d->didPaySuccess();
            };
        }
        call.start(shared_from_this());
    });
}

}  // namespace qv
