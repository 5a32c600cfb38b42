// Request documents of the hospital system and the catalogue of the codes
// that registration and the patient cards send: each code's children in
// their order and the items its answer carries. A screen fills the values;
// later screens add their codes here.
//
// A document is "<Request>", one element per child, "</Request>", without
// declaration, attribute or white space. An absent value is written
// "(null)", an empty one as an empty element. Values are escaped as XML
// text ("&", "<", ">"), so a value cannot change the document's shape; a
// value without those characters stands as it is.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "registration/HospitalAnswer.h"

namespace qv {

class HospitalRequestDocument {
public:
    // A child with the value's text ("(null)" for nil).
    HospitalRequestDocument& add(std::string_view name, const pf::Value& value);
    std::string str() const { return "<Request>" + body_ + "</Request>"; }

    // "&", "<" and ">" as entities; nothing else changes.
    static std::string escape(std::string_view text);

private:
    std::string body_;
};

namespace hospital {

// The fixed texts of the documents.
inline constexpr const char* kTerminal123 = "123";
inline constexpr const char* kTerminal12345 = "12345";

// Patient cards.
// 20102 binds a card: the account holder's phone and id, the card holder's.
std::string bindCard(const pf::Value& patientCard, const pf::Value& phoneNo, const pf::Value& hospitalId,
                     const pf::Value& idNo, const pf::Value& regIdNo, const pf::Value& regPhoneNo,
                     const pf::Value& patientName);
// 20108 finds a person's patient records.
std::string findPatient(const pf::Value& phoneNo, const pf::Value& hospitalId, const pf::Value& idNo,
                        const pf::Value& patientName);
// 20112 deletes a card.
std::string deleteCard(const pf::Value& phoneNo, const pf::Value& idNo, const pf::Value& patientCard,
                       const pf::Value& patientId);
// 20113 lists the account holder's cards.
std::string listCards(const pf::Value& phoneNo, const pf::Value& idNo);

// Registration.
// 20203 doctors of a department on a date.
std::string doctors(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& hospitalId,
                    const pf::Value& departmentCode, const pf::Value& schDate);
// 20206 registrations; 20209 appointments (terminalId, terminalType as given).
std::string registrations(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& hospitalId,
                          const pf::Value& patientCard, const pf::Value& patientId);
// 20206 between two dates ("yyyy-MM-dd"; both empty: all dates).
std::string registrationsBetween(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& hospitalId,
                                 const pf::Value& patientCard, const pf::Value& patientId, const pf::Value& startDate,
                                 const pf::Value& endDate);
std::string appointments(const pf::Value& phoneNo, const pf::Value& hospitalId, const pf::Value& patientCard,
                         const pf::Value& patientId);
// 20207 withdraws a registration with refund; 20210 cancels an appointment.
std::string withdrawRegistration(const pf::Value& phoneNo, const pf::Value& hospitalId, const pf::Value& patientCard,
                                 const pf::Value& patientId, const pf::Value& registerId);
// 20207 with the terminal's id and type as given.
std::string withdrawRegistrationAs(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& terminalType,
                                   const pf::Value& hospitalId, const pf::Value& patientCard,
                                   const pf::Value& patientId, const pf::Value& registerId);
std::string cancelAppointment(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& hospitalId,
                              const pf::Value& patientCard, const pf::Value& patientId, const pf::Value& appId);
// 20211 takes the queue number of an appointment (the children of 20210).
std::string takeNumber(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& hospitalId,
                       const pf::Value& patientCard, const pf::Value& patientId, const pf::Value& appId);
// 20208 books a registration to pay at the hospital.
std::string book(const pf::Value& phoneNo, const pf::Value& scheduleCode, const pf::Value& hospitalId,
                 const pf::Value& patientCard, const pf::Value& patientId);
// 20224 the hospital's pay modes for a fee.
std::string payModes(const pf::Value& phoneNo, const pf::Value& hospitalId, const pf::Value& patientCard,
                     const pf::Value& patientId, const pf::Value& payFee);
// 20226 locks a number to pay now.
std::string lockNumber(const pf::Value& phoneNo, const pf::Value& hospitalId, const pf::Value& departmentCode,
                       const pf::Value& patientId, const pf::Value& scheduleCode);
// 20709 the numbers locked and not paid.
std::string lockedNumbers(const pf::Value& phoneNo, const pf::Value& hospitalId, const pf::Value& patientId);

// The older registration flow.
// 20201 departments (a departmentCode child only when one is given);
// 20202 the sub-departments of one.
std::string departments(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& hospitalId,
                        const pf::Value& departmentCode);
// 20205 registers at once (pay children as given; empty when not paying).
std::string registerNow(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& hospitalId,
                        const pf::Value& scheduleCode, const pf::Value& patientCard, const pf::Value& patientId,
                        const pf::Value& payModeCode, const pf::Value& payFee);
// 20208 with the terminal given.
std::string book(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& scheduleCode,
                 const pf::Value& hospitalId, const pf::Value& patientCard, const pf::Value& patientId);
// 20224 with the terminal given.
std::string payModes(const pf::Value& phoneNo, const pf::Value& terminalId, const pf::Value& hospitalId,
                     const pf::Value& patientCard, const pf::Value& patientId, const pf::Value& payFee);
const HospitalItems& departmentItems();   // 20201, 20202
const HospitalItems& olderDoctorItems();  // 20203 as the older doctor list reads it
const HospitalItems& registeredItems();   // 20205: the registration record (feeSum required)
const HospitalItems& queueNumberItems();  // 20205: the queue number alone

// Answer items.
const HospitalItems& patinfoItems();          // 20108
const HospitalItems& registerPatientItems();  // 20113: the card records
const HospitalItems& bookedItems();           // 20208 as the confirmation screen reads it
const HospitalItems& registrationItems();     // 20206
const HospitalItems& appointmentItems();      // 20209
const HospitalItems& takenNumberItems();      // 20211
const HospitalItems& payModeItems();          // 20224
const HospitalItems& lockOrderItems();        // 20226
const HospitalItems& lockedNumberItems();     // 20709

}  // namespace hospital
}  // namespace qv
