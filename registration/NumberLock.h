// The number lock (20226) of the two screens that register and pay now
// (QWZAppRegViewController, QVKOrderViewController), one lock per tap.
//
// A lock whose answer was lost may have locked a number
// (core/UnsureChange.h): the patient's locked numbers (20709) are read for
// one of the schedule. Found, it is paid as the lock's answer would have
// had it paid; missing, the lock failed ("网络异常"); not read, it is not
// known, said so, and the next tap reads the locked numbers before it locks
// another.
#pragma once

#include <functional>
#include <memory>

#include "core/UnsureChange.h"
#include "platform/foundation/Value.h"
#include "registration/HospitalCall.h"

namespace qv {

class NumberLock {
public:
    struct Calls {
        // The screen's 20226 call and the 20709 call for the same patient.
        std::function<HospitalCall()> lock, locks;
        // What was sent: the schedule, and the phone of the lock order.
        std::function<pf::Value()> scheduleCode, phoneNo;
        // Pays the lock order (patientId, phoneNo, regDate, tradeNo, regFee).
        std::function<void(const pf::Value& lockOrder)> locked;
        // What the calls hold while they run (the screen).
        std::function<std::shared_ptr<void>()> holder;
    };
    explicit NumberLock(Calls calls);
    NumberLock(const NumberLock&) = delete;
    NumberLock& operator=(const NumberLock&) = delete;

    void tap() { change_.tap(); }

private:
    void lock();
    void look();

    Calls calls_;
    pf::Value found_;
    UnsureChange change_;
};

}  // namespace qv
