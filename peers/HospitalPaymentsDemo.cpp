/*
 * Answers a hospital's payment requests as XML text from visits, bill items and one card account
 * held in memory. Reading codes go through answer, which is const and changes nothing; the one
 * changing code goes through change, which pays a visit from the card account. A visit can also be
 * paid by trade number: code 20712 issues a sealed number and tradePaid later checks it and marks
 * the visit paid. Both ways set the same payFlag to "P", so whichever comes first settles the
 * visit. No method here takes a lock, so the caller has to keep changes apart from other calls.
 */
#include "peers/HospitalPaymentsDemo.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "peers/DemoSupport.h"
#include "peers/HospitalServer.h"
#include "peers/PayNotices.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace hospitaldoc {

// Writes each plain field as a tag named after its key, in the dictionary's own order. Nested
// dictionaries and arrays are skipped, as are keys in leave, so callers add nested parts
// themselves. Values are escaped but keys are not, so a key must already be a valid tag name.
std::string texts(const Value& record, const std::set<std::string>& leave) {
    std::string out;
    for (const auto& [k, v] : record.dictValue())
        if (!leave.count(k) && !v.isDict() && !v.isArray())
            out += "<" + k + ">" + pf::escapeMarkupText(v.stringValue()) + "</" + k + ">";
    return out;
}

std::string element(const std::string& name, const Value& record, const std::set<std::string>& leave) {
    return "<" + name + ">" + texts(record, leave) + "</" + name + ">";
}

// The description is escaped, but list goes in as it stands and must already be finished markup.
std::string response(int code, const std::string& desc, const std::string& list) {
    std::string out = "<Response><ResultCode>" + std::to_string(code) + "</ResultCode><ResultDesc>" +
                      pf::escapeMarkupText(desc) + "</ResultDesc>";
    // A successful answer carries ResultList even when nothing was found; a failed one has no such
    // element.
    if (code == 0) out += "<ResultList>" + list + "</ResultList>";
    return out + "</Response>";
}

}  // namespace hospitaldoc

namespace {

using hospitaldoc::element;
using hospitaldoc::response;
using hospitaldoc::texts;

// "yyyy-MM-dd" of the day that many days before today.
std::string daysBefore(std::int64_t days) { return demoDay(-days); }

// Amounts in fen, so sums stay exact; -1 for a text that is no amount.
std::int64_t fen(const std::string& text) {
    long yuan = 0;
    unsigned frac = 0;
    char dot = 0;
    // The count of converted fields tells the forms apart: "12" gives 1, "12." gives 2 and "12.50"
    // gives 3. An empty text gives less than 1 and is refused below. %2u reads at most two digits,
    // so longer fractions are checked separately.
    int n = std::sscanf(text.c_str(), "%ld%c%2u", &yuan, &dot, &frac);
    if (n < 1 || yuan < 0) return -1;
    if (n == 3 && dot == '.') {
        std::size_t at = text.find('.');
        std::size_t digits = text.size() - at - 1;
        // A single digit means tenths: "12.5" reads frac as 5, which becomes 50, so the result is
        // 1250. "12.05" also reads 5 but has two digits and stays 1205.
        if (digits == 1) frac *= 10;
        // Digits beyond the fen must be zeros ("12.500000").
        for (std::size_t i = at + 3; i < text.size(); ++i)
            if (text[i] != '0') return -1;
    } else if (n != 1) {
        return -1;
    }
    return yuan * 100 + frac;
}

// An item is a row whose index 3 holds its amount. Each amount must be a text that fen accepts,
// because its -1 would be added into the sum like any other number.
std::int64_t categoryFen(const Value& category) {
    std::int64_t sum = 0;
    for (const Value& i : category["items"].arrayValue()) sum += fen(i[3].stringValue());
    return sum;
}

// The amount due is summed from the items on each call and stored nowhere, so bills, issued trades
// and payment checks all rest on the same figures.
std::int64_t visitFen(const Value& visit) {
    std::int64_t sum = 0;
    for (const Value& c : visit["categories"].arrayValue()) sum += categoryFen(c);
    return sum;
}

// Numbers items from 1 within their category: the first item of category "A" is "A1". Codes 20603
// and 20706 both use it, so an item keeps its id before and after payment.
std::string itemId(const Value& category, std::size_t i) {
    return category["id"].stringValue() + std::to_string(i + 1);
}

}  // namespace

// A missing or mistyped list becomes an empty array, so the loops below simply find nothing. The
// seal key is drawn anew for each object, so trade numbers have to come back to the object that
// issued them.
HospitalPayments::HospitalPayments(const Value& payments)
    : visits_(payments["visits"].isArray() ? payments["visits"] : Value::array()),
      billItems_(payments["billItems"].isArray() ? payments["billItems"] : Value::array()),
      account_(payments["cardAccount"]),
      seal_(unguessable(32)) {}

// Both ids must match, so a visit asked for under another patient's id counts as not found. The
// pointer leads into visits_ and is null when there is no match.
const Value* HospitalPayments::visit(const Value& admId, const Value& patientId) const {
    for (const Value& v : visits_.arrayValue())
        if (v["admId"] == admId && v["patientId"] == patientId) return &v;
    return nullptr;
}

// Ties a text to this object's key. The eight characters kept must agree with kSealLength in
// tradePaid, which cuts the seal off by that length.
std::string HospitalPayments::sealOf(const std::string& text) const {
    return pf::md5Hex(seal_ + "\n" + text).substr(0, 8);
}

// The date is worked out from daysAgo at the time of the call, so the visit keeps its distance
// from today.
std::string HospitalPayments::visitRecord(const Value& v) const {
    return element("OPAdmInfo", Value::dict({{"admId", v["admId"]},
                                             {"admDate", Value(daysBefore(v["daysAgo"].integerValue()))},
                                             {"departmentName", v["departmentName"]},
                                             {"doctorName", v["doctorName"]},
                                             {"needAmt", Value(yuan(visitFen(v)))}}));
}

// This table decides which method takes a code: answer accepts those marked Reads, change those
// marked Changes. A new code needs its entry here as well as its branch.
const std::vector<HospitalCode>& HospitalPayments::codes() {
    static const std::vector<HospitalCode> kCodes{{"20601", CodeEffect::Reads}, {"20602", CodeEffect::Reads},
                                                  {"20603", CodeEffect::Reads}, {"20604", CodeEffect::Changes},
                                                  {"20605", CodeEffect::Reads}, {"20706", CodeEffect::Reads},
                                                  {"20711", CodeEffect::Reads}, {"20712", CodeEffect::Reads}};
    return kCodes;
}

std::optional<std::string> HospitalPayments::answer(const std::string& code, const Value& f) const {
    // An empty optional means the code is not a reading one of this class, which differs from a
    // failure answer with result code -1.
    if (!statedAs(codes(), code, CodeEffect::Reads)) return std::nullopt;
    const Value patientId = f["patientId"];
    if (code == "20601") {
        // Without a payFlag in the request, the visits flagged "B" are listed.
        std::string flag = f["payFlag"].isString() ? f["payFlag"].str() : "B";
        std::string list;
        for (const Value& v : visits_.arrayValue())
            if (v["patientId"] == patientId && v["payFlag"] == std::string_view(flag)) list += visitRecord(v);
        return response(0, "成功", list);
    }
    if (code == "20605") {
        std::string from = f["startDate"].isString() ? f["startDate"].str() : "";
        std::string to = f["endDate"].isString() ? f["endDate"].str() : "";
        std::string list;
        // Bill items belong to the card account's patient alone; anyone else gets a successful
        // empty list, not an error.
        if (!(patientId == account_["patientId"])) return response(0, "成功", list);
        for (const Value& b : billItems_.arrayValue()) {
            std::string day = daysBefore(b["daysAgo"].integerValue());
            // Days are "yyyy-MM-dd", so comparing them as text orders them by date. Both bounds
            // are inclusive, and an empty one leaves that side open.
            if ((!from.empty() && day < from) || (!to.empty() && day > to)) continue;
            // Works on a copy, so the computed date does not end up in the stored bill item.
            Value item = b;
            item.setObject(Value(day), "ordStartDate");
            list += element("BillOrdItem", item, {"daysAgo"});
        }
        return response(0, "成功", list);
    }
    // The codes from here on concern a single visit, so an unknown one is refused once for them
    // all.
    const Value* v = visit(f["admId"], patientId);
    if (!v) return response(-1, "没有该就诊记录");
    const bool paid = (*v)["payFlag"] == "P";
    if (code == "20706") {
        if (!paid) return response(-1, "该就诊尚未缴费");
        std::string list;
        for (const Value& c : (*v)["categories"].arrayValue()) {
            std::string items;
            const auto& rows = c["items"].arrayValue();
            for (std::size_t i = 0; i < rows.size(); ++i)
                items += element("TarOrdItem", Value::dict({{"arcDesc", rows[i][0]},
                                                            {"ordPrice", rows[i][1]},
                                                            {"ordQty", rows[i][2]},
                                                            {"ordAmt", rows[i][3]},
                                                            {"ordItemId", Value(itemId(c, i))}}));
            list += "<TarCateItem>" +
                    texts(Value::dict({{"cateItemDesc", c["desc"]},
                                       {"cateAmt", Value(yuan(categoryFen(c)))},
                                       {"cateItemId", c["id"]},
                                       {"funDate", Value(daysBefore((*v)["daysAgo"].integerValue()))}})) +
                    items + "</TarCateItem>";
        }
        return response(0, "成功", list);
    }
    // 20706 is answered above because it needs a paid visit. The remaining codes deal with what is
    // still owed and are refused once the visit is paid.
    if (paid) return response(-1, "该就诊已缴费");
    if (code == "20711") {
        std::string categories;
        for (const Value& c : (*v)["categories"].arrayValue()) {
            std::string items;
            for (const Value& i : c["items"].arrayValue())
                items += element("OEOrdItem",
                                 Value::dict({{"ArcmiDesc", i[0]}, {"Price", i[1]}, {"Qty", i[2]}, {"Amt", i[3]}}));
            // A category with nothing ordered carries no item list.
            categories +=
                "<TarOCCateItem>" +
                texts(Value::dict({{"TarOCCateDesc", c["desc"]}, {"TarOCCateAmt", Value(yuan(categoryFen(c)))}})) +
                (items.empty() ? "" : "<OEOrdItems>" + items + "</OEOrdItems>") + "</TarOCCateItem>";
        }
        return response(0, "成功",
                        "<GetBillInfo>" +
                            texts(Value::dict({{"PatNO", patientId}, {"AmtSum", Value(yuan(visitFen(*v)))}})) +
                            "<TarOCCateItems>" + categories + "</TarOCCateItems></GetBillInfo>");
    }
    if (code == "20712") {
        std::string day = daysBefore(0);
        // The layout is fixed up to the visit id: 2 characters, 8 for the day, 12 random, then the
        // id and the seal. tradePaid takes the number apart by these positions, so both must
        // change together. Nothing is stored, so one visit may have several valid numbers
        // outstanding.
        std::string text = "HT" + pf::replaceAll(day, "-", "") + unguessable(12) + (*v)["admId"].stringValue();
        std::string trade = text + sealOf(text);
        return response(0, "成功",
                        element("SetTradeNo", Value::dict({{"AdmId", (*v)["admId"]},
                                                           {"PatientId", patientId},
                                                           {"HisTradeNo", Value(trade)},
                                                           {"HisTradeAmt", Value(yuan(visitFen(*v)))}})));
    }
    if (code == "20602") {
        std::string list;
        for (const Value& c : (*v)["categories"].arrayValue())
            list += element("TarCateItem", Value::dict({{"cateItemId", c["id"]},
                                                        {"cateItemDesc", c["desc"]},
                                                        {"cateAmt", Value(yuan(categoryFen(c)))}}));
        return response(0, "成功", list);
    }
    if (code == "20603") {
        std::string list;
        for (const Value& c : (*v)["categories"].arrayValue()) {
            if (!(c["id"] == f["cateItemId"])) continue;
            const auto& rows = c["items"].arrayValue();
            for (std::size_t i = 0; i < rows.size(); ++i)
                list += element("TarOrdItem", Value::dict({{"ordItemId", Value(itemId(c, i))},
                                                           {"arcDesc", rows[i][0]},
                                                           {"ordPrice", rows[i][1]},
                                                           {"ordQty", rows[i][2]},
                                                           {"ordAmt", rows[i][3]}}));
        }
        return response(0, "成功", list);
    }
    // Reached only if a code is marked Reads in codes() without having a branch above.
    return response(-1, "不支持的请求 " + code);
}

std::optional<std::string> HospitalPayments::change(const std::string& code, const Value& f) {
    if (!statedAs(codes(), code, CodeEffect::Changes)) return std::nullopt;
    // 20604: the card account pays one visit's amount.
    const Value patientId = f["patientId"];
    Value* v = nullptr;
    // Searches again instead of calling visit, because paying needs a pointer that can be written
    // through.
    for (Value& visit : visits_.mutableArray())
        if (visit["admId"] == f["admId"] && visit["patientId"] == patientId) v = &visit;
    if (!v) return response(-1, "没有该就诊记录");
    if ((*v)["payFlag"] == "P") return response(-1, "该就诊已缴费");
    if (!(account_["patientId"] == patientId)) return response(-1, "没有卡帐户");
    if (!(f["password"] == account_["password"])) return response(-1, "密码错误");
    // An amount that cannot be read becomes -1 and so fails the comparison with the sum due.
    std::int64_t due = visitFen(*v), asked = fen(f["needAmt"].stringValue());
    if (asked != due) return response(-1, "金额不符");
    std::int64_t before = fen(account_["balance"].stringValue());
    if (before < due) return response(-1, "余额不足");
    // Every check comes before this line, so a refused payment leaves both balance and visit
    // untouched. With 10000 fen on the account and 1250 due, 8750 remain.
    account_.setObject(Value(yuan(before - due)), "balance");
    v->setObject(Value("P"), "payFlag");
    return response(
        0, "结算成功",
        element("ChargedList",
                Value::dict({{"beforeBalance", Value(yuan(before))},
                             {"currentBalance", Value(yuan(before - due))},
                             {"needAmt", Value(yuan(due))},
                             {"chargeAmt", Value(yuan(due))},
                             {"invoices", Value(account_["invoices"].stringValue() + (*v)["admId"].stringValue())},
                             {"chargeNote", Value("卡帐户结算")}})));
}

HospitalPayments::Trade HospitalPayments::tradePaid(const std::string& tradeNo, std::int64_t amountFen) {
    // "HT", the day, twelve random digits, the visit, the seal.
    constexpr std::size_t kVisitAt = 2 + 8 + 12, kSealLength = 8;
    // The length check demands at least one character of visit id, 31 in all, and keeps the
    // subtraction and the cuts below within the text.
    if (tradeNo.rfind("HT", 0) != 0 || tradeNo.size() <= kVisitAt + kSealLength) return Trade::Refused;
    const std::string text = tradeNo.substr(0, tradeNo.size() - kSealLength);
    // The seal is checked before the visit id is used, so an altered number is refused without
    // looking at the visits.
    if (tradeNo.substr(text.size()) != sealOf(text)) return Trade::Refused;
    const std::string admId = text.substr(kVisitAt);
    Value* paid = nullptr;
    for (Value& v : visits_.mutableArray())
        if (v["admId"] == std::string_view(admId)) paid = &v;
    // The amount is compared before the paid flag, so a wrong amount is Refused even for a paid
    // visit. PaidAlready therefore means a genuine number with the right amount that came too
    // late.
    if (!paid || visitFen(*paid) != amountFen) return Trade::Refused;
    if ((*paid)["payFlag"] == "P") return Trade::PaidAlready;
    paid->setObject(Value("P"), "payFlag");
    return Trade::Paid;
}

}  // namespace peers
