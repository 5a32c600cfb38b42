// Registers the messaging and call layer's classes by name: the real
// DeviceDelegateHelper replaces the core's placeholder, the two call
// screens and the messaging record types can be made by name. Called once
// at start-up, after the earlier subsystems' classes.
#pragma once

namespace qv {

void registerCallsClasses();

}  // namespace qv
