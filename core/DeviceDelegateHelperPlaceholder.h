// Stands for the messaging layer's delegate object DeviceDelegateHelper
// until that layer is built: it answers to the name, takes the
// cloud-communication library's reports (and ignores them), and keeps the
// properties the application delegate sets on it (isB2F, preDate) for
// valueForKey. Registered as a placeholder: the real class replaces it.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/sdk/CloudCallDevice.h"

namespace qv {

class DeviceDelegateHelperPlaceholder : public pf::NSObject, public pf::CloudCallDeviceDelegate {
public:
    static constexpr const char* kClassName = "DeviceDelegateHelper";
    static void registerPlaceholder();

    const char* className() const override { return kClassName; }
    bool isKindOfClass(std::string_view n) const override { return n == kClassName || pf::NSObject::isKindOfClass(n); }
};

}  // namespace qv
