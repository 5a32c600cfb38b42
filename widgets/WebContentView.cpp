/*
 * Shows HTML between an optional header and footer, with one outer scroll view moving all three
 * together. setContent adds the styles and loads the text, or takes over the page view of an idle
 * cached view that holds the same content. When the page has loaded or the bounds have changed,
 * the parts are measured and stacked again, once at once and once in the next turn of the run
 * loop. The cache and the shared styles belong to the class; a change of styles reaches the views
 * by notification.
 */
#include "widgets/WebContentView.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

using namespace pf;

namespace qv {

namespace {
// Pages get no base address that reaches the application's files.
constexpr const char* kNeutralBaseURL = "about:blank";
// When the cache is full, preloadContent drops the oldest entry to make room.
constexpr std::size_t kCacheSize = 10;

struct ClassState {
    std::optional<std::string> sharedStyles;
    std::vector<std::shared_ptr<WebContentView>> cache;
};

// Never destroyed, so that no cached view goes after the notification
// centre at exit.
ClassState& classState() {
    static auto* s = new ClassState;
    return *s;
}

// Only these leave the application, and only when the delegate agrees.
bool opensOutside(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https" || scheme == "tel";
}

// Splits at each single break character, so "a\r\nb" gives "a", "" and "b". The last piece is
// added even when empty, so the result has at least one element.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    out.push_back(line);
    return out;
}
}  // namespace

// The page view's delegate: this view's own part, held by it.
class WebContentView::PageDelegate : public UIWebViewDelegate {
public:
    // A plain pointer, because the owner holds this object and a shared one would keep both alive
    // for good.
    explicit PageDelegate(WebContentView* owner) : owner_(owner) {}
    bool webViewShouldStartLoadWithRequest(UIWebView&, const std::string& url, UIWebViewNavigationType type) override {
        return owner_->pageShouldStartLoad(url, type);
    }
    void webViewDidFinishLoad(UIWebView&) override { owner_->pageDidFinishLoad(); }

private:
    WebContentView* owner_;
};

// ---- class side ----

void WebContentView::load() {
    // Only the address of key matters: it names the observer. Removing it before adding keeps a
    // repeated call from registering twice, and the launch handler does the same for the memory
    // warning.
    static const char key = 0;
    auto& centre = NSNotificationCenter::defaultCenter();
    centre.removeObserver(&key);
    centre.addObserver(&key, UIApplicationDidFinishLaunchingNotification, [](const NSNotification&) {
        std::make_shared<UIWebView>();  // the page engine is ready before first use
        NSNotificationCenter::defaultCenter().removeObserver(&key, UIApplicationDidReceiveMemoryWarningNotification);
        NSNotificationCenter::defaultCenter().addObserver(&key, UIApplicationDidReceiveMemoryWarningNotification,
                                                          [](const NSNotification&) { clearCache(); });
    });
}

// The rules are joined without line breaks. The later "p, h1" rule adds its margins to the h1 font
// size set before, as the two name different properties.
std::string WebContentView::defaultStyles() {
    static const std::pair<const char*, const char*> rules[] = {
        {"*", "-webkit-text-size-adjust: none; -webkit-touch-callout: none;"},
        {"body", "font: 17px Helvetica; margin: 0; padding: 5px;"},
        {"h1", "font-size: 19px;"},
        {"h2", "font-size: 18px;"},
        {"p, h1", "padding: 0; margin: 0 0 10px 0;"},
    };
    std::string out;
    for (const auto& [selector, declarations] : rules) out += std::string(selector) + " { " + declarations + " }";
    return out;
}

const std::optional<std::string>& WebContentView::sharedStyles() { return classState().sharedStyles; }

void WebContentView::setSharedStyles(std::optional<std::string> styles) {
    // Equal styles send no notification, which spares the views a needless refresh.
    if (styles == classState().sharedStyles) return;
    classState().sharedStyles = std::move(styles);
    NSNotificationCenter::defaultCenter().postNotificationName(WebContentViewDefaultStylesUpdatedNotification);
}

// Content already in the cache is not loaded again. The view gets a frame of one point, as it is
// not on show while it waits here.
void WebContentView::preloadContent(const std::string& content) {
    auto& cache = classState().cache;
    for (const auto& v : cache)
        if (v->content() == content) return;
    if (cache.size() >= kCacheSize) cache.erase(cache.begin());
    auto view = std::make_shared<WebContentView>(CGRectMake(0, 0, 1, 1));
    view->setContent(content);
    cache.push_back(view);
}

std::shared_ptr<WebContentView> WebContentView::cachedViewForContent(const std::string& content) {
    // The loop must take references: a copy of the pointer would raise the count to 2, and no view
    // would ever match.
    for (const auto& v : classState().cache)
        if (v.use_count() == 1 && v->content() == content) return v;  // held by nothing but the cache
    return nullptr;
}

void WebContentView::clearCache() { classState().cache.clear(); }

const std::vector<std::shared_ptr<WebContentView>>& WebContentView::cachedViews() { return classState().cache; }

// ---- a content view ----

WebContentView::WebContentView(const CGRect& frame)
    : UIView(frame), pageDelegate_(std::make_shared<PageDelegate>(this)) {
    // Zero differs from the bounds, which the next line makes at least non-empty, so the first
    // layout pass sees a change and measures.
    frameSize_ = CGSizeZero;
    if (CGRectIsEmpty(bounds())) setBounds(CGRectMake(bounds().origin.x, bounds().origin.y, 1, 1));
    scrollEnabled_ = true;

    // Has to exist before setWebView, which adds the page view to it.
    scrollView_ = std::make_shared<UIScrollView>(bounds());
    scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scrollView_->setScrollEnabled(scrollEnabled_);
    addSubview(scrollView_);

    setWebView(std::make_shared<UIWebView>());

    // The handler holds a plain pointer to this view, so the registration must not outlast it.
    observers_.add(WebContentViewDefaultStylesUpdatedNotification, [this](const NSNotification&) { refreshStyles(); });

    // The picture-narrowing function, for the width of the page view now.
    webView_->stringByEvaluatingJavaScriptFromString(
        format("var script = document.createElement('script');"
               "script.type = 'text/javascript';"
               "script.text = \"function ResizeImages() { "
               "var myimg; var maxwidth = %@; "
               "for (var i = 0; i < document.images.length; i++) { "
               "myimg = document.images[i]; "
               "if (myimg.width > maxwidth) { myimg.width = myimg.width * (maxwidth / myimg.width); } "
               "} }\";"
               "document.getElementsByTagName('head')[0].appendChild(script);",
               webView_->frame().size.width));
}

WebContentView::~WebContentView() = default;

// Swaps the page view. The old one loses its delegate as well as its place, so its later events no
// longer come here; null just removes it.
void WebContentView::setWebView(std::shared_ptr<UIWebView> webView) {
    if (webView == webView_) return;
    if (webView_) {
        webView_->removeFromSuperview();
        webView_->setDelegate({});
    }
    webView_ = std::move(webView);
    if (!webView_) return;
    webView_->setFrame(bounds());
    webView_->setScalesPageToFit(false);
    webView_->setBackgroundColor(UIColor::clearColor());
    webView_->setOpaque(false);
    webView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    webView_->setDelegate(pageDelegate_);
    scrollView_->addSubview(webView_);
    // The page's own scrolling is switched off so that drags move the outer scroll view, and with
    // it the header and footer.
    disableScroll(*webView_);
}

// Goes down the view tree and stops at the first scroll view of each branch, without looking
// inside it.
void WebContentView::disableScroll(UIView& view) {
    if (auto* sv = dynamic_cast<UIScrollView*>(&view)) {
        sv->setScrollEnabled(false);
        return;
    }
    for (const auto& sub : std::vector(view.subviews())) disableScroll(*sub);
}

void WebContentView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    scrollView_->setScrollEnabled(on);
}

// slot is the header or footer member itself. Null takes the present view away, and the same view
// again changes nothing; otherwise the parts are stacked anew, since the heights may differ.
void WebContentView::installOwnView(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view) {
    if (slot == view) return;
    if (slot) slot->removeFromSuperview();
    slot = std::move(view);
    if (slot) scrollView_->addSubview(slot);
    sizeContentToFit();
}

void WebContentView::setHeaderView(std::shared_ptr<UIView> view) { installOwnView(headerView_, std::move(view)); }
void WebContentView::setFooterView(std::shared_ptr<UIView> view) { installOwnView(footerView_, std::move(view)); }

// Yields one line without double quotes: a "b" and c on two lines become a 'b' c. The shared
// styles follow the defaults, so in CSS they win where selectors of equal weight set the same
// property.
std::string WebContentView::allStyles() const {
    std::vector<std::string> all = lines(replaceAll(defaultStyles(), "\"", "'"));
    for (auto& l : lines(replaceAll(sharedStyles().value_or(""), "\"", "'"))) all.push_back(std::move(l));
    std::string out;
    for (std::size_t i = 0; i < all.size(); ++i) out += (i ? " " : "") + all[i];
    return out;
}

void WebContentView::setContent(const std::string& content) {
    // Stored before the cache is searched, so refreshStyles has the text whichever way the page is
    // filled.
    content_ = content;
    if (auto cached = cachedViewForContent(content)) {
        setWebView(cached->webView());  // already loaded there
        return;
    }
    std::string style = format("<style type='text/css'>%@</style>", allStyles());
    std::string page;
    // Text without a closing html tag counts as a fragment and is wrapped in a new page:
    // "<p>Hi</p>" becomes its body. A full page gets the style just before its head ends, after
    // the page's own head styles; without a closing head tag nothing is inserted.
    if (content.find("</html>") == std::string::npos && content.find("</HTML>") == std::string::npos) {
        page = format("<!DOCTYPE html><html>                    <head>%@</head><body>%@</body></html>", style, content);
    } else {
        page = replaceAll(replaceAll(content, "</head>", style + "</head>"), "</HEAD>", style + "</head>");
    }
    webView_->loadHTMLString(page, kNeutralBaseURL);
}

void WebContentView::refreshStyles() { setContent(content_); }

void WebContentView::layoutSubviews() {
    UIView::layoutSubviews();
    // frameSize_ is the size last measured for, so a pass with unchanged size does no work.
    if (bounds().size == frameSize_) return;
    frameSize_ = bounds().size;
    sizeContentToFitNowAndNextTurn();
}

// The second pass catches a page height that has only settled after this turn. The view may be
// gone by then, hence the weak pointer.
void WebContentView::sizeContentToFitNowAndNextTurn() {
    sizeContentToFit();
    std::weak_ptr<WebContentView> weak = weakSelf<WebContentView>();
    RunLoop::main().post([weak] {
        if (auto v = weak.lock()) v->sizeContentToFit();
    });
}

// Header and footer keep the height of their frames and take the full width, so that height must
// be set before they are installed. With a header of 40 and a page of 500, the page view runs from
// 45 to 545 and the footer starts at 545.
void WebContentView::sizeContentToFit() {
    CGFloat width = bounds().size.width;
    CGFloat h = headerView_ ? headerView_->frame().size.height : 0;
    if (headerView_) headerView_->setFrame(CGRectMake(0, 0, width, h));
    CGFloat f = footerView_ ? footerView_->frame().size.height : 0;
    CGFloat page = 0;
    if (webView_) {
        CGRect r = webView_->frame();
        page = webView_->sizeThatFits(CGSizeZero).height;
        webView_->setFrame(CGRectMake(r.origin.x, h + 5, r.size.width, page));
        if (footerView_) footerView_->setFrame(CGRectMake(0, CGRectGetMaxY(webView_->frame()), width, f));
    }
    scrollView_->setContentSize({width, h + page + f});
}

void WebContentView::pageDidFinishLoad() {
    auto keep = self<WebContentView>();
    // Runs before the measuring, because the width of the pictures affects the height of the page.
    webView_->stringByEvaluatingJavaScriptFromString("ResizeImages();");
    sizeContentToFitNowAndNextTurn();
    std::weak_ptr<WebContentView> weak = keep;
    // The delay lets the next-turn measurement go first. The delegate is looked up only when the
    // time is over, so one that has gone by then is not called.
    RunLoop::main().after(0.2, [weak] {
        auto v = weak.lock();
        if (!v) return;
        if (auto d = v->delegate_.lock()) d->webContentViewDidFinishLoad(*v);
    });
}

bool WebContentView::pageShouldStartLoad(const std::string& url, UIWebViewNavigationType type) {
    // Other kinds of load pass, among them the one setContent starts itself; refusing those would
    // leave the page blank.
    if (type != UIWebViewNavigationType::LinkClicked && type != UIWebViewNavigationType::FormSubmitted) return true;
    // Keeps the view alive should the delegate release it during the call.
    auto keep = self<WebContentView>();
    auto d = delegate_.lock();
    // A delegate can veto the address; without a delegate the scheme check alone decides. After a
    // tap on an http link the system opens it and this page stays where it is.
    if (d && !d->webContentViewShouldOpenURL(*this, url)) return false;
    if (opensOutside(url)) UIApplication::sharedApplication()->openURL(url);
    return false;  // the page itself never follows
}

// Tries again every 0.1 s while the page is loading, and ends by itself when the view is gone. The
// indicators flash only if the content is taller than the visible part.
void WebContentView::flashScrollIndicators() {
    std::weak_ptr<WebContentView> weak = weakSelf<WebContentView>();
    RunLoop::main().after(0.1, [weak] {
        auto v = weak.lock();
        if (!v) return;
        if (v->isLoading()) return v->flashScrollIndicators();
        if (v->scrollView_->contentSize().height > v->scrollView_->bounds().size.height)
            v->scrollView_->flashScrollIndicators();
    });
}

}  // namespace qv
