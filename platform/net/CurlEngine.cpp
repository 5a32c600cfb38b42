#include "platform/net/CurlEngine.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/CleartextPolicy.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/NSURL.h"
#include "platform/net/NSURLError.h"
#include "platform/net/RequestGate.h"

namespace pf {

namespace {

// Longest sleep of the network thread while transfers run: the granularity
// of time-outs on a virtual clock.
constexpr int kPollMillis = 4;

// How long the network thread, having handed answers on with nothing left
// to run, waits awake for the next request before it sleeps (see loop()).
constexpr std::chrono::microseconds kLinger{200};

// The most an answer's body may hold. Every answer of every request comes
// through here (JSON, hospital documents, pages, pictures, voice files):
// the largest of them, a picture, is a few megabytes, so the bound is far
// above any real answer, and what comes beyond it (a server gone wrong, a
// page of garbage) ends the transfer with NSURLErrorDataLengthExceedsMaximum
// rather than filling memory and handing a receiver tens of megabytes to
// parse. An answer that announces a greater length is refused at its head.
constexpr std::int64_t kMaxAnswerBytes = 16 * 1024 * 1024;

// How long, in the library's whole seconds, a kept-alive connection may have
// stood idle for a request that changes something to go on it. An idle
// connection can die without a word (a proxy or a mobile network forgets
// it and resets it when it is used again), and such a request is never sent
// again on its own (see onSend): it would fail though the server never saw
// it. The library counts idle time in whole seconds and leaves out those
// above the bound, so 0 leaves out every connection idle a second or more:
// a change after a pause goes on a new connection (one more handshake, for
// a tap), while one that follows another exchange within the second (the
// steps of one change) still shares its connection. Reads keep reusing any
// connection: the library sends a read again on a new one when the old one
// was dead.
constexpr long kChangeMaxIdle = 0;

// Easy handles kept for the next transfers once theirs have ended: making
// and freeing one is about a tenth of this thread's work for a small
// exchange. A few cover the transfers an application runs at once.
constexpr std::size_t kSpareHandles = 4;

// How an exchange still moving is told from one that has stalled: over any
// window of net.stallWindow seconds (60) it moves, up or down, at least
// net.stallSpeed bytes a second on average (100). The request's own time-out
// counts only silence, so an answer that drips a byte at a time would hold
// its caller for as long as it drips; a picture or a voice file on the
// slowest line moves kilobytes a second, and runs on for as long as it
// takes. Such a stall ends the exchange as a time-out.
struct StallRule {
    TimeInterval window = 60;
    double bytesPerSecond = 100;

    static StallRule fromSettings() {
        const Settings& settings = Settings::shared();
        const std::int64_t window = settings.integer("net.stallWindow", 60);
        const std::int64_t speed = settings.integer("net.stallSpeed", 100);
        return {static_cast<TimeInterval>(window > 0 ? window : 60), static_cast<double>(speed > 0 ? speed : 100)};
    }
};

// Marks of how far a transfer had moved, a few to a window: what it moved
// over the last window is counted from the latest mark a window old, which
// the window's step can only lengthen.
class Progress {
public:
    void start(TimeInterval now) { marks_ = {{now, moved_}}; }
    void add(std::int64_t bytes) { moved_ += bytes; }
    // Whether the transfer moved too little over the last window, once it
    // has run that long.
    bool stalled(TimeInterval now, const StallRule& rule) {
        if (now - marks_.back().first >= rule.window / kMarksPerWindow) marks_.push_back({now, moved_});
        while (marks_.size() > 1 && marks_[1].first <= now - rule.window) marks_.pop_front();
        if (marks_.front().first > now - rule.window) return false;
        return static_cast<double>(moved_ - marks_.front().second) < rule.bytesPerSecond * rule.window;
    }

private:
    static constexpr int kMarksPerWindow = 32;
    std::int64_t moved_ = 0;
    std::deque<std::pair<TimeInterval, std::int64_t>> marks_{{0, 0}};
};

struct Transfer {
    CurlEngine::TransferId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url, body;
    TransferHandlers handlers;
    TimeInterval timeout = 60;
    TimeInterval lastActivity = 0;  // on the steady clock, as every time here
    StallRule stall;
    Progress progress;  // bytes up and down, heads included
    int status = 0;
    HeaderLines lines;
    bool responseSent = false;
    bool calledSinceFlush = false;
    bool refusedDowngrade = false;  // a redirect from https to http, or to a refused http host, came
    std::int64_t received = 0;      // body bytes of the final answer
    bool head = false;              // a HEAD request: a length announced, no body
    bool tooLarge = false;          // the answer was longer than kMaxAnswerBytes
    // A request that may change something on the server goes out at most
    // once per answer (see onSend).
    bool sent = false;           // the request has gone out
    bool answered = false;       // a head came since it went
    bool resendRefused = false;  // the library was about to send it again on its own
    std::vector<std::string> cleartextHosts;
    bool offTheRoad = false;  // to an address of the one road, without its pass (RequestGate.h)
    std::string caFile;
    // What the network thread makes the easy handle of; dropped once it has.
    std::optional<NSURLRequest> request;
    curl_off_t lastSent = -1;
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curlLibrary().easy_cleanup(easy);
        if (headers) curlLibrary().slist_free_all(headers);
    }

    void sendResponse() {
        if (responseSent) return;
        responseSent = true;
        calledSinceFlush = true;
        char* effective = nullptr;
        curlLibrary().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        if (handlers.response) handlers.response(NSHTTPURLResponse(effective ? effective : url, status, lines));
    }
};

std::string stripLineBreaks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// The scheme of an absolute URL, in lower case; "" for a relative one.
std::string schemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (char c : url.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    return lowercase(url.substr(0, colon));
}

// A redirect the transfer never follows: from an https URL to an http one
// (the answer would come in the clear), or to an http address that may not be
// asked in the clear. A relative Location resolves against the current URL.
bool isDowngrade(const Transfer& t, std::string_view location) {
    char* current = nullptr;
    curlLibrary().easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current);
    std::string from = current ? current : t.url;
    std::unique_ptr<CURLU, CurlURLFree> u(curlLibrary().url());
    std::string to(location);
    if (!u || curlLibrary().url_set(u.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK ||
        curlLibrary().url_set(u.get(), CURLUPART_URL, to.c_str(), 0) != CURLUE_OK)
        return false;  // curl refuses to follow it on its own
    char* next = nullptr;
    if (curlLibrary().url_get(u.get(), CURLUPART_URL, &next, 0) != CURLUE_OK) return false;
    std::string target = next;
    curlLibrary().free(next);
    if (schemeOf(target) != "http") return false;
    return schemeOf(from) == "https" || !cleartextAllowed(target, t.cleartextHosts);
}

size_t onHeader(char* buf, size_t size, size_t n, void* ud) {
    auto* t = static_cast<Transfer*>(ud);
    std::string_view line(buf, size * n);
    t->lastActivity = clockNow();
    t->progress.add(static_cast<std::int64_t>(size * n));
    if (line.starts_with("HTTP/")) {
        // A new head: an interim answer or a redirect came before.
        t->answered = true;
        t->lines.clear();
        t->received = 0;
        auto sp = line.find(' ');
        t->status = sp == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(sp + 1, 3)).c_str());
        return size * n;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return size * n;
    t->lines.emplace_back(trimWhitespaceAndNewlines(line.substr(0, colon)),
                          trimWhitespaceAndNewlines(line.substr(colon + 1)));
    if (t->status >= 300 && t->status < 400 && headerNameEquals(t->lines.back().first, "Location") &&
        isDowngrade(*t, t->lines.back().second)) {
        t->refusedDowngrade = true;
        return 0;  // ends the transfer
    }
    if (!t->head && (t->status < 300 || t->status >= 400) &&
        headerNameEquals(t->lines.back().first, "Content-Length") &&
        std::strtoll(t->lines.back().second.c_str(), nullptr, 10) > kMaxAnswerBytes) {
        t->tooLarge = true;
        return 0;
    }
    return size * n;
}

size_t onBody(char* buf, size_t size, size_t n, void* ud) {
    auto* t = static_cast<Transfer*>(ud);
    t->lastActivity = clockNow();
    t->progress.add(static_cast<std::int64_t>(size * n));
    t->received += static_cast<std::int64_t>(size * n);
    if (t->received > kMaxAnswerBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    t->sendResponse();
    t->calledSinceFlush = true;
    if (t->handlers.data) t->handlers.data(std::string(buf, size * n));
    return size * n;
}

// Called by the library each time it is about to send the request: the
// first time, after a redirect, and when it resends on its own a request whose
// reused connection died before any answer (the server may have closed an
// idle connection, or may have acted on the request and then dropped it).
// A request that changes something on the server is never sent again without
// an answer asking for it (HTTP: no automatic retry of a non-idempotent
// request): the transfer ends as a lost connection, and its caller learns
// what became of it from the server, as after any lost answer.
int onSend(void* ud, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(ud);
    if (t->sent && !t->answered) {
        t->resendRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    t->sent = true;
    t->answered = false;
    return CURL_PREREQFUNC_OK;
}

int onProgress(void* ud, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(ud);
    if (ulnow != t->lastSent && ultotal > 0) {
        if (t->lastSent >= 0) t->lastActivity = clockNow();
        if (ulnow > t->lastSent) t->progress.add(ulnow - std::max<curl_off_t>(t->lastSent, 0));
        t->lastSent = ulnow;
        t->calledSinceFlush = true;
        if (t->handlers.uploadProgress) t->handlers.uploadProgress(ulnow, ultotal);
    }
    return 0;
}

int urlErrorCode(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return NSURLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return NSURLErrorCannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT:
            return NSURLErrorTimedOut;
        case CURLE_URL_MALFORMAT:
            return NSURLErrorBadURL;
        case CURLE_PEER_FAILED_VERIFICATION:
            return NSURLErrorServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_INITFAILED:
            return NSURLErrorSecureConnectionFailed;
        case CURLE_TOO_MANY_REDIRECTS:
            return NSURLErrorHTTPTooManyRedirects;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return NSURLErrorNetworkConnectionLost;
        // Not HTTP at all (the scheme was checked before, so this is an
        // answer curl could not read as HTTP).
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return NSURLErrorBadServerResponse;
        default:
            return NSURLErrorUnknown;
    }
}

}  // namespace

struct CurlEngine::Impl {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<TransferId> cancels;
    std::atomic<TransferId> nextId{1};
    std::atomic<std::size_t> active{0};
    // Set by the network thread once the library is open and set up; until
    // then nothing needs waking, as the thread takes its commands first.
    std::atomic<CURLM*> multi{nullptr};
    // False only while the network thread sleeps or is about to: a command
    // needs to wake it then and only then. Cleared under the mutex, after the
    // thread has seen no command waiting.
    std::atomic<bool> awake{true};
    // A command waits in incoming or cancels (set and cleared under the
    // mutex; read without it while the thread lingers).
    std::atomic<bool> commandsWaiting{false};
    std::map<TransferId, std::unique_ptr<Transfer>> running;  // network thread only
    // Handles of ended transfers, reset to the library's defaults (network
    // thread only).
    std::vector<CURL*> spareHandles;

    CURL* takeHandle();
    void recycle(CURL* easy);
    void loop();
    bool linger();
    bool mayWait();
    void wake();
    void takeCommands();
    std::optional<NSError> prepare(Transfer& t);
    void finish(Transfer& t, std::optional<NSError> error);
    bool detach(TransferId id);
    void remove(TransferId id);
};

namespace {

// The network thread's set-up, awaited when the process ends: ending while
// it runs would tear the library (TLS included) down under it.
struct SetUp {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;

    static SetUp& shared() {
        static SetUp s;
        return s;
    }
    static void awaitDone() {
        SetUp& s = shared();
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&] { return s.done; });
    }
};

}  // namespace

CurlEngine::CurlEngine() : impl_(new Impl) {
    // The library is opened and set up on the network thread: a caller of
    // start() never waits for it.
    SetUp::shared();
    std::atexit(SetUp::awaitDone);
    std::thread([impl = impl_] {
        curlLibrary().global_init(CURL_GLOBAL_DEFAULT);
        impl->multi.store(curlLibrary().multi_init());
        {
            std::lock_guard lock(SetUp::shared().mutex);
            SetUp::shared().done = true;
        }
        SetUp::shared().changed.notify_all();
        impl->loop();
    }).detach();
}

CurlEngine& CurlEngine::shared() {
    static CurlEngine* engine = new CurlEngine();
    return *engine;
}

void CurlEngine::prepareInBackground() {
    DispatchQueue::global()->async(prepareAes128Cbc);
    RunLoop::main().post([] { shared(); });
}

std::size_t CurlEngine::activeCount() const { return impl_->active.load(); }

CurlEngine::TransferId CurlEngine::start(const NSURLRequest& request, TransferHandlers handlers) {
    // What reads the settings happens here; all that needs the library
    // happens on the network thread (prepare).
    auto t = std::make_unique<Transfer>();
    t->id = impl_->nextId++;
    t->url = request.URL();
    t->body = request.HTTPBody();
    t->handlers = std::move(handlers);
    t->timeout = request.timeoutInterval() > 0 ? request.timeoutInterval() : NSURLRequest::defaultTimeoutInterval;
    t->lastActivity = clockNow();
    t->stall = StallRule::fromSettings();
    t->cleartextHosts = cleartextHosts();
    t->offTheRoad = !requestGatePasses(request);
    // A relative CA file names one among the resources (the loopback test CA).
    t->caFile = Settings::shared().string("net.caFile");
    if (!t->caFile.empty() && t->caFile.front() != '/') t->caFile = resourcePath(t->caFile);
    t->request = request;

    TransferId id = t->id;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(t));
        impl_->commandsWaiting = true;
    }
    ++impl_->active;
    impl_->wake();
    return id;
}

// Waking a sleeping thread costs its waker a system call and the thread a
// reschedule (tens of microseconds on a virtual machine); an awake thread
// takes the command on its next turn.
void CurlEngine::Impl::wake() {
    if (awake.load()) return;
    if (CURLM* m = multi.load()) curlLibrary().multi_wakeup(m);
}

std::optional<NSError> CurlEngine::Impl::prepare(Transfer& t) {
    NSURLRequest request = std::move(*t.request);
    t.request.reset();
    auto url = NSURL::URLWithString(t.url);
    if (!url || (url->scheme() != "http" && url->scheme() != "https"))
        return makeURLError(url ? NSURLErrorUnsupportedURL : NSURLErrorBadURL, t.url);
    if (!cleartextAllowed(t.url, t.cleartextHosts))
        return makeURLError(NSURLErrorAppTransportSecurityRequiresSecureConnection, t.url);
    if (t.offTheRoad) {
        // The host alone: a path may carry what the log must not.
        logLine("network: a request to " + url->host() + " refused, sent past the request layer");
        return makeURLError(NSURLErrorUnsupportedURL, t.url);
    }

    const CurlLibrary& curl = curlLibrary();
    CURL* e = t.easy = takeHandle();
    curl.easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, 16L);
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl.easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.caFile.empty()) curl.easy_setopt(e, CURLOPT_CAINFO, t.caFile.c_str());

    const std::string& method = request.HTTPMethod();
    if (method == "GET") {
        curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        t.head = true;
        curl.easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST") curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl.easy_setopt(e, CURLOPT_POST, 1L);
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
        // No body, no Content-Length (curl would send "0"), unless the
        // request names one itself.
        if (t.body.empty() && !request.hasHTTPHeaderField("Content-Length"))
            t.headers = curl.slist_append(t.headers, "Content-Length:");
    }
    // A request that may change something on the server (any method but
    // GET, HEAD and OPTIONS, or one marked so) goes out once (see onSend),
    // and not on a connection that may have died unseen (kChangeMaxIdle).
    if (request.changesServer()) {
        curl.easy_setopt(e, CURLOPT_PREREQFUNCTION, onSend);
        curl.easy_setopt(e, CURLOPT_PREREQDATA, &t);
        curl.easy_setopt(e, CURLOPT_MAXAGE_CONN, kChangeMaxIdle);
    }

    bool expect = false;
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        std::string n = stripLineBreaks(name), v = stripLineBreaks(value.stringValue());
        if (n.empty() || n.find(':') != std::string::npos) continue;
        expect = expect || headerNameEquals(n, "Expect");
        // "Name;" is curl's way to send a field with an empty value.
        t.headers = curl.slist_append(t.headers, (v.empty() ? n + ";" : n + ": " + v).c_str());
    }
    // The body goes at once; no waiting for "100 Continue".
    if (!expect) t.headers = curl.slist_append(t.headers, "Expect:");
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return std::nullopt;
}

void CurlEngine::cancel(TransferId id) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->cancels.push_back(id);
        impl_->commandsWaiting = true;
    }
    impl_->wake();
}

void CurlEngine::Impl::takeCommands() {
    std::vector<std::unique_ptr<Transfer>> added;
    std::vector<TransferId> cancelled;
    {
        std::lock_guard lock(mutex);
        added.swap(incoming);
        cancelled.swap(cancels);
        commandsWaiting = false;
    }
    for (auto& t : added) {
        t->lastActivity = clockNow();
        t->progress.start(t->lastActivity);
        Transfer* one = t.get();
        TransferId id = t->id;
        // A URL that cannot be sent, or may not be in the clear, fails
        // before anything is sent.
        std::optional<NSError> refused = prepare(*t);
        if (!refused) curlLibrary().multi_add_handle(multi, t->easy);
        running.emplace(id, std::move(t));
        if (refused) finish(*one, std::move(refused));
    }
    for (TransferId id : cancelled) remove(id);
}

CURL* CurlEngine::Impl::takeHandle() {
    if (spareHandles.empty()) return curlLibrary().easy_init();
    CURL* easy = spareHandles.back();
    spareHandles.pop_back();
    return easy;
}

// A reset handle keeps only what the library keeps across transfers anyway
// (its connection and TLS session caches, which match a connection's
// settings before reusing it): no option of the last request reaches the
// next.
void CurlEngine::Impl::recycle(CURL* easy) {
    if (spareHandles.size() >= kSpareHandles) {
        curlLibrary().easy_cleanup(easy);
        return;
    }
    curlLibrary().easy_reset(easy);
    spareHandles.push_back(easy);
}

bool CurlEngine::Impl::detach(TransferId id) {
    auto it = running.find(id);
    if (it == running.end()) return false;
    if (CURL* easy = std::exchange(it->second->easy, nullptr)) {
        curlLibrary().multi_remove_handle(multi, easy);
        recycle(easy);
    }
    running.erase(it);
    return true;
}

void CurlEngine::Impl::remove(TransferId id) {
    if (detach(id)) --active;
}

void CurlEngine::Impl::finish(Transfer& t, std::optional<NSError> error) {
    TransferHandlers h = std::move(t.handlers);
    TransferId id = t.id;
    const bool counted = detach(id);  // destroys t
    if (h.complete) h.complete(std::move(error));
    if (h.flush) h.flush();
    // Counted as running until its completion has been handed on: whoever
    // sees no transfer running finds every answer already queued.
    if (counted) --active;
}

// Waits awake, without a system call, until a command comes or kLinger
// passes; true when one came.
bool CurlEngine::Impl::linger() {
    const auto until = std::chrono::steady_clock::now() + kLinger;
    while (!commandsWaiting.load()) {
        if (std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }
    return true;
}

// True when the thread may sleep: no command waits. From then on, until it
// wakes, every command wakes it.
bool CurlEngine::Impl::mayWait() {
    std::lock_guard lock(mutex);
    awake = !incoming.empty() || !cancels.empty();
    return !awake;
}

void CurlEngine::Impl::loop() {
    while (true) {
        takeCommands();
        int stillRunning = 0;
        curlLibrary().multi_perform(multi, &stillRunning);

        bool handedOn = false;
        int left = 0;
        while (CURLMsg* msg = curlLibrary().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curlLibrary().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            handedOn = true;
            CURLcode result = msg->data.result;
            if (result == CURLE_OK) {
                t->sendResponse();
                finish(*t, std::nullopt);
            } else if (t->refusedDowngrade) {
                finish(*t, makeURLError(NSURLErrorAppTransportSecurityRequiresSecureConnection, t->url));
            } else if (t->resendRefused) {
                logLine("network: a request that changes the server was not sent again after its connection died");
                finish(*t, makeURLError(NSURLErrorNetworkConnectionLost, t->url));
            } else if (t->tooLarge) {
                logLine("network: an answer longer than " + std::to_string(kMaxAnswerBytes) + " bytes was refused");
                finish(*t, makeURLError(NSURLErrorDataLengthExceedsMaximum, t->url));
            } else {
                // The error says only that the secure connection failed;
                // the transport's own reason (a handshake cut short, a
                // certificate file) goes to the log, without the address.
                if (urlErrorCode(result) == NSURLErrorSecureConnectionFailed && t->errbuf[0])
                    logLine(std::string("network: a secure connection failed: ") + t->errbuf);
                finish(*t, makeURLError(urlErrorCode(result), t->url));
            }
        }

        // Time-outs on the steady clock: a transfer silent for its
        // request's time-out, or one that has stalled (StallRule), however
        // long one that moves takes.
        TimeInterval now = clockNow();
        std::vector<Transfer*> late;
        for (auto& [id, t] : running) {
            if (now - t->lastActivity >= t->timeout) {
                late.push_back(t.get());
            } else if (t->progress.stalled(now, t->stall)) {
                logLine("network: an exchange that had all but stopped moving was ended");
                late.push_back(t.get());
            }
        }
        for (Transfer* t : late) finish(*t, makeURLError(NSURLErrorTimedOut, t->url));

        for (auto& [id, t] : running)
            if (std::exchange(t->calledSinceFlush, false) && t->handlers.flush) t->handlers.flush();

        // The receivers of answers just handed on often send the next
        // request as soon as they have them (a screen asks for the next
        // page or for details). Waiting for it briefly awake spares that
        // request the wake-up of this thread, which on a virtual machine
        // costs more than the wait (and a caller's system call); with no
        // request by then, the thread sleeps as before.
        if (handedOn && running.empty() && linger()) continue;
        if (!mayWait()) continue;
        curlLibrary().multi_poll(multi, nullptr, 0, running.empty() ? 1000 : kPollMillis, nullptr);
        awake = true;
    }
}

NSError makeURLError(int code, const std::string& failingURL) {
    const char* text = "unknown error";
    switch (code) {
        case NSURLErrorCancelled:
            text = "cancelled";
            break;
        case NSURLErrorBadURL:
            text = "bad URL";
            break;
        case NSURLErrorTimedOut:
            text = "The request timed out.";
            break;
        case NSURLErrorUnsupportedURL:
            text = "unsupported URL";
            break;
        case NSURLErrorCannotFindHost:
            text = "A server with the specified hostname could not be found.";
            break;
        case NSURLErrorCannotConnectToHost:
            text = "Could not connect to the server.";
            break;
        case NSURLErrorNetworkConnectionLost:
            text = "The network connection was lost.";
            break;
        case NSURLErrorHTTPTooManyRedirects:
            text = "too many HTTP redirects";
            break;
        case NSURLErrorNotConnectedToInternet:
            text = "The Internet connection appears to be offline.";
            break;
        case NSURLErrorBadServerResponse:
            text = "bad server response";
            break;
        case NSURLErrorUserCancelledAuthentication:
            text = "The operation couldn’t be completed. (NSURLErrorDomain error -1012.)";
            break;
        case NSURLErrorSecureConnectionFailed:
            text = "An SSL error has occurred and a secure connection to the server cannot be made.";
            break;
        case NSURLErrorServerCertificateUntrusted:
            text = "The certificate for this server is invalid.";
            break;
        case NSURLErrorDataLengthExceedsMaximum:
            text = "resource exceeds maximum size";
            break;
        case NSURLErrorAppTransportSecurityRequiresSecureConnection:
            text =
                "The resource could not be loaded because the App Transport Security policy requires the use of a "
                "secure connection.";
            break;
        default:
            break;
    }
    Dict info;
    info.set(NSURLErrorFailingURLStringErrorKey, Value(failingURL));
    return NSError(NSURLErrorDomain, code, text, std::move(info));
}

}  // namespace pf
