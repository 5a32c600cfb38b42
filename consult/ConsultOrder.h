// The consultation order request the three consultation forms send from
// "提交订单": the body (advOrder, patient, typeCode, fileId), its rules, the
// POST to order/saveOrder, and the order screen a success opens.
//
// An order whose answer was lost, or is not the server's word
// (outcomeNotKnown), may have been made. Before anything is said, the
// user's orders of its kind are read (order/orderList, the first page,
// newest first) for the order it would have made: the same kind,
// doctor, service and question, unpaid or free. Found, the form hears it as
// the order's answer and opens it; not there, the form hears the failure as
// it came ("网络异常"), and a tap sends a new order. The list not read
// either, the person is told that the outcome is not known
// (core/SuccessfulAnswer.h), and the form's next tap looks for that order
// again before it sends another: one order per tap, never a second one for
// an answer lost.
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

// The orders of one form, sent from its taps (tag kConsultOrderTag,
// encrypted, no overlay); every answer goes to the form's
// afOperationAndObject. Copies share what the sender knows.
class ConsultOrderSender {
public:
    ConsultOrderSender();
    void send(const ConsultOrderInput& input, const std::shared_ptr<pf::NSObject>& form) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};
// Pushes the order screen for the new order, without animation.
void openAdviceOrder(const std::shared_ptr<pf::UINavigationController>& nav, const pf::Value& orderId,
                     const pf::Value& doctorName, const std::string& adviceType);

}  // namespace qv
