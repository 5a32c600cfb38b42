#include "platform/sim/SimServer.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/sim/SimHTTPServer.h"
#include "platform/sim/SimInput.h"
#include "platform/sim/SimPage.h"
#include "platform/sim/SimRenderer.h"
#include "platform/ui/Standing.h"
#include "platform/ui/Typeface.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImage.h"

namespace pf {

namespace {
using SteadyClock = std::chrono::steady_clock;
using Request = SimHTTPServer::Request;
using Response = SimHTTPServer::Response;
using Reply = std::shared_ptr<SimHTTPServer::Reply>;

constexpr double kRefreshInterval = 0.1;  // while a page watches
constexpr auto kWatching = std::chrono::seconds(30);
constexpr auto kLongPoll = std::chrono::seconds(20);
constexpr std::size_t kMaxEventBytes = 1024 * 1024;  // a pasted text of some 300,000 characters
constexpr std::size_t kMaxCachedPictures = 256;
constexpr std::size_t kMaxPages = 32;  // web views' documents kept besides those on screen

// An answer with the headers every answer carries.
Response answer(int status, std::string contentType = {}, std::string body = {}) {
    Response res;
    res.status = status;
    res.set("Content-Security-Policy", SimPage::contentSecurityPolicy());
    res.set("X-Content-Type-Options", "nosniff");
    res.set("Referrer-Policy", "no-referrer");
    res.set("Cross-Origin-Resource-Policy", "same-origin");
    res.set("X-Frame-Options", "DENY");
    if (!contentType.empty()) res.set("Content-Type", std::move(contentType));
    res.body = std::move(body);
    return res;
}

// A picture's PNG, sent as an answer.
void sendPicture(const Reply& reply, const std::string& png) {
    if (png.empty()) return reply->send(answer(404));
    Response res = answer(200, "image/png", png);
    res.set("Cache-Control", "max-age=31536000, immutable");
    reply->send(std::move(res));
}

// Pictures encoded once, from the frame that first shows them: the page asks
// for a picture as soon as it has that frame, and finds it encoded (or in
// the making, when it waits for that alone). Shared with the threads that
// encode them.
struct PictureCache {
    struct Entry {
        bool ready = false;
        std::string png;             // empty: no picture (404)
        std::vector<Reply> waiting;  // asked for before it was ready
    };
    std::mutex mutex;
    std::map<std::string, Entry> entries;

    // Starts encoding the picture unless it is known; `reply` (when given)
    // gets it once it is ready.
    static void request(const std::shared_ptr<PictureCache>& cache, const std::string& id, const Reply& reply) {
        std::string png;
        {
            std::lock_guard lock(cache->mutex);
            auto it = cache->entries.find(id);
            if (it == cache->entries.end()) {
                if (cache->entries.size() >= kMaxCachedPictures)
                    std::erase_if(cache->entries, [](const auto& e) { return e.second.ready; });
                it = cache->entries.emplace(id, Entry{}).first;
                if (reply) it->second.waiting.push_back(reply);
                DispatchQueue::global()->async([cache, id] { encode(cache, id); });
                return;
            }
            if (!reply) return;
            if (!it->second.ready) return it->second.waiting.push_back(reply);
            png = it->second.png;
        }
        sendPicture(reply, png);
    }

    static void encode(const std::shared_ptr<PictureCache>& cache, const std::string& id) {
        Bytes data = UIImageQuickPNGRepresentation(UIImage::imageWithIdentifier(id));
        std::string png(data.begin(), data.end());
        std::vector<Reply> waiting;
        {
            std::lock_guard lock(cache->mutex);
            auto it = cache->entries.find(id);
            if (it == cache->entries.end()) it = cache->entries.emplace(id, Entry{}).first;
            it->second.ready = true;
            it->second.png = png;
            waiting.swap(it->second.waiting);
        }
        for (const auto& reply : waiting) sendPicture(reply, png);
    }
};
}  // namespace

struct SimServer::Impl {
    int port = -1;
    std::string token = randomHex(8);
    SimRenderer renderer{token};
    std::shared_ptr<NSTimer> timer;

    // The drawing and the pages waiting for it to change, shared with the
    // server's thread. A page names itself (`page=`) in its long poll and its
    // actions.
    struct Waiter {
        std::uint64_t since;
        std::string page;
        Reply reply;
        SteadyClock::time_point until;
    };
    mutable std::mutex mutex;
    std::uint64_t version = 0;
    int acting = 0;  // actions running on the main loop (main thread only)
    std::string screenJSON = "null";
    // The drawing behind screenJSON; its HTML is written only when a page
    // is served (most changes only ever go out as JSON).
    SimElement drawn;
    std::optional<std::string> drawnHTML;
    std::set<std::string> pictures;  // identifiers shown so far
    // The web views' documents by name, and their names oldest first.
    std::map<std::string, SimWebPage> pages;
    std::deque<std::string> pageOrder;
    std::vector<Waiter> waiters;
    bool stopping = false;
    std::shared_ptr<PictureCache> pngs = std::make_shared<PictureCache>();
    std::atomic<SteadyClock::rep> lastWatch{0};
    // Cleared at stop; work queued for the main loop outlives nothing it needs.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

    SimHTTPServer http{[this](const Request& req, const Reply& reply) { handle(req, reply); },
                       SimHTTPServer::Options{.maxBody = kMaxEventBytes}};

    void watch() { lastWatch = SteadyClock::now().time_since_epoch().count(); }
    bool watched() const {
        return SteadyClock::now() - SteadyClock::time_point(SteadyClock::duration(lastWatch.load())) < kWatching;
    }

    // Draws the screen; a change answers the waiting pages. The page that
    // `answering` names gets the change in the answer to its action, so its
    // own long poll keeps waiting (for the change after it): each change
    // reaches a page once, not twice on the way of its click.
    bool refresh(const std::string& answering = {}) {
        // The screen is drawn as an action leaves it, never halfway through
        // one: a redraw that falls due while the action runs (its settling
        // drains the run loop, timers and all, and a busy machine makes it
        // slow) draws nothing, and the action's answer draws what it left.
        // A page shown the half of an action would act on a screen that
        // never stood: a chooser that Tab opens and closes again in passing
        // over its field would take the page's focus, the next Tab going
        // round it and the keys after it going nowhere.
        if (acting > 0) return false;
        SimElement screen = renderer.render();
        std::string json = screen.json();
        redrawAtRest();
        std::vector<Waiter> woken;
        {
            std::lock_guard lock(mutex);
            for (const auto& id : renderer.shownImages())
                if (pictures.insert(id).second) PictureCache::request(pngs, id, nullptr);
            keepPages();
            // The page's drawing of this version shows the screen as it is
            // now, changed or not (a press is judged on when it drew it).
            if (json == screenJSON) {
                Standing::drawingMade(version);
                return false;
            }
            screenJSON = std::move(json);
            drawn = std::move(screen);
            drawnHTML.reset();
            ++version;
            Standing::drawingMade(version);
            std::erase_if(waiters, [&](Waiter& w) {
                if (!answering.empty() && w.page == answering) return false;
                woken.push_back(std::move(w));
                return true;
            });
        }
        if (!woken.empty()) {
            std::string body = screenAnswer(true);
            for (auto& w : woken) w.reply->send(answer(200, "application/json; charset=utf-8", body));
        }
        return true;
    }

    // While the application ignores touches for a time (a screen or an
    // alert moving in or out), the screen is drawn again the moment that
    // time is over: the page takes clicks again as the movement it plays
    // ends, not at the next timer's redraw.
    // Alive while that drawing is queued (a reset of the loop drops both).
    std::weak_ptr<int> restPending;
    void redrawAtRest() {
        double left = UIApplication::sharedApplication()->ignoredTimeLeft();
        if (left <= 0 || !restPending.expired()) return;
        auto token = std::make_shared<int>(0);
        restPending = token;
        RunLoop::main().after(left, [this, alive = alive, token] {
            if (!*alive) return;
            restPending.reset();
            refresh();
        });
    }

    // The documents on screen join those served; the oldest of the others
    // go (call with the mutex held).
    void keepPages() {
        const auto& shown = renderer.shownPages();
        for (const auto& [name, page] : shown)
            if (pages.emplace(name, page).second) pageOrder.push_back(name);
        for (auto it = pageOrder.begin(); pageOrder.size() > shown.size() + kMaxPages && it != pageOrder.end();) {
            if (shown.count(*it)) {
                ++it;
                continue;
            }
            pages.erase(*it);
            it = pageOrder.erase(it);
        }
    }

    // The page with the drawing as it is now (call with the mutex held).
    std::string pageWithDrawing() {
        if (!drawnHTML) drawnHTML = drawn.html();
        return SimPage::html(Settings::shared().string("app.displayName", "Qelvora"), token, version, *drawnHTML);
    }

    std::string screenAnswer(bool ok) const {
        std::lock_guard lock(mutex);
        return std::string("{\"ok\":") + (ok ? "true" : "false") + ",\"run\":\"" + token +
               "\",\"version\":" + std::to_string(version) + ",\"screen\":" + screenJSON + "}";
    }

    // The work runs on the main loop, which answers when it is done; the
    // server's thread never waits for it.
    void onMain(const Reply& reply, std::function<Response()> work) {
        {
            std::lock_guard lock(mutex);
            if (stopping) return reply->send(answer(503));
        }
        RunLoop::main().post(
            [alive = alive, reply, work = std::move(work)] { reply->send(*alive ? work() : answer(503)); });
    }

    // A person's action, applied to its end before the screen is drawn
    // again (refresh).
    bool act(const Value& event) {
        ++acting;
        struct Done {
            int& acting;
            ~Done() { --acting; }
        } done{acting};
        return SimInput::apply(event);
    }

    // Pages waiting longer than the long poll get the screen as it is;
    // those whose client went away are dropped.
    void tick() {
        auto now = SteadyClock::now();
        std::vector<Waiter> due;
        {
            std::lock_guard lock(mutex);
            std::erase_if(waiters, [&](Waiter& w) {
                if (!w.reply->isOpen()) return true;
                if (now < w.until) return false;
                due.push_back(std::move(w));
                return true;
            });
        }
        if (!due.empty()) {
            std::string body = screenAnswer(true);
            for (auto& w : due) w.reply->send(answer(200, "application/json; charset=utf-8", body));
        }
    }

    bool fromOwnHost(const Request& req) const {
        std::string host = req.header("Host");
        std::string p = ":" + std::to_string(http.port());
        return req.headerCount("Host") == 1 && (host == "127.0.0.1" + p || host == "localhost" + p);
    }

    bool fromOwnPage(const Request& req) const {
        if (!hasPrefix(req.header("Content-Type"), "application/json")) return false;
        if (!req.headerCount("Origin")) return true;
        std::string origin = req.header("Origin");
        std::string p = ":" + std::to_string(http.port());
        return origin == "http://127.0.0.1" + p || origin == "http://localhost" + p;
    }

    void handle(const Request& req, const Reply& reply);
    void page(const Reply& reply);
    void screen(const Request& req, const Reply& reply);
    void event(const Request& req, const Reply& reply);
    void picture(const std::string& run, const std::string& id, const Reply& reply);
    void webPage(const Request& req, const std::string& name, const Reply& reply);
};

void SimServer::Impl::handle(const Request& req, const Reply& reply) {
    if (!fromOwnHost(req)) return reply->send(answer(421, "text/plain", "wrong host"));
    bool get = req.method == "GET" || req.method == "HEAD";
    if (get && req.path == "/") return page(reply);
    if (get && (req.path == "/sim.js" || req.path == "/sim.css")) {
        bool js = req.path == "/sim.js";
        Response res = answer(200, js ? "text/javascript; charset=utf-8" : "text/css; charset=utf-8",
                              std::string(js ? SimPage::script() : SimPage::style()));
        res.set("Cache-Control", "no-cache");
        return reply->send(std::move(res));
    }
    if (get && req.path.starts_with("/font/")) {
        // The faces the application measures with, the same for the whole
        // run: the text face taken out of its collection once, the emoji
        // and symbols faces as they are, each asked for only by a page that
        // draws one of its characters.
        const Typeface& faces = Typeface::shared();
        const std::string* data = req.path == "/font/text.ttf"      ? &faces.fontData()
                                  : req.path == "/font/emoji.ttf"   ? &faces.emojiFontData()
                                  : req.path == "/font/symbols.ttf" ? &faces.symbolsFontData()
                                                                    : nullptr;
        if (data) {
            Response res = answer(200, "font/ttf", *data);
            res.set("Cache-Control", "max-age=86400");
            return reply->send(std::move(res));
        }
    }
    if (get && req.path == "/favicon.ico") {
        // The page has no icon: the browser's own ask for one is answered
        // with nothing, not a missing page.
        Response res = answer(204);
        res.set("Cache-Control", "max-age=86400");
        return reply->send(std::move(res));
    }
    if (get && req.path == "/screen") return screen(req, reply);
    if (req.method == "POST" && req.path == "/event") return event(req, reply);
    static const std::regex picturePath(R"(/img/([0-9a-f]+)/(img[0-9]+)\.png)");
    std::smatch m;
    if (get && std::regex_match(req.path, m, picturePath)) return picture(m[1], m[2], reply);
    static const std::regex pagePath(R"(/page/([0-9a-f]{32}))");
    if (std::regex_match(req.path, m, pagePath)) return webPage(req, m[1], reply);
    reply->send(answer(404, "text/plain", "not found"));
}

void SimServer::Impl::page(const Reply& reply) {
    watch();
    onMain(reply, [this] {
        refresh();
        std::string html;
        {
            std::lock_guard lock(mutex);
            html = pageWithDrawing();
        }
        Response res = answer(200, "text/html; charset=utf-8", std::move(html));
        res.set("Cache-Control", "no-store");
        return res;
    });
}

void SimServer::Impl::screen(const Request& req, const Reply& reply) {
    watch();
    std::uint64_t since = std::strtoull(req.param("since").c_str(), nullptr, 10);
    {
        std::lock_guard lock(mutex);
        if (!stopping && version == since) {
            waiters.push_back({since, req.param("page"), reply, SteadyClock::now() + kLongPoll});
            return;
        }
    }
    Response res = answer(200, "application/json; charset=utf-8", screenAnswer(true));
    res.set("Cache-Control", "no-store");
    reply->send(std::move(res));
}

void SimServer::Impl::event(const Request& req, const Reply& reply) {
    watch();
    auto refuse = [&](int status) {
        Response res = answer(status, "application/json", "{\"ok\":false}");
        res.set("Cache-Control", "no-store");
        reply->send(std::move(res));
    };
    if (!fromOwnPage(req)) return refuse(403);
    Value event = parseJSON(req.body);
    if (!event.isDict()) return refuse(400);
    onMain(reply, [this, event, page = req.param("page")] {
        bool ok = act(event);
        refresh(page);
        Response res = answer(200, "application/json; charset=utf-8", screenAnswer(ok));
        res.set("Cache-Control", "no-store");
        return res;
    });
}

void SimServer::Impl::picture(const std::string& run, const std::string& id, const Reply& reply) {
    {
        std::lock_guard lock(mutex);
        if (run != token || !pictures.count(id)) return reply->send(answer(404));
    }
    // The address carries the run's token, so the picture never changes.
    PictureCache::request(pngs, id, reply);
}

// A web view's document, under its own policy rather than the page's: the
// frame shows it in a sandbox of an opaque origin, so it reaches nothing of
// this server's page. A form of the document sent to the document's own
// address (one without an action) goes on, as sent, to the address the
// document stands for.
void SimServer::Impl::webPage(const Request& req, const std::string& name, const Reply& reply) {
    std::optional<SimWebPage> page;
    {
        std::lock_guard lock(mutex);
        if (auto it = pages.find(name); it != pages.end()) page = it->second;
    }
    if (!page) return reply->send(answer(404, "text/plain", "not found"));
    bool get = req.method == "GET" || req.method == "HEAD";
    Response res;
    if (get && req.query.empty()) {
        res.status = 200;
        res.set("Content-Type", "text/html; charset=utf-8");
        res.body = SimPage::webPage(page->html, page->baseURL);
    } else if ((get || req.method == "POST") && SimPage::isWebAddress(page->baseURL)) {
        std::string to = page->baseURL;
        if (get) to = to.substr(0, to.find_first_of("?#")) + "?" + req.query;
        res.status = 307;
        res.set("Location", to);
    } else {
        return reply->send(answer(405, "text/plain", "not allowed"));
    }
    res.set("Content-Security-Policy", SimPage::webPagePolicy("http://" + req.header("Host")));
    res.set("X-Content-Type-Options", "nosniff");
    res.set("Referrer-Policy", "no-referrer");
    res.set("X-Frame-Options", "SAMEORIGIN");
    res.set("Cache-Control", "no-store");
    reply->send(std::move(res));
}

SimServer::SimServer() : impl_(std::make_unique<Impl>()) {
    impl_->http.setTick([impl = impl_.get()] { impl->tick(); });
}

SimServer::~SimServer() { stop(); }

int SimServer::start() { return start(static_cast<int>(Settings::shared().integer("sim.port", 8700))); }

int SimServer::start(int port) {
    if (impl_->port > 0) return impl_->port;
    impl_->port = impl_->http.listen(port);
    if (impl_->port <= 0) {
        impl_->port = -1;
        return -1;
    }
    Impl* impl = impl_.get();
    auto alive = impl_->alive;
    auto schedule = [impl, alive] {
        if (!*alive) return;
        impl->timer = NSTimer::timerWithTimeInterval(kRefreshInterval, true, [impl, alive](NSTimer&) {
            if (*alive && impl->watched()) impl->refresh();
        });
        RunLoop::main().addTimer(impl->timer, NSRunLoopCommonModes);
    };
    if (RunLoop::main().isMainThread()) schedule();
    else RunLoop::main().post(schedule);
    return impl_->port;
}

void SimServer::stop() {
    if (impl_->port < 0) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        impl_->waiters.clear();
    }
    *impl_->alive = false;
    if (impl_->timer) impl_->timer->invalidate();
    impl_->http.stop();
    impl_->port = -1;
}

int SimServer::port() const { return impl_->port; }

std::string SimServer::address() const { return "http://127.0.0.1:" + std::to_string(impl_->port) + "/"; }

bool SimServer::refresh() { return impl_->refresh(); }

std::uint64_t SimServer::version() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->version;
}

std::string SimServer::pageHTML() {
    impl_->refresh();
    std::lock_guard lock(impl_->mutex);
    return impl_->pageWithDrawing();
}

std::string SimServer::screenJSON() {
    impl_->refresh();
    return impl_->screenAnswer(true);
}

}  // namespace pf
