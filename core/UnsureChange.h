// What a screen does with a change whose answer was lost half-way
// (outcomeNotKnown, core/SuccessfulAnswer.h): it may have been made or not.
//
// A change that a second send would only repeat (a refund asked, a
// cancellation, a rating, a deletion, a password set): the person is told
// that the outcome is not known, never that it failed, and the screen reads
// again what the server holds (readAgainWhenLost).
//
// A change that a second send could make twice (an order, a locked number,
// a piece put in the cart) looks first (UnsureChange): its lost answer sends
// a look at what the server holds for the record the change would have
// made. Found, the change is told as made; missing, as failed ("网络异常");
// not read, as not known, and the change stays unsure: the next tap looks
// before it sends, and sends only when the record is missing. Read but not
// to be told apart from the person's other records (unclear), it is said as
// not known and never sent again: the screen shows where to look instead. A
// change is never sent twice for one answer lost.
#pragma once

#include <functional>

#include "platform/foundation/Value.h"

namespace qv {

// When the change's parsed answer leaves its outcome not known: says so
// (showOutcomeUnknown) and runs `readAgain`; answers whether it did.
bool readAgainWhenLost(const pf::Value& answer, const std::function<void()>& readAgain);

class UnsureChange {
public:
    struct Steps {
        std::function<void()> send;  // the change; its answer to `lost`
        std::function<void()> look;  // reads what the server holds; its outcome to `looked`
        std::function<void()> made;  // a look found the record
        // A look could not tell the record apart (optional: as not read
        // without it).
        std::function<void()> unclear = {};
    };
    enum class Found { Made, Missing, Unread, Unclear };

    explicit UnsureChange(Steps steps) : steps_(std::move(steps)) {}

    // The tap: sends the change, or while it is unsure looks first.
    void tap();
    // The change's parsed answer: when its outcome is not known, a look
    // goes and the answer is this class's (true); otherwise the caller's.
    bool lost(const pf::Value& answer);
    // The change's answer lost (a hospital call's `lost`): a look goes.
    void lost();
    // A look is out, its outcome awaited.
    bool looking() const { return looking_ != Look::None; }
    // What the look found.
    void looked(Found found);

private:
    Steps steps_;
    bool unsure_ = false;
    enum class Look { None, AfterLoss, ForTap } looking_ = Look::None;
};

}  // namespace qv
