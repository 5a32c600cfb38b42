// The one network thread under every HTTP exchange of the application: a
// curl multi handle that runs all transfers. Handlers run on that thread;
// the connection loader and the HTTP client move results to run loops.
//
// Time-outs are measured on the steady clock (clockNow): a transfer that has
// seen no traffic for its request's time-out, or that has stalled (moved
// fewer than net.stallSpeed bytes a second over a window of net.stallWindow
// seconds), is ended with NSURLErrorTimedOut, whether the clock is real or
// virtual; one that keeps moving runs for as long as it takes. The thread
// wakes at least every few milliseconds while transfers run, so moving the
// virtual clock past a time-out ends the transfer at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLRequest.h"

namespace pf {

struct TransferHandlers {
    // Once, before the first body bytes (or before completion when there are
    // none), with the head of the final answer after redirects.
    std::function<void(NSHTTPURLResponse)> response;
    std::function<void(std::string chunk)> data;
    // Body bytes handed to the network so far, and the body's size.
    std::function<void(std::int64_t sent, std::int64_t total)> uploadProgress;
    // Last, once: nullopt on success, else an error of NSURLErrorDomain.
    std::function<void(std::optional<NSError>)> complete;
    // After each burst of the calls above (what one turn of the network
    // thread produced, completion included), so that a receiver can hand
    // them on together.
    std::function<void()> flush;
};

class CurlEngine {
public:
    using TransferId = std::uint64_t;

    static CurlEngine& shared();
    // Readies the network for a launch: the cipher of the requests' bodies
    // is set up at once on the global queue (the first screen encrypts its
    // request before the library is open), and the network thread opens and
    // sets up the library at the first request or, if none came first, on
    // the main loop's first turn. Opening a library holds the dynamic
    // loader's lock, which a new thread also takes (for its TLS): the global
    // queue's workers are made here, before it, and the threads made before
    // the launch (the simulator's) too, so no thread the launch or the first
    // page starts waits for the library.
    static void prepareInBackground();

    // Starts sending the request, without waiting for the library: the
    // network thread opens it, and makes and sends the transfer. A URL that
    // is not an absolute one completes with NSURLErrorBadURL, one of another
    // scheme than http and https with NSURLErrorUnsupportedURL, before
    // anything is sent. Certificates are verified against the system store,
    // or the CA file of the setting "net.caFile" when set.
    TransferId start(const NSURLRequest& request, TransferHandlers handlers);
    // Ends a transfer. Handlers already running may still finish; no new
    // one starts once the network thread has seen the cancel.
    void cancel(TransferId id);
    // Number of transfers running, each counted until its completion has
    // been handed to its handlers (for tests and diagnostics).
    std::size_t activeCount() const;

    CurlEngine(const CurlEngine&) = delete;
    CurlEngine& operator=(const CurlEngine&) = delete;

private:
    CurlEngine();
    struct Impl;
    Impl* impl_;  // lives for the whole process, as does its thread
};

}  // namespace pf
