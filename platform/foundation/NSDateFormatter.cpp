/*
 * Turns dates into text and back through an ICU formatter built from a pattern or from a date and
 * a time style. The setters store a setting and drop the built formatter; the next use builds it
 * again from all settings together, so their order matters just for pattern against styles, where
 * the last one set wins. Setters, formatting and parsing hold the same lock, because ICU's
 * formatter changes inside while it works. Parsing is strict and must use up the whole text.
 */
#include "platform/foundation/NSDateFormatter.h"

#include <unicode/smpdtfmt.h>

#include <mutex>

#include "platform/foundation/ICUSupport.h"

namespace pf {

namespace {
icu::DateFormat::EStyle icuStyle(NSDateFormatterStyle s) {
    switch (s) {
        case NSDateFormatterStyle::NoStyle:
            return icu::DateFormat::kNone;
        case NSDateFormatterStyle::ShortStyle:
            return icu::DateFormat::kShort;
        case NSDateFormatterStyle::MediumStyle:
            return icu::DateFormat::kMedium;
        case NSDateFormatterStyle::LongStyle:
            return icu::DateFormat::kLong;
        case NSDateFormatterStyle::FullStyle:
            return icu::DateFormat::kFull;
    }
    // Reached just for a value outside the enumeration.
    return icu::DateFormat::kNone;
}

// 1950-01-01 00:00:00 GMT: two-digit years read as 1950 to 2049.
constexpr UDate kTwoDigitYearStart = -631152000000.0;
}  // namespace

// The settings and the ICU formatter derived from them. Code that changes a setting must call
// changed() under the same lock, or the old formatter stays in use.
struct NSDateFormatter::Impl {
    NSTimeZone timeZone = NSTimeZone::systemTimeZone();
    NSLocale locale = NSLocale::currentLocale();
    std::string pattern;
    // Tells which settings count. The style setters clear it but leave the pattern stored, and
    // setDateFormat sets it again.
    bool usePattern = true;
    NSDateFormatterStyle dateStyle = NSDateFormatterStyle::NoStyle;
    NSDateFormatterStyle timeStyle = NSDateFormatterStyle::NoStyle;

    // ICU's formatter, made on first use after a change. ICU formatters are
    // not safe for concurrent use, so one formatter is used under a lock.
    mutable std::mutex mutex;
    // Null means it must be built. Mutable because const methods such as stringFromDate build it
    // on demand.
    mutable std::unique_ptr<icu::SimpleDateFormat> icu;

    // The caller must hold the mutex. It is not recursive, so locking it here again would hang.
    // The pointer is valid until the next changed().
    icu::SimpleDateFormat* get() const {
        if (icu) return icu.get();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale loc = icu_support::locale(locale);
        std::unique_ptr<icu::SimpleDateFormat> f;
        // With both styles off the result is the empty pattern, made directly instead of by asking
        // ICU for a style.
        bool noStyle = dateStyle == NSDateFormatterStyle::NoStyle && timeStyle == NSDateFormatterStyle::NoStyle;
        if (usePattern || noStyle) {
            f = std::make_unique<icu::SimpleDateFormat>(icu_support::toICU(usePattern ? pattern : ""), loc, status);
        } else {
            std::unique_ptr<icu::DateFormat> d(
                icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), loc));
            // ICU promises just a DateFormat, while patterns and the two-digit year need a
            // SimpleDateFormat. On a match ownership passes from d to f, and the release keeps it
            // from being deleted twice. Otherwise f stays null and the fallback below applies.
            if (auto* s = dynamic_cast<icu::SimpleDateFormat*>(d.get())) {
                d.release();
                f.reset(s);
            }
        }
        if (U_FAILURE(status) || !f) {
            // An invalid pattern formats nothing and parses nothing.
            status = U_ZERO_ERROR;
            f = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), loc, status);
        }
        // The calendar must come first: the time zone and the strictness set next are applied to
        // the calendar the formatter holds, and a later replacement would lose them. The adopt
        // calls take ownership, hence release().
        if (auto cal = icu_support::gregorian(timeZone, locale)) f->adoptCalendar(cal.release());
        f->adoptTimeZone(icu_support::timeZone(timeZone).release());
        // Makes a date such as 31 February fail to parse, where a lenient calendar would roll it
        // over into March.
        f->setLenient(false);
        status = U_ZERO_ERROR;
        f->set2DigitYearStart(kTwoDigitYearStart, status);
        icu = std::move(f);
        return icu.get();
    }

    // Just drops the formatter, so several setters in a row cost one rebuild. The caller holds the
    // lock.
    void changed() { icu.reset(); }
};

NSDateFormatter::NSDateFormatter() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, as are the moves, because destroying an Impl needs its full definition, which
// stands above.
NSDateFormatter::~NSDateFormatter() = default;
// The moved-from formatter is left without an Impl, so it may just be destroyed or assigned to.
NSDateFormatter::NSDateFormatter(NSDateFormatter&&) noexcept = default;
NSDateFormatter& NSDateFormatter::operator=(NSDateFormatter&&) noexcept = default;

void NSDateFormatter::setDateFormat(std::string pattern) {
    std::lock_guard lock(impl_->mutex);
    impl_->pattern = std::move(pattern);
    impl_->usePattern = true;
    impl_->changed();
}

std::string NSDateFormatter::dateFormat() const {
    std::lock_guard lock(impl_->mutex);
    // A pattern is returned as it was set, even one ICU rejects. For styles, ICU is asked which
    // pattern it chose for the locale.
    if (impl_->usePattern) return impl_->pattern;
    icu::UnicodeString p;
    impl_->get()->toPattern(p);
    return icu_support::fromICU(p);
}

void NSDateFormatter::setDateStyle(NSDateFormatterStyle s) {
    std::lock_guard lock(impl_->mutex);
    impl_->dateStyle = s;
    // Leaves pattern mode. The time style keeps its last value, NoStyle at first, so setting just
    // a date style gives a date without a time.
    impl_->usePattern = false;
    impl_->changed();
}

void NSDateFormatter::setTimeStyle(NSDateFormatterStyle s) {
    std::lock_guard lock(impl_->mutex);
    impl_->timeStyle = s;
    impl_->usePattern = false;
    impl_->changed();
}

void NSDateFormatter::setTimeZone(NSTimeZone tz) {
    std::lock_guard lock(impl_->mutex);
    impl_->timeZone = std::move(tz);
    impl_->changed();
}

const NSTimeZone& NSDateFormatter::timeZone() const { return impl_->timeZone; }

void NSDateFormatter::setLocale(NSLocale l) {
    std::lock_guard lock(impl_->mutex);
    impl_->locale = std::move(l);
    impl_->changed();
}

const NSLocale& NSDateFormatter::locale() const { return impl_->locale; }

std::string NSDateFormatter::stringFromDate(Date d) const {
    std::lock_guard lock(impl_->mutex);
    icu::UnicodeString out;
    impl_->get()->format(icu_support::toUDate(d), out);
    return icu_support::fromICU(out);
}

std::optional<Date> NSDateFormatter::dateFromString(std::string_view text) const {
    std::lock_guard lock(impl_->mutex);
    icu::UnicodeString u = icu_support::toICU(text);
    // Needed for the empty pattern: it stops at index 0, which for an empty text is also its end
    // and would pass the check below as a success.
    if (u.isEmpty()) return std::nullopt;
    icu::ParsePosition pos(0);
    UDate d = impl_->get()->parse(u, pos);
    // The position must be checked, since ICU returns 0 on failure, which is also a valid date in
    // 1970. "2024-01-05x" with yyyy-MM-dd stops at 10 of 11 and is refused.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length()) return std::nullopt;
    return icu_support::fromUDate(d);
}

}  // namespace pf
