// A person's actions in the simulator's page, turned into the screen
// layer's injected events (UIEvents) on the main thread:
//   {"type": "touchDown", "x", "y"}        a finger put down: a control there
//                                          takes it (touch down), else false
//   {"type": "touchMove", "x", "y"}        the finger on a control moved
//   {"type": "touchCancel"}                the page lost the finger
//   {"type": "missed", "x", "y"}           a click the page let reach
//                                          nothing (the screen moving, or
//                                          what it was aimed at gone): a
//                                          click of a stream all the same
//   {"type": "tap", "x", "y"}              a click at a screen point (or the
//                                          lift of a finger on a control)
//   {"type": "longPress", "x", "y"}        a press held on the point
//   {"type": "longPressBegin", "x", "y"}   a press held there, still down: a
//                                          long press there begins, followed
//                                          by dragMove, lifted by the scroll
//   {"type": "dragMove", "x", "y", "dx", "dy"}
//        the finger moved by the delta from where it went down: a pan, a
//        long press or a scroll view follows it
//   {"type": "scroll", "x", "y", "dx", "dy", "drag"}
//        the wheel or a drag over the point moves the innermost scroll
//        view there that can move that way; a drag may pull past the top
//        (pull to refresh), the wheel stays inside the content; a drag
//        that began on a control lifts the finger where it ends
//   {"type": "type", "id", "text", "from", "to"}
//                                          typing into a field or text view,
//                                          over the selection from..to
//                                          (UTF-16 units) where the page
//                                          names one, else the field's own
//   {"type": "paste", "id", "text", "from", "to"}
//                                          the whole text at once
//   {"type": "pasteRefused", "id"}         a paste too long for the page to
//                                          send: the overlay says so
//   {"type": "delete", "id", "forward", "from", "to"}
//                                          the delete key (forward: the
//                                          desktop's forward delete)
//   {"type": "select", "id", "from", "to"} the caret put or text selected
//                                          in the field being edited
//   {"type": "page", "id", "pages", "from", "to"}
//                                          a page key in a text view: its
//                                          caret (from..to where named) a
//                                          page down (1) or up (-1)
//   {"type": "focus", "id"}                the page's focus came to a field
//                                          (Tab): the one edited from now
//   {"type": "return", "id"}               the return key
//   {"type": "alertButton", "index"}       a button of the frontmost alert
//   {"type": "activate", "id"}             a key on a focused control: the
//                                          view, where nothing covers it
//   {"type": "dismissKeyboard"}
//   {"type": "webLoaded", "id", "url"}     the page of a web view arrived
//   {"type": "webNavigate", "id", "url", "to", "kind", "method", "body",
//    "contentType"}
//        in the page the web view shows (its address "url") a link ("kind"
//        "link") was followed or a form ("form") sent to "to": the web view
//        asks its delegate and loads the page itself (GET, or POST with the
//        body)
// Any of them may carry "scene", the screen it was aimed at
// (Inspector::scene): on another screen it does nothing and answers false.
// A click may carry "at", when the page saw it made (its clock, in ms), and
// "drawn", the drawings the page showed before it ([version, ms before the
// click], oldest first): it is judged on those times (Standing::OnPageClock).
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
