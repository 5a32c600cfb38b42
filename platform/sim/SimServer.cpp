#include "platform/sim/SimServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/sim/SimInput.h"
#include "platform/sim/SimPage.h"
#include "platform/sim/SimRenderer.h"
#include "platform/ui/UIImage.h"

namespace pf {

namespace {
using SteadyClock = std::chrono::steady_clock;

constexpr double kRefreshInterval = 0.1;  // while a page watches
constexpr auto kWatching = std::chrono::seconds(30);
constexpr auto kLongPoll = std::chrono::seconds(20);
constexpr std::size_t kMaxEventBytes = 64 * 1024;
constexpr std::size_t kMaxCachedPictures = 256;

std::string hexToken() {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : randomBytes(8)) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

void secure(httplib::Response& res) {
    res.set_header("Content-Security-Policy", SimPage::contentSecurityPolicy());
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Cross-Origin-Resource-Policy", "same-origin");
    res.set_header("X-Frame-Options", "DENY");
}
}  // namespace

struct SimServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = -1;
    std::string token = hexToken();
    SimRenderer renderer{token};
    std::shared_ptr<NSTimer> timer;

    // The drawing, shared with the server's threads.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t version = 0;
    std::string screenJSON = "null", screenHTML;
    std::set<std::string> pictures;           // identifiers shown so far
    std::map<std::string, std::string> pngs;  // encoded pictures by identifier
    bool stopping = false;
    std::atomic<SteadyClock::rep> lastWatch{0};
    // Cleared at stop; the refresh timer's block outlives nothing it needs.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

    void watch() { lastWatch = SteadyClock::now().time_since_epoch().count(); }
    bool watched() const {
        return SteadyClock::now() - SteadyClock::time_point(SteadyClock::duration(lastWatch.load())) < kWatching;
    }

    bool refresh() {
        SimElement screen = renderer.render();
        std::string json = toJSONString(screen.toValue());
        std::lock_guard lock(mutex);
        pictures.insert(renderer.shownImages().begin(), renderer.shownImages().end());
        if (json == screenJSON) return false;
        screenJSON = std::move(json);
        screenHTML = screen.html();
        ++version;
        changed.notify_all();
        return true;
    }

    // Runs on the main loop and waits for it; false when the server stops.
    bool onMain(const std::function<void()>& work) {
        {
            std::lock_guard lock(mutex);
            if (stopping) return false;
        }
        RunLoop::main().postSync(work);
        return true;
    }

    std::string screenAnswer(bool ok) const {
        std::lock_guard lock(mutex);
        return std::string("{\"ok\":") + (ok ? "true" : "false") + ",\"run\":\"" + token +
               "\",\"version\":" + std::to_string(version) + ",\"screen\":" + screenJSON + "}";
    }

    bool fromOwnHost(const httplib::Request& req) const {
        std::string host = req.get_header_value("Host");
        std::string p = ":" + std::to_string(port);
        return host == "127.0.0.1" + p || host == "localhost" + p;
    }

    bool fromOwnPage(const httplib::Request& req) const {
        if (!hasPrefix(req.get_header_value("Content-Type"), "application/json")) return false;
        if (!req.has_header("Origin")) return true;
        std::string origin = req.get_header_value("Origin");
        std::string p = ":" + std::to_string(port);
        return origin == "http://127.0.0.1" + p || origin == "http://localhost" + p;
    }

    void routes();
    void page(httplib::Response& res);
    void screen(const httplib::Request& req, httplib::Response& res);
    void event(const httplib::Request& req, httplib::Response& res);
    void picture(const httplib::Request& req, httplib::Response& res);
};

void SimServer::Impl::routes() {
    server.set_payload_max_length(kMaxEventBytes);
    server.set_keep_alive_timeout(2);
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        secure(res);
        if (fromOwnHost(req)) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 421;
        res.set_content("wrong host", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.Get("/", [this](const httplib::Request&, httplib::Response& res) { page(res); });
    server.Get("/sim.js", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-cache");
        res.set_content(std::string(SimPage::script()), "text/javascript; charset=utf-8");
    });
    server.Get("/sim.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-cache");
        res.set_content(std::string(SimPage::style()), "text/css; charset=utf-8");
    });
    server.Get("/screen", [this](const httplib::Request& req, httplib::Response& res) { screen(req, res); });
    server.Post("/event", [this](const httplib::Request& req, httplib::Response& res) { event(req, res); });
    server.Get(R"(/img/([0-9a-f]+)/(img[0-9]+)\.png)",
               [this](const httplib::Request& req, httplib::Response& res) { picture(req, res); });
}

void SimServer::Impl::page(httplib::Response& res) {
    watch();
    if (!onMain([this] { refresh(); })) {
        res.status = 503;
        return;
    }
    std::string html, title = Settings::shared().string("app.displayName", "Qelvora");
    {
        std::lock_guard lock(mutex);
        html = SimPage::html(title, token, version, screenHTML);
    }
    res.set_header("Cache-Control", "no-store");
    res.set_content(html, "text/html; charset=utf-8");
}

void SimServer::Impl::screen(const httplib::Request& req, httplib::Response& res) {
    watch();
    std::uint64_t since = 0;
    if (req.has_param("since")) since = std::strtoull(req.get_param_value("since").c_str(), nullptr, 10);
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, kLongPoll, [&] { return stopping || version != since; });
    }
    res.set_header("Cache-Control", "no-store");
    res.set_content(screenAnswer(true), "application/json; charset=utf-8");
}

void SimServer::Impl::event(const httplib::Request& req, httplib::Response& res) {
    watch();
    res.set_header("Cache-Control", "no-store");
    if (!fromOwnPage(req)) {
        res.status = 403;
        res.set_content("{\"ok\":false}", "application/json");
        return;
    }
    Value event = parseJSON(req.body);
    if (!event.isDict()) {
        res.status = 400;
        res.set_content("{\"ok\":false}", "application/json");
        return;
    }
    bool ok = false;
    if (!onMain([&] {
            ok = SimInput::apply(event);
            refresh();
        })) {
        res.status = 503;
        return;
    }
    res.set_content(screenAnswer(ok), "application/json; charset=utf-8");
}

void SimServer::Impl::picture(const httplib::Request& req, httplib::Response& res) {
    std::string id = req.matches[2];
    std::string png;
    {
        std::lock_guard lock(mutex);
        if (req.matches[1] != token || !pictures.count(id)) {
            res.status = 404;
            return;
        }
        if (auto it = pngs.find(id); it != pngs.end()) png = it->second;
    }
    if (png.empty()) {
        auto image = UIImage::imageWithIdentifier(id);
        Bytes data = UIImagePNGRepresentation(image);
        if (data.empty()) {
            res.status = 404;
            return;
        }
        png.assign(data.begin(), data.end());
        std::lock_guard lock(mutex);
        if (pngs.size() >= kMaxCachedPictures) pngs.clear();
        pngs[id] = png;
    }
    // The address carries the run's token, so the picture never changes.
    res.set_header("Cache-Control", "max-age=31536000, immutable");
    res.set_content(png, "image/png");
}

SimServer::SimServer() : impl_(std::make_unique<Impl>()) { impl_->routes(); }

SimServer::~SimServer() { stop(); }

int SimServer::start() { return start(static_cast<int>(Settings::shared().integer("sim.port", 8700))); }

int SimServer::start(int port) {
    if (impl_->port > 0) return impl_->port;
    impl_->port = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                            : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (impl_->port <= 0) {
        impl_->port = -1;
        return -1;
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Impl* impl = impl_.get();
    auto alive = impl_->alive;
    auto schedule = [impl, alive] {
        if (!*alive) return;
        impl->timer = NSTimer::scheduledTimerWithTimeInterval(kRefreshInterval, true, [impl, alive](NSTimer&) {
            if (*alive && impl->watched()) impl->refresh();
        });
    };
    if (RunLoop::main().isMainThread()) schedule();
    else RunLoop::main().post(schedule);
    return impl_->port;
}

void SimServer::stop() {
    if (!impl_->thread.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        impl_->changed.notify_all();
    }
    *impl_->alive = false;
    if (impl_->timer) impl_->timer->invalidate();
    // Requests in flight may wait for the main loop: keep it turning until
    // the server's threads are done.
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        impl_->server.stop();
        impl_->thread.join();
        done = true;
    });
    if (RunLoop::main().isMainThread()) RunLoop::main().runUntil([&] { return done.load(); }, 30);
    stopper.join();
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
    return SimPage::html(Settings::shared().string("app.displayName", "Qelvora"), impl_->token, impl_->version,
                         impl_->screenHTML);
}

std::string SimServer::screenJSON() {
    impl_->refresh();
    return impl_->screenAnswer(true);
}

}  // namespace pf
