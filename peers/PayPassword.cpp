/*
 * Checks a typed payment password against the setting, counts wrong tries in a row and locks for a
 * time when they run out.
 */
#include "peers/PayPassword.h"

#include <openssl/crypto.h>

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"

namespace peers {

namespace {
Answer refusal(const std::string& text, int status) {
    Answer a = Answer::text(text, status);
    a.cipher = Answer::Cipher::Never;
    a.contentType = "text/plain;charset=UTF-8";
    return a;
}

std::string lockedText(double secondsLeft) {
    // Rounded up and at least 1: 61 seconds left reads as 2 minutes.
    const long minutes = std::max(1L, static_cast<long>(std::ceil(secondsLeft / 60)));
    return "支付密码错误次数过多，请" + std::to_string(minutes) + "分钟后再试";
}
}  // namespace

std::optional<Answer> PayPassword::check(const std::string& typed) {
    const std::string kept = pf::Settings::shared().string("wallet.payPassword");
    // An empty setting matches nothing. Sizes are compared first because CRYPTO_memcmp reads the
    // same length from both.
    const bool right =
        !kept.empty() && typed.size() == kept.size() && CRYPTO_memcmp(typed.data(), kept.data(), kept.size()) == 0;
    std::lock_guard lock(mutex_);
    const double now = pf::clockNow();
    // Tested before the result, so even the right password waits.
    if (now < lockedUntil_) return refusal(lockedText(lockedUntil_ - now), 423);
    if (right) {
        wrong_ = 0;
        return std::nullopt;
    }
    if (++wrong_ >= kTries) {
        // Gives a full set of tries after the lock.
        wrong_ = 0;
        lockedUntil_ = now + kLockSeconds;
        return refusal(lockedText(kLockSeconds), 423);
    }
    return refusal("支付密码错误，还可以输入" + std::to_string(kTries - wrong_) + "次", 401);
}

}  // namespace peers
