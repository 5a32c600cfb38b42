// The loopback stand-in of the Alipay wallet's server: the payment the user
// confirms in the wallet's face becomes the wallet's signed notice to the
// merchant.
//
// POST "/alipay/confirm" takes the order's out_trade_no, total_fee,
// notify_url and subject as a form (the wallet's face sends them when the
// user confirms, with pay_password, checked first (PayPassword.h), and an
// attempt number), posts the notice signed with the wallet's own key
// (PayNotices.h: notify_id, notify_type, out_trade_no,
// trade_no, subject, total_fee, trade_status "TRADE_SUCCESS") to the
// notify_url as a form, and answers "success" when the merchant answered
// so, else "fail" with status 502: the payment is made all the same, and
// the notice is sent again until the merchant answers "success"
// (NoticeOutbox). A trade (its merchant's notify_url and
// out_trade_no) is paid once: a confirmation of a trade already paid pays
// nothing and answers "TRADE_HAS_SUCCESS" with status 409. POST
// "/alipay/query" (out_trade_no, notify_url, attempt), asked when a
// confirmation's answer was lost, answers "TRADE_SUCCESS" for a trade paid,
// else closes the attempt (it then pays nothing: 400 "TRADE_CLOSED") and
// answers "TRADE_CLOSED". Every request is
// recorded; tests script faults on the confirmation.
//
// A real wallet's "9000" can come before its notice, or without one. The
// setting alipay.noticeFault stands for that, so that a client taking
// "9000" for paid is caught: "dropped" answers "success" and never posts
// the notice, "late" answers "success" at once and posts the notice
// alipay.noticeDelay seconds (3) later.
//
// A merchant gives a payment back (refund, by the wallet's trade_no); the
// demo's merchants do so for a payment that settles nothing.
//
// The demo listens on the port of the setting alipay.base.
#pragma once

#include <memory>

#include "peers/VendorPeer.h"

namespace peers {

class AlipayPeer : public VendorPeer {
public:
    AlipayPeer();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace peers
