// The hospital's records in the hospital tab: reports, prescriptions,
// diagnoses, and the guide and survey screens that no screen opens.
#pragma once

namespace qv {

void registerHospitalRecordClasses();

}  // namespace qv
