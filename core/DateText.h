// Dates as the servers write them ("yyyy-MM-dd", a time of day may follow),
// read by the one reader of a server's date (AllMethod::convertDateFromString:
// its first ten characters, strictly, so that 2026-13-45 is no date).
//
// As with an amount (core/MoneyText.h), a record whose date does not read is
// not shown as read: the screen shows kDateUnreadable in the date's place and
// offers nothing that changes the record (a refund, a cancellation, a
// payment).
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace qv {

inline constexpr const char* kDateUnreadable = "日期无法读取";

// The value is a date as a server writes it, and it reads.
bool dateReads(const pf::Value& date);
// A date a record may lack (nil or null) is none to read; any other must read.
inline bool dateAbsentOrReads(const pf::Value& date) { return date.isNilOrNull() || dateReads(date); }
// The date as the server wrote it where it reads, kDateUnreadable where it
// does not, nothing where there is none.
std::string dateText(const pf::Value& date);

}  // namespace qv
