/*
 * Fills the view with a web view, which the autoresizing mask keeps at full size when the view
 * changes, and loads a bundled page through a file URL.
 */
#include "account/QWZAbout.h"

#include "account/AccountBars.h"
#include "core/BarItems.h"
#include "platform/foundation/Files.h"

namespace qv {

void QWZAbout::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("免责声明");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    mainWebView_ = std::make_shared<pf::UIWebView>(view()->bounds());
    mainWebView_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    view()->addSubview(mainWebView_);
    mainWebView_->loadRequest(pf::fileURLWithPath(pf::resourcePath("about.html")));
}

}  // namespace qv
