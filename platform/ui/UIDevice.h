// The device as the screens ask about it: the system version comes from the
// setting `device.systemVersion`.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

namespace pf {

inline constexpr const char* UIDeviceProximityStateDidChangeNotification =
    "UIDeviceProximityStateDidChangeNotification";

class UIDevice : public NSObject {
    PF_CLASS(UIDevice, NSObject)
public:
    static std::shared_ptr<UIDevice> currentDevice();
    std::string systemVersion() const;  // "8.1.2"
    std::string systemName() const { return "iPhone OS"; }
    std::string model() const { return "iPhone"; }
    std::string name() const { return "iPhone"; }

    // The proximity sensor: while monitoring is on, an object near the
    // sensor (the ear) sets proximityState and posts
    // UIDeviceProximityStateDidChangeNotification with the device as object.
    bool isProximityMonitoringEnabled() const { return proximityMonitoring_; }
    void setProximityMonitoringEnabled(bool on);
    bool proximityState() const { return proximityState_; }
    // What the sensor senses (tests and the simulator).
    void sensorDetectsObjectNear(bool near);

private:
    bool proximityMonitoring_ = false;
    bool proximityState_ = false;
};

}  // namespace pf
