// The server addresses the screens format their URLs from: the product
// server (setting "server.product") and the bases on it.
#pragma once

#include <string>

namespace qv {

std::string productServer();  // "http://host:port", from the settings
std::string restBase();       // productServer() + "/vudadedUza/rest"
std::string carePlanBase();   // productServer() + "/csm/zorvApi"
std::string messageBase();    // productServer() + "/duveded/zorvApi", the older API of messages

}  // namespace qv
