// The classes of health knowledge that are made by name.
#pragma once

namespace qv {

// Registers the self-diagnosis and assessment screens (replacing the home
// tab's placeholders of the body picture and the assessment list); called
// after the home tab's classes.
void registerKnowledgeClasses();

}  // namespace qv
