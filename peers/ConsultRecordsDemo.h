// The consultations after the order, in the product server's demo: a user's
// records of every kind and status (the orders ConsultDemo keeps: the
// consultation forms', its own seeded ones and the records seeded here,
// which it keeps with the others so that they are paid like any order),
// appointment requests, the
// reply threads with text, a picture and a voice file served here, the
// order's attachments (the uploads under its business id), deleting,
// replying (a canned doctor reply follows a few seconds later), the quick
// questions' threads, and the rating questionnaire with stored ratings that
// mark the order rated. Handlers run on the server's threads; the data is
// guarded.
#pragma once

#include <memory>
#include <string>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class ConsultDemo;
class ProductServer;

class ConsultRecordsDemo {
public:
    // The consultation demo that keeps the orders (the seeded records go
    // there) and uploads shown here; it must outlive this demo's routes.
    explicit ConsultRecordsDemo(ConsultDemo& orders);
    ~ConsultRecordsDemo();

    // Reads the seeded records and the doctors they name; the records'
    // orders join the consultation demo's.
    bool load(const std::string& jsonFile, const std::string& doctorsFile, std::string* error = nullptr);
    void install(ProductServer& server);
    // Seconds before the canned doctor reply shows (the data file's value
    // until set).
    void setCannedReplyDelay(double seconds);

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

std::string consultRecordsDataFile();

}  // namespace peers
