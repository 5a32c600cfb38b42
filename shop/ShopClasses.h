// Registers the medicine shop's screens over the placeholders the home tab,
// the me tab and the orders tab registered for them. Called once at start-up,
// after the orders classes.
#pragma once

namespace qv {

void registerShopClasses();

}  // namespace qv
