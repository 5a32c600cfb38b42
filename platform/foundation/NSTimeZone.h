// Time zones by their identifiers ("Asia/Shanghai", "GMT") or by a fixed
// offset from GMT, and the device's zone: the setting device.timeZone, or
// the system's zone (TZ, /etc/localtime) when that is empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Clock.h"

namespace pf {

class NSTimeZone {
public:
    // Nullopt for an identifier the time-zone database does not know.
    static std::optional<NSTimeZone> timeZoneWithName(std::string_view name);
    // "GMT" for 0, else "GMT+08:00" and the like.
    static NSTimeZone timeZoneForSecondsFromGMT(int seconds);
    static NSTimeZone GMT() { return timeZoneForSecondsFromGMT(0); }
    // The device's zone, read anew on every call so that a changed setting
    // applies to the next formatter or calendar.
    static NSTimeZone systemTimeZone();
    static NSTimeZone localTimeZone() { return systemTimeZone(); }

    const std::string& name() const { return name_; }
    // Offset from GMT at the given moment (daylight saving included).
    int secondsFromGMT(Date at = dateNow()) const;

    friend bool operator==(const NSTimeZone&, const NSTimeZone&) = default;

private:
    explicit NSTimeZone(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace pf
