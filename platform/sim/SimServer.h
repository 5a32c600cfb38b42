// The simulator's web server: on 127.0.0.1 only (port from the setting
// `sim.port`), it serves one page that draws the screen as a phone, the
// page's script and style sheet, the pictures on screen, the screen as JSON
// (GET /screen?since=<version> waits until the drawing changes past that
// version), and takes a person's actions (POST /event, see SimInput.h).
//
// One thread serves every connection (SimHTTPServer), and it never waits:
// work on views is posted to the main run loop, which answers when it is
// done; a page waiting for a change holds no thread, and one whose client
// went away is dropped. The drawing is refreshed after every action and,
// while a page is watching, ten times a second, so that what timers and
// server answers change shows without a reload; each change of the drawing
// raises the version and answers the waiting pages, but for the page whose
// action made it (named by `page=` in its long poll and its action), which
// has it in its action's answer.
//
// Requests are taken only with the server's own Host (127.0.0.1 or
// localhost with its port; more than one Host is refused), and actions only
// as JSON from the page's own origin, so another web page in the same
// browser cannot drive the application. The page itself runs under a
// strict Content-Security-Policy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pf {

class SimServer {
public:
    SimServer();
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Listens on 127.0.0.1 at the port (0: a free one); answers the bound
    // port, or -1 when it cannot listen.
    int start(int port);
    // The port of the setting `sim.port`.
    int start();
    // Stops serving; call on the main thread. Work already posted for the
    // main loop is dropped unanswered.
    void stop();
    int port() const;
    // "http://127.0.0.1:<port>/"
    std::string address() const;

    // Draws the screen now (main thread); answers whether it changed.
    bool refresh();
    std::uint64_t version() const;
    // The page and the screen's JSON as the server would send them now
    // (main thread; for tests and the first request).
    std::string pageHTML();
    std::string screenJSON();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
