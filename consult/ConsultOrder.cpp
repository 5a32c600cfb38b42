#include "consult/ConsultOrder.h"

#include "core/AllMethod.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"

namespace qv {

using pf::Value;

namespace {

Value userDefault(const char* key) { return pf::NSUserDefaults::standardUserDefaults().objectForKey(key); }

std::string asText(const Value& v) { return v.isString() ? v.str() : v.stringValue(); }

void putPresent(Value& dict, const char* key, const Value& v) {
    if (!v.isNilOrNull()) dict.setObject(v, key);
}

}  // namespace

std::string freeOrderStatus(const Value& option) {
    Value price = option["isSale"] == "1" ? option["shareAmount"] : option["service_cost"];
    return !price.isNilOrNull() && asText(price) == "0" ? "1" : "0";
}

std::string videoCallTime(const std::string& date, const std::string& start, const std::string& end) {
    return date + " " + start + " - " + end;
}

bool isFamilyMember(const Value& member) {
    return member.isDict() && asText(member["id"]) != asText(SignedInUserRecord::userId());
}

Value orderPatient(const Value& member) {
    // A value that is missing goes out as the empty text, so the server
    // always finds the five members.
    auto text = [](const Value& v) { return v.isNilOrNull() ? Value("") : v; };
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
    if (!id.isNilOrNull()) order.setObject(in.rawServiceId ? id : Value(asText(id)), "serviceId");
    order.setObject(Value(in.question), "question");
    putPresent(order, "telephone", in.telephone);
    order.setObject(Value(isFamilyMember(in.member) ? "2" : "1"), "relationship");
    order.setObject(Value(in.statusByPrice ? freeOrderStatus(in.option) : "0"), "status");
    order.setObject(Value(in.telephoneTime), "telephoneTime");
    return Value::dict(
        {{"advOrder", order}, {"patient", orderPatient(in.member)}, {"typeCode", in.typeCode}, {"fileId", in.fileId}});
}

void sendConsultOrder(const Value& body, const std::shared_ptr<pf::NSObject>& delegate) {
    AllMethod::postData(body, delegate, restBase() + "/order/saveOrder", 1, kConsultOrderTag, Value(), true);
}

void openAdviceOrder(const std::shared_ptr<pf::UINavigationController>& nav, const Value& orderId,
                     const Value& doctorName, const std::string& adviceType) {
    if (!nav) return;
    auto screen = pf::ClassRegistry::createAs<pf::UIViewController>("QVKAdviceOrderViewController");
    if (!screen) return;
    screen->setValueForKey(orderId, "orderId");
    screen->setValueForKey(doctorName, "doctorName");
    screen->setValueForKey(Value(adviceType), "adviceType");
    screen->setValueForKey(Value("0"), "payStatus");
    nav->pushViewController(screen, false);
}

}  // namespace qv
