#include "platform/net/RequestGate.h"

#include <cstring>
#include <mutex>

#include "platform/foundation/Crypto.h"

namespace pf {

namespace {
struct Gate {
    std::mutex mutex;
    std::function<bool(const NSURLRequest&)> guarded;
    std::uint64_t pass = 0;
};
Gate& gate() {
    static Gate* g = new Gate();  // lives for the process, as requests may go at its end
    return *g;
}
}  // namespace

std::uint64_t installRequestGate(std::function<bool(const NSURLRequest& request)> guarded) {
    Gate& g = gate();
    std::lock_guard lock(g.mutex);
    if (g.pass != 0) return 0;
    std::uint64_t pass = 0;
    while (pass == 0) {
        Bytes random = randomBytes(sizeof pass);
        std::memcpy(&pass, random.data(), sizeof pass);
    }
    g.guarded = std::move(guarded);
    g.pass = pass;
    return pass;
}

bool requestGatePasses(const NSURLRequest& request) {
    Gate& g = gate();
    std::lock_guard lock(g.mutex);
    if (g.pass == 0 || request.gatePass() == g.pass) return true;
    return !g.guarded(request);
}

}  // namespace pf
