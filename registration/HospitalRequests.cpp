#include "registration/HospitalRequests.h"

namespace qv {

using pf::Value;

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
const Value kEmpty("");
using F = HospitalField;
HospitalItems make(HospitalItems::From from, std::string name, std::vector<HospitalField> fields) {
    HospitalItems items;
    items.from = from;
    items.name = std::move(name);
    items.fields = std::move(fields);
    return items;
}
std::vector<HospitalField> all(HospitalField::Kind kind, std::initializer_list<const char*> names) {
    std::vector<HospitalField> out;
    for (const char* n : names) out.push_back({n, kind, {}});
    return out;
}
}  // namespace

std::string bindCard(const Value& patientCard, const Value& phoneNo, const Value& hospitalId, const Value& idNo,
                     const Value& regIdNo, const Value& regPhoneNo, const Value& patientName) {
    return HospitalRequestDocument()
        .add("patientCard", patientCard)
        .add("cardType", kEmpty)
        .add("phoneNo", phoneNo)
        .add("terminalId", kTerminal123)
        .add("hospitalId", hospitalId)
        .add("idNo", idNo)
        .add("passWord", kEmpty)
        .add("requestAction", "B")
        .add("regIdNo", regIdNo)
        .add("regPhoneNo", regPhoneNo)
        .add("patientName", patientName)
        .str();
}

std::string findPatient(const Value& phoneNo, const Value& hospitalId, const Value& idNo, const Value& patientName) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", kTerminal123)
        .add("terminalType", "iOS")
        .add("hospitalId", hospitalId)
        .add("idNo", idNo)
        .add("cardType", kEmpty)
        .add("patientCard", kEmpty)
        .add("patientName", patientName)
        .str();
}

std::string deleteCard(const Value& phoneNo, const Value& idNo, const Value& patientCard, const Value& patientId) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("idNo", idNo)
        .add("patientCard", patientCard)
        .add("terminalId", kTerminal123)
        .add("terminalType", "iOS")
        .add("patientId", patientId)
        .str();
}

std::string listCards(const Value& phoneNo, const Value& idNo) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("patientCard", kEmpty)
        .add("terminalId", kTerminal123)
        .add("terminalType", "iOS")
        .add("patientId", kEmpty)
        .add("idNo", idNo)
        .str();
}

std::string doctors(const Value& phoneNo, const Value& terminalId, const Value& hospitalId, const Value& departmentCode,
                    const Value& schDate) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", terminalId)
        .add("terminalType", "ios")
        .add("hospitalId", hospitalId)
        .add("departmentCode", departmentCode)
        .add("schDate", schDate)
        .str();
}

std::string registrations(const Value& phoneNo, const Value& terminalId, const Value& hospitalId,
                          const Value& patientCard, const Value& patientId) {
    return registrationsBetween(phoneNo, terminalId, hospitalId, patientCard, patientId, kEmpty, kEmpty);
}

std::string registrationsBetween(const Value& phoneNo, const Value& terminalId, const Value& hospitalId,
                                 const Value& patientCard, const Value& patientId, const Value& startDate,
                                 const Value& endDate) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", terminalId)
        .add("terminalType", "ios")
        .add("hospitalId", hospitalId)
        .add("patientCard", patientCard)
        .add("patientId", patientId)
        .add("startDate", startDate)
        .add("endDate", endDate)
        .str();
}

std::string appointments(const Value& phoneNo, const Value& hospitalId, const Value& patientCard,
                         const Value& patientId) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", kTerminal123)
        .add("terminalType", "iOS")
        .add("hospitalId", hospitalId)
        .add("patientCard", patientCard)
        .add("patientId", patientId)
        .str();
}

std::string withdrawRegistration(const Value& phoneNo, const Value& hospitalId, const Value& patientCard,
                                 const Value& patientId, const Value& registerId) {
    return withdrawRegistrationAs(phoneNo, kTerminal123, "iOS", hospitalId, patientCard, patientId, registerId);
}

std::string withdrawRegistrationAs(const Value& phoneNo, const Value& terminalId, const Value& terminalType,
                                   const Value& hospitalId, const Value& patientCard, const Value& patientId,
                                   const Value& registerId) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", terminalId)
        .add("terminalType", terminalType)
        .add("hospitalId", hospitalId)
        .add("patientCard", patientCard)
        .add("patientId", patientId)
        .add("registerId", registerId)
        .str();
}

std::string cancelAppointment(const Value& phoneNo, const Value& terminalId, const Value& hospitalId,
                              const Value& patientCard, const Value& patientId, const Value& appId) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", terminalId)
        .add("terminalType", "ios")
        .add("hospitalId", hospitalId)
        .add("patientCard", patientCard)
        .add("patientId", patientId)
        .add("appId", appId)
        .str();
}

std::string takeNumber(const Value& phoneNo, const Value& terminalId, const Value& hospitalId, const Value& patientCard,
                       const Value& patientId, const Value& appId) {
    return cancelAppointment(phoneNo, terminalId, hospitalId, patientCard, patientId, appId);
}

std::string book(const Value& phoneNo, const Value& scheduleCode, const Value& hospitalId, const Value& patientCard,
                 const Value& patientId) {
    return book(phoneNo, Value(kTerminal123), scheduleCode, hospitalId, patientCard, patientId);
}

std::string book(const Value& phoneNo, const Value& terminalId, const Value& scheduleCode, const Value& hospitalId,
                 const Value& patientCard, const Value& patientId) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", terminalId)
        .add("terminalType", "ios")
        .add("scheduleCode", scheduleCode)
        .add("hospitalId", hospitalId)
        .add("patientCard", patientCard)
        .add("patientId", patientId)
        .str();
}

std::string payModes(const Value& phoneNo, const Value& hospitalId, const Value& patientCard, const Value& patientId,
                     const Value& payFee) {
    return payModes(phoneNo, Value(kTerminal12345), hospitalId, patientCard, patientId, payFee);
}

std::string payModes(const Value& phoneNo, const Value& terminalId, const Value& hospitalId, const Value& patientCard,
                     const Value& patientId, const Value& payFee) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", terminalId)
        .add("terminalType", "iOS")
        .add("hospitalId", hospitalId)
        .add("patientCard", patientCard)
        .add("patientId", patientId)
        .add("payFee", payFee)
        .str();
}

std::string departments(const Value& phoneNo, const Value& terminalId, const Value& hospitalId,
                        const Value& departmentCode) {
    HospitalRequestDocument d;
    d.add("phoneNo", phoneNo).add("terminalId", terminalId).add("terminalType", "ios").add("hospitalId", hospitalId);
    if (!departmentCode.isNil()) d.add("departmentCode", departmentCode);
    return d.str();
}

std::string registerNow(const Value& phoneNo, const Value& terminalId, const Value& hospitalId,
                        const Value& scheduleCode, const Value& patientCard, const Value& patientId,
                        const Value& payModeCode, const Value& payFee) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", terminalId)
        .add("terminalType", "ios")
        .add("hospitalId", hospitalId)
        .add("scheduleCode", scheduleCode)
        .add("patientCard", patientCard)
        .add("patientId", patientId)
        .add("payModeCode", payModeCode)
        .add("payBankCode", kEmpty)
        .add("payCardNo", kEmpty)
        .add("payFee", payFee)
        .add("payInsuFeeStr", kEmpty)
        .add("payTradeNo", kEmpty)
        .str();
}

std::string lockNumber(const Value& phoneNo, const Value& hospitalId, const Value& departmentCode,
                       const Value& patientId, const Value& scheduleCode) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("terminalId", kTerminal12345)
        .add("terminalType", "iOS")
        .add("hospitalId", hospitalId)
        .add("departmentCode", departmentCode)
        .add("patientId", patientId)
        .add("scheduleCode", scheduleCode)
        .add("payModeCode", "3")
        .str();
}

std::string lockedNumbers(const Value& phoneNo, const Value& hospitalId, const Value& patientId) {
    return HospitalRequestDocument()
        .add("phoneNo", phoneNo)
        .add("hospitalId", hospitalId)
        .add("patientId", patientId)
        .str();
}

const HospitalItems& departmentItems() {
    static const HospitalItems s = make(HospitalItems::From::Anywhere, "Department",
                                        all(F::Kind::Mandatory, {"departmentName", "departmentCode"}));
    return s;
}

const HospitalItems& olderDoctorItems() {
    static const HospitalItems s =
        make(HospitalItems::From::Anywhere, "Doctor",
             {mandatoryField("doctorCode"), defaultedField("doctorNote"), mandatoryField("doctorName"),
              mandatoryField("doctorTitle"), mandatoryField("doctorRemark")});
    return s;
}

const HospitalItems& registeredItems() {
    static const HospitalItems s = [] {
        HospitalItems items = bookedItems();
        for (auto& f : items.fields)
            if (f.name == "feeSum") f.kind = F::Kind::Mandatory;
        return items;
    }();
    return s;
}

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
