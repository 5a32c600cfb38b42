/*
 * Tests and displays server dates through one shared reader.
 */
#include "core/DateText.h"

#include "core/AllMethod.h"

namespace qv {

bool dateReads(const pf::Value& date) { return AllMethod::convertDateFromString(date).isDate(); }

std::string dateText(const pf::Value& date) {
    // Tested first, so a missing date shows nothing instead of the unreadable notice.
    if (date.isNilOrNull()) return "";
    return dateReads(date) ? date.str() : std::string(kDateUnreadable);
}

}  // namespace qv
