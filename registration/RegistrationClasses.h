// Registers the hospital screens by name: the hospital tab replaces the
// tab-root placeholder; placeholders stand for the screens of registration
// and the hospital services that later work builds (departments, the result
// page, fees, diagnoses, reports, prescriptions). Called once at start-up,
// after the core's classes.
#pragma once

namespace qv {

void registerRegistrationClasses();

}  // namespace qv
