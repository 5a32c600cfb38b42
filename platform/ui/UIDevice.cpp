/*
 * Provides a shared device and its proximity state. Sensor readings count only while monitoring is
 * on, and observers hear of changes through the notification centre.
 */
#include "platform/ui/UIDevice.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"

namespace pf {

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
    static auto device = [] {
        auto made = std::make_shared<UIDevice>();
        // Registered once, when the device is made; the static pointer keeps the device alive for
        // the captured raw pointer.
        SharedState::registerReset([d = made.get()] { d->setProximityMonitoringEnabled(false); });
        return made;
    }();
    return device;
}

std::string UIDevice::systemVersion() const { return Settings::shared().string("device.systemVersion", "8.1.2"); }

void UIDevice::setProximityMonitoringEnabled(bool on) {
    proximityMonitoring_ = on;
    // Turning monitoring off forgets a near object without posting.
    if (!on) proximityState_ = false;
}

void UIDevice::sensorDetectsObjectNear(bool near) {
    if (!proximityMonitoring_ || near == proximityState_) return;
    // Stored before posting, so observers read the new state.
    proximityState_ = near;
    NSNotificationCenter::defaultCenter().postNotificationName(UIDeviceProximityStateDidChangeNotification,
                                                               Value(self<UIDevice>()));
}

}  // namespace pf
