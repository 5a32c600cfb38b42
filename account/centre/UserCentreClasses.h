// Registers the user centre's screens by name (balances, messages, family
// members and their forms, favourites, feedback), and placeholders for the
// screens and rows of later subsystems that a message or a favourite opens.
// Called once at start-up.
#pragma once

namespace qv {

void registerUserCentreClasses();

}  // namespace qv
