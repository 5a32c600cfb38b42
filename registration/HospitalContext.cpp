/*
 * Keeps the hospital tab's state in the standard user defaults, with no copy in memory, so a read
 * sees whatever was stored last. The plain readers return one key as stored. The loose readers try
 * their own key first and then fall back on values the plain readers deliver. The writers that
 * change several keys do so in a single batch, since the address and the hospital record have to
 * agree.
 */
#include "registration/HospitalContext.h"

#include "platform/device/SharedDeviceIdentifier.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

using pf::Value;

namespace {
pf::NSUserDefaults& store() { return pf::NSUserDefaults::standardUserDefaults(); }

// Setting nil removes the key, so an earlier value does not survive when the new one is missing.
void setOrRemove(const Value& value, const std::string& key) {
    if (value.isNil()) store().removeObjectForKey(key);
    else store().setObject(value, key);
}

// Only nil is replaced. The fallback is an argument, so callers work it out even when the stored
// value wins.
Value orElse(Value v, const Value& fallback) { return v.isNil() ? fallback : v; }
}  // namespace

Value HospitalContext::hostipal() { return store().objectForKey("hostipal"); }
Value HospitalContext::worldWebURL() { return store().objectForKey("world_web_url"); }
Value HospitalContext::patient() { return store().objectForKey("patient"); }
Value HospitalContext::bandPhone() { return store().objectForKey("band_phone"); }
Value HospitalContext::bandId() { return store().objectForKey("band_id"); }
Value HospitalContext::bandName() { return store().objectForKey("band_name"); }

Value HospitalContext::udid() {
    return orElse(store().objectForKey("udid"), Value(pf::SharedDeviceIdentifier::value()));
}
Value HospitalContext::looseHospitalId() { return orElse(store().objectForKey("hospitalId"), hospitalId()); }
// Three places are tried in order: the top-level key, the same field inside login_patient_info,
// then the current card. The result is nil when none has it.
Value HospitalContext::loosePatientCard() {
    Value v = store().objectForKey("patientCard");
    if (v.isNil()) v = store().objectForKey("login_patient_info")["patientCard"];
    return orElse(v, patient()["patientCard"]);
}
Value HospitalContext::loosePatientId() {
    Value v = store().objectForKey("patientId");
    if (v.isNil()) v = store().objectForKey("login_patient_info")["patientId"];
    return orElse(v, patient()["patientId"]);
}

Value HospitalContext::loosePhoneNo() { return orElse(store().objectForKey("phoneNo"), patient()["phoneNo"]); }

// The five names match exactly, case included.
Value HospitalContext::resolve(std::string_view key) {
    if (key == "udid") return udid();
    if (key == "hospitalId") return looseHospitalId();
    if (key == "patientCard") return loosePatientCard();
    if (key == "patientId") return loosePatientId();
    if (key == "phoneNo") return loosePhoneNo();
    return store().objectForKey(std::string(key));
}

// Each moment changes its keys in one batch, saved at once: a process killed
// at any moment leaves the hospital, its address, its card and the lookup's
// identity as they were before or as they are after, never a mix.
void HospitalContext::chooseHospital(const Value& record) {
    // The nil patient goes in the same batch, so a card picked under the previous hospital is
    // never paired with the new one.
    store().setValuesInBatch({{"hostipal", record}, {"world_web_url", record["internet"]}, {"patient", Value()}});
}

void HospitalContext::lookupSucceeded(const Value& hospital, const std::string& phone, const std::string& idNo,
                                      const std::string& name) {
    store().setValuesInBatch({{"hostipal", hospital},
                              {"world_web_url", hospital["internet"]},
                              {"band_phone", Value(phone)},
                              {"band_id", Value(idNo)},
                              {"band_name", Value(name)}});
}

void HospitalContext::restoreServiceAddress() {
    Value h = hostipal();
    // With no hospital stored the address is left untouched; a stored hospital without internet
    // removes it.
    if (h.isDict()) setOrRemove(h["internet"], "world_web_url");
}

void HospitalContext::setPatient(const Value& card) { store().setObject(card, "patient"); }

}  // namespace qv
