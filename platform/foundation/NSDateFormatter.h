// Dates to texts and back with ICU patterns ("yyyy-MM-dd HH:mm:ss",
// "yyyyMMddHHmmss", "YYYY" for the week-based year) or the locale's styles.
// A new formatter has the device's time zone and locale and the Gregorian
// calendar; two-digit years fall in 1950-2049. Parsing is strict: the whole
// text must match the pattern and every field be in range, else no date.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"

namespace pf {

enum class NSDateFormatterStyle { NoStyle, ShortStyle, MediumStyle, LongStyle, FullStyle };

class NSDateFormatter {
public:
    NSDateFormatter();
    explicit NSDateFormatter(std::string dateFormat) : NSDateFormatter() { setDateFormat(std::move(dateFormat)); }
    ~NSDateFormatter();
    NSDateFormatter(NSDateFormatter&&) noexcept;
    NSDateFormatter& operator=(NSDateFormatter&&) noexcept;

    // A pattern replaces the styles, and a style the pattern, whichever was
    // set last. dateFormat() gives the pattern in use either way.
    void setDateFormat(std::string pattern);
    std::string dateFormat() const;
    void setDateStyle(NSDateFormatterStyle s);
    void setTimeStyle(NSDateFormatterStyle s);

    void setTimeZone(NSTimeZone tz);
    const NSTimeZone& timeZone() const;
    void setLocale(NSLocale l);
    const NSLocale& locale() const;

    std::string stringFromDate(Date d) const;
    // Nullopt when the text does not match.
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
