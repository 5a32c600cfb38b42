// The central hospital service of the demo and the product server's record
// of the cards found through it. The central service (the hospital
// stand-in's "kavelink/web/" path) answers request 10002 from the hospital
// world: the cards held under a name and identity-card number at every demo
// hospital, each with the hospital's id, name, code and service address.
// The product server's "/zorvApi/user/phoneHosRegister/{telephone}/{password}"
// takes those cards as a JSON array and keeps them per telephone, each
// card (one patient at one hospital) once; ".../phoneHosCards/{telephone}/
// {password}" answers the cards kept ("data", an empty list before any).
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace peers {

class ProductServer;

// The path prefix of the central service on the hospital stand-in.
inline constexpr const char* kCentralHospitalPrefix = "kavelink";

// The answer to a request at the central service. `hospitals`: the demo
// hospitals' records (id, hos_name, path, service_url).
std::string centralHospitalAnswer(const pf::Value& world, const pf::Value& hospitals, const std::string& code,
                                  const pf::Value& fields);

void installCardRegistration(ProductServer& product);

}  // namespace peers
