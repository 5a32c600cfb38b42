// The central hospital service of the demo and the product server's record
// of the cards found through it. The central service (the hospital
// stand-in's "kavelink/web/" path) answers request 10002 from the hospital
// world: the cards held under a name and identity-card number at every demo
// hospital, each with the hospital's id, name, code and service address.
// The product server's "/zorvApi/user/phoneHosRegister/{telephone}/{password}"
// takes those cards as a JSON array and keeps them per telephone, each
// card (one patient at one hospital) once; the server tells them back only
// in its login answer (RegisteredCards::of, which the account demo reads).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class ProductServer;

// The path prefix of the central service on the hospital stand-in.
inline constexpr const char* kCentralHospitalPrefix = "kavelink";

// The answer to a request at the central service. `hospitals`: the demo
// hospitals' records (id, hos_name, path, service_url).
std::string centralHospitalAnswer(const pf::Value& world, const pf::Value& hospitals, const std::string& code,
                                  const pf::Value& fields);

// The cards registered per telephone, shared by the registration route and
// the login answer of the account demo.
class RegisteredCards {
public:
    // The cards kept for the telephone: an empty list before any.
    pf::Value of(const std::string& telephone) const;
    void keep(const std::string& telephone, const pf::Value& cards);

private:
    mutable std::mutex mutex_;
    Tracked<std::map<std::string, pf::Value>> cards_;
};

void installCardRegistration(ProductServer& product, const std::shared_ptr<RegisteredCards>& kept);

}  // namespace peers
