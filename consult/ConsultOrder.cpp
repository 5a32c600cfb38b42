/*
 * Builds the consultation order body, posts it, and settles what happened when the answer does not
 * say. ConsultOrderSender::send goes to post; a known outcome is passed to the form unchanged, an
 * unknown one is stored in the shared State and lookFor searches the order list for it.
 * State::unsure decides the next step: while it is set, a new send searches first and posts only
 * if the search comes back without a match. The callbacks hold the form and the State by shared
 * pointer, so both live as long as the callback does.
 */
#include "consult/ConsultOrder.h"

#include <functional>
#include <optional>

#include "core/AllMethod.h"
#include "core/AllMethodDelegate.h"
#include "core/MoneyText.h"
#include "core/NSString+ToJSON.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"

namespace qv {

using pf::Value;

namespace {

Value userDefault(const char* key) { return pf::NSUserDefaults::standardUserDefaults().objectForKey(key); }

std::string asText(const Value& v) { return v.isString() ? v.str() : v.stringValue(); }

// Leaves the key out of the body when the value is nil or null, unlike orderPatient, which sends
// an empty text.
void putPresent(Value& dict, const char* key, const Value& v) {
    if (!v.isNilOrNull()) dict.setObject(v, key);
}

}  // namespace

// The comparison is on text, not on amount: a price of "0" gives "1", while "0.00" or a missing
// price gives "0".
std::string freeOrderStatus(const Value& option) {
    Value price = option["isSale"] == "1" ? option["shareAmount"] : option["service_cost"];
    return !price.isNilOrNull() && asText(price) == "0" ? "1" : "0";
}

std::string videoCallTime(const std::string& date, const std::string& start, const std::string& end) {
    return date + " " + start + " - " + end;
}

// Ids are compared as text, so a number 7 and the text "7" are the same person. A nil member
// counts as the user.
bool isFamilyMember(const Value& member) {
    return member.isDict() && asText(member["id"]) != asText(SignedInUserRecord::userId());
}

Value orderPatient(const Value& member) {
    // A value that is missing goes out as the empty text, so the server
    // always finds the five members.
    auto text = [](const Value& v) { return v.isNilOrNull() ? Value("") : v; };
    // Any member record is used here, even one with the user's own id; isFamilyMember affects the
    // relationship field and not this choice.
    if (member.isDict())
        return Value::dict({{"id", text(member["id"])},
                            {"name", text(member["name"])},
                            {"birthDate", text(member["birth_date"])},
                            {"genderCode", text(member["gender_code"])},
                            {"telephone", text(member["telephone"])}});
    return Value::dict({{"id", text(SignedInUserRecord::userId())},
                        {"name", text(userDefault("user_name"))},
                        {"birthDate", text(userDefault("birthDate"))},
                        {"genderCode", text(userDefault("genderCode"))},
                        {"telephone", text(userDefault("telephone"))}});
}

Value consultOrderBody(const ConsultOrderInput& in) {
    Value order = Value::dict();
    order.setObject(Value(in.hasPictures ? "1" : "0"), "attachmentFlag");
    putPresent(order, "userId", SignedInUserRecord::userId());
    putPresent(order, "unifieldUserId", userDefault("qwz_unifiedUserId"));
    putPresent(order, "doctorId", in.doctorDic["doctor"]["doctor_id"]);
    const Value& id = in.option["id"];
    // By default the id goes out as text, so a number 12 becomes "12"; rawServiceId keeps the type
    // the record holds.
    if (!id.isNilOrNull()) order.setObject(in.rawServiceId ? id : Value(asText(id)), "serviceId");
    order.setObject(Value(in.question), "question");
    putPresent(order, "telephone", in.telephone);
    order.setObject(Value(isFamilyMember(in.member) ? "2" : "1"), "relationship");
    order.setObject(Value(in.statusByPrice ? freeOrderStatus(in.option) : "0"), "status");
    order.setObject(Value(in.telephoneTime), "telephoneTime");
    return Value::dict(
        {{"advOrder", order}, {"patient", orderPatient(in.member)}, {"typeCode", in.typeCode}, {"fileId", in.fileId}});
}

// An order as sent, with the doctor's name, which a list row may carry in
// place of the doctor's id.
struct SentOrder {
    Value body;
    std::string doctorName;
};

struct ConsultOrderSender::State {
    // An order whose answer was lost, neither found nor known to be missing.
    std::optional<SentOrder> unsure;
};

namespace {

using Form = std::shared_ptr<pf::NSObject>;
using Heard = std::function<void(pf::HTTPRequestOperation& operation, const std::string& text)>;

// Holds one request of the sender until its answer comes.
class SenderAnswer : public pf::NSObject, public AFOperationObjectDelegate {
    PF_CLASS(SenderAnswer, pf::NSObject)
public:
    explicit SenderAnswer(Heard heard) : heard_(std::move(heard)) {}
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& text, long,
                              const Value&) override {
        heard_(operation, text);
    }

private:
    Heard heard_;
};

std::shared_ptr<SenderAnswer> answerTo(Heard heard) { return std::make_shared<SenderAnswer>(std::move(heard)); }

// A form that is null or does not implement the delegate interface makes the cast yield null, and
// the answer is dropped silently.
void tell(const Form& form, pf::HTTPRequestOperation& operation, const std::string& text) {
    if (auto* d = dynamic_cast<AFOperationObjectDelegate*>(form.get()))
        d->afOperationAndObject(operation, text, kConsultOrderTag, Value());
}

// A row of the order list that the order would have made.
bool madeBy(const Value& row, const SentOrder& sent) {
    // Each test below can rule the row out; the kind and the question must match in any case.
    const Value& order = sent.body["advOrder"];
    auto same = [&](const char* key, const Value& value) { return asText(row[key]) == asText(value); };
    if (!same("type_code", sent.body["typeCode"]) || !same("question", order["question"])) return false;
    // The doctor's name is compared only when the row has no doctor_id, since two doctors may
    // share a name.
    if (row["doctor_id"].isNilOrNull() ? !same("name", Value(sent.doctorName)) : !same("doctor_id", order["doctorId"]))
        return false;
    // A row without service_id is not ruled out for it; one that has it must agree.
    if (!row["service_id"].isNilOrNull() && !same("service_id", order["serviceId"])) return false;
    // Accepts a row with status "0" or a price of zero. A price that cannot be read is no proof of
    // a free order, so such a row needs the status.
    std::optional<Fen> price = fenFromYuan(row["service_cost"]);
    return asText(row["status"]) == "0" || (price && *price == 0);
}

// Reads the user's orders of the unsure order's kind: found, the form hears
// it as made; missing, `missing` runs; the list not read, the outcome stays
// unknown and is said so.
void lookFor(const std::shared_ptr<ConsultOrderSender::State>& state, const Form& form,
             std::function<void(pf::HTTPRequestOperation&)> missing) {
    // The unsure order must already be stored here, because its typeCode picks the list to read.
    std::string url = pf::format("%@/order/orderList/%@?pageNo=1&pageSize=10&typeCode=%@", restBase(),
                                 SignedInUserRecord::userIdText(), state->unsure->body["typeCode"]);
    auto heard = [state, form, missing = std::move(missing)](pf::HTTPRequestOperation& operation,
                                                             const std::string& text) {
        Value answer = pf::parseJSON(text);
        const Value& rows = answer["data"]["pageData"];
        // Returning before the reset keeps the unsure order, so the next send searches for it
        // again.
        if (!successIsTrueInAnyCase(answer) || !rows.isArray()) return showOutcomeUnknown();
        // Copied before the reset, as the rows below are still compared with it. Once the list has
        // been read the question is settled, match or not.
        SentOrder sent = *state->unsure;
        state->unsure.reset();
        for (const Value& row : rows.arrayValue())
            if (madeBy(row, sent)) {
                // The found row is rewritten as a successful saveOrder answer with id and
                // order_no, so the form handles it through the same path as a direct answer.
                Value made = Value::dict({{"id", row["id"]}, {"order_no", row["order_no"]}});
                return tell(form, operation,
                            NSString_ToJSON::jsonStringWithDictionary(
                                Value::dict({{"success", "true"}, {"msg", ""}, {"data", made}})));
            }
        missing(operation);
    };
    AllMethod::postData(Value(), answerTo(std::move(heard)), url, AllMethod::GET, kConsultOrderTag, Value(), true);
}

void post(const std::shared_ptr<ConsultOrderSender::State>& state, const SentOrder& sent, const Form& form) {
    auto heard = [state, sent, form](pf::HTTPRequestOperation& operation, const std::string& text) {
        // A clear answer, success or refusal, goes straight to the form and leaves the State
        // untouched.
        if (!outcomeNotKnown(pf::parseJSON(text))) return tell(form, operation, text);
        // Must be stored before lookFor runs, which reads the order from the State. If nothing is
        // found, the form gets the text of this first answer, not that of the list request.
        state->unsure = sent;
        lookFor(state, form, [form, text](pf::HTTPRequestOperation& op) { tell(form, op, text); });
    };
    AllMethod::postData(sent.body, answerTo(std::move(heard)), restBase() + "/order/saveOrder", AllMethod::POST,
                        kConsultOrderTag, Value(), true);
}

}  // namespace

// The State is held by shared pointer so that copies of the sender and pending callbacks see the
// same unsure order; this also lets the const send change it.
ConsultOrderSender::ConsultOrderSender() : state_(std::make_shared<State>()) {}

// The body is built at the tap, so later edits in the form do not reach an order waiting for a
// search. If that search finds the earlier order, the form hears about that one and this input is
// not posted.
void ConsultOrderSender::send(const ConsultOrderInput& input, const Form& form) const {
    SentOrder sent{consultOrderBody(input), asText(input.doctorDic["doctor"]["name"])};
    if (!state_->unsure) return post(state_, sent, form);
    // An earlier order of this form whose answer was lost is looked for first.
    lookFor(state_, form, [state = state_, sent, form](pf::HTTPRequestOperation&) { post(state, sent, form); });
}

void openAdviceOrder(const std::shared_ptr<pf::UINavigationController>& nav, const Value& orderId,
                     const Value& doctorName, const std::string& adviceType) {
    if (!nav) return;
    // The screen is created by its registered name, so this code needs no header for it; an
    // unknown name that yields null opens nothing. The values are set before the push so that the
    // screen has them when it appears.
    auto screen = pf::ClassRegistry::createAs<pf::UIViewController>("QVKAdviceOrderViewController");
    if (!screen) return;
    screen->setValueForKey(orderId, "orderId");
    screen->setValueForKey(doctorName, "doctorName");
    screen->setValueForKey(Value(adviceType), "adviceType");
    screen->setValueForKey(Value("0"), "payStatus");
    nav->pushViewController(screen, false);
}

}  // namespace qv
