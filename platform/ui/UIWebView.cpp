#include "platform/ui/UIWebView.h"

#include <filesystem>

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

namespace pf {

namespace {

bool isInside(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto rel = p.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

// The page of a file URL: the file's text when the file lies among the
// application's resources or in its home folder; nothing else is read.
std::optional<std::string> localPage(const std::string& url) {
    auto file = pathOfFileURL(url);
    if (!file) return std::nullopt;
    const std::string& path = *file;
    if (!isInside(path, resourceRoot()) && !Home::contains(path)) return std::nullopt;
    if (isDirectory(path)) return std::nullopt;
    return readFile(path);
}

}  // namespace

UIWebView::UIWebView(const CGRect& frame) : UIView(frame) {
    scrollView_ = std::make_shared<UIScrollView>(bounds());
    addSubview(scrollView_);
}

bool UIWebView::start(const Entry& entry, UIWebViewNavigationType type, bool record) {
    auto keep = self<UIWebView>();
    auto d = delegate_.lock();
    std::string asked = entry.url.empty() ? "about:blank" : entry.url;
    if (d && !d->webViewShouldStartLoadWithRequest(*this, asked, type)) return false;
    if (record) {
        if (!history_.empty()) history_.resize(historyIndex_ + 1);
        history_.push_back(entry);
        historyIndex_ = history_.size() - 1;
    }
    url_ = entry.url;
    html_ = entry.html;
    loading_ = true;
    std::uint64_t gen = ++generation_;
    std::weak_ptr<UIWebView> weak = keep;
    bool isHTML = entry.isHTML;
    bool isFile = !isHTML && pathOfFileURL(entry.url).has_value();
    // The phone reports the start, and the end of an HTML text or a local
    // file, asynchronously.
    RunLoop::main().post([weak, gen, isHTML, isFile] {
        auto web = weak.lock();
        if (!web || web->generation_ != gen) return;
        if (auto d = web->delegate_.lock()) d->webViewDidStartLoad(*web);
        if (web->generation_ != gen) return;
        if (isHTML) web->finishLoad(web->html_);
        if (!isFile) return;
        if (auto page = localPage(web->url_)) {
            web->finishLoad(page->empty() ? " " : *page);
        } else {
            web->failLoad(Value::dict({{"domain", "NSURLErrorDomain"},
                                       {"code", -1100},
                                       {"localizedDescription", "The requested URL was not found on this server."}}));
        }
    });
    return true;
}

void UIWebView::loadRequest(const std::string& url) {
    start({url, {}, false}, UIWebViewNavigationType::Other, true);
}

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    start({baseURL, html, true}, UIWebViewNavigationType::Other, true);
}

void UIWebView::reload() {
    if (!history_.empty()) start(history_[historyIndex_], UIWebViewNavigationType::Reload, false);
}

void UIWebView::stopLoading() {
    ++generation_;
    loading_ = false;
}

void UIWebView::goBack() {
    if (!canGoBack()) return;
    if (start(history_[historyIndex_ - 1], UIWebViewNavigationType::BackForward, false)) --historyIndex_;
}

void UIWebView::goForward() {
    if (!canGoForward()) return;
    if (start(history_[historyIndex_ + 1], UIWebViewNavigationType::BackForward, false)) ++historyIndex_;
}

void UIWebView::finishLoad(const std::string& html) {
    if (!loading_) return;
    auto keep = self<UIWebView>();
    ++generation_;
    loading_ = false;
    if (!html.empty()) html_ = html;
    if (!history_.empty()) history_[historyIndex_].html = html_;
    if (auto d = delegate_.lock()) d->webViewDidFinishLoad(*this);
}

void UIWebView::failLoad(const Value& error) {
    if (!loading_) return;
    auto keep = self<UIWebView>();
    ++generation_;
    loading_ = false;
    if (auto d = delegate_.lock()) d->webViewDidFailLoadWithError(*this, error);
}

bool UIWebView::clickLink(const std::string& url) {
    return start({url, {}, false}, UIWebViewNavigationType::LinkClicked, true);
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    if (trimWhitespaceAndNewlines(script) == "document.title") return htmlDocumentTitle(html_);
    scripts_.push_back(script);
    return {};
}

void UIWebView::layoutSubviews() { scrollView_->setFrame(bounds()); }

void UIWebView::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("url", url_);
    if (!html_.empty()) node.set("html", html_);
    node.set("loading", loading_);
    node.set("title", htmlDocumentTitle(html_));
}

std::string htmlDocumentTitle(const std::string& html) {
    // ASCII only, so that positions stay those of the original text.
    std::string lower = html;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto open = lower.find("<title");
    if (open == std::string::npos) return {};
    auto start = lower.find('>', open);
    if (start == std::string::npos) return {};
    auto end = lower.find("</title", start);
    if (end == std::string::npos) return {};
    std::string text = html.substr(start + 1, end - start - 1);
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) text = replaceAll(text, from, to);
    std::string out;
    bool blank = false;
    for (char c : text) {
        bool ws = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (ws) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

}  // namespace pf
