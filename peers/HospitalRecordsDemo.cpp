/*
 * Serves a patient's stored records as Response documents and keeps the survey ratings sent back.
 * Both entry points check the code table first and give nullopt for a code not listed under their
 * effect, which leaves it to the caller to try elsewhere. answer() takes the record by patientId,
 * picks the entries that fit the request's dates or ids and turns their texts into markup.
 * change() edits one survey item and writes it back into patients_, where a later 20901 finds it.
 */
#include "peers/HospitalRecordsDemo.h"

#include <set>

#include "peers/HospitalServer.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {

// The texts of a record as child elements, its lists and the keys in
// `leave` left out.
std::string recordElement(const std::string& name, const Value& record, const std::set<std::string>& leave = {}) {
    std::string out = "<" + name + ">";
    // Values that are not strings are skipped, numbers too, so a field must be stored as text to
    // appear. Keys become tag names as they stand.
    for (const auto& [k, v] : record.dictValue())
        if (!leave.count(k) && v.isString()) out += "<" + k + ">" + pf::escapeMarkupText(v.str()) + "</" + k + ">";
    return out + "</" + name + ">";
}

// The list is finished markup and goes in unescaped, so its texts must be escaped before. An empty
// list still gives ResultCode 0: finding nothing is a success.
std::string answered(const std::string& list) {
    return "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>" + list +
           "</ResultList></Response>";
}

std::string refusedResponse(const std::string& desc) {
    return "<Response><ResultCode>-1</ResultCode><ResultDesc>" + pf::escapeMarkupText(desc) +
           "</ResultDesc></Response>";
}

// Days are compared as text, which is calendar order when both sides share one year-first,
// zero-padded form: "9" sorts after "10", but "09" before it. A bound that is absent or not a
// string leaves that side open.
bool within(const Value& f, const std::string& day) {
    const std::string from = f["startDate"].isString() ? f["startDate"].str() : "";
    const std::string to = f["endDate"].isString() ? f["endDate"].str() : "";
    return (from.empty() || day >= from) && (to.empty() || day <= to);
}

}  // namespace

const std::vector<HospitalCode>& HospitalRecordsDemo::codes() {
    static const std::vector<HospitalCode> kCodes{{"20301", CodeEffect::Reads}, {"20302", CodeEffect::Reads},
                                                  {"20401", CodeEffect::Reads}, {"20402", CodeEffect::Reads},
                                                  {"20501", CodeEffect::Reads}, {"20502", CodeEffect::Reads},
                                                  {"20701", CodeEffect::Reads}, {"20801", CodeEffect::Reads},
                                                  {"20901", CodeEffect::Reads}, {"20902", CodeEffect::Changes}};
    return kCodes;
}

std::optional<std::string> HospitalRecordsDemo::answer(const std::string& code, const Value& f) const {
    // A code listed as a read but given no branch below would fall into the last else and get the
    // survey, so a new code needs its row and its branch together.
    if (!statedAs(codes(), code, CodeEffect::Reads)) return std::nullopt;
    const std::string patientId = f["patientId"].stringValue();
    Value mine = patients_[patientId];
    std::string list;
    if (code == "20301") {
        for (const Value& r : mine["labReports"].arrayValue())
            if (within(f, r["ordStartDate"].str())) list += recordElement("LisReportList", r);
    } else if (code == "20302") {
        for (const Value& r : mine["labReports"].arrayValue())
            if (r["ordLabId"] == f["ordLabId"] && r["ordItemId"] == f["ordItemId"])
                for (const Value& i : r["items"].arrayValue()) list += recordElement("LisReportItem", i);
    } else if (code == "20401") {
        for (const Value& r : mine["imagingReports"].arrayValue())
            if (within(f, r["ordStartDate"].str())) list += recordElement("RisReportList", r);
    } else if (code == "20402") {
        for (const Value& r : mine["imagingReports"].arrayValue())
            if (r["studyId"] == f["studyId"] && r["admId"] == f["admId"])
                list += recordElement("RisReport", r["report"]);
    } else if (code == "20501") {
        for (const Value& r : mine["prescriptions"].arrayValue())
            if (within(f, r["prescDate"].str())) list += recordElement("PrescList", r);
    } else if (code == "20502") {
        for (const Value& r : mine["prescriptions"].arrayValue())
            if (r["prescNo"] == f["prescNo"] && r["invoiceId"] == f["invoiceId"])
                for (const Value& o : r["orders"].arrayValue()) list += recordElement("PrescOrder", o);
    } else if (code == "20701") {
        for (const Value& d : mine["diagnoses"].arrayValue()) list += recordElement("Diagnosis", d);
    } else if (code == "20801") {
        for (const Value& g : mine["guide"].arrayValue()) {
            std::string steps;
            for (const Value& s : g["steps"].arrayValue())
                steps += "<GuidItem><itemDesc>" + pf::escapeMarkupText(s.str()) + "</itemDesc></GuidItem>";
            std::string entry = recordElement("GuidInfo", g);
            // The closing tag of GuidInfo is 11 characters (8 for the name, 3 for brackets and
            // slash); cutting it lets the step list go inside the element. Renaming the element
            // changes this count.
            list += entry.substr(0, entry.size() - 11) + "<GuidItemList>" + steps + "</GuidItemList></GuidInfo>";
        }
    } else {
        for (const Value& s : mine["survey"].arrayValue()) list += recordElement("SurObj", s);
    }
    return answered(list);
}

std::optional<std::string> HospitalRecordsDemo::change(const std::string& code, const Value& f) {
    if (!statedAs(codes(), code, CodeEffect::Changes)) return std::nullopt;
    const std::string patientId = f["patientId"].stringValue();
    Value mine = patients_[patientId];
    // 20902: the rating and note of the visit's item for that person.
    if (!mine.isDict()) return refusedResponse("就诊卡不存在");
    Value survey = mine["survey"];
    for (Value& s : survey.mutableArray()) {
        // The first item matching both visit and person is rated and ends the call; a second one
        // with the same pair stays as it was.
        if (!(s["admId"] == f["admId"]) || !(s["surUser"] == f["surUser"])) continue;
        s.setObject(f["surClass"], "surClass");
        s.setObject(f["surNote"], "surNote");
        // The inner value goes back first: the edited list into the patient's record, then that
        // record into patients_.
        mine.setObject(survey, "survey");
        patients_.setObject(mine, patientId);
        return "<Response><ResultCode>0</ResultCode><ResultDesc>提交成功</ResultDesc></Response>";
    }
    return refusedResponse("没有该评价项");
}

std::string hospitalRecordsDataFile() { return pf::joinPath(demoDataDirectory(), "hospital/records.json"); }

}  // namespace peers
