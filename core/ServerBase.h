// The server addresses the screens format their URLs from: the product
// server (setting "server.product") and the API bases on it. The bases'
// mounts are stated once, here; the request road takes every address under
// them as its own (onTheRoad).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

std::string productServer();  // "http://host:port", from the settings
std::string restBase();       // productServer() + "/vudadedUza/rest"
std::string carePlanBase();   // productServer() + "/csm/zorvApi"
std::string messageBase();    // productServer() + "/duveded/zorvApi", the older API of messages
std::string olderApiBase();   // productServer() + "/zorvApi", the older API

// The paths of those bases on the product server, each without its
// trailing "/".
const std::vector<std::string_view>& apiMounts();

}  // namespace qv
