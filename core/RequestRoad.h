// The one road of the requests to the application's own servers: the REST
// layer (AllMethod+Request.cpp) for the product server's API (its REST base,
// the care-plan base and the older API), the hospitals' SOAP binding
// (PublicServiceSoap.cpp) under the hospital-call frame. The network refuses
// a change to one of those addresses that did not come by them
// (platform/net/RequestGate.h; a read, such as a picture or a voice file
// kept at the REST base, may be fetched by the platform's loaders), and
// scripts/check_one_road.sh fails on a file that uses the HTTP client or the
// connection loader beside them.
//
// For those two layers only.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

// Whether the address is one of the road's: a path under one of the product
// server's API bases (apiMounts, core/ServerBase.h), or a hospital's
// service.
bool onTheRoad(std::string_view url);
// The pass the road's requests carry; the gate stands once this is known
// (it is put up at load).
std::uint64_t roadPass();

}  // namespace qv
