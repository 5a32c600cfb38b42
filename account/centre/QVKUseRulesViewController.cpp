/*
 * Builds a white screen around a single web view, loads one fixed page of the product server into
 * it, and pops itself from the navigation stack on the back arrow.
 */
#include "account/centre/QVKUseRulesViewController.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"

namespace qv {

void QVKUseRulesViewController::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setBackArrowItem(*this, pf::action(*this, "backBtnClicked", [this](const auto&) { backBtnClicked(); }));
    setTitle("使用规则");
    pf::CGRect screen = screenBounds();
    webView_ = std::make_shared<pf::UIWebView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    webView_->setBackgroundColor(pf::UIColor::whiteColor());
    // Not opaque, so the white set above shows until the page has drawn.
    webView_->setOpaque(false);
    webView_->setUserInteractionEnabled(true);
    webView_->setScalesPageToFit(true);
    view()->addSubview(webView_);
    webView_->loadRequest(productServer() + "/js/zorv/appstaticjsp/userhelpInfo.jsp");
}

void QVKUseRulesViewController::backBtnClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
