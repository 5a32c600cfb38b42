#include "shop/QVKwebViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/NSURL.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

namespace qv {

namespace {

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
    auto weak = weakSelf<QVKwebViewController>();
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "Rectangle 180 + Rectangle 181(1)", "doClickBackAction", shared_from_this(), [weak](const auto&) {
            if (auto self = weak.lock()) self->doClickBackAction();
        }));
    const pf::CGRect screen = screenBounds();
    webView_ = std::make_shared<pf::UIWebView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    webView_->setScalesPageToFit(true);
    webView_->setDelegate(weakSelf<QVKwebViewController>());
    view()->addSubview(webView_);
    webView_->loadHTMLString(str_, "");
}

void QVKwebViewController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool QVKwebViewController::mayOpen(const std::string& url) {
    if (url == "about:blank") return true;  // the page text itself
    if (sameOrigin(url, pf::Settings::shared().string("pharmacyPay.base"))) return true;
    std::string returnPage = productServer() + "/vudadedUza/ehaoyaopay/pay_return.jsp";
    return sameOrigin(url, returnPage) &&
           (url == returnPage || pf::hasPrefix(url, returnPage + "?") || pf::hasPrefix(url, returnPage + "#"));
}

bool QVKwebViewController::webViewShouldStartLoadWithRequest(pf::UIWebView&, const std::string& url,
                                                             pf::UIWebViewNavigationType) {
    return mayOpen(url);
}

}  // namespace qv
