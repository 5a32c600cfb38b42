/*
 * Locks a number and hands the lock order on to be paid. The constructor gives UnsureChange three
 * callbacks: lock() asks for a lock, look() searches the patient's locks and rebuilds the order in
 * found_, and the last pays what look() left there.
 */
#include "registration/NumberLock.h"

#include "core/AllMethod.h"

namespace qv {

using pf::Value;

NumberLock::NumberLock(Calls calls)
    : calls_(std::move(calls)), change_({[this] { lock(); }, [this] { look(); }, [this] { calls_.locked(found_); }}) {}

void NumberLock::lock() {
    HospitalCall call = calls_.lock();
    call.succeeded = [locked = calls_.locked](const HospitalAnswer& answer, const Value& locks) {
        if (locks.count() == 0) return AllMethod::showAltMsg(Value(answer.desc()));
        // The last row is taken; the zero test above keeps count() - 1 from wrapping.
        locked(locks[locks.count() - 1]);
    };
    call.lost = [this] { change_.lost(); };
    call.start(calls_.holder());
}

void NumberLock::look() {
    HospitalCall call = calls_.locks();
    // Nothing said but what the look finds.
    call.refused = nullptr;
    call.unreadable = nullptr;
    call.noAnswer = [](const std::string&) {};
    auto read = std::make_shared<bool>(false);
    call.succeeded = [this, read](const HospitalAnswer&, const Value& locks) {
        *read = true;
        // Emptied first, so an earlier look's find cannot be taken for this one's.
        found_ = Value();
        for (const Value& l : locks.arrayValue())
            if (l["ScheduleItemCode"] == calls_.scheduleCode())
                found_ = Value::dict({{"phoneNo", calls_.phoneNo()},
                                      {"regDate", l["admDate"]},
                                      {"tradeNo", l["HISTradeNo"]},
                                      {"regFee", l["Fee"]}});
    };
    call.ended = [this, read] {
        using Found = UnsureChange::Found;
        // *read is still false when no readable list came.
        change_.looked(!*read ? Found::Unread : found_.isDict() ? Found::Made : Found::Missing);
    };
    call.start(calls_.holder());
}

}  // namespace qv
