/*
 * Finds a patient's cards at all demo hospitals by name and identity number, and keeps the cards
 * that are then registered for a telephone. The search is a pure function of the world and the
 * hospital list and answers in XML; the registration is a JSON route that checks, trims and thins
 * out the cards before it stores them. The store has a mutex of its own, since the route and the
 * reader of the cards share it.
 */
#include "peers/HospitalCentralDemo.h"

#include <map>
#include <mutex>

#include "peers/HospitalServer.h"
#include "peers/ProductServer.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {
// The description is escaped but the items are inserted as they stand, so they must already be
// markup whose values went through child().
std::string centralResponse(int code, const std::string& desc, const std::string& items = {}) {
    return "<Response><ResultCode>" + std::to_string(code) + "</ResultCode><ResultDesc>" + pf::escapeMarkupText(desc) +
           "</ResultDesc>" + items + "</Response>";
}
std::string child(const std::string& name, const Value& v) {
    return "<" + name + ">" + pf::escapeMarkupText(v.description()) + "</" + name + ">";
}
}  // namespace

std::string centralHospitalAnswer(const Value& world, const Value& hospitals, const std::string& code,
                                  const Value& fields) {
    if (code != "10002") return centralResponse(-1, "不支持的请求 " + code);
    if (fields["idNo"].stringValue().empty() || fields["patientName"].stringValue().empty())
        return centralResponse(201, "入参不完整");
    std::string items;
    int n = 0;
    for (const Value& h : hospitals.arrayValue()) {
        // Counts every hospital, also one where nobody matches, so the number is the hospital's
        // position in the list; the phone number rule below depends on the caller keeping that
        // order.
        ++n;
        for (const Value& p : world["patients"].arrayValue()) {
            if (!(p["idNo"] == fields["idNo"]) || !(p["patientName"] == fields["patientName"])) continue;
            items += "<HospPatInfo>" + child("hospitalName", h["hos_name"]) + child("internet", h["service_url"]) +
                     child("hospitalId", h["id"]) + child("hospitalCode", Value("QH" + h["id"].str())) +
                     child("patientId", p["patientId"]) + child("patientCard", p["patientCard"]) +
                     child("patientName", p["patientName"]);
            // The third hospital keeps no phone number for its patients.
            if (n < 3) items += child("phoneNo", p["phoneNo"]);
            items += child("insuFlag", p["insuFlag"]) + "</HospPatInfo>";
        }
    }
    // Finding nobody is still a success: code 0 with an empty ResultList.
    return centralResponse(0, "成功", "<ResultList>" + items + "</ResultList>");
}

Value RegisteredCards::of(const std::string& telephone) const {
    std::lock_guard lock(mutex_);
    auto it = cards_.read().find(telephone);
    return it == cards_.read().end() ? Value::array() : it->second;
}

void RegisteredCards::keep(const std::string& telephone, const Value& cards) {
    std::lock_guard lock(mutex_);
    // The new list replaces what was kept for this telephone; cards from an earlier registration
    // are not merged in.
    cards_.edit()[telephone] = cards;
}

void installCardRegistration(ProductServer& product, const std::shared_ptr<RegisteredCards>& kept) {
    auto plain = [](const Value& v) {
        Answer a = Answer::json(v);
        a.contentType = "application/json;charset=UTF-8";
        a.cipher = Answer::Cipher::Never;
        return a;
    };
    const std::string base = "/vudadedUza/rest/zorvApi/user/";
    // The handler holds the shared pointer itself, so the store lives at least as long as the
    // route.
    product.route(
        "POST", base + "phoneHosRegister/{telephone}/{password}", RouteEffect::Changes,
        [kept, plain](const RecordedRequest& r) {
            Value cards = pf::parseJSON(r.body);
            bool ok = cards.isArray() && cards.count() > 0 && !r.param("password").empty();
            // One card without a text hospitalCode refuses the whole request, and nothing of it is
            // kept.
            for (const Value& c : cards.arrayValue()) ok = ok && c["hospitalCode"].isString();
            if (ok) {
                // One patient at one hospital is one card, however often it came.
                Value once = Value::array();
                for (const Value& sent : cards.arrayValue()) {
                    // A card keeps the card record's members only.
                    Value c = Value::dict();
                    for (const char* key : {"hospitalCode", "hospitalName", "hospitalId", "patientCard", "idNo",
                                            "patientId", "phoneNo", "patientName", "insuFlag", "internet"})
                        if (sent.containsKey(key)) c.setObject(sent[key], key);
                    bool seen = false;
                    // Hospital code and patient id together identify a card, and the first one
                    // sent wins: H1/P1, H1/P1, H2/P1 are kept as two cards.
                    for (const Value& o : once.arrayValue())
                        seen = seen || (o["hospitalCode"] == c["hospitalCode"] && o["patientId"] == c["patientId"]);
                    if (!seen) once.addObject(c);
                }
                kept->keep(r.param("telephone"), once);
            }
            return plain(Value::dict({{"success", ok ? "true" : "false"}, {"msg", ok ? "" : "就诊卡信息不完整"}}));
        });
}

}  // namespace peers
