/*
 * Loads one address in a web view and follows its progress through the delegate calls. The address
 * has to be set before the view loads, because viewDidLoad reads it once to start the request.
 * Start and finish of the load switch the progress overlay, and finish also sets the title.
 */
#include "core/QVKWebViewCtrl.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

void QVKWebViewCtrl::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "dismissView", &QVKWebViewCtrl::dismissView)));

    const pf::CGRect screen = screenBounds();
    webView_ = std::make_shared<pf::UIWebView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    // Set before loadRequest so that the start of the first load is reported too.
    webView_->setDelegate(weakSelf<QVKWebViewCtrl>());
    view()->addSubview(webView_);
    webView_->loadRequest(webURL_);
}

void QVKWebViewCtrl::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
}

void QVKWebViewCtrl::viewWillDisappear(bool animated) {
    pf::UIViewController::viewWillDisappear(animated);
    // The overlay is not part of this screen's view, so leaving in the middle of a load has to
    // take it down here.
    pf::ProgressHUD::dismiss();
}

void QVKWebViewCtrl::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKWebViewCtrl::webViewDidStartLoad(pf::UIWebView&) { pf::ProgressHUD::show(); }

void QVKWebViewCtrl::webViewDidFinishLoad(pf::UIWebView& webView) {
    pf::ProgressHUD::dismiss();
    // Read at the end of the load, when the page's head has been parsed; a later page in the same
    // view replaces the title.
    setTitle(webView.stringByEvaluatingJavaScriptFromString("document.title"));
}

}  // namespace qv
