/*
 * Turns zone and locale values into ICU objects, and finds zones by name, offset or device
 * setting. An NSTimeZone holds just a name, so the ICU zone is built afresh from it when needed.
 * The device's zone comes from the setting if ICU knows it, else from the host, else it is GMT.
 */
#include "platform/foundation/NSTimeZone.h"

#include <unicode/gregocal.h>

#include <cstdlib>
#include <mutex>

#include "platform/foundation/ICUSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace pf {

namespace icu_support {

std::unique_ptr<icu::TimeZone> timeZone(const NSTimeZone& tz) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toICU(tz.name())));
}

icu::Locale locale(const NSLocale& l) {
    icu::Locale loc = icu::Locale::createCanonical(l.localeIdentifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    // Replaces any calendar named in the identifier, so th_TH@calendar=buddhist still counts
    // Gregorian years.
    loc.setKeywordValue("calendar", "gregorian", status);
    return loc;
}

std::unique_ptr<icu::Calendar> gregorian(const NSTimeZone& tz, const NSLocale& l) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone, hence release().
    auto cal = std::make_unique<icu::GregorianCalendar>(timeZone(tz).release(), locale(l), status);
    if (U_FAILURE(status)) return nullptr;
    return cal;
}

}  // namespace icu_support

std::optional<NSTimeZone> NSTimeZone::timeZoneWithName(std::string_view name) {
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(icu_support::toICU(name)));
    // ICU answers an unrecognised name with its unknown zone, not null.
    if (!tz || *tz == icu::TimeZone::getUnknown()) return std::nullopt;
    return NSTimeZone(std::string(name));
}

NSTimeZone NSTimeZone::timeZoneForSecondsFromGMT(int seconds) {
    if (seconds == 0) return NSTimeZone("GMT");
    int a = std::abs(seconds);
    char buf[32];
    // 19800 gives GMT+05:30 and -12600 gives GMT-03:30; seconds short of a full minute are
    // dropped.
    std::snprintf(buf, sizeof buf, "GMT%c%02d:%02d", seconds < 0 ? '-' : '+', a / 3600, a / 60 % 60);
    return NSTimeZone(buf);
}

NSTimeZone NSTimeZone::systemTimeZone() {
    std::string configured = Settings::shared().string("device.timeZone");
    if (!configured.empty()) {
        if (auto tz = timeZoneWithName(configured)) return *tz;
        static std::once_flag warned;
        std::call_once(warned,
                       [&] { logLine("device.timeZone \"" + configured + "\" is unknown; using the system's"); });
    }
    // Detected once per process, so a later change of the host's zone goes unseen.
    static const std::string host = [] {
        std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::detectHostTimeZone());
        icu::UnicodeString id;
        if (tz) tz->getID(id);
        std::string name = icu_support::fromICU(id);
        return name.empty() || name == "Etc/Unknown" ? std::string("GMT") : name;
    }();
    return NSTimeZone(host);
}

int NSTimeZone::secondsFromGMT(Date at) const {
    auto tz = icu_support::timeZone(*this);
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // False means the date is UTC, not local time; both offsets come back in milliseconds.
    tz->getOffset(icu_support::toUDate(at), false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

}  // namespace pf
