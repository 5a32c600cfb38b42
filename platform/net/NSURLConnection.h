// The connection loader: sends one request and tells its delegate what
// comes back, on the run loop of the thread that started it (or the loop it
// was scheduled in). A background thread that starts a connection waits on
// its own loop (RunLoop::current().runUntil) for the callbacks.
//
// The delegate is held until the connection has finished, failed or been
// cancelled. After cancel() the delegate hears nothing more.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLAuthenticationChallenge.h"
#include "platform/net/NSURLCredential.h"
#include "platform/net/NSURLRequest.h"

namespace pf {

class NSURLConnection;

class NSURLConnectionDelegate {
public:
    virtual ~NSURLConnectionDelegate() = default;

    virtual void connectionDidReceiveResponse(NSURLConnection& connection, const NSHTTPURLResponse& response) {}
    // The body, chunk by chunk, in order.
    virtual void connectionDidReceiveData(NSURLConnection& connection, const std::string& data) {}
    virtual void connectionDidSendBodyData(NSURLConnection& connection, std::int64_t bytesWritten,
                                           std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) {}
    virtual void connectionDidFinishLoading(NSURLConnection& connection) {}
    virtual void connectionDidFailWithError(NSURLConnection& connection, const NSError& error) {}
    // A 401 answer with a Basic challenge. The default continues without a
    // credential: the 401 answer is then delivered like any other.
    virtual void connectionDidReceiveAuthenticationChallenge(NSURLConnection& connection,
                                                             const NSURLAuthenticationChallenge& challenge);
};

class UIWebView;
class ImageDownloader;
// The maker of the connections of the application's road to its own
// servers: declared here, defined by the road alone (its binding to the
// hospitals, core/PublicServiceSoap.cpp; scripts/check_one_road.sh).
struct RoadConnections;

class NSURLConnection : public NSObject {
    PF_CLASS(NSURLConnection, NSObject)
public:
    // What only the connection's makers can make, so nothing else makes a
    // connection: the platform's loaders (the HTTP client's exchange, a
    // page, a picture, a synchronous read) and the road. A screen sends by
    // its request layer, or by the client of its service.
    class Made {
        friend class NSURLConnection;
        friend class HTTPRequestOperation;
        friend class UIWebView;
        friend class ImageDownloader;
        friend struct RoadConnections;
        Made() = default;
    };

    // Made and started on the calling thread's run loop.
    static std::shared_ptr<NSURLConnection> connectionWithRequest(Made made, const NSURLRequest& request,
                                                                  std::shared_ptr<NSURLConnectionDelegate> delegate);
    // Made; unless startImmediately, call scheduleInRunLoop (optional) and
    // start yourself.
    static std::shared_ptr<NSURLConnection> create(Made made, const NSURLRequest& request,
                                                   std::shared_ptr<NSURLConnectionDelegate> delegate,
                                                   bool startImmediately);
    // connectionWithRequest, for the network's own tests.
    static std::shared_ptr<NSURLConnection> connectionWithRequest_forTesting(
        const NSURLRequest& request, std::shared_ptr<NSURLConnectionDelegate> delegate);

    // Sends the request and waits for the whole answer on the calling
    // thread's run loop. The body, or "" with *error set on failure.
    static std::string sendSynchronousRequest(const NSURLRequest& request, std::optional<NSHTTPURLResponse>* response,
                                              std::optional<NSError>* error);

    // The loop that receives the callbacks (before start; the default is the
    // loop of the thread that calls start).
    void scheduleInRunLoop(std::shared_ptr<RunLoop> loop);
    void start();
    void cancel();

    const NSURLRequest& originalRequest() const { return request_; }
    // True once the delegate has been told the end (finished, failed) or the
    // connection was cancelled.
    bool isFinished() const { return finished_.load(); }

    // Answers to an authentication challenge (the challenge's sender).
    // Cancelling fails the connection with NSURLErrorUserCancelledAuthentication.
    void useCredential(const NSURLCredential& credential, const NSURLAuthenticationChallenge& challenge);
    void continueWithoutCredentialForAuthenticationChallenge(const NSURLAuthenticationChallenge& challenge);
    void cancelAuthenticationChallenge(const NSURLAuthenticationChallenge& challenge);

    NSURLConnection(Made, const NSURLRequest& request, std::shared_ptr<NSURLConnectionDelegate> delegate);
    ~NSURLConnection() override;

private:
    void send();
    // Queues an event for the loop; flushEvents hands the queued ones over.
    void enqueue(Task task);
    void flushEvents();
    void post(Task task) {
        enqueue(std::move(task));
        flushEvents();
    }
    void runEvents();
    void onResponse(int attempt, NSHTTPURLResponse response);
    void onData(int attempt, std::string data);
    void onProgress(int attempt, std::int64_t sent, std::int64_t total);
    void onComplete(int attempt, std::optional<NSError> error);
    void deliverHeldAnswer();
    void fail(const NSError& error);
    void end();
    bool answering(const NSURLAuthenticationChallenge& challenge) const;

    NSURLRequest request_;
    std::shared_ptr<NSURLConnectionDelegate> delegate_;
    // Held weakly: a loop ends with its thread, and work posted to it after
    // that is dropped rather than kept alive with this connection.
    std::weak_ptr<RunLoop> loop_;
    // Events from the network thread wait here; the engine flushes after
    // each burst and one task on the loop runs all that have come, so a
    // small answer costs the loop one wake-up.
    std::mutex eventsMutex_;
    std::deque<Task> events_;
    bool eventsScheduled_ = false;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::atomic<std::uint64_t> transfer_{0};
    bool started_ = false;
    int attempt_ = 0;
    std::int64_t lastSent_ = 0;

    // A 401 with a challenge: the answer is held until the delegate decides.
    bool challenged_ = false;
    bool awaitingAnswer_ = false;
    int challengeSerial_ = 0;
    int failures_ = 0;
    std::optional<NSHTTPURLResponse> heldResponse_;
    std::string heldBody_;
    std::optional<NSURLCredential> credential_;
};

}  // namespace pf
