/*
 * Models a web view's loads, history and delegate calls, and answers questions about a page from
 * its HTML text. Every load goes through start, which asks the delegate, records history and
 * raises generation_. HTML text and local files end in a block posted to the main run loop,
 * requests for web addresses in a PageFetch, and finishLoad or failLoad closes the load. Posted
 * blocks and fetches carry the generation they were made for and do nothing once it has moved on.
 * Title and height are worked out by scanning the HTML, without a layout engine.
 */
#include "platform/ui/UIWebView.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/NSURLConnection.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIFont.h"

namespace pf {

namespace {

// Both paths are made canonical first, which resolves links and ".." and allows parts that do not
// exist. An error counts as outside.
bool isInside(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Compares whole path parts, not text: from /app/res, the path /app/res2/a gives ../res2/a and
    // is refused, though it begins with the same letters. The folder itself gives "." and is
    // accepted.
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
    // Each refusal returns nullopt just as a missing file would, and start reports them all with
    // the same error.
    if (isDirectory(path)) return std::nullopt;
    return readFile(path);
}

// The scheme is compared without regard to case. The test for a colon is needed because a bare
// "http" would otherwise be taken whole as the scheme.
bool isWebAddress(const std::string& url) {
    std::string scheme = lowercase(url.substr(0, url.find(':')));
    return url.find(':') != std::string::npos && (scheme == "http" || scheme == "https");
}

// Gathers the page the view fetches and hands the end to the view, while
// the view still waits for that load.
class PageFetch : public NSURLConnectionDelegate {
public:
    using End = std::function<void(const std::optional<std::string>& page, const NSError* error)>;
    // The callback gets either a page or an error. An empty answer still counts as a page, because
    // the optional holds an empty string.
    explicit PageFetch(End end) : end_(std::move(end)) {}
    void connectionDidReceiveData(NSURLConnection&, const std::string& data) override { page_ += data; }
    void connectionDidFinishLoading(NSURLConnection&) override { end_(page_, nullptr); }
    void connectionDidFailWithError(NSURLConnection&, const NSError& error) override { end_(std::nullopt, &error); }

private:
    End end_;
    std::string page_;
};

}  // namespace

UIWebView::UIWebView(const CGRect& frame) : UIView(frame) {
    scrollView_ = std::make_shared<UIScrollView>(bounds());
    addSubview(scrollView_);
}

// Returns false if the delegate refuses, with the load in progress, the history and the page
// untouched. With record false the caller keeps the history index itself.
bool UIWebView::start(const Entry& entry, UIWebViewNavigationType type, bool record) {
    // The delegate may drop the last reference to the view during its callback.
    auto keep = self<UIWebView>();
    auto d = delegate_.lock();
    std::string asked = entry.url.empty() ? "about:blank" : entry.url;
    if (d && !d->webViewShouldStartLoadWithRequest(*this, asked, type)) return false;
    if (record) {
        // A new page discards the entries ahead of the current one. With A, B, C and index 0,
        // loading D leaves A, D and index 1.
        if (!history_.empty()) history_.resize(historyIndex_ + 1);
        history_.push_back(entry);
        historyIndex_ = history_.size() - 1;
    }
    if (auto c = std::dynamic_pointer_cast<NSURLConnection>(connection_)) c->cancel();
    connection_.reset();
    url_ = entry.url;
    // Empty for a new URL. An entry finished before still has its HTML, so on a reload or a step
    // back the old page stays until the new one arrives.
    html_ = entry.html;
    request_ = entry.fetched ? *entry.fetched : NSURLRequest(entry.url);
    reportedHeight_.reset();
    loading_ = true;
    ++loads_;
    // Makes blocks and fetches left from earlier loads stale.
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
        // Checked again, because the delegate may have stopped this load or started another from
        // webViewDidStartLoad.
        if (web->generation_ != gen) return;
        // HTML text has isFile false even with a file base URL, so that file is not read in its
        // place.
        if (isHTML) web->finishLoad(web->html_);
        if (!isFile) return;
        if (auto page = localPage(web->url_)) {
            // finishLoad takes an empty string to mean "keep the present HTML". A blank stands for
            // an empty file, so that a reload does not leave the old page.
            web->finishLoad(page->empty() ? " " : *page);
        } else {
            web->failLoad(Value::dict({{"domain", "NSURLErrorDomain"},
                                       {"code", -1100},
                                       {"localizedDescription", "The requested URL was not found on this server."}}));
        }
    });
    // A web address given as a plain string is not fetched here; it stays loading until
    // finishLoad, failLoad or stopLoading is called.
    if (entry.fetched && isWebAddress(entry.url)) fetch(*entry.fetched, gen);
    return true;
}

void UIWebView::loadRequest(const std::string& url) {
    start({url, {}, false, std::nullopt}, UIWebViewNavigationType::Other, true);
}

void UIWebView::loadRequest(const NSURLRequest& request) {
    start({request.URL(), {}, false, request}, UIWebViewNavigationType::Other, true);
}

void UIWebView::fetch(const NSURLRequest& request, std::uint64_t gen) {
    // Weak, so that a running fetch does not keep the view alive.
    std::weak_ptr<UIWebView> weak = self<UIWebView>();
    auto delegate =
        std::make_shared<PageFetch>([weak, gen](const std::optional<std::string>& page, const NSError* error) {
            auto web = weak.lock();
            if (!web || web->generation_ != gen) return;
            // The connection has ended by itself; letting go of it first keeps finishLoad and
            // failLoad from cancelling it.
            web->connection_.reset();
            if (page) {
                web->finishLoad(page->empty() ? " " : *page);
            } else {
                web->failLoad(Value::dict({{"domain", error->domain()},
                                           {"code", error->code()},
                                           {"localizedDescription", error->localizedDescription()}}));
            }
        });
    connection_ = NSURLConnection::connectionWithRequest(NSURLConnection::Made(), request, delegate);
}

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    start({baseURL, html, true, std::nullopt}, UIWebViewNavigationType::Other, true);
}

void UIWebView::reload() {
    // Starts the current entry again without recording it, so the entries ahead remain for
    // goForward.
    if (!history_.empty()) start(history_[historyIndex_], UIWebViewNavigationType::Reload, false);
}

void UIWebView::stopLoading() {
    if (auto c = std::dynamic_pointer_cast<NSURLConnection>(connection_)) c->cancel();
    connection_.reset();
    // Without this a block already posted would still report the start or the end of the stopped
    // load. The delegate is told nothing.
    ++generation_;
    loading_ = false;
}

void UIWebView::goBack() {
    if (!canGoBack()) return;
    // The index moves only if the delegate agreed. The entry is not recorded again, which would
    // cut off the pages ahead.
    if (start(history_[historyIndex_ - 1], UIWebViewNavigationType::BackForward, false)) --historyIndex_;
}

void UIWebView::goForward() {
    if (!canGoForward()) return;
    if (start(history_[historyIndex_ + 1], UIWebViewNavigationType::BackForward, false)) ++historyIndex_;
}

void UIWebView::finishLoad(const std::string& html) {
    // An end counts once, and only while a load is open; a second call or one after stopLoading is
    // ignored.
    if (!loading_) return;
    if (auto c = std::dynamic_pointer_cast<NSURLConnection>(connection_)) c->cancel();
    connection_.reset();
    auto keep = self<UIWebView>();
    // Also silences the block posted by start. If the page is delivered before that block runs,
    // webViewDidStartLoad is not sent for this load.
    ++generation_;
    loading_ = false;
    if (!html.empty()) html_ = html;
    // Kept in the history entry, so that going back or reloading has this page at hand from the
    // start.
    if (!history_.empty()) history_[historyIndex_].html = html_;
    if (auto d = delegate_.lock()) d->webViewDidFinishLoad(*this);
}

// Ends the load as finishLoad does, but leaves html_ and the history entry as they were.
void UIWebView::failLoad(const Value& error) {
    if (!loading_) return;
    if (auto c = std::dynamic_pointer_cast<NSURLConnection>(connection_)) c->cancel();
    connection_.reset();
    auto keep = self<UIWebView>();
    ++generation_;
    loading_ = false;
    if (auto d = delegate_.lock()) d->webViewDidFailLoadWithError(*this, error);
}

bool UIWebView::clickLink(const std::string& url) {
    return start({url, {}, false, std::nullopt}, UIWebViewNavigationType::LinkClicked, true);
}

bool UIWebView::submitForm(const std::string& url) {
    return start({url, {}, false, std::nullopt}, UIWebViewNavigationType::FormSubmitted, true);
}

bool UIWebView::clickLink(const NSURLRequest& request) { return follow(request, UIWebViewNavigationType::LinkClicked); }

bool UIWebView::submitForm(const NSURLRequest& request) {
    return follow(request, UIWebViewNavigationType::FormSubmitted);
}

// Only http and https requests become loads. For another scheme, such as mailto, the delegate is
// asked and its answer returned, while page and history stay as they are; true then does not mean
// that a load began.
bool UIWebView::follow(const NSURLRequest& request, UIWebViewNavigationType type) {
    if (isWebAddress(request.URL())) return start({request.URL(), {}, false, request}, type, true);
    auto keep = self<UIWebView>();
    auto d = delegate_.lock();
    return !d || d->webViewShouldStartLoadWithRequest(*this, request.URL(), type);
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    // Each script is recorded as given, including those that get no answer below.
    scripts_.push_back(script);
    std::string s = trimWhitespaceAndNewlines(script);
    if (!s.empty() && s.back() == ';') s.pop_back();
    if (s == "document.title") return htmlDocumentTitle(html_);
    // The answer is a whole number rounded up, so a height of 120.2 gives "121" and a view sized
    // from it does not cut the page.
    if (s == "document.body.offsetHeight" || s == "document.body.scrollHeight" ||
        s == "document.documentElement.scrollHeight")
        return std::to_string(static_cast<long long>(std::ceil(documentHeight())));
    return {};
}

CGFloat UIWebView::documentHeight() const {
    // A reported height wins over the estimate until start clears it for the next load.
    if (reportedHeight_) return *reportedHeight_;
    return html_.empty() ? 0 : estimatedHTMLHeight(html_, bounds().size.width);
}

// The proposed size is ignored: the view keeps its width and asks for the height of the page.
CGSize UIWebView::sizeThatFits(CGSize) const { return {bounds().size.width, documentHeight()}; }

void UIWebView::layoutSubviews() { scrollView_->setFrame(bounds()); }

void UIWebView::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("url", url_);
    if (!html_.empty()) node.set("html", html_);
    node.set("loading", loading_);
    // Each load a document of its own, even of the same HTML.
    node.set("load", static_cast<long long>(loads_));
    // The view fetches this page itself (its request's headers and body):
    // whoever shows it waits for the HTML rather than loading the URL.
    if (connection_) node.set("fetching", true);
    node.set("title", htmlDocumentTitle(html_));
}

std::string htmlDocumentTitle(const std::string& html) {
    // ASCII only, so that positions stay those of the original text.
    std::string lower = html;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto open = lower.find("<title");
    if (open == std::string::npos) return {};
    // Looks for the end of the opening tag, so a title tag with attributes works too. Without a
    // complete opening and the beginning of a closing tag the title is empty.
    auto start = lower.find('>', open);
    if (start == std::string::npos) return {};
    auto end = lower.find("</title", start);
    if (end == std::string::npos) return {};
    std::string text = html.substr(start + 1, end - start - 1);
    // The ampersand comes last, so that text is decoded once: "&amp;lt;" becomes "&lt;" and not
    // "<".
    static const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""},
                                                                   {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) text = replaceAll(text, from, to);
    std::string out;
    bool blank = false;
    for (char c : text) {
        bool ws = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (ws) {
            // A blank is only noted here and written before the next visible character, which
            // drops blanks at both ends. " A \n B " becomes "A B".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Strips the tags, turns block tags into line breaks, measures the remaining text at 16 points,
// and adds the pictures and a margin of 8 above and below.
CGFloat estimatedHTMLHeight(const std::string& html, CGFloat width) {
    static const char* const blocks[] = {"p",          "div",     "br",      "h1", "h2",    "h3", "h4",
                                         "h5",         "h6",      "li",      "tr", "table", "ul", "ol",
                                         "blockquote", "section", "article", "hr", "pre"};
    std::string text, lower = html;
    // Lowered byte by byte, so a position found in the copy is valid in html.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    CGFloat pictures = 0;
    std::size_t i = 0;
    // Gives the bare name of a tag: "/DIV" and "div class=x" both give "div", "br/" gives "br". A
    // comment or doctype gives an empty name.
    auto lowerName = [](const std::string& tag) {
        std::string name;
        for (char c : tag) {
            if (c == '/' && name.empty()) continue;
            if (!std::isalnum(static_cast<unsigned char>(c))) break;
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return name;
    };
    while (i < html.size()) {
        if (html[i] != '<') {
            text += html[i++];
            continue;
        }
        std::size_t close = html.find('>', i);
        // A tag that is never closed ends the scan; the text gathered so far is still measured.
        if (close == std::string::npos) break;
        std::string tag = html.substr(i + 1, close - i - 1);
        std::string name = lowerName(tag);
        i = close + 1;
        if (name == "head" || name == "script" || name == "style" || name == "title") {
            if (!tag.empty() && tag[0] == '/') continue;
            // What lies inside these elements is not shown as text, so the scan jumps past the
            // closing tag. Without one, the rest of the page is left out.
            std::size_t end = lower.find("</" + name, i);
            if (end == std::string::npos) break;
            i = lower.find('>', end);
            i = i == std::string::npos ? html.size() : i + 1;
            continue;
        }
        if (name == "img") {
            // A picture with a given height takes it (narrowed to the width).
            auto attr = [&](const char* key) -> CGFloat {
                auto at = tag.find(std::string(key) + "=");
                if (at == std::string::npos) return 0;
                at += std::strlen(key) + 1;
                while (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) ++at;
                // Reading stops at the first character that is not part of a number, so "100px"
                // gives 100. A missing attribute gives 0.
                return std::atof(tag.c_str() + at);
            };
            CGFloat w = attr("width"), h = attr("height");
            // A picture wider than the page shrinks in proportion: 640 by 200 on a width of 320
            // adds 200 * 320 / 640 = 100. Without a height it adds nothing.
            if (h > 0) pictures += w > width && w > 0 ? h * width / w : h;
            text += '\n';
            continue;
        }
        // Opening and closing tags both break the line; the empty lines this makes are dropped by
        // flush, so "<p>a</p><p>b</p>" gives two lines.
        for (const char* b : blocks)
            if (name == b) {
                text += '\n';
                break;
            }
    }
    static const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""},
                                                                   {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    // Done after the tags are gone, so that a decoded "<" is not taken for one. A non-breaking
    // space becomes a plain one, and a paragraph with nothing else takes no room.
    for (const auto& [from, to] : entities) text = replaceAll(text, from, to);
    // Blanks run together; empty lines take no room.
    std::string lines, line;
    auto flush = [&] {
        std::string t = trimWhitespaceAndNewlines(line);
        if (!t.empty()) lines += (lines.empty() ? "" : "\n") + t;
        line.clear();
    };
    for (char c : text) {
        if (c == '\n') flush();
        else line += (c == '\t' || c == '\r') ? ' ' : c;
    }
    // The last line may have no break after it.
    flush();
    constexpr CGFloat margin = 8;
    // The text width has a floor of 1, so a view narrower than its margins is still measured with
    // a positive width. Text 40 high and a picture of 100 give 40 + 100 + 16 = 156.
    CGSize size =
        TextMetrics::sizeOfText(lines, UIFont::systemFontOfSize(16), std::max<CGFloat>(1, width - 2 * margin));
    return size.height + pictures + 2 * margin;
}

}  // namespace pf
