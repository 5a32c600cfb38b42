// A screen that shows one web page by its address, titled with the page's
// title, with the standard back button. The progress overlay spins while the
// page loads; the root tab bar hides while the screen shows.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWebView.h"

namespace qv {

class QVKWebViewCtrl : public pf::UIViewController, public pf::UIWebViewDelegate {
    PF_CLASS(QVKWebViewCtrl, pf::UIViewController)
public:
    void setURL(std::string url) { webURL_ = std::move(url); }
    const std::string& webURL() const { return webURL_; }
    const std::shared_ptr<pf::UIWebView>& webView() const { return webView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void dismissView();

    void webViewDidStartLoad(pf::UIWebView& webView) override;
    void webViewDidFinishLoad(pf::UIWebView& webView) override;

private:
    std::string webURL_;
    std::shared_ptr<pf::UIWebView> webView_;
};

}  // namespace qv
