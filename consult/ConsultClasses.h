// Registers the consultation screens by name (the picture-and-text form,
// the fee chooser, the doctor's ratings list) and placeholders for the
// phone and video forms the doctor page opens. Called once at start-up,
// after the home tab's classes.
#pragma once

namespace qv {

void registerConsultClasses();

}  // namespace qv
