// The device as the screens ask about it: the system version comes from the
// setting `device.systemVersion`.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

namespace pf {

class UIDevice : public NSObject {
    PF_CLASS(UIDevice, NSObject)
public:
    static std::shared_ptr<UIDevice> currentDevice();
    std::string systemVersion() const;  // "8.1.2"
    std::string systemName() const { return "iPhone OS"; }
    std::string model() const { return "iPhone"; }
    std::string name() const { return "iPhone"; }
};

}  // namespace pf
