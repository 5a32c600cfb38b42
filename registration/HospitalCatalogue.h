// The catalogue of hospital-system requests: one row per request code and
// sending screen (one code may be written differently by two screens: 20601
// by the fee list and by the self-service visits), each with its children
// in order, where each child's value comes from, and what of its answer is
// read. A screen takes its row and gives only the values that are its own
// (a typed card number, a visit's admId, a date range); the identity
// children come from the hospital context, fixed texts, the device or
// other user-defaults texts as the row says.
//
// Keys that nothing writes (`udid`, the top-level `hospitalId`,
// `patientCard`, `patientId`, `phoneNo`) are resolved through the hospital
// context to what they mean (HospitalContext::resolve). The fixed hospital
// id "1" of the appointment list and of the card-account screens is the
// chosen hospital's id, so those requests never name another hospital than
// the one they are sent to.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "registration/HospitalAnswer.h"

namespace qv {

// Where the value of one child comes from.
class HospitalSource {
public:
    // A fixed text; "" gives an empty element.
    static HospitalSource text(std::string fixed);
    // The screen's value of that name; absent: "(null)".
    static HospitalSource given(std::string key);
    // The screen's value of that name; absent: the child is left out.
    static HospitalSource givenIfAny(std::string key);
    // A field of the current card `patient` / of the chosen hospital `hostipal`.
    static HospitalSource patient(std::string key);
    static HospitalSource hospital(std::string key);
    // A user-defaults text; absent: "(null)", or "" when emptyWhenMissing.
    static HospitalSource defaults(std::string key, bool emptyWhenMissing = false);
    // A key no screen writes, resolved by the hospital context.
    static HospitalSource resolved(std::string key);
    // The device's model name; the shared device identifier.
    static HospitalSource deviceModel();
    static HospitalSource deviceIdentifier();

    // The value (nil writes "(null)"), or nullopt when the child is left out.
    std::optional<pf::Value> value(const pf::Value& given) const { return read_(given); }

private:
    explicit HospitalSource(std::function<std::optional<pf::Value>(const pf::Value&)> read) : read_(std::move(read)) {}
    std::function<std::optional<pf::Value>(const pf::Value&)> read_;
};

struct HospitalChild {
    std::string name;
    HospitalSource source;
};

struct HospitalRow {
    std::string code;
    std::string sender;
    std::vector<HospitalChild> children;
    // The items its answer carries (no name: none are read) and its rule
    // for ResultDesc.
    HospitalItems items;
    HospitalAnswer::Desc desc = HospitalAnswer::Desc::OnFailure;
    // Sent to the central service rather than to a hospital.
    bool central = false;

    // The document with the screen's values (a dictionary by child name),
    // the other sources read now.
    std::string document(const pf::Value& given = {}) const;
};

class HospitalCatalogue {
public:
    HospitalCatalogue() = delete;
    static const std::vector<HospitalRow>& rows();
    // The row of a code as that screen sends it; throws std::out_of_range
    // for a pair the catalogue does not hold.
    static const HospitalRow& row(std::string_view code, std::string_view sender);
};

}  // namespace qv
