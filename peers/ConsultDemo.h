// The consultations of the product server's demo: attachment uploads kept
// per business id and served back at the address the upload answered
// (under "/peers/photos/attachments/"), their deletion, and the order
// request, which stores a per-user order ("未缴费") with its doctor, type,
// question, patient and business id; the quick question's departments
// (the world's) and its quick questions, stored per user. Handlers run on the server's
// threads; the data is guarded.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace peers {

class ProductServer;

class ConsultDemo {
public:
    ConsultDemo();
    ~ConsultDemo();

    // Registers the routes (replacing routes of the same patterns). The demo
    // must outlive the server's use of them.
    void install(ProductServer& server);

    // A user's orders, newest last.
    pf::Value orders(const std::string& userId) const;
    // A user's quick questions, newest last.
    pf::Value quickQuestions(const std::string& userId) const;
    // The attachment records {id, fileUrl, businessId} stored under a
    // business id, in upload order.
    pf::Value attachments(const std::string& businessId) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace peers
