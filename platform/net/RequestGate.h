// The one road to the application's own servers. The request layer that
// owns that road installs the gate, once: which requests only it may send
// (its servers' changes). It is given the pass its requests carry
// (NSURLRequest::setGatePass); such a request without the pass is refused
// before anything is sent (NSURLErrorUnsupportedURL, and a line in the log
// naming its host), wherever it was made. Other requests pass.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/net/NSURLRequest.h"

namespace pf {

// Installs the gate; answers its pass (never 0), or 0 when a gate stands
// already (the first one stays).
std::uint64_t installRequestGate(std::function<bool(const NSURLRequest& request)> guarded);
// Whether the request may go: it is not guarded, or it carries the pass.
bool requestGatePasses(const NSURLRequest& request);

}  // namespace pf
