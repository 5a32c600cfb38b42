// The classes of health knowledge that are made by name.
#pragma once

namespace qv {

// Registers the self-diagnosis screens (replacing the home tab's
// placeholder of the body picture); called after the home tab's classes.
void registerKnowledgeClasses();

}  // namespace qv
