// Registers the classes of the application's core by name (the application
// delegate, the root tabs, the base screens), and placeholders for the
// screens and objects of other subsystems that the frame makes by name and
// that are not built yet. Called once at start-up.
#pragma once

namespace qv {

void registerCoreClasses();

}  // namespace qv
