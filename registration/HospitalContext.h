// The hospital context: which hospital is chosen, which patient card is
// current and with which identity the account holder's cards were looked up,
// kept in six user-defaults keys that every hospital screen reads:
//
//   hostipal       the chosen hospital {hospitalId, hospitalName, internet}
//   world_web_url  the chosen hospital's service address (its internet)
//   patient        the current patient card (a card record of request 20113)
//   band_phone, band_id, band_name   the identity of the last lookup
//
// Its writers are the moments below, nothing else. Readers may call it from
// any thread (the store is thread-safe). Two card records are the same card
// when they are equal as a whole.
//
// The older screens read `udid`, `hospitalId`, `patientCard`, `patientId`,
// `phoneNo` and `login_patient_info`, which nothing writes: they read them here, and
// an absent key falls back to what it means (the shared device identifier,
// the chosen hospital, the current card).
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace qv {

class HospitalContext {
public:
    HospitalContext() = delete;

    // Readers (nil when absent).
    static pf::Value hostipal();
    static pf::Value worldWebURL();
    static pf::Value patient();
    static pf::Value bandPhone();
    static pf::Value bandId();
    static pf::Value bandName();
    static bool hasHospital() { return hostipal().isDict(); }
    static bool hasPatient() { return patient().isDict(); }
    // The chosen hospital's fields.
    static pf::Value hospitalId() { return hostipal()["hospitalId"]; }
    static pf::Value hospitalName() { return hostipal()["hospitalName"]; }
    static pf::Value internet() { return hostipal()["internet"]; }

    // The keys nobody writes, each with its fallback.
    static pf::Value udid();
    static pf::Value looseHospitalId();
    static pf::Value loosePatientCard();
    static pf::Value loosePatientId();
    static pf::Value loosePhoneNo();
    // One of those keys by name (`udid`, `hospitalId`, `patientCard`,
    // `patientId`, `phoneNo`); any other key is read as it is stored.
    static pf::Value resolve(std::string_view key);

    static bool sameCard(const pf::Value& a, const pf::Value& b) { return a.isDict() && a == b; }

    // Writers.
    // A hospital chosen in the tab's chooser: hostipal, world_web_url (removed
    // when the record has no internet), patient removed.
    static void chooseHospital(const pf::Value& record);
    // A card lookup found records: hostipal := the lookup's hospital and
    // world_web_url := its internet together, then the identity keys.
    static void lookupSucceeded(const pf::Value& hospital, const std::string& phone, const std::string& idNo,
                                const std::string& name);
    // The tab loads: world_web_url := hostipal's internet (when chosen).
    static void restoreServiceAddress();
    // The tab's drop-down makes a card current.
    static void setPatient(const pf::Value& card);
};

}  // namespace qv
