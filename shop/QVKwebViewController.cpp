/*
 * Shows a payment partner's HTML answer and watches the addresses it tries to open. viewDidLoad
 * loads the text once, so setStr has to come before the view loads. A navigation then passes
 * webViewShouldStartLoadWithRequest, which drops what mayOpen refuses, tells WalletSend when the
 * partner's gateway is next, and starts the confirmation when the return page names an order. The
 * flag returned_ links that path to the back button.
 */
#include "shop/QVKwebViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "core/ServerBase.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/NSURL.h"
#include "platform/sdk/WalletSend.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "shop/PharmacyPayment.h"
#include "shop/QVKOrderClearController.h"

namespace qv {

namespace {

// An address that does not parse or has no host matches nothing, not even itself. Letter case is
// ignored in the host only.
bool sameOrigin(const std::string& a, const std::string& b) {
    auto x = pf::NSURL::URLWithString(a), y = pf::NSURL::URLWithString(b);
    return x && y && !x->host().empty() && x->scheme() == y->scheme() &&
           pf::lowercase(x->host()) == pf::lowercase(y->host()) && x->port() == y->port();
}

}  // namespace

const PropertyTable<QVKwebViewController>& QVKwebViewController::propertyTable() {
    static const PropertyTable<QVKwebViewController> table{
        {"str", [](auto& s, const pf::Value& v) { s.setStr(v.isString() ? v.str() : std::string()); },
         [](const auto& s) { return pf::Value(s.str()); }}};
    return table;
}

void QVKwebViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    // The button belongs to this screen's own navigation item, so a strong capture would keep the
    // screen alive through itself.
    auto weak = weakSelf<QVKwebViewController>();
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "Rectangle 180 + Rectangle 181(1)", "返回", pf::action(*this, "doClickBackAction", [weak](const auto&) {
            if (auto self = weak.lock()) self->doClickBackAction();
        })));
    const pf::CGRect screen = screenBounds();
    webView_ = std::make_shared<pf::UIWebView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    webView_->setScalesPageToFit(true);
    webView_->setDelegate(weakSelf<QVKwebViewController>());
    view()->addSubview(webView_);
    webView_->loadHTMLString(str_, "");
}

void QVKwebViewController::doClickBackAction() {
    // Once a confirmation has begun, the order must not be reported as refused, or it could be
    // paid again while the server is still deciding.
    if (!returned_) PaymentConfirmation::refused(PaymentConfirmation::lastHandedOver());
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool QVKwebViewController::mayOpen(const std::string& url) {
    if (url == "about:blank") return true;  // the page text itself
    if (sameOrigin(url, pf::Settings::shared().string("pharmacyPay.base"))) return true;
    std::string returnPage = productServer() + "/vudadedUza/ehaoyaopay/pay_return.jsp";
    // The same origin alone would admit the whole product server. The page must match exactly or
    // go on with "?" or "#", so "pay_return.jspx" is refused.
    return sameOrigin(url, returnPage) &&
           (url == returnPage || pf::hasPrefix(url, returnPage + "?") || pf::hasPrefix(url, returnPage + "#"));
}

bool QVKwebViewController::webViewShouldStartLoadWithRequest(pf::UIWebView&, const std::string& url,
                                                             pf::UIWebViewNavigationType) {
    if (!mayOpen(url)) return false;
    // The partner's page going on to its gateway (its link that pays) may
    // be the payment leaving: from here on the order waits for its server.
    if (url != "about:blank" && sameOrigin(url, pf::Settings::shared().string("pharmacyPay.base")))
        pf::WalletSend::tell(pf::WalletSend::Step::Leaving);
    std::string returnPage = productServer() + "/vudadedUza/ehaoyaopay/pay_return.jsp";
    if (pf::hasPrefix(url, returnPage + "?")) {
        // The partner says the order is paid: the server's word decides.
        std::string orderSn;
        auto parsed = pf::NSURL::URLWithString(url);
        // The eight characters of "orderSn=" are cut off before unescaping; if the item occurs
        // twice, the last one wins.
        for (const std::string& item : pf::componentsSeparatedByString(parsed ? parsed->query() : "", "&"))
            if (pf::hasPrefix(item, "orderSn=")) orderSn = pf::replacingPercentEscapes(item.substr(8));
        if (!orderSn.empty()) {
            returned_ = true;
            // The answer may come after this screen is gone, so only the navigation is held, and
            // weakly. The order detail reloads only if it is on top by then.
            std::weak_ptr<pf::UINavigationController> nav = navigationController();
            confirmMedicinePayment(orderSn, [nav] {
                auto n = nav.lock();
                auto detail = std::dynamic_pointer_cast<QVKOrderClearController>(n ? n->topViewController() : nullptr);
                if (detail) detail->loadData();
            });
        }
    }
    return true;
}

}  // namespace qv
