// Registers the account screens by name (the me tab replaces the tab-root
// placeholder; the login screens can be made by name), and placeholders for
// the screens the me tab opens that other subsystems build (the cart, the
// message centre, consultation records, family members, saved articles and
// the account lists). Called once at start-up, after the core's classes.
#pragma once

namespace qv {

void registerAccountClasses();

}  // namespace qv
