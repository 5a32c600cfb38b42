// A person's actions in the simulator's page, turned into the screen
// layer's injected events (UIEvents) on the main thread:
//   {"type": "tap", "x", "y"}              a click at a screen point
//   {"type": "longPress", "x", "y"}        a press held on the point
//   {"type": "scroll", "x", "y", "dx", "dy", "drag"}
//        the wheel or a drag over the point moves the innermost scroll
//        view there that can move that way; a drag may pull past the top
//        (pull to refresh), the wheel stays inside the content
//   {"type": "type", "id", "text"}         typing into a field or text view
//   {"type": "paste", "id", "text"}        the whole text at once
//   {"type": "delete", "id", "count"}      the delete key
//   {"type": "return", "id"}               the return key
//   {"type": "alertButton", "index"}       a button of the frontmost alert
//   {"type": "dismissKeyboard"}
//   {"type": "webLoaded", "id", "url"}     the page of a web view arrived
// Anything else, or an action on a view that is not on screen, does
// nothing and answers false.
#pragma once

#include "platform/foundation/Value.h"

namespace pf {

class SimInput {
public:
    static bool apply(const Value& event);
};

}  // namespace pf
