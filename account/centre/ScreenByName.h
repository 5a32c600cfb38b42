// Screens of other subsystems are reached by class name, as the phone's
// runtime looks classes up: made with a plain init, given their properties
// in order through key-value coding, then pushed.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UIKit.h"

namespace qv {

using ScreenProperties = std::vector<std::pair<std::string, pf::Value>>;

// The pushed screen; none (and a line in the log) when no class has the name
// or there is no navigation controller.
std::shared_ptr<pf::UIViewController> pushScreenNamed(const std::shared_ptr<pf::UINavigationController>& nav,
                                                      const std::string& className, const ScreenProperties& properties,
                                                      bool animated);

}  // namespace qv
