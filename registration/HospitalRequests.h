// Request documents of the hospital system, and the items the answers of
// registration and the patient cards carry. Every document is built by a
// row of HospitalCatalogue, which names each code's children in their order.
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

// Answer items the screens read.
const HospitalItems& departmentItems();   // 20201, 20202
const HospitalItems& olderDoctorItems();  // 20203 as the older doctor list reads it
const HospitalItems& registeredItems();   // 20205: the registration record (feeSum required)
const HospitalItems& queueNumberItems();  // 20205: the queue number alone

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
