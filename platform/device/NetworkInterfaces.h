// The device's network interfaces and their addresses, as the phone lists
// them. The phone's Wi-Fi interface is "en0"; here the real interface named
// by the setting "device.en0Interface" is listed under that name (an empty
// setting or an interface that does not exist leaves "en0" out), every other
// interface under its own name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pf {

struct NetworkAddress {
    std::string interfaceName;
    bool ipv4 = true;     // false: IPv6
    std::string address;  // dotted decimal, or the IPv6 text form
};

class NetworkInterfaces {
public:
    // Every address of every interface that is up, in the system's order.
    static std::vector<NetworkAddress> addresses();

    // Tests: the list addresses() answers instead of the machine's
    // (nullopt goes back to the machine's).
    static void setAddresses_forTesting(std::optional<std::vector<NetworkAddress>> list);
};

}  // namespace pf
