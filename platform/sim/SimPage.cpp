#include "platform/sim/SimPage.h"

#include "platform/sim/SimElement.h"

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

std::string_view SimPage::script() { return kSimScript; }
std::string_view SimPage::style() { return kSimStyle; }

const char* SimPage::contentSecurityPolicy() {
    return "default-src 'none'; script-src 'self'; style-src 'self'; style-src-attr 'unsafe-inline'; "
           "img-src 'self'; font-src 'self'; connect-src 'self'; frame-src http: https:; base-uri 'none'; form-action "
           "'none'; "
           "frame-ancestors 'none'";
}

}  // namespace pf
