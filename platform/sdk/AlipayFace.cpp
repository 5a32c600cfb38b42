#include "platform/sdk/AlipayFace.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/WalletAnswer.h"
#include "platform/sdk/WalletPad.h"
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
    // The payment password opens the way to the payment (WalletPad.h).
    auto pad = WalletPad::make(blue, "确认付款", [payment, scheme, back](WalletPad& p) {
        p.paying("付款中…");
        std::weak_ptr<WalletPad> weakPad = p.self<WalletPad>();
        std::weak_ptr<UIWindow> shown = face;
        notifier = HTTPRequestOperationManager::manager();
        notifier->setResponseSerializer(HTTPResponseSerializer::serializer());
        notifier->POST(
            Settings::shared().string("alipay.base") + "/alipay/confirm", payment,
            [scheme](HTTPRequestOperation&, const Value&) { returnWith(scheme, "9000"); },
            [scheme, weakPad, shown, back](HTTPRequestOperation& op, const NSError& error) {
                auto f = shown.lock();
                const WalletAnswer answer = WalletAnswer::of(op, error);
                // Not known whether it paid: the merchant's server will
                // tell, as after a payment.
                if (answer.kind == WalletAnswer::NotKnown) return returnWith(scheme, "9000");
                // Paid before, nothing taken again; or not paid at all
                // (the server not reached, or refusing): the person is
                // told so before going back.
                const bool paidBefore = answer.kind == WalletAnswer::PaidBefore;
                *back = paidBefore ? "9000" : op.response() ? "4000" : "6002";
                if (!f || f != face) return returnWith(scheme, back->c_str());
                if (auto p = weakPad.lock()) p->answered(paidBefore ? kTradePaidBefore : answer.text);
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
