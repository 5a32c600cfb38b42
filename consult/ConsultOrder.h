// The consultation order request the three consultation forms send from
// "提交订单": the body (advOrder, patient, typeCode, fileId), its rules, the
// POST to order/saveOrder, and the order screen a success opens.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {
class NSObject;
class UINavigationController;
}  // namespace pf

namespace qv {

inline constexpr long kConsultOrderTag = 4;
inline constexpr const char* kEmptyQuestionMessage = "亲，您还没描述您的问题呢！";

// What a form hands over; the rest comes from the user defaults.
struct ConsultOrderInput {
    pf::Value doctorDic;  // the doctor detail record
    pf::Value option;     // the chosen service option record
    std::string typeCode;
    std::string question;
    pf::Value member;            // the chosen family member record, nil for the user
    pf::Value telephone;         // the number to call; nil leaves it out
    bool statusByPrice = false;  // status from the option's price, else "0"
    bool rawServiceId = false;   // the option's id as the record holds it
    std::string telephoneTime;
    bool hasPictures = false;
    std::string fileId;
};

// "1" when the option's price (shareAmount on sale, else service_cost; a
// number as its decimal text) is exactly the text "0", else "0".
std::string freeOrderStatus(const pf::Value& option);
// "2016-03-08 14:30 - 15:30".
std::string videoCallTime(const std::string& date, const std::string& start, const std::string& end);
// Whether the member is someone else than the signed-in user.
bool isFamilyMember(const pf::Value& member);
// The patient: the member's record, or the signed-in user's keys.
pf::Value orderPatient(const pf::Value& member);
pf::Value consultOrderBody(const ConsultOrderInput& input);

// Sends the order (tag kConsultOrderTag, encrypted, no overlay).
void sendConsultOrder(const pf::Value& body, const std::shared_ptr<pf::NSObject>& delegate);
// Pushes the order screen for the new order, without animation.
void openAdviceOrder(const std::shared_ptr<pf::UINavigationController>& nav, const pf::Value& orderId,
                     const pf::Value& doctorName, const std::string& adviceType);

}  // namespace qv
