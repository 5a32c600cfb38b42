/*
 * Registers a factory under the delegate's class name; each call makes a new object.
 */
#include "core/DeviceDelegateHelperPlaceholder.h"

namespace qv {

void DeviceDelegateHelperPlaceholder::registerPlaceholder() {
    pf::ClassRegistry::registerPlaceholder(kClassName,
                                           [] { return std::make_shared<DeviceDelegateHelperPlaceholder>(); });
}

}  // namespace qv
