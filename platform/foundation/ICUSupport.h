// Bridges between the foundation's date classes and ICU; used only inside
// platform/foundation.
#pragma once

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"

namespace pf::icu_support {

inline icu::UnicodeString toICU(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string fromICU(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

inline UDate toUDate(Date d) { return d.seconds * 1000.0; }
inline Date fromUDate(UDate u) { return Date{u / 1000.0}; }

std::unique_ptr<icu::TimeZone> timeZone(const NSTimeZone& tz);
// The locale with the Gregorian calendar, whatever the locale's own.
icu::Locale locale(const NSLocale& l);
std::unique_ptr<icu::Calendar> gregorian(const NSTimeZone& tz, const NSLocale& l);

}  // namespace pf::icu_support
