#include "platform/ui/UIDevice.h"

#include "platform/foundation/Settings.h"

namespace pf {

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
    static auto device = std::make_shared<UIDevice>();
    return device;
}

std::string UIDevice::systemVersion() const { return Settings::shared().string("device.systemVersion", "8.1.2"); }

}  // namespace pf
