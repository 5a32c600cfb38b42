#include "platform/sdk/AlipayFace.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/WalletAnswer.h"
#include "platform/sdk/WalletPad.h"
#include "platform/sdk/WalletSend.h"
#include "platform/ui/UIKit.h"

namespace pf {

namespace {
constexpr const char* kTradePaidBefore = "该订单已支付，请勿重复付款";
std::atomic<bool> enabled{false};
std::shared_ptr<UIWindow> face;
std::shared_ptr<HTTPRequestOperationManager> notifier;

void close() {
    if (face) face->leave();
    face.reset();
}

void returnWith(const std::string& scheme, const char* status) {
    close();
    UIEvents::openURL(
        AlipaySDK::resultURL(scheme, Value::dict({{"resultStatus", status}, {"memo", ""}, {"result", ""}})),
        "com.alipay.iphoneclient");
}

std::shared_ptr<UILabel> line(CGFloat y, const std::string& text, double size, const UIColor& colour) {
    CGFloat W = UIScreen::mainScreen()->bounds().size.width;
    auto l = std::make_shared<UILabel>(CGRectMake(20, y, W - 40, size * 2.4));
    l->setText(text);
    l->setNumberOfLines(0);
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(colour);
    l->setTextAlignment(NSTextAlignment::Center);
    // An order's body may run to several lines: the label is as tall as
    // they need, so none is cut.
    CGFloat needed = l->sizeThatFits(CGSizeMake(W - 40, 10000)).height;
    if (needed > l->frame().size.height) l->setFrame(CGRectMake(20, y, W - 40, needed));
    return l;
}
}  // namespace

void AlipayFace::setEnabled(bool on) { enabled = on; }
bool AlipayFace::isEnabled() { return enabled; }
std::shared_ptr<UIWindow> AlipayFace::window() { return face; }

std::string AlipayFace::orderField(const std::string& orderString, const std::string& key) {
    std::string marker = key + "=\"";
    std::size_t at = 0;
    while ((at = orderString.find(marker, at)) != std::string::npos) {
        if (at == 0 || orderString[at - 1] == '&') {
            std::size_t start = at + marker.size();
            std::size_t end = orderString.find('"', start);
            return orderString.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        at += marker.size();
    }
    return {};
}

void AlipayFace::show(const std::string& orderString, const std::string& scheme) {
    CGRect screen = UIScreen::mainScreen()->bounds();
    close();
    face = std::make_shared<UIWindow>(screen);
    face->setWindowLevel(UIWindowLevelStatusBar);
    face->setBackgroundColor(UIColor::whiteColor());
    UIColor blue = UIColor::rgb255(0, 160, 233), dark = UIColor::rgb255(74, 74, 74);
    // The order above the password pad; an order's body may take several
    // lines, and what follows goes under it.
    face->addSubview(line(24, "支付宝", 22, blue));
    face->addSubview(line(70, orderField(orderString, "subject"), 18, dark));
    auto body = line(112, orderField(orderString, "body"), 14, dark);
    face->addSubview(body);
    face->addSubview(line(std::max<CGFloat>(146, CGRectGetMaxY(body->frame()) + 4),
                          "￥" + orderField(orderString, "total_fee"), 24, UIColor::rgb255(246, 60, 88)));

    // The wallet's server signs the notice with the wallet's own key and
    // posts it to the merchant.
    Value payment = Value::dict({{"out_trade_no", Value(orderField(orderString, "out_trade_no"))},
                                 {"total_fee", Value(orderField(orderString, "total_fee"))},
                                 {"notify_url", Value(orderField(orderString, "notify_url"))},
                                 {"subject", Value(orderField(orderString, "subject"))}});
    // What going back says: cancelled, unless the wallet's server answered
    // (paid before: "9000"; not paid: why not).
    auto back = std::make_shared<std::string>("6001");
    // The payment password opens the way to the payment (WalletPad.h); the
    // server checks it.
    auto pad = WalletPad::make(blue, "确认付款", [payment, scheme, back](WalletPad& p, const std::string& password) {
        p.paying("付款中…");
        std::weak_ptr<WalletPad> weakPad = p.self<WalletPad>();
        std::weak_ptr<UIWindow> shown = face;
        // The server's last word: said on the page, which "返回" leaves
        // with `status`; a page gone meanwhile returns with it at once.
        auto say = [scheme, weakPad, shown, back](const std::string& text, const char* status) {
            *back = status;
            auto f = shown.lock();
            if (!f || f != face) return returnWith(scheme, status);
            if (auto pad = weakPad.lock()) pad->answered(text);
        };
        // One attempt per confirmation, which the server can be asked about.
        const std::string attempt = WalletAnswer::newAttempt();
        Value sent = payment;
        sent.setObject(Value(password), "pay_password");
        sent.setObject(Value(attempt), "attempt");
        const std::string base = Settings::shared().string("alipay.base");
        // What the server can be asked about this confirmation, now or later.
        const Value query = WalletAnswer::query("alipay", Value::dict({{"out_trade_no", payment["out_trade_no"]},
                                                                       {"notify_url", payment["notify_url"]},
                                                                       {"attempt", Value(attempt)}}));
        notifier = HTTPRequestOperationManager::manager();
        notifier->setResponseSerializer(HTTPResponseSerializer::serializer());
        WalletSend::tell(WalletSend::Step::Leaving, query);
        notifier->POST(
            base + "/alipay/confirm", sent,
            [scheme](HTTPRequestOperation&, const Value&) { returnWith(scheme, "9000"); },
            [scheme, weakPad, shown, say, query](HTTPRequestOperation& op, const NSError& error) {
                const WalletAnswer answer = WalletAnswer::of(op, error);
                switch (answer.kind) {
                    case WalletAnswer::Paid:
                        return returnWith(scheme, "9000");
                    // Paid before, nothing taken again: the trade is paid.
                    case WalletAnswer::PaidBefore:
                        return say(kTradePaidBefore, "9000");
                    case WalletAnswer::WrongPassword: {
                        WalletSend::tell(WalletSend::Step::Refused);
                        auto f = shown.lock();
                        auto pad = weakPad.lock();
                        if (!f || f != face || !pad) return returnWith(scheme, "4000");
                        return pad->tryAgain(answer.text);
                    }
                    // Not paid at all (the server not reached, refusing, or
                    // the pad locked): the person is told so before going back.
                    case WalletAnswer::Locked:
                    case WalletAnswer::NotPaid:
                        WalletSend::tell(WalletSend::Step::Refused);
                        return say(answer.text, op.response() ? "4000" : "6002");
                    case WalletAnswer::NotKnown:
                        break;
                }
                // Not known whether it paid: the server is asked at once what
                // it holds for the attempt; still not known, the merchant's
                // server will tell, as after a payment.
                WalletAnswer::ask(query, [scheme, say](const WalletAnswer& held) {
                    if (held.kind != WalletAnswer::NotPaid) return returnWith(scheme, "9000");
                    WalletSend::tell(WalletSend::Step::Refused);
                    say(held.text, "4000");
                });
            });
    });
    pad->cancel()->addTarget(
        nullptr, "cancel", [scheme, back](const auto&) { returnWith(scheme, back->c_str()); },
        UIControlEventTouchUpInside);
    face->addSubview(pad);
    // The page keeps the keyboard's keys while it shows.
    face->setAccessibilityViewIsModal(true);
    face->appearAfterScreenChange();
}

}  // namespace pf
