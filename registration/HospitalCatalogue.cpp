/*
 * Holds the table that says, for a request code and the screen sending it, which children go into
 * the request document and which items are read from the answer. A lookup by code and sender
 * returns a row of a table built once on first use. The row stores sources rather than values:
 * HospitalRow::document asks each source when the request is built, so the patient, hospital and
 * defaults are those of that moment. What the screen itself knows arrives as the given Value and
 * is picked out by key. HospitalCall::ofRow turns a row into a call and reads the answer by the
 * row's item description.
 */
#include "registration/HospitalCatalogue.h"

#include <stdexcept>

#include "platform/device/SharedDeviceIdentifier.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIDevice.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"

namespace qv {

using pf::Value;

// The text is wrapped once, when the table is built, and the same Value is handed out for every
// document.
HospitalSource HospitalSource::text(std::string fixed) {
    return HospitalSource([v = Value(std::move(fixed))](const Value&) { return std::optional<Value>(v); });
}
// A key the screen did not give still yields a value, a nil one, so the child is passed on to the
// document. Use givenIfAny where the child must be left out instead.
HospitalSource HospitalSource::given(std::string key) {
    return HospitalSource([key = std::move(key)](const Value& g) { return std::optional<Value>(g[key]); });
}
// The empty optional makes HospitalRow::document skip the child altogether. Nil is the one case
// treated as absent; other values go through as they are.
HospitalSource HospitalSource::givenIfAny(std::string key) {
    return HospitalSource([key = std::move(key)](const Value& g) -> std::optional<Value> {
        Value v = g[key];
        if (v.isNil()) return std::nullopt;
        return v;
    });
}
// The patient is looked up when the document is built, on the call's queue for a call made by
// ofRow, so a card switched before that moment is the one sent.
HospitalSource HospitalSource::patient(std::string key) {
    return HospitalSource(
        [key = std::move(key)](const Value&) { return std::optional<Value>(HospitalContext::patient()[key]); });
}
HospitalSource HospitalSource::hospital(std::string key) {
    return HospitalSource(
        [key = std::move(key)](const Value&) { return std::optional<Value>(HospitalContext::hostipal()[key]); });
}
// With emptyWhenMissing, a default that was not stored is sent as an empty string; without it the
// nil value is passed on. Neither way leaves the child out.
HospitalSource HospitalSource::defaults(std::string key, bool emptyWhenMissing) {
    return HospitalSource([key = std::move(key), emptyWhenMissing](const Value&) {
        Value v = pf::NSUserDefaults::standardUserDefaults().objectForKey(key);
        if (v.isNil() && emptyWhenMissing) v = Value("");
        return std::optional<Value>(v);
    });
}
// Leaves the choice of where the value comes from to HospitalContext::resolve, asked again for
// each document. A row that uses resolved and one that uses patient or hospital for the same key
// may therefore send different values.
HospitalSource HospitalSource::resolved(std::string key) {
    return HospitalSource(
        [key = std::move(key)](const Value&) { return std::optional<Value>(HospitalContext::resolve(key)); });
}
HospitalSource HospitalSource::deviceModel() {
    return HospitalSource(
        [](const Value&) { return std::optional<Value>(Value(pf::UIDevice::currentDevice()->model())); });
}
HospitalSource HospitalSource::deviceIdentifier() {
    return HospitalSource(
        [](const Value&) { return std::optional<Value>(Value(pf::SharedDeviceIdentifier::value())); });
}

// Children are written in the order of the row, and one whose source returns no value is skipped.
// For 20201 of QVKAppointRegisterViewController, no depCode gives four children, phoneNo,
// terminalId, terminalType and hospitalId; with a depCode given, departmentCode follows as a
// fifth.
std::string HospitalRow::document(const Value& given) const {
    HospitalRequestDocument doc;
    for (const auto& c : children)
        if (auto v = c.source.value(given)) doc.add(c.name, *v);
    return doc.str();
}

namespace {

using S = HospitalSource;
using F = HospitalField;
using K = HospitalField::Kind;
using From = HospitalItems::From;
using Children = std::vector<HospitalChild>;

// Appends b behind a, which is a by-value copy, so the shared pieces below stay unchanged when
// rows are put together from them. Names are not compared: a child found in both operands would be
// sent twice.
Children operator+(Children a, const Children& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives one kind to a whole run of names. Where a single field in the middle needs another kind,
// the rows join several runs with the operator below.
std::vector<HospitalField> fields(K kind, std::initializer_list<const char*> names) {
    std::vector<HospitalField> out;
    for (const char* n : names) out.push_back({n, kind, {}});
    return out;
}
std::vector<HospitalField> operator+(std::vector<HospitalField> a, const std::vector<HospitalField>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The empty name is the sign for no items, which ofRow tests before it sets a reader.
HospitalItems none() { return {}; }
// listRequired is not among the arguments and keeps its default; a row that needs it otherwise
// sets it on the returned object, as the settlement of 20604 does.
HospitalItems items(From from, std::string name, std::vector<HospitalField> f, std::vector<HospitalList> lists = {}) {
    return {from, std::move(name), std::move(f), std::move(lists)};
}
// The inner description sits behind a shared pointer because the types nest in each other: items
// hold lists, and a list holds items. Being const, it can be shared by copies of the row.
HospitalList list(std::string key, std::string container, K kind, HospitalItems inner) {
    return {std::move(key), std::move(container), kind, std::make_shared<const HospitalItems>(std::move(inner))};
}

// The identity most hospital screens send: the current card's phone, the
// terminal, the chosen hospital, the current card.
Children cardIdentity(S terminalId, S terminalType) {
    // Only the two terminal children vary between the screens that use this, so they are the
    // parameters. The rest follow the current patient and the chosen hospital at the time of
    // building.
    return {{"phoneNo", S::patient("phoneNo")},         {"terminalId", std::move(terminalId)},
            {"terminalType", std::move(terminalType)},  {"hospitalId", S::hospital("hospitalId")},
            {"patientCard", S::patient("patientCard")}, {"patientId", S::patient("patientId")}};
}
// The identity of the older screens: the signed-in user's name as phone,
// the resolved device identifier, card and patient, and a hospital id.
Children looseIdentity(S hospitalId) {
    // The hospital id is a parameter because the callers differ in it: some pass the chosen
    // hospital's and others the resolved one. Unlike cardIdentity, card and patient go through
    // resolve, and the phone comes from user_name.
    return {{"phoneNo", S::defaults("user_name")},
            {"terminalId", S::resolved("udid")},
            {"terminalType", S::text("ios")},
            {"hospitalId", std::move(hospitalId)},
            {"patientCard", S::resolved("patientCard")},
            {"patientId", S::resolved("patientId")}};
}
// The card-account screens: the resolved phone, card and patient, the
// device identifier and model, the chosen hospital.
Children accountIdentity() {
    // Same names and order as cardIdentity, but phone, card and patient are resolved here, so the
    // two cannot be swapped without changing whose account may be asked for.
    return {{"phoneNo", S::resolved("phoneNo")},         {"terminalId", S::resolved("udid")},
            {"terminalType", S::deviceModel()},          {"hospitalId", S::hospital("hospitalId")},
            {"patientCard", S::resolved("patientCard")}, {"patientId", S::resolved("patientId")}};
}
// Carries no card or patient; the rows add the department code behind it, each with its own rule
// for a missing one.
Children departmentIdentity() {
    return {{"phoneNo", S::patient("phoneNo")},
            {"terminalId", S::deviceIdentifier()},
            {"terminalType", S::text("ios")},
            {"hospitalId", S::hospital("hospitalId")}};
}
// Both ends come from the screen under these same keys. A missing end is passed on as nil and not
// left out.
Children dateRange() { return {{"startDate", S::given("startDate")}, {"endDate", S::given("endDate")}}; }
// The child is present with an empty text. Rows that ask about a certain visit use a given admId
// in its place.
Children emptyAdmId() { return {{"admId", S::text("")}}; }

HospitalItems departments() {
    return items(From::Anywhere, "Department", fields(K::Mandatory, {"departmentName", "departmentCode"}));
}
HospitalItems visits() {
    return items(From::ResultList, "OPAdmInfo",
                 fields(K::Mandatory, {"admDate", "departmentName", "needAmt", "admId", "doctorName"}));
}
// The two runs of mandatory fields are split so that admitAddress can be a defaulted field in its
// own position.
HospitalItems appointmentRecords() {
    return items(From::Anywhere, "OPRegisterInfo",
                 fields(K::Mandatory, {"appId", "seqCode", "admitDate", "admitTimeRange"}) +
                     std::vector<HospitalField>{defaultedField("admitAddress")} +
                     fields(K::Mandatory, {"sessionName", "doctorName", "doctorSessType", "appStatusCode", "appStatus",
                                           "departmentName", "feeSum"}));
}
// Reads the same element name as appointmentRecords but a different set of fields: balance is
// wanted here, while appId and the status fields are not.
HospitalItems queueNumbers() {
    return items(From::Anywhere, "OPRegisterInfo",
                 fields(K::Mandatory, {"seqCode", "admitDate", "admitTimeRange"}) +
                     std::vector<HospitalField>{defaultedField("admitAddress")} +
                     fields(K::Mandatory, {"doctorName", "doctorSessType", "departmentName", "feeSum", "balance"}));
}
// Describes the innermost level of the 20706 answer, where it is used for the list inside each
// TarCateItem. The 20603 row reads the same element name with mandatory fields instead.
HospitalItems tradeItems() {
    return items(From::ResultList, "TarOrdItem",
                 fields(K::Optional, {"ordAmt", "arcDesc", "ordItemId", "ordPrice", "ordQty"}));
}

std::vector<HospitalRow> makeRows() {
    // One source shared by the rows that must send a child with no content; copying it is
    // harmless, since its value is fixed.
    const S empty = S::text("");
    std::vector<HospitalRow> rows;
    // The short form for a row of the hospital's own service: central is false, and a row that
    // names nothing more has no items and reads ResultDesc under OnFailure. The central row 10002
    // is pushed directly because it needs central set to true.
    auto add = [&](std::string code, std::string sender, Children children, HospitalItems answer = {},
                   HospitalAnswer::Desc desc = HospitalAnswer::Desc::OnFailure) {
        rows.push_back({std::move(code), std::move(sender), std::move(children), std::move(answer), desc, false});
    };

    // The central service.
    rows.push_back({"10002",
                    "QWZBindPocketHospitalViewController",
                    {{"phoneNo", S::defaults("qwz_telephone")},
                     {"terminalId", S::resolved("udid")},
                     {"terminalType", S::text("iOS")},
                     {"idNo", S::given("idNo")},
                     {"patientName", S::given("patientName")}},
                    items(From::Anywhere, "HospPatInfo",
                          fields(K::Mandatory, {"hospitalName", "internet", "hospitalId", "hospitalCode", "patientId",
                                                "patientCard", "patientName"}) +
                              std::vector<HospitalField>{optionalField("phoneNo"), mandatoryField("insuFlag")}),
                    HospitalAnswer::Desc::Always,
                    true});

    // Patient cards.
    add("20102", "QVKAddCard",
        {{"patientCard", S::given("patientCard")},
         {"cardType", empty},
         {"phoneNo", S::defaults("band_phone", true)},
         {"terminalId", S::text(hospital::kTerminal123)},
         {"hospitalId", S::hospital("hospitalId")},
         {"idNo", S::defaults("band_id", true)},
         {"passWord", empty},
         {"requestAction", S::text("B")},
         {"regIdNo", S::given("regIdNo")},
         {"regPhoneNo", S::given("regPhoneNo")},
         {"patientName", S::given("patientName")}});
    // Phone and id come from the stored defaults, while the card and patientId are those the
    // screen picked. No items are described, so success brings the handler nil records.
    add("20112", "QVKCardListViewController",
        {{"phoneNo", S::defaults("band_phone")},
         {"idNo", S::defaults("band_id")},
         {"patientCard", S::given("patientCard")},
         {"terminalId", S::text(hospital::kTerminal123)},
         {"terminalType", S::text("iOS")},
         {"patientId", S::given("patientId")}});
    // HospitalCall::cardListCall takes just the document from this row and sets the same items and
    // Desc::Never itself. A change to how the answer is read must be made there as well to reach
    // that call.
    add("20113", "QVKCardListViewController",
        {{"phoneNo", S::defaults("band_phone")},
         {"patientCard", empty},
         {"terminalId", S::text(hospital::kTerminal123)},
         {"terminalType", S::text("iOS")},
         {"patientId", empty},
         {"idNo", S::defaults("band_id")}},
        hospital::registerPatientItems(), HospitalAnswer::Desc::Never);
    // Binding a picked card: the lookup's identity as the picker read it,
    // or the account holder's phone and id as they are now.
    const Children bindCard{{"patientCard", S::given("patientCard")},
                            {"cardType", empty},
                            {"phoneNo", S::given("phoneNo")},
                            {"terminalId", S::text(hospital::kTerminal123)},
                            {"hospitalId", S::given("hospitalId")},
                            {"idNo", S::given("idNo")},
                            {"passWord", empty},
                            {"requestAction", S::text("B")},
                            {"regIdNo", S::given("regIdNo")},
                            {"regPhoneNo", S::given("regPhoneNo")},
                            {"patientName", S::given("patientName")}};
    // The code 20102 appears under three senders, told apart by the sender alone; they differ in
    // where phoneNo and idNo come from.
    add("20102", "QVKSelCard", bindCard);
    // A copy, so that the row already added above and bindCard itself keep their given phone and
    // id.
    Children bindChosen = bindCard;
    // Swaps sources by name and leaves the order and the other nine children alone. hospitalId,
    // for one, is still the value given by the screen.
    for (auto& c : bindChosen) {
        if (c.name == "phoneNo") c.source = S::defaults("band_phone");
        if (c.name == "idNo") c.source = S::defaults("band_id");
    }
    add("20102", "QVKAddCardViewController", bindChosen);
    // A person's patient records at a hospital, by the values the screen
    // holds (typed in, or the last lookup's).
    const Children findPatient{{"phoneNo", S::given("phoneNo")}, {"terminalId", S::text(hospital::kTerminal123)},
                               {"terminalType", S::text("iOS")}, {"hospitalId", S::given("hospitalId")},
                               {"idNo", S::given("idNo")},       {"cardType", empty},
                               {"patientCard", empty},           {"patientName", S::given("patientName")}};
    // A lookup needs an exact sender, so two screens with the same request still get a row each.
    for (const char* sender : {"QVKGetAccount", "QVKHostipalCtrl"})
        add("20108", sender, findPatient, hospital::patinfoItems());

    // Departments, schedules, appointments, favourites, pay modes.
    add("20201", "QVKAppointRegisterViewController",
        departmentIdentity() + Children{{"departmentCode", S::givenIfAny("depCode")}}, departments());
    // Uses given where the 20201 row of this sender uses givenIfAny: a missing department code is
    // still passed to the document here. The key differs too, departmentCode here and depCode
    // there.
    add("20202", "QVKAppointRegisterViewController",
        departmentIdentity() + Children{{"departmentCode", S::given("departmentCode")}}, departments());
    // This sender gives its code under departmentCode, not depCode. With the wrong key the child
    // would silently be left out, because givenIfAny treats it as absent.
    add("20201", "QWZAppointRegistrationViewController",
        departmentIdentity() + Children{{"departmentCode", S::givenIfAny("departmentCode")}}, departments());
    add("20202", "QWZAppointRegistrationViewController",
        departmentIdentity() + Children{{"departmentCode", S::givenIfAny("departmentCode")}}, departments());
    // Shared by both doctor lists, which differ in their identity and in how the answer is read.
    const Children doctorsOn{{"departmentCode", S::given("departmentCode")}, {"schDate", S::given("schDate")}};
    add("20203", "DoctorList",
        Children{{"phoneNo", S::defaults("band_phone")},
                 {"terminalId", S::deviceIdentifier()},
                 {"terminalType", S::text("ios")},
                 {"hospitalId", S::hospital("hospitalId")}} +
            doctorsOn,
        hospital::olderDoctorItems());
    // No items are described, so ofRow sets no reader. A caller that wants records from this row
    // has to set its own on the call.
    add("20203", "QVKDoctorListViewController",
        Children{{"phoneNo", S::patient("phoneNo")},
                 {"terminalId", S::resolved("udid")},
                 {"terminalType", S::text("ios")},
                 {"hospitalId", S::hospital("hospitalId")}} +
            doctorsOn);
    // The service, session and date children are sent empty rather than dropped, and scheduleType
    // is fixed. Just the department and doctor codes come from the screen.
    add("20204", "DoctorSchedule",
        {{"phoneNo", S::defaults("band_phone")},
         {"terminalId", S::resolved("udid")},
         {"terminalType", S::text("ios")},
         {"hospitalId", S::hospital("hospitalId")},
         {"departmentCode", S::given("departmentCode")},
         {"doctorCode", S::given("doctorCode")},
         {"serviceCode", empty},
         {"startDate", empty},
         {"endDate", empty},
         {"sessionCode", empty},
         {"scheduleType", S::text("N")},
         {"patientId", S::patient("patientId")}},
        items(From::Anywhere, "Schedule",
              fields(K::Mandatory, {"scheduleCode", "sessionName", "availableAppNum", "availableNum", "scheduleDate",
                                    "doctorSessType", "regFee", "checkFee", "startTime", "endTime", "weekDay"})));
    // Takes the resolved hospital id, while the 20210 and 20211 rows of the same sender take the
    // chosen hospital's.
    add("20209", "AppointmentQuery", looseIdentity(S::resolved("hospitalId")), appointmentRecords());
    const Children appId{{"appId", S::given("appId")}};
    // There is nothing to read but the result itself, so the row has no items and asks for
    // ResultDesc on success as well as on refusal.
    add("20210", "AppointmentQuery", looseIdentity(S::hospital("hospitalId")) + appId, none(),
        HospitalAnswer::Desc::Always);
    add("20210", "AppointmentQueryDetail", looseIdentity(S::resolved("hospitalId")) + appId, none(),
        HospitalAnswer::Desc::Always);
    // Unlike 20210, this has items to read besides ResultDesc, so the success handler gets both
    // the text and the records.
    add("20211", "AppointmentQuery", looseIdentity(S::hospital("hospitalId")) + appId, queueNumbers(),
        HospitalAnswer::Desc::Always);
    add("20211", "AppointmentQueryDetail", looseIdentity(S::resolved("hospitalId")) + appId, queueNumbers(),
        HospitalAnswer::Desc::Always);
    // ResultDesc is not read at all and no items are described; whether the result code was 0 is
    // what the caller learns.
    add("20212", "DoctorSchedule",
        {{"phoneNo", S::defaults("user_name")},
         {"terminalId", S::resolved("udid")},
         {"terminalType", S::text("ios")},
         {"hospitalId", S::resolved("hospitalId")},
         {"departmentCode", S::given("departmentCode")},
         {"doctorCode", S::given("doctorCode")}},
        none(), HospitalAnswer::Desc::Never);
    // payFee goes last, behind the whole identity. The terminal id is the fixed kTerminal12345 and
    // not the device's.
    const Children payModes =
        cardIdentity(S::text(hospital::kTerminal12345), S::text("iOS")) + Children{{"payFee", S::given("payFee")}};
    for (const char* sender : {"QVKPayDetail", "QWZAppRegViewController", "RecordRequests"})
        add("20224", sender, payModes, hospital::payModeItems());

    // Registering and booking a schedule, locking a number to pay now.
    const Children payNone{{"payBankCode", empty}, {"payCardNo", empty}};
    // Kept apart from payNone because payFee stands between them. The order in a 20205 document is
    // payModeCode, payBankCode, payCardNo, payFee, payInsuFeeStr, payTradeNo.
    const Children payRest{{"payInsuFeeStr", empty}, {"payTradeNo", empty}};
    // The same two children with two origins: resolved for DoctorScheduleDetail, and the current
    // patient's own fields, in the next line, for QWZAppRegViewController.
    const Children looseCard{{"patientCard", S::resolved("patientCard")}, {"patientId", S::resolved("patientId")}};
    const Children cardOfPatient{{"patientCard", S::patient("patientCard")}, {"patientId", S::patient("patientId")}};
    const Children schedule{{"scheduleCode", S::given("scheduleCode")}};
    // These are sources and not values: udid is resolved anew for each document, even though the
    // object is made once here.
    const S ios = S::text("ios"), udid = S::resolved("udid");
    // All six payment children are sent, each of them empty, so this form registers without naming
    // a mode or a fee.
    add("20205", "DoctorScheduleDetail",
        Children{{"phoneNo", S::given("phoneNo")},
                 {"terminalId", udid},
                 {"terminalType", ios},
                 {"hospitalId", S::resolved("hospitalId")}} +
            schedule + looseCard + Children{{"payModeCode", empty}} + payNone + Children{{"payFee", empty}} + payRest,
        hospital::registeredItems());
    // Here the mode is fixed to "1" and the fee comes from the screen, with the other four payment
    // children empty. The answer is read as queue number items, not as registered items.
    add("20205", "QWZAppRegViewController",
        Children{{"phoneNo", S::defaults("band_phone")},
                 {"terminalId", udid},
                 {"terminalType", ios},
                 {"hospitalId", S::hospital("hospitalId")}} +
            schedule + cardOfPatient + Children{{"payModeCode", S::text("1")}} + payNone +
            Children{{"payFee", S::given("payFee")}} + payRest,
        hospital::queueNumberItems());
    // In the 20208 rows hospitalId follows scheduleCode, whereas 20205 has it before. Since
    // children are written in row order, moving a piece of the sum changes the document.
    add("20208", "DoctorScheduleDetail",
        Children{{"phoneNo", S::given("phoneNo")}, {"terminalId", udid}, {"terminalType", ios}} + schedule +
            Children{{"hospitalId", S::resolved("hospitalId")}} + looseCard,
        hospital::bookedItems());
    // Describes no items, unlike the other two 20208 rows, so a caller by this row gets nil
    // records on success.
    add("20208", "QWZAppRegViewController",
        Children{{"phoneNo", S::defaults("band_phone")}, {"terminalId", udid}, {"terminalType", ios}} + schedule +
            Children{{"hospitalId", S::hospital("hospitalId")}} + cardOfPatient);
    // For QVKOrderViewController, which names the card and patient itself; its rows do not depend
    // on which card is current.
    const Children givenCard{{"patientCard", S::given("patientCard")}, {"patientId", S::given("patientId")}};
    add("20208", "QVKOrderViewController",
        Children{
            {"phoneNo", S::given("phoneNo")}, {"terminalId", S::text(hospital::kTerminal123)}, {"terminalType", ios}} +
            schedule + Children{{"hospitalId", S::given("hospitalId")}} + givenCard,
        hospital::bookedItems(), HospitalAnswer::Desc::Always);
    // Has the same children in the same order as payModes, but takes phone, hospital and card from
    // the screen. cardIdentity cannot serve here, as it would read the current patient.
    add("20224", "QVKOrderViewController",
        Children{{"phoneNo", S::given("phoneNo")},
                 {"terminalId", S::text(hospital::kTerminal12345)},
                 {"terminalType", S::text("iOS")},
                 {"hospitalId", S::given("hospitalId")}} +
            givenCard + Children{{"payFee", S::given("payFee")}},
        hospital::payModeItems());
    // The two locking screens send the same eight children and differ in whose phone, hospital and
    // patient they name, so just those are parameters. payModeCode is fixed to "3".
    auto lockNumber = [&](S phoneNo, S hospitalId, S patientId) {
        return Children{{"phoneNo", std::move(phoneNo)},
                        {"terminalId", S::text(hospital::kTerminal12345)},
                        {"terminalType", S::text("iOS")},
                        {"hospitalId", std::move(hospitalId)},
                        {"departmentCode", S::given("departmentCode")},
                        {"patientId", std::move(patientId)},
                        {"scheduleCode", S::given("scheduleCode")},
                        {"payModeCode", S::text("3")}};
    };
    // Locks for the current patient at the chosen hospital; the row after it locks for the values
    // its screen gives.
    add("20226", "QWZAppRegViewController",
        lockNumber(S::patient("phoneNo"), S::hospital("hospitalId"), S::patient("patientId")),
        hospital::lockOrderItems());
    add("20226", "QVKOrderViewController",
        lockNumber(S::given("phoneNo"), S::given("hospitalId"), S::given("patientId")), hospital::lockOrderItems());
    // Its locked numbers, for the patient it locks for.
    add("20709", "QVKOrderViewController",
        {{"phoneNo", S::given("phoneNo")},
         {"hospitalId", S::given("hospitalId")},
         {"patientId", S::given("patientId")}},
        hospital::lockedNumberItems(), HospitalAnswer::Desc::Always);

    // The records: locked numbers, registrations, appointments and what is
    // done with them, for the current card; the registration query with the
    // older screens' identity.
    add("20709", "RecordRequests",
        {{"phoneNo", S::patient("phoneNo")},
         {"hospitalId", S::hospital("hospitalId")},
         {"patientId", S::patient("patientId")}},
        hospital::lockedNumberItems(), HospitalAnswer::Desc::Always);
    // Sends both date children with empty text; RegisterQuery uses dateRange() for the same code
    // and sends the screen's own dates.
    const Children noDates{{"startDate", empty}, {"endDate", empty}};
    // The older screens read the registrations without stateCode
    // (RecordRequests::olderRegistrationItems).
    add("20206", "RecordRequests", cardIdentity(udid, ios) + noDates, hospital::registrationItems(),
        HospitalAnswer::Desc::Always);
    // No items are described, so the sender must set a reader of its own if it wants the
    // registrations.
    add("20206", "RegisterQuery", looseIdentity(S::resolved("hospitalId")) + dateRange(), none(),
        HospitalAnswer::Desc::Always);
    add("20209", "RecordRequests", cardIdentity(S::text(hospital::kTerminal123), S::text("iOS")),
        hospital::appointmentItems(), HospitalAnswer::Desc::Always);
    // Both 20207 rows append this one child to their own identity; the result has no items, just
    // the code and ResultDesc.
    const Children registerId{{"registerId", S::given("registerId")}};
    add("20207", "RecordRequests", cardIdentity(S::text(hospital::kTerminal123), S::text("iOS")) + registerId, none(),
        HospitalAnswer::Desc::Always);
    add("20207", "RegisterQuery", looseIdentity(S::resolved("hospitalId")) + registerId, none(),
        HospitalAnswer::Desc::Always);
    const Children appIdGiven{{"appId", S::given("appId")}};
    // The device's resolved id goes out here, while the 20207 and 20209 rows of this sender use
    // the fixed kTerminal123.
    add("20210", "RecordRequests", cardIdentity(udid, ios) + appIdGiven, none(), HospitalAnswer::Desc::Always);
    add("20211", "RecordRequests", cardIdentity(udid, ios) + appIdGiven, hospital::takenNumberItems(),
        HospitalAnswer::Desc::Always);

    // Lab and imaging reports, prescriptions.
    const Children listIdentity = cardIdentity(S::resolved("udid"), S::deviceModel());
    // The fields are defaulted and not mandatory, unlike most of those in the imaging list of
    // 20401, so the two lists treat an incomplete record differently.
    add("20301", "LisReportList", listIdentity + emptyAdmId() + dateRange(),
        items(From::ResultList, "LisReportList",
              fields(K::Defaulted, {"ordItemDesc", "recDeparment", "ordStartDate", "ordStartTime", "reportStatus",
                                    "ordLabId", "ordItemId"})),
        HospitalAnswer::Desc::Never);
    // The report is named by ordLabId and ordItemId, both of which the 20301 list reads; admId
    // stays empty. serialNo is the one mandatory field of a line.
    add("20302", "LisReportDetail",
        cardIdentity(S::resolved("udid"), S::text("ios")) + emptyAdmId() +
            Children{{"ordLabId", S::given("ordLabId")}, {"ordItemId", S::given("ordItemId")}},
        items(From::ResultList, "LisReportItem",
              std::vector<HospitalField>{mandatoryField("serialNo")} +
                  fields(K::Defaulted, {"itemDesc", "resultValue", "unit", "flagUpDown", "naturalRange"})),
        HospitalAnswer::Desc::Always);
    // Three kinds are mixed in one record: reportStatus is optional, reportDate is defaulted and
    // the others are mandatory. The joined runs keep the fields in the order written.
    add("20401", "RisReportList", listIdentity + emptyAdmId() + dateRange(),
        items(From::ResultList, "RisReportList",
              fields(K::Mandatory, {"ordItemDesc", "ordStatus", "ordStartDate", "ordStartTime"}) +
                  std::vector<HospitalField>{optionalField("reportStatus"), defaultedField("reportDate")} +
                  fields(K::Mandatory, {"ordItemId", "admId", "studyId"})),
        HospitalAnswer::Desc::Never);
    // admId, ordItemId and studyId are the three mandatory ids of a 20401 record, so a screen can
    // give them back from the entry that was picked.
    add("20402", "RisReportDetail",
        cardIdentity(S::text(hospital::kTerminal123), S::deviceModel()) + Children{{"admId", S::given("admId")},
                                                                                   {"ordItemId", S::given("ordItemId")},
                                                                                   {"studyId", S::given("studyId")}},
        items(From::ResultList, "RisReport",
              fields(K::Defaulted, {"examDept", "diagnosis", "itemDesc", "verifyDoc", "verifyDate", "reportDoc",
                                    "reportDate", "resultDescEx", "memoEx", "examDescEx", "patName", "age"})),
        HospitalAnswer::Desc::Never);
    // Names no Desc, so add's OnFailure applies. The prescNo and invoiceId read here are the two
    // values that 20502 asks the screen for.
    add("20501", "RecipeViewController", cardIdentity(S::resolved("udid"), S::text("ios")) + emptyAdmId() + dateRange(),
        items(From::Anywhere, "PrescList",
              fields(K::Optional, {"prescNo", "orderLoc", "orderDoctor", "pharmacyLoc", "prescDate", "invoiceId"})));
    add("20502", "DoctorAdviceVC",
        looseIdentity(S::resolved("hospitalId")) +
            Children{{"prescNo", S::given("prescNo")}, {"invoiceId", S::given("invoiceId")}},
        items(From::Anywhere, "PrescOrder",
              fields(K::Optional, {"drugName", "packNum", "instruc", "freq", "dose", "doseUnit", "duration", "unit",
                                   "price", "amount", "note"})),
        HospitalAnswer::Desc::Never);

    // Outpatient fees and the card account.
    const Children noRange{{"startDate", empty}, {"endDate", empty}};
    // payFlag comes from the screen here, while the OPAdmInfo row below fixes it to "B". Both send
    // empty dates and read the same visits.
    add("20601", "MyAccountBill",
        cardIdentity(S::text(hospital::kTerminal123), S::deviceModel()) + emptyAdmId() + noRange +
            Children{{"payFlag", S::given("payFlag")}},
        visits(), HospitalAnswer::Desc::Never);
    add("20601", "OPAdmInfo", accountIdentity() + emptyAdmId() + noRange + Children{{"payFlag", S::text("B")}},
        visits(), HospitalAnswer::Desc::Never);
    // First step below a visit: admId, a field that visits() reads, selects the visit whose
    // categories are listed.
    add("20602", "TarCateItem", accountIdentity() + Children{{"admId", S::given("admId")}},
        items(From::ResultList, "TarCateItem", fields(K::Mandatory, {"cateItemDesc", "cateAmt", "cateItemId"})),
        HospitalAnswer::Desc::Never);
    // One step further down: the cateItemId of a 20602 record is sent beside the same admId, and
    // the single items of that category come back.
    add("20603", "TarCateItem",
        accountIdentity() + Children{{"admId", S::given("admId")}, {"cateItemId", S::given("cateItemId")}},
        items(From::ResultList, "TarOrdItem",
              fields(K::Mandatory, {"ordItemId", "arcDesc", "ordPrice", "ordQty", "ordAmt"})),
        HospitalAnswer::Desc::Never);
    // Shared by both charging screens. admId and needAmt are fields that visits() reads; the
    // password has to come from the screen with each charge.
    const Children charge{
        {"admId", S::given("admId")}, {"needAmt", S::given("needAmt")}, {"password", S::given("password")}};
    // The settlements are the children of ResultList, whatever their name;
    // a charge the hospital accepted stays accepted without them.
    HospitalItems settlement = items(
        From::ResultList, std::string(HospitalItems::kAnyName),
        fields(K::Optional, {"beforeBalance", "currentBalance", "needAmt", "chargeAmt", "invoices", "chargeNote"}));
    // Must be set before the two rows are added, because each add takes a copy of settlement.
    settlement.listRequired = false;
    // Both screens get the same request and the same reading; a change to charge or settlement
    // reaches the two rows together.
    add("20604", "OPAdmInfo", accountIdentity() + charge, settlement);
    add("20604", "QWZPayViewController", accountIdentity() + charge, settlement);
    // Goes by the current card and not by accountIdentity as the charge does. Doctor and admission
    // type are optional, so a line without them can still be read.
    add("20605", "MyAccountBill", cardIdentity(S::resolved("udid"), S::text("ios")) + emptyAdmId() + dateRange(),
        items(From::Anywhere, "BillOrdItem",
              fields(K::Mandatory, {"arcDesc", "ordPrice", "ordQty", "ordAmt", "ordStartDate", "ordStartTime"}) +
                  fields(K::Optional, {"ordDoctor", "admType"})));

    // Diagnoses and bills.
    const HospitalItems diagnoses =
        items(From::ResultList, "Diagnosis",
              fields(K::Optional, {"diaDate", "diaDoctor", "diaDesc", "diaNote", "diaTime", "admType"}));
    // Each screen gets its own copy of the request and of the item description. The date range is
    // left out, and admId is sent empty.
    for (const char* sender : {"DiagnosisViewController", "QWZhistoryViewController"})
        add("20701", sender, cardIdentity(S::resolved("udid"), S::text("ios")) + emptyAdmId(), diagnoses);
    // Written out in full because the order is not that of cardIdentity: the card comes first and
    // terminalType stands before terminalId.
    const Children billIdentity{{"patientCard", S::patient("patientCard")},
                                {"terminalType", S::text("iOS")},
                                {"terminalId", S::text(hospital::kTerminal123)},
                                {"phoneNo", S::patient("phoneNo")},
                                {"hospitalId", S::hospital("hospitalId")},
                                {"patientId", S::patient("patientId")},
                                {"admId", S::given("admId")}};
    // Two levels: each TarCateItem record carries its own lines in a list under TarOrdItem, read
    // by tradeItems().
    add("20706", "QVKPayDetail",
        cardIdentity(S::text(hospital::kTerminal123), S::text("iOS")) + Children{{"admId", S::given("admId")}},
        items(From::ResultList, "TarCateItem",
              fields(K::Optional, {"cateAmt", "funDate", "cateItemDesc", "cateItemId"}),
              {list("TarOrdItem", "", K::Defaulted, tradeItems())}));
    // Three levels deep: a bill holds TarOCCateItems, and each category holds OEOrdItems. A bill
    // with two categories of three orders each is read as one record with a list of two, each of
    // those with a list of three. The fields and lists are optional throughout.
    add("20711", "QVKPayDetail", billIdentity,
        items(From::ResultList, "GetBillInfo", fields(K::Optional, {"PatNO", "PatName", "PatSex", "AmtSum"}),
              {list("TarOCCateItems", "TarOCCateItems", K::Optional,
                    items(From::ResultList, "TarOCCateItem", fields(K::Optional, {"TarOCCateAmt", "TarOCCateDesc"}),
                          {list("OEOrdItems", "OEOrdItems", K::Optional,
                                items(From::ResultList, "OEOrdItem",
                                      fields(K::Optional, {"Amt", "ArcmiDesc", "Price", "Qty"})))}))}));
    // Adds the fee behind the identity that 20711 sends, so both requests name the same patient
    // and visit, provided the screen gives the same admId and the card has not changed in between.
    add("20712", "QVKPayDetail", billIdentity + Children{{"payFee", S::given("payFee")}},
        items(From::ResultList, "SetTradeNo",
              fields(K::Optional, {"AdmId", "PatientId", "HisTradeNo", "HisTradeAmt"})));

    // The guide and the satisfaction survey.
    add("20801", "LeadingExaminingViewController",
        {{"phoneNo", S::defaults("user_name")},
         {"terminalId", S::resolved("udid")},
         {"terminalType", S::text("ios")},
         {"patientCard", S::resolved("patientCard")},
         {"patientId", S::resolved("patientId")},
         {"admId", empty}},
        items(From::Anywhere, "GuidInfo", fields(K::Mandatory, {"guidCat", "recLoc", "recLocSite"}),
              {list("GuidItemList", "GuidItemList", K::Mandatory,
                    items(From::ResultList, "GuidItem", fields(K::Mandatory, {"itemDesc"})))}));
    // The admId and surUser read here are what 20902 later takes from the screen. Class and note
    // are defaulted, while the other nine fields are mandatory.
    add("20901", "SurviceClassViewController", looseIdentity(S::resolved("hospitalId")) + emptyAdmId(),
        items(From::Anywhere, "SurObj",
              fields(K::Mandatory, {"surCat", "admId", "surLoc", "locDesc", "surUser", "userName", "userType",
                                    "admDate", "admTime"}) +
                  fields(K::Defaulted, {"surClass", "surNote"})));
    // Sends the answers back with the visit and user they belong to. There are no items to read,
    // so ResultDesc is read whatever the result code is.
    add("20902", "QWZSurviceContentViewController",
        looseIdentity(S::resolved("hospitalId")) + Children{{"admId", S::given("admId")},
                                                            {"surUser", S::given("surUser")},
                                                            {"surClass", S::given("surClass")},
                                                            {"surNote", S::given("surNote")}},
        none(), HospitalAnswer::Desc::Always);
    return rows;
}

}  // namespace

// The local static is built by the first caller, on whichever thread that is, and the language
// makes others wait until it is done. The vector is const afterwards, so references to its rows
// stay valid and can be read from several call queues at once.
const std::vector<HospitalRow>& HospitalCatalogue::rows() {
    static const std::vector<HospitalRow> all = makeRows();
    return all;
}

// Both strings must match exactly, and the first match wins, so a second row with the same pair
// would not be found. The code alone is not enough: "20224" with "RecordRequests" finds a row,
// with "DoctorList" it throws.
const HospitalRow& HospitalCatalogue::row(std::string_view code, std::string_view sender) {
    for (const auto& r : rows())
        if (r.code == code && r.sender == sender) return r;
    // An unknown pair is a mistake in the calling code and not an outcome of a request, so it is
    // thrown where the row is looked up, before a call exists.
    throw std::out_of_range("no hospital request " + std::string(code) + " of " + std::string(sender));
}

}  // namespace qv
