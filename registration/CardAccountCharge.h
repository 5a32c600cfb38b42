// Paying chosen visits from the card account that the hospital keeps for
// the patient. The total is the exact sum of the visits' needAmt texts;
// each visit is charged with its own admId and amount (request 20604, one
// after another in list order, stopping at the first refusal), the amount
// written with six decimals of its exact value and the password as typed.
// The settlements of all charges come back together.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UITextField.h"

namespace qv {

class CardAccountCharge {
public:
    CardAccountCharge() = delete;

    // The exact sum of the visits' needAmt, six decimals ("12.500000").
    static std::string total(const pf::Value& visits);
    // The total as shown: two decimals, rounded half up, and "元".
    static std::string shown(const std::string& total);

    // The account password's field of both ways: secure, "请输入卡帐户密码".
    static std::shared_ptr<pf::UITextField> passwordField(const pf::CGRect& frame);

    // The pay window reports a refusal as "支付失败", the confirmation
    // pop-up with the answer's ResultDesc; an unreadable answer is "支付失败".
    enum class Way { PayWindow, Popup };
    // `settled` gets the settlement records after the last visit's charge;
    // `ended` runs once when the charge stops, whatever the outcome.
    static void start(Way way, pf::Value visits, std::string password, std::shared_ptr<void> holder,
                      std::function<void(const pf::Value& records)> settled, std::function<void()> ended);
};

}  // namespace qv
