// The user centre of the product server's demo: each user's family members
// (listed, added, edited and deleted) and the messages of the older API
// (listed a page at a time, by kind or read status, and marked read; the me
// tab's unread count is the same list), kept in memory, so that a person can
// manage family members and read messages against the stand-in.
//
// It starts from a data file ({"members": {"<user id>": [member, ...]},
// "messages": [message, ...]}; peers/data/centre/demo.json for the demo):
// every user starts with the listed messages (a message marked read is so
// for every user) and with the members listed under its id. Handlers run on the server's threads; the data is guarded.
#pragma once

#include <memory>
#include <string>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class ProductServer;

class UserCentreDemo {
public:
    UserCentreDemo();
    ~UserCentreDemo();

    // Reads the data file; answers false (and why) when it is not like that.
    bool load(const std::string& jsonFile, std::string* error = nullptr);
    // Registers the routes (replacing routes of the same patterns). The
    // demo must outlive the server's use of them.
    void install(ProductServer& server);

    // A user's family members and messages as the demo keeps them now.
    pf::Value members(const std::string& userId) const;
    pf::Value messages(const std::string& userId) const;

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

// The demo's data file: centre/demo.json in the demo data folder.
std::string userCentreDemoDataFile();

}  // namespace peers
