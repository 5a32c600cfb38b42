// The outpatient fees of a demo hospital: the visits of the demo card still
// to pay and paid, each visit's bill by charge category, the bill items of
// recent days, the hospital's trade numbers for Alipay payments, and the
// card account the hospital keeps for the patient (its password, balance and
// settlements). Dates are days before today, so the demo always shows
// recent visits. A confirmed Alipay trade or a card-account charge moves its
// visit to the paid ones.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "peers/HospitalServer.h"
#include "platform/foundation/Value.h"

namespace peers {

class HospitalPayments {
public:
    HospitalPayments() = default;
    // From the "payments" section of the hospital demo data.
    explicit HospitalPayments(const pf::Value& payments);

    // The answer document of a fee code (those of codes()), or nullopt for
    // another code: answer() those stated reads, change() those stated
    // changes.
    std::optional<std::string> answer(const std::string& code, const pf::Value& fields) const;
    std::optional<std::string> change(const std::string& code, const pf::Value& fields);
    // The fee codes answered, each with what it does (the card account's
    // charge changes it); a code is answered only once it is listed here.
    static const std::vector<HospitalCode>& codes();
    // A paid Alipay trade: its visit becomes paid (Paid). The trade numbers
    // given out (20712) carry their visit under a seal of this hospital's,
    // so that giving one out keeps nothing. A trade of a visit
    // that another trade paid meanwhile settles nothing (PaidAlready: the
    // payment is to go back); an unknown trade or an amount (in fen) other
    // than the visit's is Refused.
    enum class Trade { Paid, PaidAlready, Refused };
    Trade tradePaid(const std::string& tradeNo, std::int64_t fen);

private:
    const pf::Value* visit(const pf::Value& admId, const pf::Value& patientId) const;
    std::string visitRecord(const pf::Value& visit) const;
    // The seal of a trade number's text (its visit and random digits).
    std::string sealOf(const std::string& text) const;

    pf::Value visits_ = pf::Value::array();
    pf::Value billItems_ = pf::Value::array();
    pf::Value account_;
    std::string seal_;  // this hospital's, made with it
};

// Documents of the demo hospital's answers: an element of a record's texts
// (less the keys left out), and a Response with its list when it succeeded.
namespace hospitaldoc {
std::string texts(const pf::Value& record, const std::set<std::string>& leave = {});
std::string element(const std::string& name, const pf::Value& record, const std::set<std::string>& leave = {});
std::string response(int code, const std::string& desc, const std::string& list = {});
}  // namespace hospitaldoc

}  // namespace peers
