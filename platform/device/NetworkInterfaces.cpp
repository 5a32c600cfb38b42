/*
 * Lists the addresses of the running interfaces from getifaddrs, giving the configured one the
 * phone's Wi-Fi name. A list scripted by a test replaces all of that and is returned as it stands.
 * The script lives in one mutex-guarded state, which the shared reset clears.
 */
#include "platform/device/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <mutex>

#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"

namespace pf {

namespace {

struct State {
    std::mutex mutex;
    std::optional<std::vector<NetworkAddress>> scripted;
};

State& state() {
    static State* s = [] {
        auto* made = new State;
        SharedState::registerReset([made] {
            std::lock_guard lock(made->mutex);
            made->scripted.reset();
        });
        return made;
    }();
    return *s;
}

}  // namespace

std::vector<NetworkAddress> NetworkInterfaces::addresses() {
    {
        std::lock_guard lock(state().mutex);
        // An empty scripted list still counts as set and answers no addresses, as on a phone
        // without a network.
        if (state().scripted) return *state().scripted;
    }
    std::string wifi = Settings::shared().string("device.en0Interface");
    std::vector<NetworkAddress> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // getifaddrs may give an entry with a null address, so this is tested before the family is
        // read.
        if (!i->ifa_addr || !i->ifa_name || !(i->ifa_flags & IFF_UP)) continue;
        char text[INET6_ADDRSTRLEN] = {};
        NetworkAddress entry;
        // With the setting "wlan0", wlan0 is listed as "en0" and a machine's own en0 is skipped
        // below; with the setting "en0" it is kept.
        entry.interfaceName = (!wifi.empty() && wifi == i->ifa_name) ? "en0" : i->ifa_name;
        if (entry.interfaceName == "en0" && wifi != i->ifa_name) continue;  // a real "en0" is not the phone's
        if (i->ifa_addr->sa_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        } else if (i->ifa_addr->sa_family == AF_INET6) {
            entry.ipv4 = false;
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr, text, sizeof text);
        } else {
            continue;
        }
        entry.address = text;
        out.push_back(std::move(entry));
    }
    // The entries hold their own strings, so the system's list can be freed here.
    freeifaddrs(list);
    return out;
}

void NetworkInterfaces::setAddresses_forTesting(std::optional<std::vector<NetworkAddress>> list) {
    std::lock_guard lock(state().mutex);
    state().scripted = std::move(list);
}

}  // namespace pf
