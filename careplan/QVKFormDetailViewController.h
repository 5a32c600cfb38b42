// "表单内容": one care-plan form page, served as HTML under the care-plan web
// root, in a web view. The address is built from planId, writer and the
// record's type_flag and link; a failed load shows the refresh picture,
// whose tap loads the same address again.
//
// planId and writer go into the address as escaped query values (plain ids
// are unchanged by it), and only an address on the web root's scheme, host
// and port is loaded: any other shows the refresh picture at once.
#pragma once

#include <memory>
#include <string>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/UIWebView.h"

namespace qv {

class QVKFormDetailViewController : public KeyedProperties<QVKFormDetailViewController, pf::UIViewController>,
                                    public pf::UIWebViewDelegate {
    PF_CLASS(QVKFormDetailViewController, pf::UIViewController)
public:
    // planId, writer and dic, set by name by the message centre.
    static const PropertyTable<QVKFormDetailViewController>& propertyTable();

    void viewDidLoad() override;
    void loadWebView();
    void refresh();

    // The form address for the values set (the care-plan web root first).
    std::string formAddress() const;

    void webViewDidFinishLoad(pf::UIWebView& webView) override;
    void webViewDidFailLoadWithError(pf::UIWebView& webView, const pf::Value& error) override;

private:
    void showRefreshView();

    pf::Value planId_, writer_, dic_;
    std::shared_ptr<pf::UIWebView> mainWebView_;
    std::shared_ptr<pf::UIActivityIndicatorView> indicatorView_;
    std::shared_ptr<pf::UIView> refreshView_;
};

}  // namespace qv
