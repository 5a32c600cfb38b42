/*
 * Provides the pay sheet, the request addresses, the status check and the Alipay order for paying
 * a consultation. PaySheet::make only builds the views; show puts them on a host and close takes
 * them off, and copies of a PaySheet share the same two views. The address functions write a
 * payment split or a bill id into paths under the REST base. consultPaymentAsk returns a callable
 * that loads the order anew at each call and judges its status, while payConsultWithAlipay builds
 * the order string from the settings and passes it on for signing.
 */
#include "orders/ConsultPayment.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/RegistrationPayment.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "orders/OrderLists.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/KeyScope.h"
#include "widgets/OrderViews.h"

namespace qv {

using pf::Value;

PaySheet PaySheet::make(const std::function<void(std::int64_t)>& choose, const std::function<void()>& cancel) {
    pf::CGFloat W = screenWidth(), H = screenHeight();
    PaySheet s;
    // The sheet starts with its top at the screen's lower edge, out of sight. Its 150 points hold
    // two rows of 40, a gap of 15, the cancel row from 95 to 135 and 15 points below that.
    s.sheet = std::make_shared<pf::UIView>(pf::CGRectMake(10, H, W - 20, 150));
    s.sheet->setBackgroundColor(pf::UIColor::clearColor());
    const char* titles[] = {"支付宝支付", "微信支付"};
    for (int i = 0; i < 2; ++i) {
        auto button = orderButton(pf::CGRectMake(0, 40 * i, W - 20, 40), "", i + 1,
                                  oneTap([choose](const auto& b) { choose(b->tag()); }));
        // The caption is a label of its own to the right of the icon, so the button carries no
        // title. At W 320 the row is 300 wide, the icon starts at 90 and the label at 120.
        button->setTitle(std::nullopt, pf::UIControlStateNormal);
        button->setBackgroundColor(pf::UIColor::whiteColor());
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake((W - 20) / 2 - 60, 7.5, 25, 25));
        // Image names count from 0 (pay0, pay1) while the tags handed to choose count from 1.
        icon->setImage(pf::UIImage::imageNamed(pf::format("pay%d", i)));
        button->addSubview(icon);
        button->addSubview(orderLabel(pf::CGRectMake((W - 20) / 2 - 30, 0, 120, 40), titles[i], 15, grey(51)));
        s.sheet->addSubview(button);
    }
    auto no = orderButton(pf::CGRectMake(0, 95, W - 20, 40), "取消", 0, [cancel](const auto&) { cancel(); });
    no->setBackgroundColor(pf::UIColor::whiteColor());
    no->setTitleColor(RGB(255, 73, 91), pf::UIControlStateNormal);
    no->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    s.sheet->addSubview(no);
    // Over its dimming view it holds the focus as an alert does: the keys
    // go round its rows and reach nothing behind it; they start on 取消,
    // which Escape presses.
    pf::KeyScope::panel(s.sheet, no);
    s.dimming = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, H));
    s.dimming->setBackgroundColor(pf::UIColor::colorWithWhite(0, 0.6));
    return s;
}

void PaySheet::show(pf::UIView& host) const {
    // The dimming view goes in first so that it lies under the sheet and over the host's other
    // views.
    host.addSubview(dimming);
    host.addSubview(sheet);
    host.bringSubviewToFront(sheet);
    // The animation block holds the view itself and not this PaySheet, which may be gone before
    // the slide ends.
    auto panel = sheet;
    pf::CGFloat H = screenHeight();
    // It rises and sinks as a sheet does, taking no touches meanwhile: the
    // second click of the one that chose a way to pay lands on nothing.
    pf::UIView::animateScreenChange(0.5, [panel, H] {
        pf::CGRect f = panel->frame();
        f.origin.y = H - f.size.height;
        panel->setFrame(f);
    });
}

void PaySheet::close() const {
    // A PaySheet that didn't come from make has no views, so closing it does nothing.
    if (!sheet) return;
    auto panel = sheet;
    pf::CGFloat H = screenHeight();
    pf::UIView::animateScreenChange(
        0.5,
        [panel, H] {
            pf::CGRect f = panel->frame();
            f.origin.y = H;
            panel->setFrame(f);
        },
        // Below the screen it is gone: none of its buttons stays in reach.
        [panel, H](bool) {
            // If show ran again during the slide, the frame is back at H - 150, for example 418 on
            // a height of 568, and the sheet stays on its host.
            if (panel->frame().origin.y >= H) panel->removeFromSuperview();
        });
    // This doesn't wait for the slide: the dimming goes at once while the sheet is still sinking.
    dimming->removeFromSuperview();
}

// The modes and the amounts are paired by position, and both texts begin with a comma. Order 12 of
// user 7 with 30.00 in money and 5.00 in coins ends in "/12/7/,A,C/,30.00,5.00".
std::string paySplitURL(const Value& orderId, const PaymentSplit& split) {
    return pf::format("%@/orderPay/addPayList/%@/%@/%@/%@", restBase(), orderText(orderId),
                      SignedInUserRecord::userIdText(), split.modesText(), split.amountsText());
}

std::string confirmBillURL(const std::string& billId) {
    return pf::format("%@/orderPay/updateOrderLedPay/%@", restBase(), billId);
}

PaymentConfirmation::Ask consultPaymentAsk(const std::string& orderURL, const std::string& statusBefore,
                                           std::function<void(const pf::Value& answer)> read) {
    // Address, earlier status and reader are captured by value, so the callable can be kept and
    // asked repeatedly after the caller's strings are gone.
    return [url = orderURL, statusBefore, read](PaymentConfirmation::Heard heard) {
        PaymentConfirmation::askProduct(
            url, AllMethod::GET,
            [statusBefore, read](const pf::Value& answer) {
                // The reader gets the answer before the status is judged, so it also sees orders
                // that are not paid yet.
                if (read) read(answer);
                std::string status = orderText(answer["data"]["status"]);
                // With "0" before, an answer of "4" confirms the payment; with "4" before, another
                // "4" doesn't. An answer without a status confirms nothing.
                return !status.empty() && status != "0" && status != statusBefore;
            },
            std::move(heard));
    };
}

std::string consultOrderString(const std::string& billId, Fen amount) {
    auto& settings = pf::Settings::shared();
    return AllMethod::getOrderInfoWithPid(Value(settings.string("consultPay.partner")),
                                          Value(settings.string("consultPay.seller")), Value(billId), Value("咨询费用"),
                                          Value("咨询方式"), Value(productServer() + "/duveded/pay/notify_mob_url.jsp"),
                                          Value(yuanText(amount)));
}

bool payConsultWithAlipay(const std::string& billId, Fen amount, const std::string& orderBill,
                          pf::AlipaySDK::CompletionBlock done) {
    auto& settings = pf::Settings::shared();
    // Without a partner no order string is built: the user sees the alert, and done is not called
    // from here, so the caller must act on the false result.
    if (settings.string("consultPay.partner").empty()) {
        AllMethod::showAltMsg(Value("支付密钥未设置"));
        return false;
    }
    // Two bills are in play: billId goes into the signed order string, orderBill is passed beside
    // it as the bill to keep pending.
    return RegistrationPayment::signAndPay(consultOrderString(billId, amount), settings.string("consultPay.privateKey"),
                                           orderBill, std::move(done));
}

}  // namespace qv
