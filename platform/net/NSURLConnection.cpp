/*
 * Loads one request through the shared curl engine and reports to a delegate on a run loop. The
 * engine's handlers only queue events; flushEvents posts one runEvents to the loop, which drains
 * the queue into the on... methods, and these call the delegate. A 401 with a Basic challenge is
 * held back until the delegate answers it, either by a new send() with a credential or by delivery
 * of the held answer. From start() to end() the running() table keeps the connection alive, so
 * every way of finishing has to reach end().
 */
#include "platform/net/NSURLConnection.h"

#include <unordered_map>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Text.h"
#include "platform/net/CurlEngine.h"
#include "platform/net/NSURL.h"
#include "platform/net/NSURLError.h"

namespace pf {

namespace {
// The realm of a Basic challenge in WWW-Authenticate, or nullopt when the
// field offers no Basic scheme.
std::optional<std::string> basicRealm(const std::string& field) {
    std::string lower = lowercase(field);
    std::size_t at = std::string::npos;
    for (std::size_t p = lower.find("basic"); p != std::string::npos; p = lower.find("basic", p + 1)) {
        // "basic" must stand as a word of its own: it may follow a blank or comma and must be
        // followed by a blank or the end, so "xbasic" does not count.
        bool startsToken = p == 0 || lower[p - 1] == ' ' || lower[p - 1] == ',';
        bool endsToken = p + 5 == lower.size() || lower[p + 5] == ' ';
        if (startsToken && endsToken) {
            at = p;
            break;
        }
    }
    if (at == std::string::npos) return std::nullopt;
    auto r = lower.find("realm=", at);
    // A Basic scheme without a realm is still a challenge, hence an empty string and not nullopt.
    if (r == std::string::npos) return std::string();
    std::string rest = field.substr(r + 6);
    if (!rest.empty() && rest[0] == '"') {
        auto close = rest.find('"', 1);
        // The position of the closing quote counts the opening one, so the length is one less: for
        // "ab" in quotes it is 3, giving two characters. Without a closing quote the rest of the
        // field is taken.
        return rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return rest.substr(0, rest.find_first_of(", "));
}

// The connections that started and have not ended. A running connection is
// kept alive as the phone keeps one, here, where one place refers to all of
// them, rather than each by a reference to itself: a process that ends with
// answers not yet delivered leaves nothing that nothing refers to.
struct Running {
    // Guards the table, which connections on different threads share.
    std::mutex mutex;
    std::unordered_map<const NSURLConnection*, std::shared_ptr<NSURLConnection>> connections;
};

Running& running() {
    static auto* made = new Running;  // never destroyed: a connection may end while the process exits
    return *made;
}
}  // namespace

void NSURLConnectionDelegate::connectionDidReceiveAuthenticationChallenge(
    NSURLConnection&, const NSURLAuthenticationChallenge& challenge) {
    // By default the 401 is delivered as an ordinary answer. Some answer must be given, since the
    // connection otherwise stays waiting.
    if (auto sender = challenge.sender()) sender->continueWithoutCredentialForAuthenticationChallenge(challenge);
}

NSURLConnection::NSURLConnection(Made, const NSURLRequest& request, std::shared_ptr<NSURLConnectionDelegate> delegate)
    : request_(request), delegate_(std::move(delegate)) {}

NSURLConnection::~NSURLConnection() = default;

std::shared_ptr<NSURLConnection> NSURLConnection::create(Made made, const NSURLRequest& request,
                                                         std::shared_ptr<NSURLConnectionDelegate> delegate,
                                                         bool startImmediately) {
    auto c = std::make_shared<NSURLConnection>(made, request, std::move(delegate));
    if (startImmediately) c->start();
    return c;
}

std::shared_ptr<NSURLConnection> NSURLConnection::connectionWithRequest(
    Made made, const NSURLRequest& request, std::shared_ptr<NSURLConnectionDelegate> delegate) {
    return create(made, request, std::move(delegate), true);
}

std::shared_ptr<NSURLConnection> NSURLConnection::connectionWithRequest_forTesting(
    const NSURLRequest& request, std::shared_ptr<NSURLConnectionDelegate> delegate) {
    return connectionWithRequest(Made(), request, std::move(delegate));
}

void NSURLConnection::scheduleInRunLoop(std::shared_ptr<RunLoop> loop) {
    // The loop is fixed once the connection has started; later calls have no effect.
    if (!started_) loop_ = std::move(loop);
}

// Only stores the event. Nothing reaches the loop until the engine calls flush, so several events
// can share one posted task.
void NSURLConnection::enqueue(Task task) {
    std::lock_guard lock(eventsMutex_);
    events_.push_back(std::move(task));
}

void NSURLConnection::flushEvents() {
    auto loop = loop_.lock();
    // Declared outside the locked block so that the dropped tasks are destroyed after the mutex is
    // released.
    std::deque<Task> dropped;
    bool schedule = false;
    {
        std::lock_guard lock(eventsMutex_);
        if (!loop) dropped.swap(events_);  // the loop ended with its thread: nothing is delivered any more
        else if (!events_.empty()) schedule = !std::exchange(eventsScheduled_, true);
    }
    // The queued events hold plain pointers to the connection, so this task's reference is what
    // keeps it alive while they run.
    if (schedule) loop->post([me = self<NSURLConnection>()] { me->runEvents(); });
}

void NSURLConnection::runEvents() {
    while (true) {
        Task task;
        {
            // The lock is held just to take one event, not while it runs, so the engine can go on
            // queueing and the event may itself start or cancel a transfer.
            std::lock_guard lock(eventsMutex_);
            if (events_.empty()) {
                // Cleared under the same lock that found the queue empty. An event queued
                // afterwards therefore sees false at its flush and gets a new task.
                eventsScheduled_ = false;
                return;
            }
            task = std::move(events_.front());
            events_.pop_front();
        }
        task();
    }
}

void NSURLConnection::start() {
    if (started_ || cancelled_) return;
    started_ = true;
    // A loop chosen through scheduleInRunLoop is kept if it still exists; otherwise the events go
    // to the loop of the starting thread.
    if (loop_.expired()) loop_ = RunLoop::currentRef();
    {
        std::lock_guard lock(running().mutex);
        // This reference lets the caller drop its own; end() takes it out again.
        running().connections[this] = self<NSURLConnection>();
    }
    // A URL that cannot be sent fails as the engine finds it, on its thread:
    // reading one needs the network library, which a launch does not wait for.
    send();
}

void NSURLConnection::send() {
    // Each transfer gets its own number, which its events carry. After a resend, events of the
    // earlier transfer no longer match attempt_ and are ignored.
    int attempt = ++attempt_;
    lastSent_ = 0;
    challenged_ = awaitingAnswer_ = false;
    heldResponse_.reset();
    heldBody_.clear();

    // The header goes into a copy, so request_ never carries the credential. User "a" with
    // password "b" is sent as "Basic YTpi".
    NSURLRequest request = request_;
    if (credential_)
        request.setValue("Basic " + base64Encode(credential_->user() + ":" + credential_->password()), "Authorization");

    // The engine's handlers keep the connection alive until the transfer
    // ends; the queued events need not (runEvents' task keeps it while they
    // run), so a loop that ends with events queued leaves no cycle.
    auto me = self<NSURLConnection>();
    TransferHandlers h;
    h.response = [me, attempt](NSHTTPURLResponse r) {
        me->enqueue([c = me.get(), attempt, r = std::move(r)]() mutable { c->onResponse(attempt, std::move(r)); });
    };
    h.data = [me, attempt](std::string chunk) {
        me->enqueue(
            [c = me.get(), attempt, chunk = std::move(chunk)]() mutable { c->onData(attempt, std::move(chunk)); });
    };
    h.uploadProgress = [me, attempt](std::int64_t sent, std::int64_t total) {
        me->enqueue([c = me.get(), attempt, sent, total] { c->onProgress(attempt, sent, total); });
    };
    h.complete = [me, attempt](std::optional<NSError> error) {
        me->enqueue(
            [c = me.get(), attempt, error = std::move(error)]() mutable { c->onComplete(attempt, std::move(error)); });
    };
    h.flush = [me] { me->flushEvents(); };
    transfer_ = CurlEngine::shared().start(request, std::move(h));
}

void NSURLConnection::onResponse(int attempt, NSHTTPURLResponse response) {
    if (cancelled_ || finished_ || attempt != attempt_) return;
    // The held answer is neither shown nor dropped yet: the delegate may offer a credential, or
    // choose to receive this very answer.
    if (response.statusCode() == 401 && basicRealm(response.valueForHTTPHeaderField("WWW-Authenticate"))) {
        challenged_ = true;
        heldResponse_ = std::move(response);
        return;
    }
    // The local copy keeps the delegate alive through the call, because a cancel made inside it
    // can reach end(), which resets delegate_.
    auto d = delegate_;
    if (d) d->connectionDidReceiveResponse(*this, response);
}

void NSURLConnection::onData(int attempt, std::string data) {
    if (cancelled_ || finished_ || attempt != attempt_) return;
    if (challenged_) {
        // Kept in case the delegate continues without a credential and gets this body after all.
        heldBody_ += data;
        return;
    }
    auto d = delegate_;
    if (d) d->connectionDidReceiveData(*this, data);
}

void NSURLConnection::onProgress(int attempt, std::int64_t sent, std::int64_t total) {
    // Reports that do not advance are dropped. Totals of 100, 100 and 250 reach the delegate as
    // steps of 100 and 150.
    if (cancelled_ || finished_ || attempt != attempt_ || sent <= lastSent_) return;
    std::int64_t step = sent - lastSent_;
    lastSent_ = sent;
    auto d = delegate_;
    if (d) d->connectionDidSendBodyData(*this, step, sent, total);
}

void NSURLConnection::onComplete(int attempt, std::optional<NSError> error) {
    if (cancelled_ || finished_ || attempt != attempt_) return;
    if (error) {
        fail(*error);
        return;
    }
    // The challenge waits for the end of the transfer, so the held body is complete by the time
    // the delegate may ask for it.
    if (challenged_) {
        auto url = NSURL::URLWithString(heldResponse_->URL());
        NSURLProtectionSpace space;
        if (url) {
            space.host = url->host();
            space.port = url->port() >= 0 ? url->port() : (url->scheme() == "https" ? 443 : 80);
            space.protocol = url->scheme();
        }
        space.realm = basicRealm(heldResponse_->valueForHTTPHeaderField("WWW-Authenticate")).value_or("");
        // Set before the delegate is called, since it may answer from within the callback and
        // answering() would refuse it otherwise.
        awaitingAnswer_ = true;
        // The challenge refers to the connection weakly, so a delegate that stores it does not
        // keep the connection alive. The new serial makes answers to earlier challenges invalid.
        NSURLAuthenticationChallenge challenge(weakSelf<NSURLConnection>(), space, failures_, *heldResponse_,
                                               ++challengeSerial_);
        auto d = delegate_;
        if (d) d->connectionDidReceiveAuthenticationChallenge(*this, challenge);
        return;
    }
    auto d = delegate_;
    // Set before the callback, so a cancel() made there finds the connection finished and leaves
    // the engine alone.
    finished_ = true;
    if (d) d->connectionDidFinishLoading(*this);
    end();
}

// An answer counts once: the first one clears awaitingAnswer_, and a second for the same challenge
// is ignored.
bool NSURLConnection::answering(const NSURLAuthenticationChallenge& challenge) const {
    return awaitingAnswer_ && !cancelled_ && !finished_ && challenge.serial() == challengeSerial_;
}

void NSURLConnection::useCredential(const NSURLCredential& credential, const NSURLAuthenticationChallenge& challenge) {
    if (!answering(challenge)) return;
    credential_ = credential;
    // The first challenge reports 0 previous failures; if the server refuses this credential, the
    // next one reports 1.
    ++failures_;
    send();
}

void NSURLConnection::continueWithoutCredentialForAuthenticationChallenge(
    const NSURLAuthenticationChallenge& challenge) {
    if (!answering(challenge)) return;
    // Cleared first, so that a repeated answer from within the delegate's callbacks does nothing.
    awaitingAnswer_ = false;
    deliverHeldAnswer();
}

void NSURLConnection::cancelAuthenticationChallenge(const NSURLAuthenticationChallenge& challenge) {
    if (!answering(challenge)) return;
    awaitingAnswer_ = false;
    fail(makeURLError(NSURLErrorUserCancelledAuthentication, request_.URL()));
}

// Replays the held 401 as a normal load: response, body if there is one, finish.
void NSURLConnection::deliverHeldAnswer() {
    auto d = delegate_;
    if (d) d->connectionDidReceiveResponse(*this, *heldResponse_);
    // The delegate may cancel while it handles the response, so cancelled_ is tested again before
    // each further call.
    if (d && !cancelled_ && !heldBody_.empty()) d->connectionDidReceiveData(*this, heldBody_);
    if (cancelled_) return;
    finished_ = true;
    if (d) d->connectionDidFinishLoading(*this);
    end();
}

void NSURLConnection::fail(const NSError& error) {
    if (finished_) return;
    // Set before the callback, as in onComplete, so that the failure is the last thing the
    // delegate hears.
    finished_ = true;
    auto d = delegate_;
    if (d) d->connectionDidFailWithError(*this, error);
    end();
}

// Lets go of the delegate and of the table's reference. A second call is harmless: it finds no
// entry and returns.
void NSURLConnection::end() {
    finished_ = true;
    delegate_.reset();
    // Locals are destroyed in reverse order, so the lock is released before this reference. If it
    // is the last one, the destructor runs with the mutex free.
    std::shared_ptr<NSURLConnection> me;  // let go of last, outside the lock
    std::lock_guard lock(running().mutex);
    auto it = running().connections.find(this);
    if (it == running().connections.end()) return;
    me = std::move(it->second);
    running().connections.erase(it);
}

void NSURLConnection::cancel() {
    // Only the first call goes on. The flag is set at once, so events already queued are ignored
    // when they run.
    if (cancelled_.exchange(true)) return;
    bool wasFinished = finished_.exchange(true);
    // There is no transfer to stop if the load had already finished or never started.
    if (!wasFinished && transfer_) CurlEngine::shared().cancel(transfer_);
    auto loop = loop_.lock();
    if (!loop || loop->isMainThread()) {
        end();
    } else {
        auto me = self<NSURLConnection>();
        // The ending is handed to the connection's own loop, where its events use delegate_; the
        // captured reference keeps the connection alive until then.
        loop->post([me] { me->end(); });
    }
}

// Blocks the caller by running its own run loop until a collecting delegate is done. An error
// gives an empty string, even if part of the body arrived. The response is reported whenever one
// was received, also together with an error.
std::string NSURLConnection::sendSynchronousRequest(const NSURLRequest& request,
                                                    std::optional<NSHTTPURLResponse>* response,
                                                    std::optional<NSError>* error) {
    struct Collector : NSURLConnectionDelegate {
        std::string body;
        std::optional<NSHTTPURLResponse> response;
        std::optional<NSError> error;
        bool done = false;
        void connectionDidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse& r) override {
            response = r;
            // A response starts a new body, so earlier data does not mix with it.
            body.clear();
        }
        void connectionDidReceiveData(NSURLConnection&, const std::string& d) override { body += d; }
        void connectionDidFinishLoading(NSURLConnection&) override { done = true; }
        void connectionDidFailWithError(NSURLConnection&, const NSError& e) override {
            error = e;
            done = true;
        }
    };
    auto collector = std::make_shared<Collector>();
    // Created unstarted because the loop can be set only before start().
    auto connection = create(Made(), request, collector, false);
    connection->scheduleInRunLoop(RunLoop::currentRef());
    connection->start();
    // The engine always ends a transfer (at the latest at its time-out on
    // the application clock), so this wait ends.
    while (!collector->done) RunLoop::current().runUntil([&] { return collector->done; }, 1.0);
    if (response) *response = collector->response;
    if (error) *error = collector->error;
    return collector->error ? std::string() : collector->body;
}

}  // namespace pf
