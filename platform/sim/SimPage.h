// The simulator's one page: a phone frame around the drawn screen, its
// script and its style sheet (compiled in from platform/sim/web/), and the
// security headers every answer carries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pf {

class SimPage {
public:
    // The whole page with the screen already drawn in it (screenHTML), so
    // the first answer shows the application; the script keeps it current.
    // run names this run of the server: a page of an earlier run reloads.
    static std::string html(const std::string& title, const std::string& run, std::uint64_t version,
                            const std::string& screenHTML);
    static std::string_view script();
    // The style sheet, after the text face's declaration (written once).
    static const std::string& style();
    // Scripts and styles from this server only (inline style attributes,
    // which carry no script, are allowed for the drawing), pictures from
    // here, web views' pages in sandboxed frames, nothing else.
    static const char* contentSecurityPolicy();

    // A web view's document as served to its frame: the HTML with the
    // address it stands for (a web address) as the base of its links, and a
    // script that hands the links followed and forms sent in it to this
    // page (a message to the parent) in place of going.
    static std::string webPage(const std::string& html, const std::string& baseURL);
    // Its own policy, in place of the page's: a sandbox of an opaque origin
    // that runs scripts and sends forms, loads from the web, and may be
    // framed by this page (origin) alone.
    static std::string webPagePolicy(const std::string& origin);
    // An http or https address.
    static bool isWebAddress(const std::string& url);
};

}  // namespace pf
