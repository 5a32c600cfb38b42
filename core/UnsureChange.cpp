/*
 * Keeps a change whose answer was lost from being sent again blindly. lost() marks it unsure and
 * starts a look; while the mark stands, tap() looks first as well, and looked() either clears the
 * mark or leaves it for the next tap.
 */
#include "core/UnsureChange.h"

#include <utility>

#include "core/AllMethod.h"
#include "core/SuccessfulAnswer.h"

namespace qv {

bool readAgainWhenLost(const pf::Value& answer, const std::function<void()>& readAgain) {
    if (!outcomeNotKnown(answer)) return false;
    showOutcomeUnknown();
    if (readAgain) readAgain();
    return true;
}

void UnsureChange::tap() {
    if (!unsure_) return steps_.send();
    looking_ = Look::ForTap;
    steps_.look();
}

bool UnsureChange::lost(const pf::Value& answer) {
    if (!outcomeNotKnown(answer)) return false;
    lost();
    return true;
}

void UnsureChange::lost() {
    unsure_ = true;
    looking_ = Look::AfterLoss;
    steps_.look();
}

void UnsureChange::looked(Found found) {
    // Taking the reason out makes a second answer to the same look do nothing.
    const Look asked = std::exchange(looking_, Look::None);
    if (asked == Look::None) return;
    // unsure_ stays true here and in the unclear case below, so the next tap looks again instead
    // of sending.
    if (found == Found::Unread || (found == Found::Unclear && !steps_.unclear)) return showOutcomeUnknown();
    if (found == Found::Unclear) {
        showOutcomeUnknown();
        return steps_.unclear();
    }
    unsure_ = false;
    if (found == Found::Made) return steps_.made();
    // Not made: the tap that looked sends it; after the loss itself, the
    // change is known to have failed.
    if (asked == Look::ForTap) return steps_.send();
    AllMethod::showAltMsg(pf::Value("网络异常"));
}

}  // namespace qv
