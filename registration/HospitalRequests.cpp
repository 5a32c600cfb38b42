/*
 * Writes the child elements of a request document and defines which fields are read from the
 * answers. The first part appends escaped elements to a body that grows with each add. The second
 * part is a set of functions that each return one shared, constant description: the element that
 * holds an item, where to look for it, and its fields in order with their kinds. Each description
 * is built on the first call and lives until the program ends, so callers may keep the reference.
 */
#include "registration/HospitalRequests.h"

namespace qv {

using pf::Value;

// Works character by character on the input, so an ampersand it has written is not escaped again:
// "a<b&c" becomes "a&lt;b&amp;c". Quotes stay as they are, which is enough for element content but
// not for an attribute value. Bytes of multi-byte UTF-8 characters never equal these three, so
// such text passes unchanged.
std::string HospitalRequestDocument::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// Elements stand in the order of the calls, and returning the object lets calls be chained. Only
// the value is escaped; the name is written as given and must already be a valid element name.
// Adding "A&B" under the name code appends <code>A&amp;B</code>.
HospitalRequestDocument& HospitalRequestDocument::add(std::string_view name, const Value& value) {
    body_ += '<';
    body_ += name;
    body_ += '>';
    body_ += escape(value.description());
    body_ += "</";
    body_ += name;
    body_ += '>';
    return *this;
}

namespace hospital {

namespace {
using F = HospitalField;
// Members of HospitalItems other than these three keep their defaults.
HospitalItems make(HospitalItems::From from, std::string name, std::vector<HospitalField> fields) {
    HospitalItems items;
    items.from = from;
    items.name = std::move(name);
    items.fields = std::move(fields);
    return items;
}
// Gives every name the same kind and keeps the order of the list. A list with one differing field
// in the middle is therefore put together in steps by its function.
std::vector<HospitalField> all(HospitalField::Kind kind, std::initializer_list<const char*> names) {
    std::vector<HospitalField> out;
    for (const char* n : names) out.push_back({n, kind, {}});
    return out;
}
}  // namespace

const HospitalItems& departmentItems() {
    static const HospitalItems s = make(HospitalItems::From::Anywhere, "Department",
                                        all(F::Kind::Mandatory, {"departmentName", "departmentCode"}));
    return s;
}

// doctorNote is the one defaulted field among mandatory ones.
const HospitalItems& olderDoctorItems() {
    static const HospitalItems s =
        make(HospitalItems::From::Anywhere, "Doctor",
             {mandatoryField("doctorCode"), defaultedField("doctorNote"), mandatoryField("doctorName"),
              mandatoryField("doctorTitle"), mandatoryField("doctorRemark")});
    return s;
}

// Starts from a copy of bookedItems, so a field added there appears here too, and the shared
// original stays unchanged. Calling the function builds that original first if needed, so
// initialization order is no concern.
const HospitalItems& registeredItems() {
    static const HospitalItems s = [] {
        HospitalItems items = bookedItems();
        // feeSum changes from defaulted to mandatory, while balance and admitAddress stay
        // defaulted. The match is by name: if bookedItems renamed the field, this loop would
        // change nothing and give no error.
        for (auto& f : items.fields)
            if (f.name == "feeSum") f.kind = F::Kind::Mandatory;
        return items;
    }();
    return s;
}

// Reads the same element as bookedItems but asks for seqCode alone, so the other fields cannot
// matter to its reader.
const HospitalItems& queueNumberItems() {
    static const HospitalItems s = make(HospitalItems::From::Anywhere, "OPRegisterInfo", {mandatoryField("seqCode")});
    return s;
}

const HospitalItems& patinfoItems() {
    static const HospitalItems s = make(HospitalItems::From::ResultList, "Patinfo",
                                        all(F::Kind::Optional, {"patientId", "patientCard", "patientName", "sex", "dob",
                                                                "idType", "idNo", "phoneNo", "insuFlag"}));
    return s;
}

const HospitalItems& registerPatientItems() {
    static const HospitalItems s = make(
        HospitalItems::From::ResultList, "RegisterPatient",
        all(F::Kind::Optional,
            {"patientName", "patientId", "patientCard", "patientRegNo", "idType", "idNo", "ActiveFlag", "phoneNo"}));
    return s;
}

const HospitalItems& bookedItems() {
    static const HospitalItems s =
        make(HospitalItems::From::Anywhere, "OPRegisterInfo",
             {mandatoryField("seqCode"), mandatoryField("departmentName"), mandatoryField("doctorName"),
              mandatoryField("doctorSessType"), defaultedField("feeSum"), defaultedField("admitAddress"),
              mandatoryField("admitDate"), mandatoryField("admitTimeRange"), defaultedField("balance")});
    return s;
}

// Built in three steps to keep admitAddress, the only defaulted field, in seventh place between
// six mandatory fields before it and six after.
const HospitalItems& registrationItems() {
    static const HospitalItems s = [] {
        auto fields = all(F::Kind::Mandatory,
                          {"registerId", "registerState", "stateCode", "seqCode", "admitDate", "registerDate"});
        fields.push_back(defaultedField("admitAddress"));
        for (const char* n :
             {"doctorName", "doctorSessType", "departmentName", "sessionName", "admitTimeRange", "feeSum"})
            fields.push_back(mandatoryField(n));
        return make(HospitalItems::From::Anywhere, "OPRegisterInfo", std::move(fields));
    }();
    return s;
}

// Same element as registrationItems, but here the fields are optional apart from the defaulted
// admitAddress, so the two lists are not interchangeable.
const HospitalItems& appointmentItems() {
    static const HospitalItems s = [] {
        auto fields = all(F::Kind::Optional, {"appId", "seqCode", "admitDate", "admitTimeRange"});
        fields.push_back(defaultedField("admitAddress"));
        for (const char* n :
             {"sessionName", "doctorName", "doctorSessType", "appStatusCode", "appStatus", "departmentName", "feeSum"})
            fields.push_back(optionalField(n));
        return make(HospitalItems::From::Anywhere, "OPRegisterInfo", std::move(fields));
    }();
    return s;
}

// Here balance and feeSum are mandatory, whereas bookedItems has both as defaulted.
const HospitalItems& takenNumberItems() {
    static const HospitalItems s = [] {
        auto fields = all(F::Kind::Mandatory, {"seqCode", "admitDate", "admitTimeRange"});
        fields.push_back(defaultedField("admitAddress"));
        for (const char* n : {"doctorName", "doctorSessType", "departmentName", "feeSum", "balance"})
            fields.push_back(mandatoryField(n));
        return make(HospitalItems::From::Anywhere, "OPRegisterInfo", std::move(fields));
    }();
    return s;
}

const HospitalItems& payModeItems() {
    static const HospitalItems s = make(HospitalItems::From::ResultList, "PayMode",
                                        all(F::Kind::Optional, {"payModeCode", "payModeDesc", "account", "partnerId",
                                                                "alikey", "privateKey", "publicKey", "returnUrl"}));
    return s;
}

// The element name differs from that of lockedNumberItems only in its first letter, lockOrder
// against LockOrder, and the fields differ as well; keep the spellings apart.
const HospitalItems& lockOrderItems() {
    static const HospitalItems s =
        make(HospitalItems::From::ResultList, "lockOrder",
             all(F::Kind::Optional, {"patientId", "phoneNo", "regDate", "tradeNo", "regFee"}));
    return s;
}

const HospitalItems& lockedNumberItems() {
    static const HospitalItems s = make(
        HospitalItems::From::ResultList, "LockOrder",
        all(F::Kind::Optional, {"regFee", "LockQueueNo", "ScheduleItemCode", "UpdateDate", "UpdateTime", "HISTradeNo",
                                "RemaindTime", "doctorName", "doctorSessType", "admDate", "admDept", "Fee"}));
    return s;
}

}  // namespace hospital
}  // namespace qv
