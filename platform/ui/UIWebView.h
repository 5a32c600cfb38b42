// The web view, as a model: what it was asked to load (a URL or an HTML
// text with its base URL), the delegate's questions and reports, and the
// page's title. Nothing is fetched here: an HTML text finishes loading on
// the next turn of the run loop, and so does a file URL of a file among the
// application's resources or in its home folder, with the file's text (any
// other file fails with NSURLErrorDomain -1100); a web URL finishes when the
// driver (a test, or the simulator that shows the page) says it has,
// optionally with the page's HTML, or fails.
//
// stringByEvaluatingJavaScriptFromString answers "document.title" from the
// loaded HTML's <title> and the document's height
// ("document.body.offsetHeight", "document.body.scrollHeight",
// "document.documentElement.scrollHeight") in whole points; every script
// is recorded, and any other answers "".
//
// The document's height is what the driver's page engine reports
// (setDocumentHeight), else an estimate from the page's text measured with
// TextMetrics at the browser's default font (16 points, 8-point margins);
// sizeThatFits answers the view's width by that height.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/NSURLRequest.h"
#include "platform/ui/UIScrollView.h"

namespace pf {

class UIWebView;

enum class UIWebViewNavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(UIWebView& webView, const std::string& url,
                                                   UIWebViewNavigationType navigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView& webView) {}
    virtual void webViewDidFinishLoad(UIWebView& webView) {}
    // error: {"domain", "code", "localizedDescription"}.
    virtual void webViewDidFailLoadWithError(UIWebView& webView, const Value& error) {}
};

class UIWebView : public UIView {
    PF_CLASS(UIWebView, UIView)
public:
    explicit UIWebView(const CGRect& frame = CGRectZero);

    std::weak_ptr<UIWebViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UIWebViewDelegate> d) { delegate_ = std::move(d); }

    // A request for the URL; the driver reports its end.
    void loadRequest(const std::string& url);
    // The request; an http or https one is fetched by the view.
    void loadRequest(const NSURLRequest& request);
    // The last request asked for (of either form).
    const NSURLRequest& request() const { return request_; }
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const { return historyIndex_ + 1 < history_.size(); }
    bool isLoading() const { return loading_; }

    // The address shown: the request's URL, or the base URL of an HTML text.
    const std::string& url() const { return url_; }
    // The page's HTML when known.
    const std::string& html() const { return html_; }
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }

    // Driven by tests and the simulator.
    // The page that is loading has arrived (its HTML when known).
    void finishLoad(const std::string& html = {});
    void failLoad(const Value& error);
    // A person follows a link in the page, or sends a form of it: the
    // delegate decides; false when it refused.
    bool clickLink(const std::string& url);
    bool submitForm(const std::string& url);
    // The same with the page's request, which the view fetches itself (an
    // http or https one; any other address only asks the delegate, and the
    // page stays): the simulator's page hands the link or form over.
    bool clickLink(const NSURLRequest& request);
    bool submitForm(const NSURLRequest& request);
    // The height of the laid-out page, as the driver's engine measured it.
    void setDocumentHeight(CGFloat height) { reportedHeight_ = height; }
    CGFloat documentHeight() const;
    CGSize sizeThatFits(CGSize size) const override;

    void layoutSubviews() override;

protected:
    void inspect(Dict& node) const override;

private:
    struct Entry {
        std::string url, html;
        bool isHTML = false;
        std::optional<NSURLRequest> fetched;  // fetched by the view
    };
    bool start(const Entry& entry, UIWebViewNavigationType type, bool record);
    bool follow(const NSURLRequest& request, UIWebViewNavigationType type);
    void fetch(const NSURLRequest& request, std::uint64_t generation);

    std::weak_ptr<UIWebViewDelegate> delegate_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::string url_, html_;
    NSURLRequest request_;
    std::shared_ptr<NSObject> connection_;
    bool loading_ = false, scalesPageToFit_ = false;
    std::uint64_t generation_ = 0, loads_ = 0;
    std::vector<Entry> history_;
    std::size_t historyIndex_ = 0;
    std::vector<std::string> scripts_;
    std::optional<CGFloat> reportedHeight_;
};

// A rough height of an HTML document laid out at the width: its text, with
// a line break at each block element, at the default font and margins.
CGFloat estimatedHTMLHeight(const std::string& html, CGFloat width);

// The text of the first <title> element of an HTML text, entities decoded
// and blanks collapsed; "" when there is none.
std::string htmlDocumentTitle(const std::string& html);

}  // namespace pf
