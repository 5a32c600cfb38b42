/*
 * Plays several hospitals from one JSON world, each with its own bound cards, registrations,
 * appointments, locked numbers and payments. load() reads the files and install() builds the
 * hospitals from them and connects both servers, so load() has to come first. A request is led by
 * its path to a hospital and by its code to Data::change(), which may edit, or to Data::answer(),
 * which only reads. A locked number becomes a registration once notice() accepts the wallet's word
 * that its trade was paid. Requests and notices work on one shared Data under one mutex.
 */
#include "peers/HospitalDemo.h"

#include <chrono>
#include <map>
#include <mutex>
#include <set>

#include "peers/DemoSupport.h"
#include "peers/HospitalCentralDemo.h"
#include "peers/HospitalPaymentsDemo.h"
#include "peers/HospitalRecordsDemo.h"
#include "peers/HospitalServer.h"
#include "peers/PayNotices.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {


using hospitaldoc::element;
using hospitaldoc::response;

// "2026-12-15" → its weekday's name; "" when it is no date.
std::string weekDayOf(const std::string& date) {
    int y = 0, m = 0, d = 0;
    // Three numbers are required, but text after the day is not looked at.
    if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return {};
    std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
    // Refuses days the calendar does not have, such as 2026-02-30, before the conversion to a
    // weekday.
    if (!ymd.ok()) return {};
    static const char* kNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    // c_encoding() counts from Sunday as 0, which is the order of kNames: 2026-12-15 is a Tuesday,
    // so 2 picks "星期二".
    return kNames[std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding()];
}

}  // namespace

// The state behind the demo. Its methods do not lock: HospitalDemo::answer() and notice() take the
// mutex first, and as it is not recursive, nothing called from here may take it again.
struct HospitalDemo::Data {
    mutable std::mutex mutex;
    Value world, keys, records;
    // What one hospital has of its own. install() makes these afresh from the world, while the
    // doctors, patients and departments stay in the world and are common to all hospitals.
    struct Hospital {
        Value record;
        // The identity is "phoneNo|idNo" as sent with the request; binding, unbinding and listing
        // must build it alike to meet the same entry.
        std::map<std::string, std::vector<std::string>> bound;  // identity → patient cards
        Value locked = Value::array(), registrations = Value::array(), appointments = Value::array();
        std::set<std::string> favourites;  // user | department | doctor
        // One counter for registrations, appointments and locked numbers together. It is raised
        // before it is used, so the first number given is 1 and the first id ends in 101.
        int serial = 0;
        std::map<std::string, std::string> settled;  // the hospital's trade → the wallet's that paid it
        std::set<std::string> givenBack;             // the hospital's trade + the wallet's, of payments given back
        HospitalPayments payments;
        HospitalRecordsDemo records;
    };
    // The key has to equal what prefixOf() cuts from a request's path, so a hospital's "path" in
    // the world is one segment without slashes.
    std::map<std::string, Hospital> hospitals;  // by path prefix
    WalletNoticeCheck notices;
    std::vector<std::string> refunded;  // the wallet's trades given back
    std::function<void(const std::string&, std::int64_t)> refund;
    // Shared with the registration route on the product server, and guarded by its own mutex
    // instead of the one above.
    std::shared_ptr<RegisteredCards> cards = std::make_shared<RegisteredCards>();

    Value patientByCard(const Value& card) const {
        for (const Value& p : world["patients"].arrayValue())
            if (p["patientCard"] == card) return p;
        return {};
    }
    Value patientById(const Value& id) const {
        for (const Value& p : world["patients"].arrayValue())
            if (p["patientId"] == id) return p;
        return {};
    }
    // The schedule of a code "S_<doctor>_<date>_<period>", or nil.
    Value schedule(const std::string& code) const {
        // "S_D01_2026-12-15_1" splits into "S", "D01", the date and "1", the second period of that
        // doctor. A doctor code with an underscore would make five parts and never be found.
        auto parts = pf::componentsSeparatedByString(code, "_");
        if (parts.size() != 4 || parts[0] != "S") return {};
        for (const Value& d : world["doctors"].arrayValue()) {
            if (d["doctorCode"].stringValue() != parts[1]) continue;
            Value p = d["periods"][static_cast<std::size_t>(std::atoi(parts[3].c_str()))];
            // An index past the doctor's periods gives no dictionary, and the callers then refuse
            // the schedule as one that does not exist.
            if (!p.isDict()) return {};
            return makeSchedule(d, p, parts[2], std::atoi(parts[3].c_str()));
        }
        return {};
    }
    // The index must be the period's position in the doctor's "periods": it ends the scheduleCode,
    // and schedule() later uses it to find the same period again.
    Value makeSchedule(const Value& d, const Value& p, const std::string& date, int index) const {
        Value fees = world["fees"];
        return Value::dict(
            {{"doctorName", d["doctorName"]},
             {"doctorSessType", d["doctorSessType"]},
             {"doctorTitle", d["doctorTitle"]},
             {"sessionName", p["sessionName"]},
             {"availableNum", p["count"]},
             {"availableAppNum", p["count"]},
             {"feeSum", fees["feeSum"]},
             {"regFee", fees["regFee"]},
             {"checkFee", fees["checkFee"]},
             {"startTime", p["startTime"]},
             {"endTime", p["endTime"]},
             {"weekDay", Value(weekDayOf(date))},
             {"scheduleDate", Value(date)},
             {"scheduleCode", Value("S_" + d["doctorCode"].stringValue() + "_" + date + "_" + std::to_string(index))}});
    }
    // The department of the doctor a schedule code names.
    std::string departmentOfSchedule(const std::string& code) const {
        auto parts = pf::componentsSeparatedByString(code, "_");
        for (const Value& d : world["doctors"].arrayValue())
            if (parts.size() == 4 && d["doctorCode"] == std::string_view(parts[1]))
                return departmentName(d["departmentCode"].stringValue());
        // A code that is malformed or names no doctor still gets a department, the default of
        // departmentName().
        return departmentName({});
    }
    // Looks only among the children, since doctors belong to the second level of departments; a
    // code that is found nowhere, the empty one included, gives "心内科".
    std::string departmentName(const std::string& code) const {
        for (const Value& d : world["departments"].arrayValue())
            for (const Value& c : d["children"].arrayValue())
                if (c["departmentCode"] == std::string_view(code)) return c["departmentName"].stringValue();
        return "心内科";
    }

    static const std::vector<HospitalCode>& codes();
    // A code of the tables stated a change: answered by change(), the
    // others by answer(), which only reads.
    static bool statedChange(const std::string& code);
    std::string answer(const Hospital& h, const std::string& code, const Value& f) const;
    std::string change(Hospital& h, const std::string& code, const Value& f);
    // The older flow's reading of a doctor: its clinic note and remark.
    std::string olderDoctorChildren(const Value& doctor) const;
    // 20205: a registration made at once.
    std::string registerNow(Hospital& h, const Value& f);
    std::string registrationsBetween(const Hospital& h, const Value& f) const;
    std::string takeNumber(Hospital& h, const Value& f);
    // 20204: a doctor's schedule for the seven days from today.
    std::string weekSchedule(const Value& f) const;
    // 20212: a doctor added to the favourites of a user, once.
    std::string addFavourite(Hospital& h, const Value& f);
};

std::string HospitalDemo::Data::olderDoctorChildren(const Value& d) const {
    // Note and remark are kept apart from the doctor, in the world's "olderReading" under the
    // doctor's code; name and title come from the doctor's own record.
    const Value older = world["olderReading"]["doctors"][d["doctorCode"].stringValue()];
    std::string out;
    for (const char* k : {"doctorName", "doctorTitle"})
        out += std::string("<") + k + ">" + pf::escapeMarkupText(d[k].stringValue()) + "</" + k + ">";
    for (const char* k : {"doctorNote", "doctorRemark"})
        out += std::string("<") + k + ">" + pf::escapeMarkupText(older[k].stringValue()) + "</" + k + ">";
    return out;
}

std::string HospitalDemo::Data::registerNow(Hospital& h, const Value& f) {
    Value s = schedule(f["scheduleCode"].stringValue());
    // Both refusals come before the counter is raised, so a refused registration uses up no
    // number.
    if (!s.isDict()) return response(-1, "排班不存在");
    if (!patientById(f["patientId"]).isDict()) return response(-1, "就诊卡不存在");
    // With the counter at 4, the registration gets queue number "5" and the id "REG105".
    std::string seq = std::to_string(++h.serial);
    Value registration = Value::dict({{"patientId", f["patientId"]},
                                      {"registerId", Value("REG" + std::to_string(100 + h.serial))},
                                      {"registerState", "已挂号"},
                                      {"stateCode", "A"},
                                      {"seqCode", Value(seq)},
                                      {"admitDate", s["scheduleDate"]},
                                      {"registerDate", Value(demoDay(0))},
                                      {"admitAddress", "门诊楼二层"},
                                      {"doctorName", s["doctorName"]},
                                      {"doctorSessType", s["doctorSessType"]},
                                      {"departmentName", Value(departmentOfSchedule(f["scheduleCode"].stringValue()))},
                                      {"sessionName", s["sessionName"]},
                                      {"admitTimeRange", Value(s["startTime"].str() + "-" + s["endTime"].str())},
                                      {"feeSum", s["feeSum"]}});
    h.registrations.addObject(registration);
    Value shown = registration;
    // The balance is set for the answer, after the registration has been stored in the hospital's
    // list.
    shown.setObject(world["olderReading"]["cardBalance"], "balance");
    return response(0, "挂号成功",
                    element("OPRegisterInfo", shown,
                            {"patientId", "registerId", "registerState", "stateCode", "registerDate", "sessionName"}));
}

// The codes of the cards and of registration, each with what it does; a
// code is answered only once it is listed here. A card bound or unbound, a
// registration, a withdrawal, an appointment, a cancellation, a number
// taken, a favourite doctor and a number locked change something.
const std::vector<HospitalCode>& HospitalDemo::Data::codes() {
    // The effect stated here decides which method gets the code, so it must agree with where the
    // branch stands: a code marked Changes is handled in change(), one marked Reads in answer().
    // In the wrong method it would fall through to the "不支持的请求" reply.
    static const std::vector<HospitalCode> kCodes{
        {"20108", CodeEffect::Reads},   {"20102", CodeEffect::Changes}, {"20113", CodeEffect::Reads},
        {"20112", CodeEffect::Changes}, {"20201", CodeEffect::Reads},   {"20202", CodeEffect::Reads},
        {"20203", CodeEffect::Reads},   {"20204", CodeEffect::Reads},   {"20205", CodeEffect::Changes},
        {"20206", CodeEffect::Reads},   {"20207", CodeEffect::Changes}, {"20208", CodeEffect::Changes},
        {"20209", CodeEffect::Reads},   {"20210", CodeEffect::Changes}, {"20211", CodeEffect::Changes},
        {"20212", CodeEffect::Changes}, {"20224", CodeEffect::Reads},   {"20226", CodeEffect::Changes},
        {"20709", CodeEffect::Reads}};
    return kCodes;
}

bool HospitalDemo::Data::statedChange(const std::string& code) {
    // Looks through the tables of all three handlers and lets the first entry decide. A code found
    // in none counts as a read, and answer() then refuses it without anything having been opened
    // for editing.
    for (const auto* table : {&codes(), &HospitalPayments::codes(), &HospitalRecordsDemo::codes()})
        for (const HospitalCode& c : *table)
            if (c.code == code) return c.effect == CodeEffect::Changes;
    return false;
}

std::string HospitalDemo::Data::answer(const Hospital& h, const std::string& code, const Value& f) const {
    // The hospital's id is compared only when the request carries one; otherwise the path alone
    // chooses the hospital.
    if (f.containsKey("hospitalId") && f["hospitalId"] != h.record["id"]) return response(-1, "医院编号不符");
    // Codes outside this table are offered to the payments first and then to the records. Each
    // returns an empty optional for a code that is not its own, which passes the request on.
    if (!answers(codes(), code)) {
        if (auto fees = h.payments.answer(code, f)) return *fees;
        if (auto records = h.records.answer(code, f)) return *records;
        return response(-1, "不支持的请求 " + code);
    }
    const Value person = world["person"];
    std::string identity = f["phoneNo"].stringValue() + "|" + f["idNo"].stringValue();
    std::string list;
    if (code == "20108") {
        // The name may be left out, but a name that is sent has to match. When anything differs
        // the answer is still code 0, with an empty list.
        bool same = f["phoneNo"] == person["phoneNo"] && f["idNo"] == person["idNo"] &&
                    (f["patientName"] == person["name"] || !f.containsKey("patientName"));
        if (same)
            for (const Value& p : world["patients"].arrayValue())
                list += element("Patinfo", p, {"patientRegNo", "ActiveFlag"});
        return response(0, "成功", list);
    }
    if (code == "20113") {
        auto it = h.bound.find(identity);
        // Unbinding the last card leaves an empty list under the identity, so both cases have to
        // be tested to give the same 404.
        if (it == h.bound.end() || it->second.empty()) return response(404, "未绑定就诊卡");
        for (const auto& c : it->second)
            list += element("RegisterPatient", patientByCard(Value(c)), {"sex", "dob", "insuFlag"});
        return response(0, "成功", list);
    }
    if (code == "20201" || code == "20202") {
        // 20201 lists the top level of departments; 20202 lists the children of the one department
        // asked for, and nothing when its code is unknown.
        for (const Value& d : world["departments"].arrayValue()) {
            if (code == "20201") list += element("Department", d);
            else if (d["departmentCode"] == f["departmentCode"])
                for (const Value& c : d["children"].arrayValue()) list += element("Department", c);
        }
        return response(0, "成功", list);
    }
    if (code == "20203") {
        // The older flow asks first without a date: today's doctors. Only
        // the asked department's doctors; a department without doctors, or
        // none known, has an empty list.
        std::string date = f["schDate"].stringValue();
        if (date.empty()) date = demoDay(0);
        // weekDayOf() doubles as the check of the date: it returns an empty name for text that is
        // not a real day.
        if (weekDayOf(date).empty()) return response(-1, "日期不正确");
        for (const Value& d : world["doctors"].arrayValue()) {
            if (d["departmentCode"] != f["departmentCode"]) continue;
            std::string schedules;
            int i = 0;
            // The counter follows the order of "periods", so each schedule's code carries the
            // index that schedule() will look up.
            for (const Value& p : d["periods"].arrayValue())
                schedules += element("Schedule", makeSchedule(d, p, date, i++));
            // Only a doctor whose record has a PayFlag gets the element, so its absence in the
            // data shows in the answer too.
            std::string flag = d.containsKey("PayFlag") ? "<PayFlag>" + d["PayFlag"].stringValue() + "</PayFlag>" : "";
            list += "<Doctor><doctorCode>" + d["doctorCode"].stringValue() + "</doctorCode>" + olderDoctorChildren(d) +
                    flag + "<scheduleList>" + schedules + "</scheduleList></Doctor>";
        }
        return response(0, "成功", list);
    }
    if (code == "20224") {
        for (Value m : world["payModes"].arrayValue()) {
            if (m["payModeCode"] == "3") {
                for (const char* k : {"partnerId", "alikey", "privateKey", "publicKey"}) m.setObject(keys[k], k);
                // service_url already ends with a slash, as install() builds it, so "pay/" can be
                // joined on directly.
                m.setObject(Value(h.record["service_url"].stringValue() + "pay/"), "returnUrl");
            }
            list += element("PayMode", m);
        }
        return response(0, "成功", list);
    }
    // Appends the asked patient's records to the list above, which it holds by reference.
    // "patientId" joins the given names on each call.
    auto ofPatient = [&](const Value& records, const char* name, std::set<std::string> leave) {
        leave.insert("patientId");
        for (const Value& r : records.arrayValue())
            if (r["patientId"] == f["patientId"]) list += element(name, r, leave);
    };
    if (code == "20709") {
        ofPatient(h.locked, "LockOrder", {"sessionName", "admitTimeRange"});
        return response(0, "成功", list);
    }
    if (code == "20206") return registrationsBetween(h, f);
    if (code == "20209") {
        ofPatient(h.appointments, "OPRegisterInfo", {});
        return response(0, "成功", list);
    }
    if (code == "20204") return weekSchedule(f);
    return response(-1, "不支持的请求 " + code);
}

// The counterpart of answer() for codes that may edit the hospital, with the same check of the id
// and the same order of handlers. A refusal is made before any record is touched.
std::string HospitalDemo::Data::change(Hospital& h, const std::string& code, const Value& f) {
    if (f.containsKey("hospitalId") && f["hospitalId"] != h.record["id"]) return response(-1, "医院编号不符");
    if (!answers(codes(), code)) {
        if (auto fees = h.payments.change(code, f)) return *fees;
        if (auto records = h.records.change(code, f)) return *records;
        return response(-1, "不支持的请求 " + code);
    }
    std::string identity = f["phoneNo"].stringValue() + "|" + f["idNo"].stringValue();
    if (code == "20102") {
        Value card = patientByCard(f["patientCard"]);
        if (!card.isDict()) return response(-1, "就诊卡不存在");
        auto& cards = h.bound[identity];
        // Binding a card twice leaves one entry, and the second request is told of success like
        // the first.
        if (std::find(cards.begin(), cards.end(), card["patientCard"].str()) == cards.end())
            cards.push_back(card["patientCard"].str());
        return response(0, "绑定成功");
    }
    if (code == "20112") {
        // Uses find() so that unbinding for an unknown identity does not create an entry for it;
        // the request succeeds whether or not the card was bound.
        if (auto it = h.bound.find(identity); it != h.bound.end())
            std::erase(it->second, f["patientCard"].stringValue());
        return response(0, "删除成功");
    }
    if (code == "20205") return registerNow(h, f);
    if (code == "20208") {
        Value s = schedule(f["scheduleCode"].stringValue());
        if (!s.isDict()) return response(-1, "排班不存在");
        // The members of the braced list are evaluated from left to right, so appId raises the
        // counter and seqCode reads the raised value: from 4 come "APP105" and "5". Putting
        // seqCode first would give it the old number.
        Value booked = Value::dict({{"patientId", f["patientId"]},
                                    {"appId", Value("APP" + std::to_string(100 + ++h.serial))},
                                    {"seqCode", Value(std::to_string(h.serial))},
                                    {"admitDate", s["scheduleDate"]},
                                    {"admitTimeRange", Value(s["startTime"].str() + "-" + s["endTime"].str())},
                                    {"admitAddress", "门诊楼二层"},
                                    {"sessionName", s["sessionName"]},
                                    {"doctorName", s["doctorName"]},
                                    {"doctorSessType", s["doctorSessType"]},
                                    {"appStatusCode", "I"},
                                    {"appStatus", "已预约"},
                                    {"departmentName", Value(departmentOfSchedule(f["scheduleCode"].stringValue()))},
                                    {"feeSum", s["feeSum"]}});
        h.appointments.addObject(booked);
        return response(0, "预约成功",
                        element("OPRegisterInfo", booked, {"patientId", "appId", "appStatusCode", "appStatus"}));
    }
    if (code == "20226") {
        Value s = schedule(f["scheduleCode"].stringValue());
        if (!s.isDict()) return response(-1, "排班不存在");
        // The hospital's trade number is "HIS", today's date without dashes and the text from
        // unguessable(12). notice() finds the locked number again by it, so the lock and the order
        // told to the client must carry the same one.
        std::string trade = "HIS" + pf::replaceAll(demoDay(0), "-", "") + unguessable(12);
        ++h.serial;
        // The lock keeps all that the later registration needs, because notice() builds that from
        // this record alone and does not look at the schedule again. "Fee" is the amount the
        // payment will be compared with.
        Value lock = Value::dict({{"patientId", f["patientId"]},
                                  {"regFee", s["feeSum"]},
                                  {"LockQueueNo", Value(std::to_string(h.serial))},
                                  {"ScheduleItemCode", s["scheduleCode"]},
                                  {"UpdateDate", Value(demoDay(0))},
                                  {"UpdateTime", "09:00"},
                                  {"HISTradeNo", Value(trade)},
                                  {"RemaindTime", "1800"},
                                  {"doctorName", s["doctorName"]},
                                  {"doctorSessType", s["doctorSessType"]},
                                  {"admDate", s["scheduleDate"]},
                                  {"admDept", Value(departmentName(f["departmentCode"].stringValue()))},
                                  {"Fee", s["feeSum"]},
                                  {"sessionName", s["sessionName"]},
                                  {"admitTimeRange", Value(s["startTime"].str() + "-" + s["endTime"].str())}});
        h.locked.addObject(lock);
        Value order = Value::dict({{"patientId", f["patientId"]},
                                   {"phoneNo", f["phoneNo"]},
                                   {"regDate", s["scheduleDate"]},
                                   {"tradeNo", Value(trade)},
                                   {"regFee", s["feeSum"]}});
        return response(0, "锁号成功", element("lockOrder", order));
    }
    // Moves one record from the state `from` to another and sets the text shown for it. The id and
    // the patient must both match, and any other state is refused, so a second withdrawal or
    // cancellation fails. Within this function the name hides the member change().
    auto change = [&](Value& records, const char* key, const Value& id, const char* stateKey, const char* state,
                      const char* textKey, const char* text, const char* from) {
        for (Value& r : records.mutableArray())
            if (r[key] == id && r["patientId"] == f["patientId"]) {
                if (!(r[stateKey] == from)) return false;
                r.setObject(Value(state), stateKey);
                r.setObject(Value(text), textKey);
                return true;
            }
        return false;
    };
    // Only "A" can be withdrawn; it becomes "R", after which a repeated request finds another
    // state and gets -1.
    if (code == "20207")
        return change(h.registrations, "registerId", f["registerId"], "stateCode", "R", "registerState", "已退号", "A")
                   ? response(0, "退号成功")
                   : response(-1, "该挂号不能退号");
    // Only "I" can be cancelled, so an appointment whose number was taken ("T") can no longer be,
    // nor one already cancelled ("C").
    if (code == "20210")
        return change(h.appointments, "appId", f["appId"], "appStatusCode", "C", "appStatus", "已取消", "I")
                   ? response(0, "取消成功")
                   : response(-1, "该预约不能取消");
    if (code == "20211") return takeNumber(h, f);
    if (code == "20212") return addFavourite(h, f);
    return response(-1, "不支持的请求 " + code);
}

// 20206: the patient's registrations whose visit day lies between startDate
// and endDate ("yyyy-MM-dd", both ends counted); an empty end leaves that
// side open.
std::string HospitalDemo::Data::registrationsBetween(const Hospital& h, const Value& f) const {
    // An end that is missing or is not text is treated like an empty one.
    std::string from = f["startDate"].isString() ? f["startDate"].str() : "";
    std::string to = f["endDate"].isString() ? f["endDate"].str() : "";
    std::string list;
    for (const Value& r : h.registrations.arrayValue()) {
        std::string day = r["admitDate"].stringValue();
        // Dates are compared as text, which orders "yyyy-MM-dd" correctly because each part has a
        // fixed width: "2026-12-09" comes before "2026-12-15". The strict comparisons keep both
        // end days in.
        if (!(r["patientId"] == f["patientId"]) || (!from.empty() && day < from) || (!to.empty() && day > to)) continue;
        list += element("OPRegisterInfo", r, {"patientId"});
    }
    return response(0, "成功", list);
}

// 20211: the queue number of a booked appointment ("I"), which is then
// taken ("T", "已取号"); the answer is the visit with the card's balance.
std::string HospitalDemo::Data::takeNumber(Hospital& h, const Value& f) {
    // Goes through the stored records by reference, so the new state is written into the
    // hospital's list and is seen by 20209 and by a later cancellation.
    for (Value& r : h.appointments.mutableArray()) {
        if (!(r["appId"] == f["appId"]) || !(r["patientId"] == f["patientId"])) continue;
        // An appointment already taken or cancelled is refused here, so its number is given out
        // once.
        if (!(r["appStatusCode"] == "I")) return response(-1, "该预约不能取号");
        r.setObject(Value("T"), "appStatusCode");
        r.setObject(Value("已取号"), "appStatus");
        Value taken = Value::dict({{"seqCode", r["seqCode"]},
                                   {"admitDate", r["admitDate"]},
                                   {"admitTimeRange", r["admitTimeRange"]},
                                   {"admitAddress", r["admitAddress"]},
                                   {"doctorName", r["doctorName"]},
                                   {"doctorSessType", r["doctorSessType"]},
                                   {"departmentName", r["departmentName"]},
                                   {"feeSum", r["feeSum"]},
                                   {"balance", world["person"]["balance"]}});
        return response(0, "取号成功", element("OPRegisterInfo", taken));
    }
    return response(-1, "没有该预约");
}

std::string HospitalDemo::Data::weekSchedule(const Value& f) const {
    std::string list;
    for (const Value& d : world["doctors"].arrayValue()) {
        if (!(d["doctorCode"] == f["doctorCode"])) continue;
        for (int k = 0; k < 7; ++k) {
            std::string date = demoDay(k);
            // Starts again at 0 for each day, as the index in a schedule code counts the periods
            // within one day. A doctor with two periods gets 14 schedules, indexes 0 and 1 on each
            // of the seven days.
            int i = 0;
            for (const Value& p : d["periods"].arrayValue()) list += element("Schedule", makeSchedule(d, p, date, i++));
        }
    }
    // A doctor's code that matches nobody gives code 0 with an empty list, not an error.
    return response(0, "成功", list);
}

std::string HospitalDemo::Data::addFavourite(Hospital& h, const Value& f) {
    // The text "(null)", which formatting a missing value can produce, counts as not given, like
    // an empty or non-text field.
    auto given = [&](const char* k) { return f[k].isString() && !f[k].str().empty() && f[k].str() != "(null)"; };
    if (!given("phoneNo") || !given("departmentCode") || !given("doctorCode")) return response(201, "入参不完整");
    std::string key = f["phoneNo"].str() + "|" + f["departmentCode"].str() + "|" + f["doctorCode"].str();
    // insert() reports whether the key was new, so the test for a repeat and the adding are one
    // step. The same doctor under another department is another key.
    if (!h.favourites.insert(key).second) return response(202, "重复收藏");
    return response(0, "收藏成功");
}

HospitalDemo::HospitalDemo() : data_(std::make_shared<Tracked<Data>>()) {}
HospitalDemo::~HospitalDemo() = default;

bool HospitalDemo::load(const std::string& demoFile, const std::string& keysFile, std::string* error) {
    auto text = pf::readFile(demoFile);
    auto keys = pf::readFile(keysFile);
    Value world = text ? pf::parseJSON(*text) : Value();
    followToday(world);
    Value k = keys ? pf::parseJSON(*keys) : Value();
    // Returns before the shared state is opened for editing, so a failed load leaves the earlier
    // world and keys as they were.
    if (!world["hospitals"].isArray() || !k.isDict()) {
        if (error) *error = "cannot read " + demoFile + " and " + keysFile;
        return false;
    }
    Data& d = data_->edit();
    std::lock_guard lock(d.mutex);
    d.world = world;
    d.keys = k;
    auto records = pf::readFile(hospitalRecordsDataFile());
    Value recordsDoc = records ? pf::parseJSON(*records) : Value();
    followToday(recordsDoc);
    // The records' file is optional: when it cannot be read the records are nil and the load still
    // succeeds.
    d.records = recordsDoc["patients"];
    return true;
}

const Value& HospitalDemo::payKeys() const { return data_->read().keys; }

// Does not take the Data mutex, because RegisteredCards locks its own when it looks up the
// telephone.
Value HospitalDemo::registeredCards(const std::string& telephone) const { return data_->read().cards->of(telephone); }

// Builds the hospitals from the loaded world and connects them to both servers. The hospital
// server's handlers hold this object by its address, so it has to outlive their use; the route on
// the product server holds a weak pointer instead.
void HospitalDemo::install(ProductServer& product, HospitalServer& hospital) {
    std::string base = hospital.baseURL();
    {
        // The block ends the lock before the routes and handlers are set, so nothing is registered
        // while the mutex is held.
        Data& d = data_->edit();
        std::lock_guard lock(d.mutex);
        // Installing again starts every hospital anew: bound cards, bookings, favourites and the
        // record of settled trades are dropped, and the lists come from the world once more.
        d.hospitals.clear();
        for (const Value& h : d.world["hospitals"].arrayValue()) {
            Data::Hospital state;
            state.record = h;
            state.records = HospitalRecordsDemo(d.records);
            // A hospital with the path "h1" gets the base address followed by "h1/". The base is
            // read at installation, so a later change of it would not show in the records.
            state.record.setObject(Value(base + h["path"].str() + "/"), "service_url");
            for (const char* list : {"lockedNumbers", "registrations", "appointments"}) {
                // Binds to the member that belongs to the list's name, so the assignment below
                // fills the hospital's own list; "lockedNumbers" in the world is `locked` here.
                Value& into = std::string(list) == "lockedNumbers"   ? state.locked
                              : std::string(list) == "registrations" ? state.registrations
                                                                     : state.appointments;
                into = d.world[list];
            }
            state.payments = HospitalPayments(d.world["payments"]);
            d.hospitals[h["path"].str()] = std::move(state);
        }
    }
    std::weak_ptr<Tracked<Data>> weak = data_;
    product.route("GET", "/zorvApi/common/findQVkHospital", RouteEffect::Reads, [weak](const RecordedRequest&) {
        Value items = Value::array();
        // When the demo is gone the route still answers, with success and an empty list.
        if (auto held = weak.lock()) {
            const Data& d = held->read();
            std::lock_guard lock(d.mutex);
            // Walks the world's list and not the map, which is sorted by path, so the hospitals
            // are told in the order of the data file.
            for (const Value& h : d.world["hospitals"].arrayValue()) {
                auto it = d.hospitals.find(h["path"].str());
                if (it == d.hospitals.end()) continue;
                const Value& r = it->second.record;
                items.addObject(
                    Value::dict({{"id", r["id"]}, {"hos_name", r["hos_name"]}, {"service_url", r["service_url"]}}));
            }
        }
        Answer a = Answer::json(Value::dict({{"success", "true"}, {"msg", ""}, {"data", items}}));
        a.contentType = "application/json;charset=UTF-8";
        a.cipher = Answer::Cipher::Never;
        return a;
    });
    // Hands over the same store that registeredCards() reads, which is how a card registered at
    // the product server becomes visible there.
    installCardRegistration(product, data_->read().cards);
    // What each code does, as the tables of its handlers state it.
    hospital.declareCodes(Data::codes());
    hospital.declareCodes(HospitalPayments::codes());
    hospital.declareCodes(HospitalRecordsDemo::codes());
    hospital.setHandler([this](const HospitalServer::Request& r) -> std::optional<std::string> {
        // A request without a code is passed on with an empty one and gets the reply for an
        // unsupported request. A path that belongs to no hospital yields nil, which becomes an
        // empty optional.
        Value a = answer(r.path, r.requestCode.value_or(""), r.requestFields);
        if (a.isString()) return a.str();
        return std::nullopt;
    });
    hospital.setNoticeHandler([this](const std::string& path, const Value& fields) { return notice(path, fields); });
}

namespace {
std::string prefixOf(const std::string& path) {
    // For "/h1/web/x" the start is 1 and the next slash is at 4, so three characters, "h1/"
    // without its slash counted from 1 to 2, would be too many; the count is the difference of the
    // two places, and the result is the first segment. Without a later slash the rest of the path
    // is taken, and a path of slashes alone gives an empty prefix.
    std::size_t start = path.find_first_not_of('/');
    if (start == std::string::npos) return {};
    return path.substr(start, path.find('/', start) - start);
}
}  // namespace

Value HospitalDemo::answer(const std::string& path, const std::string& code, const Value& fields) {
    // A code stated a change edits the hospital; any other only reads it.
    if (Data::statedChange(code) && prefixOf(path) != kCentralHospitalPrefix) {
        Data& d = data_->edit();
        std::lock_guard lock(d.mutex);
        auto it = d.hospitals.find(prefixOf(path));
        if (it == d.hospitals.end()) return {};
        return Value(d.change(it->second, code, fields));
    }
    const Data& d = data_->read();
    std::lock_guard lock(d.mutex);
    if (prefixOf(path) == kCentralHospitalPrefix) {
        Value hospitals = Value::array();
        // Collected in the world's order, because centralHospitalAnswer() treats a hospital by its
        // position in this list; the map's order by path would shift which one is the third.
        for (const Value& h : d.world["hospitals"].arrayValue())
            if (auto it = d.hospitals.find(h["path"].str()); it != d.hospitals.end())
                hospitals.addObject(it->second.record);
        return Value(centralHospitalAnswer(d.world, hospitals, code, fields));
    }
    auto it = d.hospitals.find(prefixOf(path));
    if (it == d.hospitals.end()) return {};
    return Value(d.answer(it->second, code, fields));
}

// Answers the wallet with "success" or "fail". A notice is taken up only if its path names a
// hospital, the check of notices has no objection and the trade is reported as paid; it then
// settles a locked number or a payment, or is given back.
std::string HospitalDemo::notice(const std::string& path, const Value& fields) {
    Data& d = data_->edit();
    std::lock_guard lock(d.mutex);
    auto it = d.hospitals.find(prefixOf(path));
    // The wallet's own notice of a payment made.
    if (it == d.hospitals.end() || !d.notices.refusal(fields).empty() || !walletTradePaid(fields)) return "fail";
    auto& h = it->second;
    std::string trade = fields["out_trade_no"].stringValue(), walletTrade = fields["trade_no"].stringValue();
    // The fee goes through fen() here and at the comparison with a lock, so amounts are compared
    // as integers and not as text.
    std::int64_t paid = fen(fields["total_fee"]);
    // A payment that settles nothing goes back whole, once.
    auto giveBack = [&] {
        // The line break keeps the two numbers apart, so "A1" with "2" and "A" with "12" stay
        // different keys. A notice repeated for a payment given back finds its key and is
        // acknowledged without a second refund.
        if (h.givenBack.insert(trade + "\n" + walletTrade).second) {
            d.refunded.push_back(walletTrade);
            // Called while the mutex is held, so the function must not call back into answer(),
            // notice() or refundedTrades(), which would wait for the same mutex. Without a
            // function set, the trade is only noted in `refunded`.
            if (d.refund) d.refund(walletTrade, paid);
        }
        return "success";
    };
    // A trade is settled once: the wallet's notice of it sent again is
    // acknowledged again, another payment of it given back.
    if (auto s = h.settled.find(trade); s != h.settled.end()) return s->second == walletTrade ? "success" : giveBack();
    auto settle = [&]() -> std::string {
        auto& locked = h.locked.mutableArray();
        for (auto l = locked.begin(); l != locked.end(); ++l) {
            if (!((*l)["HISTradeNo"] == fields["out_trade_no"])) continue;
            const Value& n = *l;
            // A payment of another amount leaves the lock where it is, so a later notice with the
            // right fee can still settle it.
            if (fen(n["Fee"]) != paid) return "fail";
            // The queue number promised with the lock is kept, while the registration's id takes a
            // new number: a lock with queue number 5 becomes "REG106" if nothing was numbered in
            // between. Session and time have defaults for locks whose record lacks them.
            h.registrations.addObject(Value::dict(
                {{"patientId", n["patientId"]},
                 {"registerId", Value("REG" + std::to_string(100 + ++h.serial))},
                 {"registerState", "已挂号"},
                 {"stateCode", "A"},
                 {"seqCode", n["LockQueueNo"]},
                 {"admitDate", n["admDate"]},
                 {"registerDate", Value(demoDay(0))},
                 {"admitAddress", "门诊楼二层"},
                 {"doctorName", n["doctorName"]},
                 {"doctorSessType", n["doctorSessType"]},
                 {"departmentName", n["admDept"]},
                 {"sessionName", n.containsKey("sessionName") ? n["sessionName"] : Value("上午")},
                 {"admitTimeRange", n.containsKey("admitTimeRange") ? n["admitTimeRange"] : Value("08:00-11:30")},
                 {"feeSum", n["Fee"]}}));
            // Comes after the registration is built, because `n` refers into the element erased
            // here. Removing the lock also takes it out of the list that 20709 shows.
            locked.erase(l);
            return "success";
        }
        // Reached when no locked number has this trade; the hospital's payments then decide. A
        // trade they report as paid already sends the new payment back, and a refused one ends in
        // "fail".
        switch (h.payments.tradePaid(trade, paid)) {
            case HospitalPayments::Trade::Paid:
                return "success";
            case HospitalPayments::Trade::PaidAlready:
                return giveBack();
            case HospitalPayments::Trade::Refused:
                break;
        }
        return "fail";
    };
    std::string answer = settle();
    // Only a success is remembered. After a "fail" the trade stays open, and the next notice of it
    // is examined from the start.
    if (answer == "success") h.settled[trade] = walletTrade;
    return answer;
}

void HospitalDemo::refundThrough(std::function<void(const std::string& trade, std::int64_t fen)> refund) {
    Data& d = data_->edit();
    std::lock_guard lock(d.mutex);
    // Replaces a function set before; payments given back earlier are not passed to the new one.
    d.refund = std::move(refund);
}

// Returns a copy made under the lock, so the caller can go through it while further notices
// arrive.
std::vector<std::string> HospitalDemo::refundedTrades() const {
    const Data& d = data_->read();
    std::lock_guard lock(d.mutex);
    return d.refunded;
}

std::string hospitalDemoDataFile() { return pf::joinPath(demoDataDirectory(), "hospital/demo.json"); }
std::string hospitalPayKeysFile() { return pf::joinPath(demoDataDirectory(), "hospital/paykeys.json"); }

}  // namespace peers
