// Paying chosen visits from the card account that the hospital keeps for
// the patient. The total is the exact sum of the visits' needAmt texts;
// each visit is charged with its own admId and amount (request 20604, one
// after another in list order, stopping at the first refusal), the amount
// written with six decimals of its exact value and the password as typed.
// The settlements of all charges come back together. A charge that stops
// after some visits were paid, or whose answer did not come, says in the
// standard alert which visits were paid and which were not.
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
    // Whether every visit's needAmt is an amount to pay and their sum stays
    // within range (core/MoneyText.h): only then is anything charged.
    static bool payable(const pf::Value& visits);
    // The visits' total as shown, or kAmountUnreadable where they are not
    // payable; the pay buttons over it take no tap then.
    static std::string shownTotal(const pf::Value& visits);

    // The account password's field of both ways: secure, "请输入卡帐户密码".
    static std::shared_ptr<pf::UITextField> passwordField(const pf::CGRect& frame);

    // The settlement of a whole charge as one record of the six keys: the
    // balance before the first charge, after the last, the amounts summed
    // (two decimals), the invoices and notes joined. One record stands as it is.
    static pf::Value settlement(const pf::Value& records);

    // The pay window reports a refusal as "支付失败", the confirmation
    // pop-up with the answer's ResultDesc; a lost or unreadable answer
    // leaves the visit's charge not known (kOutcomeUnknown, the visit in
    // doubt) and the charge stops.
    enum class Way { PayWindow, Popup };
    struct Handlers {
        // The settlement records after the last visit's charge.
        std::function<void(const pf::Value& records)> settled;
        // The charge stopped with some visits paid or one in doubt (the
        // alert says which): the chosen visits are no longer what is due.
        std::function<void()> stopped;
        // Once when the charge ends, whatever the outcome.
        std::function<void()> ended;
    };
    static void start(Way way, pf::Value visits, std::string password, std::shared_ptr<void> holder, Handlers handlers);
    // The alert's text after a charge that stopped at visit `at`: why, the
    // visits paid, the one in doubt (no answer), the ones not paid.
    static std::string stoppedText(const std::string& why, const pf::Value& visits, std::size_t at, bool inDoubt);
};

}  // namespace qv
