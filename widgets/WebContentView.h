// A piece of HTML (an article body) in a page view, with optional views
// above and below it, all scrolling together as one column: the page grows
// to its full height instead of scrolling inside itself.
//
// The text is wrapped in a small document with the style sheet shared by
// all content views (the default rules and the shared styles); pictures
// wider than the view are narrowed after each load. A tapped link or a
// sent form never changes the page: with the delegate's consent an http,
// https or tel address goes to the system to open; anything else stays
// inside. Pages are loaded with a neutral base address (about:blank), so
// that a relative reference in outside text reaches none of the
// application's files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"

namespace qv {

class WebContentView;

inline constexpr const char* WebContentViewDefaultStylesUpdatedNotification =
    "WebContentViewDefaultStylesUpdatedNotification";

class WebContentViewDelegate {
public:
    virtual ~WebContentViewDelegate() = default;
    virtual void webContentViewDidFinishLoad(WebContentView& view) {}
    // Whether a tapped link or sent form may be opened outside.
    virtual bool webContentViewShouldOpenURL(WebContentView& view, const std::string& url) { return true; }
};

class WebContentView : public pf::UIView {
    PF_CLASS(WebContentView, pf::UIView)
public:
    explicit WebContentView(const pf::CGRect& frame = pf::CGRectZero);
    ~WebContentView() override;

    // The class's start-up: once the application has finished launching,
    // the page engine is warmed up and memory warnings empty the cache.
    static void load();
    static std::string defaultStyles();
    static const std::optional<std::string>& sharedStyles();
    // A new value re-renders every content view.
    static void setSharedStyles(std::optional<std::string> styles);
    // Up to 10 views loaded ahead of use, oldest first.
    static void preloadContent(const std::string& content);
    static std::shared_ptr<WebContentView> cachedViewForContent(const std::string& content);
    static void clearCache();
    static const std::vector<std::shared_ptr<WebContentView>>& cachedViews();

    const std::string& content() const { return content_; }
    void setContent(const std::string& content);
    const std::shared_ptr<pf::UIView>& headerView() const { return headerView_; }
    void setHeaderView(std::shared_ptr<pf::UIView> view);
    const std::shared_ptr<pf::UIView>& footerView() const { return footerView_; }
    void setFooterView(std::shared_ptr<pf::UIView> view);
    const std::shared_ptr<pf::UIWebView>& webView() const { return webView_; }
    void setWebView(std::shared_ptr<pf::UIWebView> webView);
    const std::shared_ptr<pf::UIScrollView>& scrollView() const { return scrollView_; }
    bool scrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    std::weak_ptr<WebContentViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WebContentViewDelegate> d) { delegate_ = std::move(d); }
    pf::CGSize frameSize() const { return frameSize_; }
    bool isLoading() const { return webView_ && webView_->isLoading(); }

    // Header on top, the page at its full height 5 points below it, the
    // footer under the page; the scrolling size is their sum.
    void sizeContentToFit();
    void flashScrollIndicators();
    // Builds the page again with the current styles.
    void refreshStyles();
    std::string allStyles() const;
    // Switches scrolling off in the view, or else in its subviews.
    static void disableScroll(pf::UIView& view);

    void layoutSubviews() override;

private:
    class PageDelegate;
    void pageDidFinishLoad();
    bool pageShouldStartLoad(const std::string& url, pf::UIWebViewNavigationType type);
    void sizeContentToFitNowAndNextTurn();
    void installOwnView(std::shared_ptr<pf::UIView>& slot, std::shared_ptr<pf::UIView> view);

    std::string content_;
    std::shared_ptr<pf::UIView> headerView_, footerView_;
    std::shared_ptr<pf::UIWebView> webView_;
    std::shared_ptr<pf::UIScrollView> scrollView_;
    std::shared_ptr<PageDelegate> pageDelegate_;
    bool scrollEnabled_ = true;
    std::weak_ptr<WebContentViewDelegate> delegate_;
    pf::CGSize frameSize_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
