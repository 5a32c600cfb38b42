// A wallet's payment password as its server checks it (AlipayPeer,
// WeChatPayPeer): the password is the setting wallet.payPassword (the demo
// wallet's one account), compared in constant time. A wrong one answers 401
// with the tries left ("支付密码错误，还可以输入4次"); the fifth
// wrong one in a row locks the pad for 15 minutes on the servers' clock
// (pf::clockNow), during which every password, the right one too, answers
// 423 "支付密码错误次数过多，请15分钟后再试" (the minutes left). The right
// one ends the count. Thread-safe.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "peers/ProductServer.h"

namespace peers {

class PayPassword {
public:
    static constexpr int kTries = 5;
    static constexpr double kLockSeconds = 15 * 60;

    // Nothing when the password opens the way to the payment; else the
    // refusal to answer with.
    std::optional<Answer> check(const std::string& typed);

private:
    std::mutex mutex_;
    int wrong_ = 0;
    double lockedUntil_ = 0;
};

}  // namespace peers
