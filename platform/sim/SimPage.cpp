#include "platform/sim/SimPage.h"

#include <cstdio>

#include "platform/foundation/Text.h"
#include "platform/sim/SimElement.h"
#include "platform/ui/Typeface.h"

namespace pf {

// Generated from web/sim.js and web/sim.css at build time.
extern const char kSimScript[];
extern const char kSimStyle[];

std::string SimPage::html(const std::string& title, const std::string& run, std::uint64_t version,
                          const std::string& screenHTML) {
    std::string t = escapeHTML(title);
    std::string out;
    out.reserve(screenHTML.size() + 1024);
    out +=
        "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        "<title>";
    out += t;
    out +=
        "</title><link rel=\"preload\" href=\"/font/text.ttf\" as=\"font\" type=\"font/ttf\" crossorigin>"
        "<link rel=\"stylesheet\" href=\"/sim.css\"><script src=\"/sim.js\" defer></script></head>"
        "<body><main class=\"phone\" aria-label=\"";
    out += t;
    out += "\" data-run=\"" + escapeHTML(run) + "\" data-version=\"" + std::to_string(version) + "\">";
    out += screenHTML;
    out += "</main><p class=\"status\" id=\"status\" role=\"status\"></p></body></html>\n";
    return out;
}

namespace {

// What a web view's document runs first: a link followed or a form sent
// (also by the page's script) goes not in the frame but to this page, which
// hands it to the web view; what the page's own handlers cancelled, a
// javascript: link and a dialog's form stay the page's own.
const char kNavigationReporter[] = R"(<script>(() => {
const tell = (m) => parent.postMessage({ qelvoraNavigation: m }, '*');
addEventListener('click', (e) => {
  if (e.defaultPrevented || e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;
  const a = e.target instanceof Element ? e.target.closest('a[href], area[href]') : null;
  if (!a || a.protocol === 'javascript:') return;
  e.preventDefault();
  tell({ kind: 'link', url: a.href, method: 'GET', body: '', contentType: '' });
});
const sent = (form, by) => {
  const own = (name) => by && by.hasAttribute(name);
  const method = (own('formmethod') ? by.formMethod : form.method).toUpperCase();
  if (method === 'DIALOG') return false;
  const to = new URL(own('formaction') ? by.formAction : form.action);
  const fields = new URLSearchParams();
  for (const [k, v] of new FormData(form, by || null)) fields.append(k, typeof v === 'string' ? v : v.name);
  if (method === 'GET') {
    to.search = fields.toString();
    tell({ kind: 'form', url: to.href, method, body: '', contentType: '' });
  } else if ((own('formenctype') ? by.formEnctype : form.enctype) === 'text/plain') {
    const lines = [...fields].map(([k, v]) => k + '=' + v + '\r\n').join('');
    tell({ kind: 'form', url: to.href, method, body: lines, contentType: 'text/plain' });
  } else {
    tell({ kind: 'form', url: to.href, method, body: fields.toString(), contentType: 'application/x-www-form-urlencoded' });
  }
  return true;
};
addEventListener('submit', (e) => {
  if (!e.defaultPrevented && sent(e.target, e.submitter)) e.preventDefault();
});
HTMLFormElement.prototype.submit = function () { sent(this, null); };
})();</script>)";

}  // namespace

std::string SimPage::webPage(const std::string& html, const std::string& baseURL) {
    // After the doctype, so that the document keeps its mode; the first
    // base of a document is the one that counts.
    std::size_t at = hasPrefix(html, "\xEF\xBB\xBF") ? 3 : 0;
    std::size_t start = html.find_first_not_of(" \t\r\n", at);
    if (start != std::string::npos && lowercase(html.substr(start, 9)) == "<!doctype") {
        std::size_t close = html.find('>', start);
        if (close != std::string::npos) at = close + 1;
    }
    std::string base = isWebAddress(baseURL) ? "<base href=\"" + escapeHTML(baseURL) + "\">" : "";
    return html.substr(0, at) + base + kNavigationReporter + html.substr(at);
}

std::string SimPage::webPagePolicy(const std::string& origin) {
    return "sandbox allow-forms allow-scripts; default-src http: https: data: blob: 'unsafe-inline' 'unsafe-eval'; "
           "form-action http: https:; base-uri http: https:; frame-ancestors " +
           origin;
}

bool SimPage::isWebAddress(const std::string& url) {
    std::string l = lowercase(url.substr(0, 8));
    return hasPrefix(l, "http://") || hasPrefix(l, "https://");
}

std::string_view SimPage::script() { return kSimScript; }
namespace {
// The text face's declaration, its range leaving out the characters it has
// only blank and the symbols face draws: a text the browser lays out
// itself (a field's) takes them from the symbols face, as labels do.
std::string textFaceRule() {
    std::string range;
    auto add = [&](char32_t from, char32_t to) {
        if (from > to) return;
        char piece[32];
        std::snprintf(piece, sizeof piece, "%sU+%X-%X", range.empty() ? "" : ", ", static_cast<unsigned>(from),
                      static_cast<unsigned>(to));
        range += piece;
    };
    char32_t from = 0;
    for (char32_t c : Typeface::shared().blanksTheSymbolsFaceDraws()) {
        add(from, c - 1);
        from = c + 1;
    }
    add(from, 0x10FFFF);
    return "@font-face {\n  font-family: \"Qelvora Text\"; src: url(\"/font/text.ttf\") format(\"truetype\");\n"
           "  font-weight: normal; font-style: normal; font-display: block;\n  unicode-range: " +
           range + ";\n}\n";
}
}  // namespace

const std::string& SimPage::style() {
    static const std::string style = textFaceRule() + kSimStyle;
    return style;
}

const char* SimPage::contentSecurityPolicy() {
    return "default-src 'none'; script-src 'self'; style-src 'self'; style-src-attr 'unsafe-inline'; "
           "img-src 'self'; font-src 'self'; connect-src 'self'; frame-src http: https:; base-uri 'none'; form-action "
           "'none'; "
           "frame-ancestors 'none'";
}

}  // namespace pf
