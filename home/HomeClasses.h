// Registers the doctor finders, the doctor's page and the screens it opens,
// the hospital finder with its city chooser, the hospital page, the map page
// by name (the doctor page replaces the user centre's placeholder), and
// placeholders for the appointment form and the article screen of later
// subsystems. Called once at start-up, after the user centre's classes.
#pragma once

namespace qv {

void registerHomeClasses();

}  // namespace qv
