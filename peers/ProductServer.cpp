/*
 * Runs a loopback HTTP server that records each request, decrypts its path and body where it can,
 * and answers from a table of routes. One catch-all handler does the work: it finds the route and
 * a scripted fault under a mutex, then applies the fault before or after the route's handler,
 * which runs with the mutex free. State changes made while a handler runs are counted, and a route
 * declared as a read that makes one is answered with an error. Routes come from code or from JSON
 * files; starting binds the port before the listening thread begins, and stopping releases stalled
 * requests before it joins that thread.
 */
#include "peers/ProductServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "peers/DemoSupport.h"
#include "peers/FaithfulHeadServer.h"
#include "peers/ServerCipher.h"
#include "peers/StateChanges.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace peers {

namespace {

// HTTP header names do not depend on case.
bool sameName(std::string_view a, std::string_view b) { return pf::lowercase(a) == pf::lowercase(b); }

// Fields that cpp-httplib adds to a request itself.
bool isPseudoHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// The pattern is split once, at registration, so that a request only has its own path to split.
// The pattern text is kept to recognize the same route registered again.
struct Route {
    std::string method, pattern;
    std::vector<std::string> segments;
    ProductServer::Handler handler;
    RouteEffect effect;
};

// Stays in force for each matching request until clearFaults.
struct FaultRule {
    std::string method, pattern;
    std::vector<std::string> segments;
    Fault fault;
};

// The segments of a path; `keepEmpty` keeps those between two slashes and
// after a final one (a path "a//b" or "a/" left a parameter empty).
std::vector<std::string> splitPath(std::string_view path, bool keepEmpty = false) {
    auto parts = pf::componentsSeparatedByString(path, "/");
    // Only the empty piece before the leading slash goes: "/a//b" gives "a", "", "b", and "/a/"
    // gives "a", "". Without keepEmpty they give "a", "b" and "a".
    if (keepEmpty && !parts.empty() && parts.front().empty()) parts.erase(parts.begin());
    else if (!keepEmpty) std::erase_if(parts, [](const std::string& s) { return s.empty(); });
    return parts;
}

// Matches a path against a pattern's segments; fills {name} parameters,
// with their percent-escapes decoded when `escaped` (a decrypted path is URL
// text that no HTTP layer has decoded yet).
bool matches(const std::vector<std::string>& pattern, std::string_view path, std::map<std::string, std::string>* params,
             bool escaped = false, bool keepEmpty = false) {
    auto segs = splitPath(path, keepEmpty);
    // Collected apart and handed over only on a match, so a pattern that fails halfway leaves the
    // caller's parameters alone.
    std::map<std::string, std::string> found;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::string& p = pattern[i];
        if (p == "*" && i + 1 == pattern.size()) {
            if (params) *params = std::move(found);
            return true;
        }
        if (i >= segs.size()) return false;
        // A bare "{}" has no name and is compared as plain text.
        if (p.size() > 2 && p.front() == '{' && p.back() == '}')
            found[p.substr(1, p.size() - 2)] = escaped ? pf::replacingPercentEscapes(segs[i]) : segs[i];
        else if (p != segs[i]) return false;
    }
    // Refuses a path with more segments than the pattern.
    if (segs.size() != pattern.size()) return false;
    if (params) *params = std::move(found);
    return true;
}

}  // namespace

bool RecordedRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
}

std::string RecordedRequest::header(std::string_view name) const {
    // The first field of that name wins when a request repeats it.
    for (const auto& [n, v] : headers)
        if (sameName(n, name)) return v;
    return {};
}

std::string RecordedRequest::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

Answer Answer::text(std::string body, int status) {
    Answer a;
    a.body = std::move(body);
    a.status = status;
    return a;
}

Answer Answer::json(const pf::Value& value, int status) { return text(pf::toJSONString(value), status); }

// Leaves bytes empty, by which handle tells it from errorPage: here the route's handler still runs
// and only the status is replaced, while an error page stands in for the whole answer.
Fault Fault::withStatus(int status) { return {.kind = Kind::Status, .status = status}; }
Fault Fault::errorPage(int status) {
    return {.kind = Kind::Status,
            .status = status,
            .contentType = "text/html",
            .bytes = "<html><body><h1>" + std::to_string(status) + " Internal Server Error</h1></body></html>"};
}
Fault Fault::withContentType(std::string type) { return {.kind = Kind::ContentType, .contentType = std::move(type)}; }
Fault Fault::stall(double seconds) { return {.kind = Kind::Stall, .seconds = seconds}; }
Fault Fault::closeConnection() { return {.kind = Kind::Close}; }
Fault Fault::answerLost() { return {.kind = Kind::AnswerLost}; }
Fault Fault::garbage(std::string bytes) { return {.kind = Kind::Garbage, .bytes = std::move(bytes)}; }

const std::vector<std::string>& ProductServer::mounts() {
    static const std::vector<std::string> m{"/vudadedUza/rest/",
                                            "/csm/",
                                            "/duveded/zorvApi/",
                                            "/zorvApi/",
                                            "/duveded/pay/",
                                            "/tenpay/",
                                            "/js/",
                                            "/peers/",
                                            "/vudadedUza/ehaoyaopay/"};
    return m;
}

struct ProductServer::Impl {
    FaithfulHeadServer server;
    std::thread thread;
    int port = -1;
    ServerCipher cipher;

    // Guards the routes, the faults, the requests, the reads that changed state and the stall
    // flag.
    mutable std::mutex mutex;
    // Signals two things, a new request and the release of stalls, so waiters of both kinds share
    // it and are woken with notify_all.
    mutable std::condition_variable cv;
    std::vector<Route> routes;
    std::vector<FaultRule> faults;
    std::vector<RecordedRequest> requests;
    std::vector<std::string> readsThatChanged;
    // Once set, later stalls end at once too, until start or a new stall fault clears it.
    bool stallsReleased = false;
    // Read by handle without the lock, so it must not change while the server runs.
    std::vector<std::string> mounts = ProductServer::mounts();

    RecordedRequest record(const httplib::Request& req) const;
    void handle(const httplib::Request& req, httplib::Response& res);
};

RecordedRequest ProductServer::Impl::record(const httplib::Request& req) const {
    RecordedRequest r;
    r.method = req.method;
    r.target = req.target;
    r.path = req.path;
    auto q = req.target.find('?');
    r.query = q == std::string::npos ? "" : req.target.substr(q + 1);
    // The request counts as plain until a decryption succeeds; the route lookup can then read
    // decryptedPath in either case.
    r.decryptedPath = r.path;
    r.decryptedQuery = r.query;
    // The path as sent, since httplib has already decoded the escapes in req.path.
    std::string rawPath = req.target.substr(0, q);
    for (std::string marker : {"vudadedUza/rest/", "zorvApi/"}) {
        auto at = rawPath.find(marker);
        if (at == std::string::npos) continue;
        // Only the text after the marker is encrypted, and it may hide a query of its own. If it
        // decrypts to "a/b?x=1" behind "/vudadedUza/rest/", the decrypted path is
        // "/vudadedUza/rest/a/b" and the decrypted query "x=1". Text that does not decrypt leaves
        // both as received.
        auto plain = cipher.decrypt(std::string_view(rawPath).substr(at + marker.size()));
        if (!plain) continue;
        auto pq = plain->find('?');
        r.pathWasEncrypted = true;
        r.decryptedPath = rawPath.substr(0, at + marker.size()) + plain->substr(0, pq);
        r.decryptedQuery = pq == std::string::npos ? "" : plain->substr(pq + 1);
        break;
    }
    // The recorded headers should be those the client sent, so the fields added on the server's
    // side are left out, as is Content-Length when the request came without one.
    bool noLength = FaithfulHeadServer::hadNoLength(req);
    for (const auto& [name, value] : req.headers)
        if (!isPseudoHeader(name) && name != FaithfulHeadServer::kNoLengthSent &&
            !(noLength && sameName(name, "Content-Length")))
            r.headers.emplace_back(name, value);
    r.body = req.body;
    if (req.is_multipart_form_data()) {
        // Multipart bodies are kept as parts and are not decrypted.
        for (const auto& [name, f] : req.files) r.parts.push_back({f.name, f.filename, f.content_type, f.content});
    } else if (!req.body.empty()) {
        r.decryptedBody = cipher.decrypt(req.body);
    }
    return r;
}

void ProductServer::Impl::handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r = record(req);
    Handler handler;
    RouteEffect effect = RouteEffect::Reads;
    std::optional<Fault> fault;
    {
        // The handler is copied out under the lock and called after it is released, so a slow
        // handler does not block other requests and may itself call methods that lock.
        std::lock_guard lock(mutex);
        // The loop does not stop at a match, so the route registered last wins, and its parameters
        // replace those of earlier matches.
        for (const auto& route : routes)
            if (route.method == r.method && matches(route.segments, r.decryptedPath, &r.params, r.pathWasEncrypted))
                handler = route.handler, effect = route.effect;
        // A path with an empty segment ("orderList//1/10", "orderList/"),
        // as a client sends it for an empty value, fills a parameter with ""
        // when no route takes it as it stands.
        if (!handler)
            for (const auto& route : routes)
                if (route.method == r.method &&
                    matches(route.segments, r.decryptedPath, &r.params, r.pathWasEncrypted, true))
                    handler = route.handler, effect = route.effect;
        // The last matching fault wins as well.
        for (const auto& rule : faults)
            if (rule.method == r.method && matches(rule.segments, r.decryptedPath, nullptr)) fault = rule.fault;
        // Recorded before the mount check and before a stall, so a test can see a request that
        // gets 404 and wait for one that is still held.
        requests.push_back(r);
    }
    cv.notify_all();

    bool mounted = std::any_of(mounts.begin(), mounts.end(),
                               [&](const std::string& m) { return pf::hasPrefix(r.decryptedPath, m); });
    if (!mounted) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }

    if (fault && fault->kind == Fault::Kind::Stall) {
        // Waiting frees the mutex, so other requests go on. When the time is up or the stall is
        // released, the request continues to its normal answer.
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::duration<double>(fault->seconds), [&] { return stallsReleased; });
    }
    // The head promises 1024 bytes, but the provider refuses to give any, so the connection ends
    // without a body.
    auto closeAfterTheHead = [&res] {
        res.set_content_provider(1024, "text/plain",
                                 [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    };
    // Ends before the handler runs, so the request has no effect on the state. The lost answer
    // further down comes after the handler: there the change is made and the client does not learn
    // of it.
    if (fault && fault->kind == Fault::Kind::Close) return closeAfterTheHead();
    if (fault && fault->kind == Fault::Kind::Garbage) {
        res.status = 200;
        res.set_content(fault->bytes, "text/plain");
        return;
    }
    if (fault && fault->kind == Fault::Kind::Status && !fault->bytes.empty()) {
        res.status = fault->status;
        res.set_content(fault->bytes, fault->contentType);
        return;
    }

    // Must stand before the handler is called, because the changes are counted during its
    // lifetime.
    StateChanges changes;
    Answer answer =
        handler ? handler(r) : Answer::json(pf::Value::dict({{"success", "false"}, {"msg", "no such service"}}), 404);
    // The answer is replaced by a 500, so a wrong declaration shows up in the client as well as in
    // readsThatChangedState. The change itself is not undone.
    if (changes.count() > 0 && effect == RouteEffect::Reads) {
        // A read that changed the state: the route's statement is wrong.
        const std::string request = r.method + " " + r.decryptedPath;
        sayReadChangedState(request);
        {
            std::lock_guard lock(mutex);
            readsThatChanged.push_back(request);
        }
        answer = Answer::json(pf::Value::dict({{"success", "false"}, {"msg", kReadChangedState}}), 500);
    }
    if (fault && fault->kind == Fault::Kind::AnswerLost) return closeAfterTheHead();
    if (fault && fault->kind == Fault::Kind::Status) answer.status = fault->status;
    if (fault && fault->kind == Fault::Kind::ContentType) answer.contentType = fault->contentType;

    // By rule an answer is encrypted unless the request carries duvededkey "1" or is multipart;
    // Always and Never on the answer override this.
    bool byRule = r.header("duvededkey") != "1" && !req.is_multipart_form_data();
    bool encrypt = answer.cipher == Answer::Cipher::Always || (answer.cipher == Answer::Cipher::ByRule && byRule);
    std::string type = answer.contentType.value_or(req.is_multipart_form_data() ? "application/json;charset=UTF-8"
                                                                                : "text/plain;charset=UTF-8");
    res.status = answer.status;
    res.set_content(encrypt ? cipher.encrypt(answer.body) : answer.body, type);
}

ProductServer::ProductServer() : impl_(std::make_unique<Impl>()) {
    // One request per connection (FaithfulHeadServer): the server
    // stops at once, and the client never reuses a connection that the
    // server is closing.
    auto h = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
    // All paths go to one handler because a route can only be chosen once the path has been
    // decrypted, which httplib's own routing could not do.
    impl_->server.Get(R"(/.*)", h);
    impl_->server.Post(R"(/.*)", h);
    impl_->server.Put(R"(/.*)", h);
    impl_->server.Delete(R"(/.*)", h);
}

ProductServer::ProductServer(std::vector<std::string> mounts) : ProductServer() { impl_->mounts = std::move(mounts); }

// The thread must be joined before it is destroyed, or the program would be terminated.
ProductServer::~ProductServer() { stop(); }

int ProductServer::start(int port) {
    // A second start while running changes nothing and answers the port in use.
    if (impl_->port > 0) return impl_->port;
    {
        std::lock_guard lock(impl_->mutex);
        // stop leaves the flag set, and without this a restarted server would not stall.
        impl_->stallsReleased = false;
    }
    if (port == 0) {
        // The system picks a free port.
        impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    } else {
        impl_->port = impl_->server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (impl_->port <= 0) {
        impl_->port = -1;
        return -1;
    }
    // The port is bound already, so it can be returned without waiting for the thread. The loop
    // that follows waits until the server is really running, so that a stop right after start
    // finds it in that state.
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->port;
}

void ProductServer::stop() {
    // Nothing to do when the server was not started or has been stopped, so it may be called
    // twice.
    if (!impl_->thread.joinable()) return;
    // Comes first because a stalled request would otherwise hold up the join until its time ran
    // out.
    releaseStalls();
    impl_->server.stop();
    impl_->thread.join();
    impl_->port = -1;
}

int ProductServer::port() const { return impl_->port; }

// Of use only while the server runs; before start and after stop the port in it is -1.
std::string ProductServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void ProductServer::route(const std::string& method, const std::string& pattern, RouteEffect effect, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    auto& routes = impl_->routes;
    // Registering the same method and pattern again replaces the route and moves it to the end,
    // where it wins over other patterns that match the same path. A request already being handled
    // keeps the handler it copied.
    std::erase_if(routes, [&](const Route& r) { return r.method == method && r.pattern == pattern; });
    routes.push_back({method, pattern, splitPath(pattern), std::move(handler), effect});
}

void ProductServer::route(const std::string& method, const std::string& pattern, RouteEffect effect, Answer answer) {
    route(method, pattern, effect, [answer](const RecordedRequest&) { return answer; });
}

void ProductServer::fail(const std::string& method, const std::string& pattern, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    // A release made earlier would otherwise end the new stall at once.
    if (fault.kind == Fault::Kind::Stall) impl_->stallsReleased = false;
    impl_->faults.push_back({method, pattern, splitPath(pattern), std::move(fault)});
}

void ProductServer::clearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
}

void ProductServer::releaseStalls() {
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the mutex so that a request about to wait cannot miss it between its test and
        // its sleep.
        impl_->stallsReleased = true;
    }
    impl_->cv.notify_all();
}

std::vector<std::string> ProductServer::routeList() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> out;
    for (const auto& r : impl_->routes) out.push_back(r.method + " " + r.pattern);
    return out;
}

std::vector<DeclaredRoute> ProductServer::declaredRoutes() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<DeclaredRoute> out;
    for (const auto& r : impl_->routes) out.push_back({r.method, r.pattern, r.effect});
    return out;
}

std::vector<std::string> ProductServer::readsThatChangedState() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->readsThatChanged;
}

std::vector<RecordedRequest> ProductServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    // A copy, so the caller can read it while more requests arrive.
    return impl_->requests;
}

bool ProductServer::waitForRequests(std::size_t n, double seconds) const {
    std::unique_lock lock(impl_->mutex);
    // Counts the requests kept since the last clearRequests, so it returns at once when there are
    // enough already, and false when the time runs out first.
    return impl_->cv.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return impl_->requests.size() >= n; });
}

void ProductServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}

// Routes are registered one by one as they are read, so an invalid entry ends the load with those
// before it in place.
bool ProductServer::loadRoutes(const std::string& jsonFile, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = jsonFile + ": " + why;
        return false;
    };
    auto text = pf::readFile(jsonFile);
    if (!text) return fail("cannot be read");
    std::string why;
    pf::Value doc = pf::parseJSON(*text, &why);
    followToday(doc);
    // Also catches text that did not parse, in which case the parser's reason is given.
    if (!doc["routes"].isArray()) return fail(why.empty() ? "no \"routes\" array" : why);
    for (const auto& r : doc["routes"].arrayValue()) {
        std::string method = r["method"].str(), path = r["path"].str();
        static const std::map<std::string, RouteEffect> kEffects{
            {"reads", RouteEffect::Reads},
            {"changes", RouteEffect::Changes},
            {"changesFromOutside", RouteEffect::ChangesFromOutside}};
        // The effect has to be one of the three names; there is no default, so each route states
        // whether it may change state.
        auto effect = kEffects.find(r["effect"].stringValue());
        if (method.empty() || path.empty() || r["answer"].isNil() || effect == kEffects.end())
            return fail("a route needs method, path, effect and answer");
        // A text answer is sent as it stands, anything else as JSON text.
        Answer a = r["answer"].isString() ? Answer::text(r["answer"].str()) : Answer::json(r["answer"]);
        if (r["status"].isNumber()) a.status = r["status"].intValue();
        if (r["contentType"].isString()) a.contentType = r["contentType"].str();
        // Without either word the answer keeps its default cipher setting.
        if (r["cipher"] == "always") a.cipher = Answer::Cipher::Always;
        if (r["cipher"] == "never") a.cipher = Answer::Cipher::Never;
        route(method, path, effect->second, a);
    }
    return true;
}

bool ProductServer::loadRoutesFromDirectory(const std::string& folder, std::string* error) {
    auto names = pf::contentsOfDirectory(folder);
    // Sorted so that the order of loading, which decides between overlapping routes, is the same
    // on each machine. The first file that fails ends the load.
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        if (pf::hasSuffix(name, ".json") && !loadRoutes(pf::joinPath(folder, name), error)) return false;
    return true;
}

std::string demoDataDirectory() {
    std::string dir = pf::Settings::shared().string("peers.dataDir");
    // The setting goes before the folder fixed when the program was built.
    return dir.empty() ? std::string(QV_PEERS_DATA_DIR) : dir;
}

}  // namespace peers
