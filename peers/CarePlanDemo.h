// The care plans of the product server's demo, under the care-plan base
// "/csm/zorvApi": each user's pending tasks, visit records, their
// treatment items and the items' rules (a save is kept), and the follow-up
// threads between a doctor and a patient (reply/replyList, reply/sendReply,
// which keeps the reply and joins the files uploaded under its uuid to it).
// On the REST base it serves the record book (the user's groups and a page
// of records of a group). Under the web root "/csm" it serves a small form
// page for each address form of the tasks, and the thread's seed picture and
// voice under "/peers/careplan/". Handlers run on the server's threads; the
// data is guarded.
#pragma once

#include <memory>
#include <string>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class ConsultDemo;
class ProductServer;

class CarePlanDemo {
public:
    CarePlanDemo();
    ~CarePlanDemo();

    // Reads the seed (tasks, forms, visits, items, threads) from the JSON file; false with
    // *error when it cannot be read or lacks them.
    bool load(const std::string& jsonFile, std::string* error = nullptr);
    // Registers the routes; uploads are looked up in the consultations'
    // attachments. Both demos must outlive the server's use of them.
    void install(ProductServer& server, const ConsultDemo& uploads);

    // The replies of the thread between the doctor and the user.
    pf::Value thread(const std::string& doctorId, const std::string& userId) const;

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

// peers/data/careplan/demo.json.
std::string carePlanDemoDataFile();

}  // namespace peers
