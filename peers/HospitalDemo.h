// The demo hospitals: the product server's list of the hospitals reachable
// through the hospital system, and one stateful hospital system per
// hospital on the hospital service's stand-in, under its path prefix
// (".../h1001/"). Each answers the codes of the patient cards and of
// registration from peers/data/hospital/demo.json: the demo person with two
// patient records, departments, doctors (each of one department, listed
// only for it) whose periods hold 0, 5 or 30 numbers on any day asked for, pay modes 1 and 3 (the masked key pair of
// paykeys.json), a locked number, registrations and appointments. It keeps
// bindings, locks and bookings in memory; a payment notice turns a paid lock
// into a registration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class HospitalServer;
class ProductServer;

class HospitalDemo {
public:
    HospitalDemo();
    ~HospitalDemo();
    bool load(const std::string& demoFile, const std::string& keysFile, std::string* error = nullptr);
    // The list route on the product server, the hospitals and the notice
    // pages on the hospital stand-in (whose base address the list names).
    void install(ProductServer& product, HospitalServer& hospital);
    // An answer document for a request at a hospital's path prefix, or nil
    // when the prefix names no demo hospital.
    pf::Value answer(const std::string& path, const std::string& code, const pf::Value& fields);
    // The wallet's notice of a payment to a hospital: "success" or "fail".
    // A payment that settles nothing (a second payment of a trade, or of a
    // visit another trade paid meanwhile) goes back through the wallet
    // (refundThrough: the wallet's trade_no and the amount in fen, run under
    // the demo's lock, never calling back), once, and is acknowledged.
    std::string notice(const std::string& path, const pf::Value& fields);
    void refundThrough(std::function<void(const std::string& trade, std::int64_t fen)> refund);
    // The wallet's trades given back, in order.
    std::vector<std::string> refundedTrades() const;

    const pf::Value& payKeys() const;
    // The cards registered for a telephone at the product server (an empty
    // list before any), which its login answer carries.
    pf::Value registeredCards(const std::string& telephone) const;

private:
    struct Data;
    std::shared_ptr<Tracked<Data>> data_;
};

std::string hospitalDemoDataFile();
std::string hospitalPayKeysFile();

}  // namespace peers
