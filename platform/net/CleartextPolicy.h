// Which addresses may be asked in the clear. Plain http is kept for the
// loopback addresses (127.0.0.0/8, localhost, [::1]) and for the hosts that
// the setting `net.cleartextHosts` names (a list of host names or addresses,
// matched whole and without regard to case); every other http address is
// refused before anything is sent, as a redirect to one is, with
// NSURLErrorAppTransportSecurityRequiresSecureConnection. https is always
// allowed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The hosts the setting names.
std::vector<std::string> cleartextHosts();
// Whether the absolute URL may be asked: not http, or http to a loopback
// host or one of `hosts`. A URL that cannot be read is left to fail as the
// transfer fails it.
bool cleartextAllowed(std::string_view url, const std::vector<std::string>& hosts);

}  // namespace pf
