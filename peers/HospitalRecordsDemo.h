// What a demo hospital holds of a patient's visits (peers/data/hospital/
// records.json, by patientId): lab reports with their result items,
// imaging reports, prescriptions with their drug lines, diagnoses, guide
// entries with their steps and survey items. The lists searched by date
// answer the visits between startDate and endDate (both counted, an empty
// end open); the survey keeps the answers given, per hospital.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/HospitalServer.h"
#include "platform/foundation/Value.h"

namespace peers {

class HospitalRecordsDemo {
public:
    // The records of every patient, as read from the data file.
    explicit HospitalRecordsDemo(pf::Value patients = {}) : patients_(std::move(patients)) {}

    // The answer document to a request of the records, or nullopt for a
    // code that is not one of them: answer() those stated reads, change()
    // those stated changes.
    std::optional<std::string> answer(const std::string& code, const pf::Value& fields) const;
    std::optional<std::string> change(const std::string& code, const pf::Value& fields);
    // The codes of the records, each with what it does (a rating given
    // changes it); a code is answered only once it is listed here.
    static const std::vector<HospitalCode>& codes();

private:
    pf::Value patients_;
};

std::string hospitalRecordsDataFile();

}  // namespace peers
