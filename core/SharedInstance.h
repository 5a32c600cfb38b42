// The single instance of a class known by name (the phone's
// +sharedInstance), made once through the class registry, so that a lower
// layer can reach the shared object of a class of a higher one. The real
// class's own sharedInstance answers the same object.
#pragma once

#include <memory>
#include <string_view>

#include "platform/foundation/NSObject.h"

namespace qv {

// nullptr when no class of that name is registered. The instances are
// forgotten by the shared-state reset (tests).
std::shared_ptr<pf::NSObject> sharedInstanceNamed(std::string_view className);

}  // namespace qv
