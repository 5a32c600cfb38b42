/*
 * Shared helpers for the demos: uniform JSON answers, pictures from a folder, money and query
 * parsing, and dates that keep seeded data looking recent. Seeded files state the day they were
 * written, and the date helpers shift their dates by the days passed since then. They all rest on
 * startingDay(), which recognises a leading date, and dayAsText(), which writes it back.
 */
#include "peers/DemoSupport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/foundation/Files.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {

// The day a text starts with ("yyyy-MM-dd", no further digit); false when
// it starts with none.
bool startingDay(std::string_view text, std::chrono::sys_days* day) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    // Checks the digits first, because the stoi calls below throw on text that isn't a number.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    if (text.size() > 10 && std::isdigit(static_cast<unsigned char>(text[10]))) return false;
    auto number = [&](int at, int n) { return std::stoi(std::string(text.substr(at, n))); };
    std::chrono::year_month_day ymd{std::chrono::year(number(0, 4)), std::chrono::month(number(5, 2)),
                                    std::chrono::day(number(8, 2))};
    // Refuses days that don't exist, such as 2023-02-30, before day is written.
    if (!ymd.ok()) return false;
    *day = std::chrono::sys_days(ymd);
    return true;
}

std::string dayAsText(std::chrono::sys_days day) {
    std::chrono::year_month_day ymd(day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return buf;
}

// The current day in UTC, not in the server's local zone.
std::chrono::sys_days clockDay() { return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()); }

// Walks the whole value and moves each text that starts with a day, keeping what follows it, such
// as a time. Moved by 2, "2023-02-27 08:00" becomes "2023-03-01 08:00".
void moveDatesBy(Value& v, std::chrono::days by) {
    if (v.isString()) {
        std::chrono::sys_days day{};
        if (startingDay(v.str(), &day)) v = Value(dayAsText(day + by) + v.str().substr(10));
    } else if (v.isArray()) {
        for (Value& item : v.mutableArray()) moveDatesBy(item, by);
    } else if (v.isDict()) {
        for (const std::string& key : v.dictValue().keys()) {
            std::string lower = pf::lowercase(key);
            // Birth dates are facts that must not drift with the demo, so such a key is left out
            // with everything below it.
            if (lower.find("birth") != std::string::npos || lower == "dob") continue;
            moveDatesBy(*v.mutableDict().find(key), by);
        }
    }
}

}  // namespace

// success is the text "true", not a boolean. A nil value leaves the data key out altogether.
Answer demoOk(Value data, const std::string& msg) {
    Value a = Value::dict({{"success", "true"}, {"msg", msg}});
    if (!data.isNil()) a.setObject(std::move(data), "data");
    return Answer::json(a);
}

Answer demoRefused(const std::string& msg) { return Answer::json(Value::dict({{"success", "false"}, {"msg", msg}})); }

Answer demoPicture(const std::string& folder, const std::string& name) {
    // With no slash allowed in it, the name can't lead into another folder. Five characters means
    // at least one before ".png".
    bool plain = name.size() >= 5 && name.ends_with(".png") && std::all_of(name.begin(), name.end(), [](char c) {
                     return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
                 });
    auto bytes = plain ? pf::readFile(pf::joinPath(folder, name)) : std::nullopt;
    Answer a = bytes ? Answer::text(*bytes) : Answer::text("not found", 404);
    a.contentType = bytes ? "image/png" : "text/plain";
    a.cipher = Answer::Cipher::Never;
    return a;
}

// Rounds because decimal prices aren't exact in binary: 19.9 * 100 is slightly under 1990 and
// would be cut to 1989.
std::int64_t fen(const Value& yuan) { return std::llround(yuan.doubleValue() * 100); }

std::string yuan(std::int64_t fen) {
    // Cents below 10 need the leading zero: 1205 gives "12" and "5", joined as "12.05".
    std::string cents = std::to_string(fen % 100);
    return std::to_string(fen / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

std::string queryItem(const std::string& query, const std::string& name) {
    // Splits before unescaping, so an escaped "&" inside a value survives. The first match wins,
    // and a missing item looks the same as an empty one.
    for (const auto& item : pf::componentsSeparatedByString(query, "&")) {
        auto eq = item.find('=');
        if (eq != std::string::npos && item.substr(0, eq) == name)
            return pf::replacingPercentEscapes(item.substr(eq + 1));
    }
    return {};
}

std::string serverNowText(const std::string& pattern) {
    return pf::NSDateFormatter(pattern).stringFromDate(pf::Date{static_cast<double>(std::time(nullptr))});
}

bool leanRows() { return pf::Settings::shared().string("peers.leanRows") == "true"; }

pf::Value onlyFields(const pf::Value& records, std::initializer_list<const char*> fields) {
    pf::Value out = pf::Value::array();
    for (const pf::Value& record : records.arrayValue()) {
        pf::Value kept = pf::Value::dict();
        for (const char* field : fields)
            if (record.containsKey(field)) kept.setObject(record[field], field);
        out.addObject(kept);
    }
    return out;
}

std::string demoDay(std::int64_t daysFromToday) { return dayAsText(clockDay() + std::chrono::days(daysFromToday)); }

std::string dayAfter(const std::string& dated, std::int64_t days) {
    std::chrono::sys_days day{};
    return startingDay(dated, &day) ? dayAsText(day + std::chrono::days(days)) + dated.substr(10) : dated;
}

void followToday(Value& doc) {
    std::chrono::sys_days written{};
    if (!startingDay(doc["writtenOn"].stringValue(), &written)) return;
    // writtenOn moves along and becomes today, so a second call on the same day changes nothing.
    moveDatesBy(doc, clockDay() - written);
}

std::int64_t daysSinceWritten(const std::string& writtenOn) {
    std::chrono::sys_days written{};
    // Text without a leading day counts as 0 days, so asShownToday() then returns its date
    // unmoved.
    return startingDay(writtenOn, &written) ? (clockDay() - written).count() : 0;
}

std::string asShownToday(const std::string& dated, const std::string& writtenOn) {
    return dayAfter(dated, daysSinceWritten(writtenOn));
}

}  // namespace peers
