// The accounts of the product server's demo: a small in-memory user base
// behind the sign-in, registration, password reset, personal information,
// balances and unread-count services, so that a person can register, sign
// in, edit the profile and log out against the stand-in. The balances are
// the user's wallet of the demo world (useWallets).
//
// It starts from a data file ({"smsCode", "users": [...]}; peers/data/
// account/users.json for the demo) and keeps every change in memory only.
// The demo's SMS gateway sends every number the data file's code; a code is
// accepted for a number only after one was sent to it. An SMS-code login of
// an unknown number opens an account for it, as a first sign-in does.
// Handlers run on the server's threads; the user base is guarded.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class ProductServer;

class AccountDemo {
public:
    AccountDemo();
    ~AccountDemo();

    // Reads the data file; answers false (and why) when it is not like that.
    bool load(const std::string& jsonFile, std::string* error = nullptr);
    // Registers the account routes (replacing routes of the same patterns).
    // The demo must outlive the server's use of them.
    void install(ProductServer& server);

    // The user of a phone number as the demo keeps it (nil when unknown).
    pf::Value user(const std::string& telephone) const;

    // The demo world keeps one wallet per user (the consultation orders',
    // whose payments change it): the account answer's balances (Qel币 "lb",
    // points "jf", the number of coupons "yhj") are read from the user's
    // wallet {coin, points, couponList} by user id; without wallets, or for
    // a user without one, they are nothing.
    using Wallets = std::function<pf::Value(const std::string& userId)>;
    void useWallets(Wallets wallets);
    // The cards registered for a telephone (the card registration's, an
    // array): the login answer carries them as `patientCardInfo`; without
    // them, an empty list.
    using Cards = std::function<pf::Value(const std::string& telephone)>;
    void useCards(Cards cards);

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

// The demo's data file: account/users.json in the demo data folder.
std::string accountDemoDataFile();

}  // namespace peers
