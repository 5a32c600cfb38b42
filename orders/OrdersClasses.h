// Registers the orders tab over the tab root's placeholder, the consultation
// order screen over the core's placeholder, the discount chooser, and
// placeholders for the shop's screens a row opens (the medicine order, the
// logistics, the web page) and the rating screen. Called once at start-up,
// after the consultation and registration classes.
#pragma once

namespace qv {

void registerOrdersClasses();

}  // namespace qv
