/*
 * Turns simulated finger, pointer and key input into calls on the view tree. A typical entry point
 * settles pending layout and queued work, asks takesTouches, resolves a screen point through
 * hitAt, drives a recogniser, control, cell or raw touch callback, and settles again so that the
 * caller sees the outcome. State that outlives a call is the waitsForRest flag, the control under
 * a finger (heldTouch) and the gesture in progress (livePan); the last two serve begin, move and
 * end sequences, and a new beginning finishes the one before it. Keyboard edits go through
 * focusForKeys and editByKeys, which carry a selection measured on an older copy of the text over
 * to the present one.
 */
#include "platform/ui/UIEvents.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertPopup.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Standing.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIRotationGestureRecognizer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/kit/KeyboardManager.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RefreshHeader.h"

namespace pf {

namespace {
using State = UIGestureRecognizerState;

// The fixture's person waits for the screen to rest before each touch.
bool waitsForRest = false;

std::string describe(const UIView& v) { return v.identifier() + " (" + v.className() + ")"; }

// Whether a tap on the view begins typing and changes nothing: on a text
// input, or on a control that stands for one (KeyShortcut::standFor).
bool beginsTyping(const UIView& hit) {
    // The nearest match on the way up decides, and the input test comes before the control test,
    // so a text input that is also a control still counts. A plain button inside a text input is
    // met first and answers no, unless it stands for a field itself.
    for (const UIView* v = &hit; v; v = v->superviewPointer()) {
        if (dynamic_cast<const UITextInput*>(v) || KeyShortcut::fieldFor(*v)) return true;
        if (dynamic_cast<const UIControl*>(v)) return false;
    }
    return false;
}

// The view a tap at the screen point reaches: the topmost visible window
// that takes it. The overlay that holds the screen (ProgressHUD: a change
// is out, or its wait or result shows) takes every touch but the one on a
// field beneath it: typing changes nothing, and what the person types
// there is theirs to keep.
std::shared_ptr<UIView> hitAt(CGPoint p) {
    auto windows = UIWindow::visibleWindows();
    std::shared_ptr<UIView> overlay;
    // Walks from the back of the list, where the topmost window is.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // hitTest wants window coordinates: with a window at (0, 20), the screen point (50, 100)
        // is tested as (50, 80).
        CGPoint origin = (*it)->frame().origin;
        auto hit = (*it)->hitTest({p.x - origin.x, p.y - origin.y});
        if (!hit) continue;
        // Once an overlay has been hit, the next window down that takes the point settles the
        // matter: its view if a tap there begins typing, else the overlay. Windows further below
        // are not asked.
        if (overlay) return beginsTyping(*hit) ? hit : overlay;
        if (!ProgressHUD::isOverlayWindow(**it)) return hit;
        overlay = hit;
    }
    // The overlay when nothing beneath it took the point, null when no window took it at all.
    return overlay;
}

// Converting to a null view gives window coordinates, so the window's origin is added to reach the
// screen coordinates that hitAt expects. A view without a window gets no such shift.
CGPoint screenCentre(const UIView& v) {
    CGRect r = v.convertRectToView(v.bounds(), nullptr);
    CGPoint origin = v.window() ? v.window()->frame().origin : CGPointZero;
    return {CGRectGetMidX(r) + origin.x, CGRectGetMidY(r) + origin.y};
}

// Pairs the view that was reached with the screen point used to reach it, so that delivery needs
// no second hit test. The shared pointer keeps the view alive meanwhile.
struct Hit {
    std::shared_ptr<UIView> view;
    CGPoint point;
};

// A press acts only on a target that has stood (Standing).
bool hasStood(const UIView& hit) {
    // With waitsForRest set the answer is yes at once and Standing is not consulted.
    if (waitsForRest || Standing::hasStood(hit)) return true;
    logLine("UIEvents: a touch on " + describe(hit) +
            ", which has not stood yet, does nothing: " + Standing::notStood(hit));
    return false;
}

// A press of the pointer at a point: on a target that has stood, and not
// one that came under a stream of clicks at that spot (Standing).
bool pointerMayPress(CGPoint p, const UIView& hit) {
    if (!hasStood(hit)) {
        // A press refused here is reported to Standing with its point; one on a target that has
        // stood goes to streamAllows with the same point instead.
        if (!waitsForRest) Standing::pointerClicked(p);
        return false;
    }
    if (waitsForRest || Standing::streamAllows(p, hit)) return true;
    logLine("UIEvents: a click at the spot of the clicks before it, on " + describe(hit) +
            ", which came there meanwhile, does nothing");
    return false;
}

// The hit at the view's centre, when it is the view, inside it, or the
// control that holds it; else nothing (logged). A key's (`byKey`) waits
// for no rest: neither the target's nor a screen change's.
std::optional<Hit> hitOn(const std::shared_ptr<UIView>& view, bool byKey = false) {
    // Settles before measuring, as pending layout could still move the view or put another one
    // over it.
    UIEvents::settle();
    if (!view || (!byKey && !UIEvents::takesTouches())) return std::nullopt;
    auto window = view->window();
    if (!window || window->isHidden()) {
        logLine("UIEvents: " + describe(*view) + " is not on screen");
        return std::nullopt;
    }
    CGPoint p = screenCentre(*view);
    auto hit = hitAt(p);
    // The test runs both ways. Asking for a button may reach a label inside it, and asking for a
    // label that takes no touches may reach the button around it; both count. A sibling or a
    // covering view satisfies neither and is a miss.
    if (!hit || !(hit->isDescendantOfView(view.get()) || view->isDescendantOfView(hit.get()))) {
        logLine("UIEvents: a touch on " + describe(*view) +
                " missed it: " + (hit ? describe(*hit) + " is there" : std::string("nothing takes touches there")));
        return std::nullopt;
    }
    if (!byKey && !hasStood(*hit)) return std::nullopt;
    // Carries the view actually reached, which may be deeper or higher than the one asked for.
    return Hit{hit, p};
}

// Ends editing when a tap lands elsewhere, if the keyboard manager is set to do so. Focus stays
// for a tap within the edited view, on a control or in a navigation bar. The control test looks at
// the hit view alone, while the bar is sought among its ancestors too.
void resignOnTouchOutside(const std::shared_ptr<UIView>& hit) {
    auto& km = KeyboardManager::sharedManager();
    if (!km.isEnabled() || !km.shouldResignOnTouchOutside()) return;
    auto editing = std::dynamic_pointer_cast<UIView>(UIResponder::currentFirstResponder());
    if (!editing || hit->isDescendantOfView(editing.get())) return;
    if (dynamic_cast<UIControl*>(hit.get())) return;
    for (UIView* v = hit.get(); v; v = v->superviewPointer())
        if (dynamic_cast<UINavigationBar*>(v)) return;
    editing->resignFirstResponder();
}

// Finds the first recogniser of type R that takes the touch, from the hit view outwards, so the
// deepest view wins. The loop runs over a copy of each view's list, so a callback that adds or
// removes recognisers cannot upset it. The accept filter runs before receivesTouch, so recognisers
// it turns down are not asked about the touch.
template <class R>
std::shared_ptr<R> findRecognizer(const std::shared_ptr<UIView>& hit, const UITouch& touch,
                                  const std::function<bool(R&)>& accept = {}) {
    for (UIView* v = hit.get(); v; v = v->superviewPointer())
        for (auto& r : std::vector(v->gestureRecognizers()))
            if (auto k = std::dynamic_pointer_cast<R>(r); k && (!accept || accept(*k)) && k->receivesTouch(touch))
                return k;
    return nullptr;
}

}  // namespace

// Delivers one finished tap in three stages: tap recognisers from the hit view upwards, then
// handleTap and list cells on the same path, and last the raw touch callbacks. A stage that claims
// the tap ends the delivery. It checks neither rest nor cover, so callers must have done that.
void UIEvents::deliverTap(const std::shared_ptr<UIView>& hit, CGPoint p) {
    // The parameter is a reference to a pointer the caller holds; this copy keeps the view alive
    // if a callback drops it.
    auto keep = hit;
    // Lives until the function returns, so the press is marked for Standing throughout the
    // callbacks below.
    Standing::Pressing pressing(*hit);
    UITouch touch{p, hit, 1, UITouchPhase::Ended};
    resignOnTouchOutside(hit);
    bool control = dynamic_cast<UIControl*>(hit.get()) != nullptr;
    for (UIView* v = hit.get(); v; v = v->superviewPointer()) {
        if (control && v != hit.get()) break;  // a control keeps its tap from its ancestors' recognisers
        bool recognized = false;
        for (auto& r : std::vector(v->gestureRecognizers())) {
            auto tap = std::dynamic_pointer_cast<UITapGestureRecognizer>(r);
            // Recognisers that want two taps or two fingers are passed over, as this is a single
            // tap of one finger.
            if (!tap || tap->numberOfTapsRequired != 1 || tap->numberOfTouchesRequired != 1) continue;
            if (!tap->receivesTouch(touch)) continue;
            if (!tap->shouldBegin()) {
                // A recogniser that declines to begin is moved to Failed and the search goes on
                // with the next one, here or further up.
                tap->transition(State::Failed, p);
                continue;
            }
            tap->transition(State::Recognized, p);
            // A recogniser that cancels touches in its view takes the tap whole. One that does not
            // still lets the view, cell or raw handlers below run.
            if (tap->cancelsTouchesInView()) return;
            recognized = true;
            break;
        }
        // One recogniser per tap: after the first success the ancestors' recognisers are not
        // tried.
        if (recognized) break;
    }
    // Walks up with shared pointers, so a view that is removed during its own handleTap stays
    // valid until the loop moves on.
    for (auto v = hit; v; v = v->superview()) {
        if (v->handleTap(touch)) return;
        if (auto* cell = dynamic_cast<UITableViewCell*>(v.get())) {
            for (UIView* t = cell->superviewPointer(); t; t = t->superviewPointer())
                if (auto* table = dynamic_cast<UITableView*>(t)) {
                    // A tap that rises to a cell becomes a selection in the nearest table above
                    // it. The tap ends there even if the table has no index path for the cell. A
                    // cell outside a table lets the tap go on upwards.
                    if (auto ip = table->indexPathForCell(cell)) table->userSelectRow(*ip);
                    return;
                }
        }
        if (auto* cell = dynamic_cast<UICollectionViewCell*>(v.get())) {
            for (UIView* t = cell->superviewPointer(); t; t = t->superviewPointer())
                if (auto* grid = dynamic_cast<UICollectionView*>(t)) {
                    // The same for a collection view's cell, with an item in place of a row.
                    if (auto ip = grid->indexPathForCell(cell)) grid->userSelectItem(*ip);
                    return;
                }
        }
    }
    // Reached when no recogniser cancelled the touch, no view handled it and no cell passed it to
    // a list.
    hit->touchesBegan(touch);
    touch.phase = UITouchPhase::Ended;
    hit->touchesEnded(touch);
}

// Taps a cell on behalf of its list. The hit at the cell's centre shows whether the list is
// covered there, but the tap goes to the cell itself, so a button in the middle of a row does not
// take it. Callers settle and ask takesTouches first.
bool UIEvents::tapCell(const std::shared_ptr<UIView>& cell, const UIView& list) {
    if (!cell) return false;
    CGPoint p = screenCentre(*cell);
    auto hit = hitAt(p);
    if (!hit || !hit->isDescendantOfView(&list)) {
        logLine("UIEvents: " + describe(*cell) + " of " + describe(list) + " is covered");
        return false;
    }
    if (!hasStood(*hit)) return false;
    deliverTap(cell, p);
    UIEvents::settle();
    return true;
}

namespace {

UITextInput* textInput(const std::shared_ptr<UIView>& v) { return dynamic_cast<UITextInput*>(v.get()); }

// Success means that the input ends up as first responder, not that the tap was delivered: a field
// may take the tap and decline to edit. An input already being edited is not tapped again. With
// byKey the tap skips the waits for rest.
bool tapToEdit(const std::shared_ptr<UIView>& input, bool byKey = false) {
    if (input->isFirstResponder()) return true;
    if (byKey) UIEvents::tapForKeys(input);
    else UIEvents::tap(input);
    return input->isFirstResponder();
}

// Whether the view or one of its superviews is hidden or wholly faded out.
bool outOfSight(const UIView& view) {
    // One hidden or fully transparent ancestor is enough. An alpha of 0.01 still counts as
    // visible.
    for (const UIView* v = &view; v; v = v->superviewPointer())
        if (v->isHidden() || v->alpha() <= 0) return true;
    return false;
}

// The input focused for the keys, when it has them: one whose input view
// stands in place of the keyboard is focused, and nothing is typed; one
// behind an alert or a modal sheet takes nothing. The selection given is
// the one the keys replace, moved to the text now where it was measured on
// an older one (`on`); `exact` learns whether it lies on whole characters
// there, as given. A selection that cannot be moved takes no keys; a
// caret that cannot be, the input's own.
UITextInput* focusForKeys(const std::shared_ptr<UIView>& input, std::optional<NSRange> selection,
                          std::optional<TextVersion> on, bool& exact) {
    auto* ti = textInput(input);
    exact = true;
    // The order matters: an input behind an alert or sheet is turned away before it is tapped,
    // while the test for an input view comes after the tap, as such an input is still to get the
    // focus.
    if (!ti || KeyScope::isBehind(*input) || !tapToEdit(input, true) || ti->inputView()) return nullptr;
    if (!selection) return ti;
    // Without a text version the selection is taken as measured on the present text.
    std::optional<NSRange> now = on ? ti->rangeInTextNow(*selection, *on) : selection;
    // A lost selection of three characters is refused, as the keys would replace something else. A
    // lost caret, of length 0, passes on and leaves the input's own caret in place with exact
    // false.
    if (!now && selection->length > 0) {
        logLine("UIEvents: a selection measured on a text " + describe(*input) + " no longer has takes no keys");
        return nullptr;
    }
    exact = !!now;
    if (now) {
        ti->setSelectedRange(*now);
        // Reads the selection back, because the input may have adjusted it; a difference means the
        // range could not be set as given.
        exact = ti->selectedRange() == *now;
    }
    return ti;
}

// The keys' edits on the input, with the range they go over, as one:
// noted as made on the copy of the text the range was measured on.
bool editByKeys(const std::shared_ptr<UIView>& input, std::optional<NSRange> selection, std::optional<TextVersion> on,
                const std::function<bool(UITextInput&, bool&)>& edit) {
    // Shared frame of the key edits. It settles, focuses the input, runs the edit and, when a
    // version was given, reports whether the edit came out as asked. If the focus fails, nothing
    // is edited or noted.
    UIEvents::settle();
    bool exact = true;
    auto* ti = focusForKeys(input, selection, on, exact);
    if (!ti) return false;
    // Starts from whether the selection was placed exactly; the edits passed in can lower it to
    // false but do not raise it again.
    bool asAsked = exact;
    bool ok = edit(*ti, asAsked);
    // Noted whether or not the edit succeeded, so that the input can relate the caller's copy of
    // the text to its own.
    if (on) ti->noteEditOfCopy(*on, asAsked);
    UIEvents::settle();
    return ok;
}

// The recogniser of the kind at the hit that begins a gesture there, if
// one does (one whose delegate refuses fails).
template <class R>
std::shared_ptr<R> recognizerToBegin(const std::optional<Hit>& h, const std::function<bool(R&)>& accept = {}) {
    if (!h || !h->view) return nullptr;
    UITouch touch{h->point, h->view, 1, UITouchPhase::Began};
    auto r = findRecognizer<R>(h->view, touch, accept);
    if (!r) return nullptr;
    // Only the first recogniser found is asked. If it declines, it fails and the gesture ends
    // there, unlike in deliverTap, which tries the next one.
    if (!r->shouldBegin()) {
        r->transition(State::Failed, h->point);
        return nullptr;
    }
    return r;
}

// Drives a continuous gesture from the hit: Began at the start, Changed at
// each step, Ended at the last place.
template <class R>
bool continuous(const std::optional<Hit>& h, std::size_t steps,
                const std::function<CGPoint(R&, std::size_t, CGPoint)>& step,
                const std::function<bool(R&)>& accept = {}) {
    // The step callback sets the recogniser's own value (translation, scale, rotation) and returns
    // the location. It therefore runs before each transition that it feeds, so that the handler
    // reads the new value.
    auto r = recognizerToBegin<R>(h, accept);
    if (!r) return false;
    // With no steps the gesture still begins and ends, both at the hit point. With two, step 0
    // feeds Began and step 1 feeds Changed.
    CGPoint at = steps > 0 ? step(*r, 0, h->point) : h->point;
    r->transition(State::Began, at);
    // The assignment inside the call keeps the last location for the Ended transition.
    for (std::size_t i = 1; i < steps; ++i) r->transition(State::Changed, at = step(*r, i, h->point));
    r->transition(State::Ended, at);
    UIEvents::settle();
    return true;
}

// The hit at a point of the screen.
std::optional<Hit> hitAtPoint(CGPoint p) {
    // Checks that touches are taken now, but not whether the target has stood; the callers here
    // start gestures from it, not presses.
    UIEvents::settle();
    if (!UIEvents::takesTouches()) return std::nullopt;
    auto hit = hitAt(p);
    if (!hit) return std::nullopt;
    return Hit{hit, p};
}

// Keeps ordinary pans apart from screen edge pans, which the search for a pan recogniser would
// otherwise accept as well.
bool notEdgePan(UIPanGestureRecognizer& r) { return !r.isKindOfClass("UIScreenEdgePanGestureRecognizer"); }

// Translations are totals from the start, not increments. From (100, 200) with {(10, 0), (30, 0)}
// the pan begins at (100, 200), changes at (110, 200) and (130, 200), and ends at (130, 200). The
// extra step is the beginning at zero.
bool panFrom(const std::optional<Hit>& h, const std::vector<CGPoint>& translations) {
    return continuous<UIPanGestureRecognizer>(
        h, translations.size() + 1,
        [&](UIPanGestureRecognizer& r, std::size_t i, CGPoint start) {
            CGPoint t = i == 0 ? CGPointZero : translations[i - 1];
            r.setTranslation(t, nullptr);
            return CGPoint{start.x + t.x, start.y + t.y};
        },
        notEdgePan);
}

// The pan or long press a finger is moving (UIEvents::beginPanAt,
// beginLongPressAt), and where it began.
struct LivePan {
    // Weak, so a recogniser destroyed in the middle of a gesture reads as no gesture at all.
    std::weak_ptr<UIGestureRecognizer> recognizer;
    // Screen point of the hit; the later locations are this plus the translation.
    CGPoint start;
    // The last total movement reported, against which endPan tells whether a final move is due.
    CGPoint translation;
};
// One instance for the whole program, so one live gesture at a time.
LivePan& livePan() {
    static LivePan pan;
    return pan;
}

// The fingers' centre stays at the hit point and the scale alone changes. Each scale is a total
// since the start: {1.2, 1.5} begins at 1.2 and changes to 1.5. An empty list begins and ends the
// pinch without setting a scale.
bool pinchFrom(const std::optional<Hit>& h, const std::vector<CGFloat>& scales) {
    return continuous<UIPinchGestureRecognizer>(h, scales.size(),
                                                [&](UIPinchGestureRecognizer& r, std::size_t i, CGPoint start) {
                                                    r.scale = scales[i];
                                                    return start;
                                                });
}
}  // namespace

namespace {
struct HeldTouch {
    // Weak, so a control destroyed under the finger reads as nothing held.
    std::weak_ptr<UIControl> control;
    // The view the finger went down on (the control or a view inside it).
    std::weak_ptr<UIView> hit;
    // Where the finger was last known to be. It picks touch up inside or outside, and a change of
    // it adds the drag enter or exit event.
    bool inside = true;
};
// One instance for the whole program: a single finger is modelled.
HeldTouch& heldTouch() {
    static HeldTouch held;
    return held;
}

// A finger this far outside a control is still on it, as on the phone.
constexpr CGFloat kTouchSlop = 70;

// Works in screen coordinates. A negative inset widens the rectangle, so a control from x = 100 to
// 200 still holds the finger from 30 up to just short of 270. A control without a window holds
// nothing.
bool withinControl(const UIControl& control, CGPoint p) {
    if (!control.window()) return false;
    CGRect r = control.convertRectToView(control.bounds(), nullptr);
    CGPoint origin = control.window()->frame().origin;
    r = CGRectOffset(r, origin.x, origin.y);
    return CGRectContainsPoint(CGRectInset(r, -kTouchSlop, -kTouchSlop), p);
}
}  // namespace

bool UIEvents::beginTouch(const std::shared_ptr<UIView>& hit) {
    std::shared_ptr<UIControl> control;
    // The nearest control at or above the hit view gets the touch.
    for (auto v = hit; v && !control; v = v->superview()) control = std::dynamic_pointer_cast<UIControl>(v);
    if (!control) return false;
    // A finger still down elsewhere is cancelled first, so the earlier control gets its closing
    // event before the record is overwritten.
    if (heldTouch().control.lock()) endTouch(true);
    // Recorded before the event is sent, so that an action which asks about the held touch, or
    // cancels it, finds it.
    heldTouch() = {control, hit, true};
    // A disabled control is held too, and the call returns true, but it gets no highlight and no
    // event.
    if (control->isEnabled()) {
        control->tracking_ = true;
        control->setHighlighted(true);
        control->sendActionsForControlEvents(UIControlEventTouchDown);
    }
    settle();
    return true;
}

bool UIEvents::touchDown(const std::shared_ptr<UIView>& view) {
    // Returns false with a log line when the view can be reached but has no control at or above
    // it.
    auto h = hitOn(view);
    if (!h) return false;
    if (beginTouch(h->view)) return true;
    logLine("UIEvents: no control under the finger on " + describe(*view));
    return false;
}

bool UIEvents::touchDownAt(CGPoint point) {
    settle();
    if (!takesTouches()) {
        // A click refused by the application is still reported to Standing, as pointerMayPress is
        // not reached on this path.
        if (!waitsForRest) Standing::pointerClicked(point);
        return false;
    }
    auto hit = hitAt(point);
    if (!hit) return false;
    bool onControl = false;
    for (UIView* v = hit.get(); v && !onControl; v = v->superviewPointer())
        onControl = dynamic_cast<UIControl*>(v) != nullptr;
    // Nothing there takes a finger: the lift is the tap, which asks.
    if (!onControl) return false;
    // The press is judged just before it begins. For a spot without a control it is left unjudged
    // here, so the lift's tapAt judges it once.
    return pointerMayPress(point, *hit) && beginTouch(hit);
}

// A finger going from inside to outside sends drag outside together with drag exit; a further move
// outside sends drag outside alone. The highlight follows the finger.
bool UIEvents::dragTouch(bool insideControl) {
    auto& held = heldTouch();
    auto control = held.control.lock();
    if (!control) return false;
    if (control->isEnabled()) {
        UIControlEvents events = insideControl ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
        if (insideControl != held.inside)
            events |= insideControl ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
        control->setHighlighted(insideControl);
        control->sendActionsForControlEvents(events);
    }
    // Updated for a disabled control as well, so the record stays true to where the finger is.
    held.inside = insideControl;
    settle();
    return true;
}

bool UIEvents::dragTouchAt(CGPoint point) {
    auto control = heldTouch().control.lock();
    if (!control) return false;
    // A scroll view around the control, or around the view the finger went
    // down on inside it (a date picker's wheel), that can move takes the
    // moving finger from it.
    auto hit = heldTouch().hit.lock();
    // If the finger went down on a view inside the control, the search starts there, so a scroll
    // view within the control counts. If it went down on the control itself, the search starts at
    // the control's parent.
    UIView* from = hit && hit.get() != control.get() ? hit.get() : control->superviewPointer();
    for (UIView* v = from; v; v = v->superviewPointer())
        if (auto* sv = dynamic_cast<UIScrollView*>(v); sv && sv->isScrollEnabled()) {
            CGPoint min = sv->minimumContentOffset(), max = sv->maximumContentOffset();
            // Room to scroll on either axis or a permanent bounce is enough. The control then gets
            // a cancel, and false tells the caller that it no longer has the finger.
            if (max.x > min.x || max.y > min.y || sv->alwaysBounceVertical() || sv->alwaysBounceHorizontal()) {
                endTouch(true);
                return false;
            }
        }
    return dragTouch(withinControl(*control, point));
}

bool UIEvents::endTouch(bool cancelled) {
    // Copied and cleared before events go out, so an action that starts a new touch does not have
    // it wiped, and one that asks finds no finger down.
    auto held = heldTouch();
    heldTouch() = {};
    auto control = held.control.lock();
    if (!control) return false;
    control->tracking_ = false;
    if (control->isEnabled()) {
        control->setHighlighted(false);
        // A cancel takes precedence over the position. Otherwise the last recorded inside flag
        // picks the event, so a caller that knows the lift point must update the flag first.
        control->sendActionsForControlEvents(cancelled     ? UIControlEventTouchCancel
                                             : held.inside ? UIControlEventTouchUpInside
                                                           : UIControlEventTouchUpOutside);
    }
    UIEvents::settle();
    return true;
}

bool UIEvents::touchUp() { return endTouch(false); }

bool UIEvents::touchUpAt(CGPoint point) {
    auto held = heldTouch();
    auto control = held.control.lock();
    auto hit = held.hit.lock();
    if (!control) return false;
    // A control taken off the screen meanwhile loses the finger.
    if (!hit || !hit->window() || !control->window()) return endTouch(true);
    heldTouch().inside = withinControl(*control, point);
    // Off the control, endTouch sends touch up outside. For a disabled control it clears the state
    // and sends no event.
    if (!heldTouch().inside || !control->isEnabled()) return endTouch(false);
    // Lifted on the control: the tap the phone would see there, from the
    // view the finger went down on (the control sends only its touch up).
    heldTouch() = {};
    deliverTap(hit, point);
    // The tracking flag may already have been cleared by something the tap set off; the highlight
    // is reset here only if it was still set.
    if (std::exchange(control->tracking_, false)) control->setHighlighted(false);
    settle();
    return true;
}

bool UIEvents::cancelTouch() { return endTouch(true); }

// Also false once the held control has been destroyed.
bool UIEvents::isTouchHeld() { return !heldTouch().control.expired(); }

// Looks at the layout as it stands, without settling, and reports what a touch would reach without
// pressing it.
std::shared_ptr<UIView> UIEvents::hitView(CGPoint point) { return hitAt(point); }

// The drain lies between two display passes: queued work then meets views that are up to date, and
// what it changes is brought up to date before the caller looks. Entry points settle before
// measuring, so as not to use old geometry, and after acting.
void UIEvents::settle() {
    UIWindow::runDisplayPass();
    RunLoop::main().drain();
    UIWindow::runDisplayPass();
}

// Applies to the whole program and stays set until the next call.
void UIEvents::setWaitsForRest(bool waits) { waitsForRest = waits; }

// Whether a touch may act at this moment, judged apart from its target. A refusal is logged.
bool UIEvents::takesTouches() {
    auto app = UIApplication::sharedApplication();
    // A click from the page: a screen change has stood once the page had
    // shown it its rest as the click went down, on the page's clock as
    // the rest of the rule.
    if (Standing::judgedOnPage() && !waitsForRest) {
        // Reads the ignoring count itself, because Standing judges the screen change here.
        if (app->ignoring_ == 0 && Standing::screenHasStood()) return true;
        logLine("UIEvents: a touch while the application ignores touches does nothing" +
                (app->ignoring_ ? std::string() : ": " + Standing::screenNotStood()));
        return false;
    }
    if (!app->isIgnoringInteractionEvents()) return true;
    // In this mode the timed part of the ignoring is ended, as if the person had waited it out,
    // and the question is put again. Ignoring that remains after that still refuses the touch.
    if (waitsForRest) {
        app->endTimedIgnoring();
        if (!app->isIgnoringInteractionEvents()) return true;
    }
    logLine("UIEvents: a touch while the application ignores touches does nothing");
    return false;
}

// True means that the tap was delivered, not that something reacted to it.
bool UIEvents::tap(const std::shared_ptr<UIView>& view) {
    auto h = hitOn(view);
    if (!h) return false;
    deliverTap(h->view, h->point);
    settle();
    return true;
}

// Like tap, but the byKey hit skips both the target's rest and takesTouches. The view must still
// be on screen and uncovered.
bool UIEvents::tapForKeys(const std::shared_ptr<UIView>& view) {
    auto h = hitOn(view, true);
    if (!h) return false;
    deliverTap(h->view, h->point);
    settle();
    return true;
}

// Takes whatever is at the point. Unlike tap it also applies the check for a stream of clicks, as
// it stands for the pointer.
bool UIEvents::tapAt(CGPoint p) {
    settle();
    if (!takesTouches()) {
        if (!waitsForRest) Standing::pointerClicked(p);
        return false;
    }
    auto hit = hitAt(p);
    if (!hit || !pointerMayPress(p, *hit)) return false;
    deliverTap(hit, p);
    settle();
    return true;
}

// Settles before the lookup, so that views still due to appear can be found.
bool UIEvents::tapIdentifier(const std::string& identifier) {
    settle();
    auto v = Inspector::viewWithIdentifier(identifier);
    return v && tap(v);
}

bool UIEvents::tapText(const std::string& text) {
    settle();
    auto v = Inspector::viewWithText(text);
    if (!v) logLine("UIEvents: no view on screen shows \"" + text + "\"");
    return v && tap(v);
}

// Moves are screen points, unlike the translations that pan takes. The press begins at the hit
// point, changes at each move and ends at the last one.
bool UIEvents::longPress(const std::shared_ptr<UIView>& view, const std::vector<CGPoint>& moves) {
    return continuous<UILongPressGestureRecognizer>(
        hitOn(view), moves.size() + 1,
        [&](auto&, std::size_t i, CGPoint start) { return i == 0 ? start : moves[i - 1]; });
}

bool UIEvents::pan(const std::shared_ptr<UIView>& view, const std::vector<CGPoint>& translations) {
    return panFrom(hitOn(view), translations);
}

bool UIEvents::panAt(CGPoint point, const std::vector<CGPoint>& translations) {
    return panFrom(hitAtPoint(point), translations);
}

namespace {
// Begins the live gesture of the kind at the point, ending the one before.
template <class R>
std::shared_ptr<R> beginLive(CGPoint point, const std::function<bool(R&)>& accept = {}) {
    // Ends the earlier gesture at its own last translation, so it gets Ended without an extra
    // Changed.
    if (UIEvents::isPanning()) UIEvents::endPan(livePan().translation);
    auto h = hitAtPoint(point);
    auto r = recognizerToBegin<R>(h, accept);
    if (!r) return nullptr;
    // Stored before the callers send Began, so a handler that asks isPanning then gets true. If no
    // recogniser is found, nothing is stored.
    livePan() = {r, h->point, CGPointZero};
    return r;
}
}  // namespace

bool UIEvents::beginPanAt(CGPoint point) {
    auto r = beginLive<UIPanGestureRecognizer>(point, notEdgePan);
    if (!r) return false;
    // Clears what an earlier gesture may have left in the recogniser, before its handler reads it
    // at Began.
    r->setTranslation(CGPointZero, nullptr);
    r->transition(State::Began, livePan().start);
    settle();
    return true;
}

bool UIEvents::beginLongPressAt(CGPoint point) {
    auto r = beginLive<UILongPressGestureRecognizer>(point);
    if (!r) return false;
    r->transition(State::Began, livePan().start);
    settle();
    return true;
}

// Also true during a long press begun by beginLongPressAt, as both share the one record.
bool UIEvents::isPanning() { return !livePan().recognizer.expired(); }

// Zero before the first move and again after endPan, which resets the record.
CGPoint UIEvents::panTranslation() { return livePan().translation; }

// The movement is the total from the start, not the distance since the last call. From (100, 200),
// moves of (10, 0) and (25, 0) are reported at x = 110 and 125. A long press has no translation to
// set and gets the location alone.
bool UIEvents::movePan(CGPoint t) {
    auto r = livePan().recognizer.lock();
    if (!r) return false;
    livePan().translation = t;
    if (auto* pan = dynamic_cast<UIPanGestureRecognizer*>(r.get())) pan->setTranslation(t, nullptr);
    r->transition(State::Changed, {livePan().start.x + t.x, livePan().start.y + t.y});
    settle();
    return true;
}

bool UIEvents::endPan(CGPoint t) {
    auto r = livePan().recognizer.lock();
    if (!r) return false;
    // The handler gets a last Changed at the final place if the finger has moved since the last
    // report.
    if (t != livePan().translation) movePan(t);
    CGPoint start = livePan().start;
    // Reset before Ended goes out, so a handler that begins another live gesture does not have its
    // record wiped. The start is copied beforehand for the same reason.
    livePan() = {};
    r->transition(State::Ended, {start.x + t.x, start.y + t.y});
    settle();
    return true;
}

bool UIEvents::pinch(const std::shared_ptr<UIView>& view, const std::vector<CGFloat>& scales) {
    return pinchFrom(hitOn(view), scales);
}

bool UIEvents::pinchAt(CGPoint point, const std::vector<CGFloat>& scales) {
    return pinchFrom(hitAtPoint(point), scales);
}

bool UIEvents::zoom(const std::shared_ptr<UIScrollView>& sv, CGFloat factor, CGPoint point) {
    settle();
    // Written as a negation so that a factor that is not a number is refused along with zero and
    // negative ones.
    if (!sv || !sv->window() || !takesTouches() || !(factor > 0)) return false;
    // Equal minimum and maximum scales leave nothing to zoom.
    if (!(sv->maximumZoomScale() > sv->minimumZoomScale())) return false;
    auto d = sv->delegate().lock();
    auto content = d ? d->viewForZoomingInScrollView(*sv) : nullptr;
    if (!content) return false;
    CGPoint origin = sv->window()->frame().origin;
    // The scroll view's own coordinates include its offset, so this is a place in the content at
    // the old scale.
    CGPoint at = sv->convertPointFromView({point.x - origin.x, point.y - origin.y}, sv->window().get());
    CGPoint o = sv->contentOffset();
    CGFloat before = sv->zoomScale();
    sv->setZoomScale(before * factor);
    // The ratio actually reached, which may differ from the factor: going from 1 by a factor of 4
    // where the scale stops at 3 gives 3.
    CGFloat k = sv->zoomScale() / before;
    CGPoint min = sv->minimumContentOffset(), max = sv->maximumContentOffset();
    // Keeps the content under the fingers in place. With an offset of 100, a point at 150 and a
    // ratio of 2, that content moves to 300; it was 50 from the visible edge, so the new offset is
    // 250. The clamp keeps it within the scrollable range, where the point may then shift.
    sv->setContentOffset(
        {std::clamp(at.x * k - (at.x - o.x), min.x, max.x), std::clamp(at.y * k - (at.y - o.y), min.y, max.y)});
    d->scrollViewDidEndZooming(*sv, content.get(), sv->zoomScale());
    settle();
    return true;
}

bool UIEvents::rotate(const std::shared_ptr<UIView>& view, const std::vector<CGFloat>& angles) {
    // Angles are set as given, as totals since the start and not increments, while the location
    // stays at the hit point.
    return continuous<UIRotationGestureRecognizer>(hitOn(view), angles.size(),
                                                   [&](UIRotationGestureRecognizer& r, std::size_t i, CGPoint start) {
                                                       r.rotation = angles[i];
                                                       return start;
                                                   });
}

namespace {

// Accepts null, so the result of a search can be passed straight in. A swipe has no continuous
// phases and goes directly to Recognized.
bool recognizeSwipe(const std::shared_ptr<UISwipeGestureRecognizer>& r, CGPoint p) {
    if (!r || !r->shouldBegin()) return false;
    r->transition(State::Recognized, p);
    UIEvents::settle();
    return true;
}

bool recognizeRowSwipe(bool done) {
    if (done) UIEvents::settle();
    return done;
}

// Directions are bits, so a recogniser set for left and right matches either one.
bool swipes(UISwipeGestureRecognizer& s, UISwipeGestureRecognizerDirection direction) {
    return (s.direction & direction) != 0;
}

// Whether the scroll view can move along the swipe's direction (a swipe
// to the left moves the content to the right).
bool scrollsAlong(const UIScrollView& sv, UISwipeGestureRecognizerDirection direction) {
    // With an offset of 0 in a range of 0 to 100, a swipe to the left can scroll and one to the
    // right cannot. A scroll view already at its end does not claim the swipe.
    if (!sv.isScrollEnabled()) return false;
    CGPoint o = sv.contentOffset(), min = sv.minimumContentOffset(), max = sv.maximumContentOffset();
    if (direction & UISwipeGestureRecognizerDirectionLeft) return o.x < max.x;
    if (direction & UISwipeGestureRecognizerDirectionRight) return o.x > min.x;
    if (direction & UISwipeGestureRecognizerDirectionUp) return o.y < max.y;
    return o.y > min.y;
}

}  // namespace

// Looks for swipe recognisers alone; row delete buttons and scroll views come into play in
// swipeAt.
bool UIEvents::swipe(const std::shared_ptr<UIView>& view, UISwipeGestureRecognizerDirection direction) {
    auto h = hitOn(view);
    if (!h) return false;
    UITouch touch{h->point, h->view, 1, UITouchPhase::Ended};
    return recognizeSwipe(
        findRecognizer<UISwipeGestureRecognizer>(
            h->view, touch, [direction](UISwipeGestureRecognizer& s) { return swipes(s, direction); }),
        h->point);
}

bool UIEvents::swipeAt(CGPoint point, UISwipeGestureRecognizerDirection direction) {
    settle();
    if (!takesTouches()) return false;
    auto hit = hitAt(point);
    if (!hit) return false;
    UITouch touch{point, hit, 1, UITouchPhase::Ended};
    // At each view the order is a matching recogniser, then the table row's delete button, then
    // scrolling. The nearest view that claims the swipe ends the walk.
    for (UIView* v = hit.get(); v; v = v->superviewPointer()) {
        for (auto& r : std::vector(v->gestureRecognizers()))
            if (auto s = std::dynamic_pointer_cast<UISwipeGestureRecognizer>(r);
                s && swipes(*s, direction) && s->receivesTouch(touch))
                return recognizeSwipe(s, point);
        // A sideways swipe on a table row shows or hides its delete button.
        bool sideways = direction & (UISwipeGestureRecognizerDirectionLeft | UISwipeGestureRecognizerDirectionRight);
        // While a delete button shows, a swipe in whatever direction that gets up to the table
        // serves to hide it.
        if (auto* table = dynamic_cast<UITableView*>(v); table && table->indexPathForDeleteConfirmation())
            return recognizeRowSwipe(table->hideDeleteConfirmation());
        // The cell must lie directly in its table. Left is passed on as true, right as false; if
        // the table declines, the walk goes on upwards.
        if (auto* cell = dynamic_cast<UITableViewCell*>(v); cell && sideways)
            if (auto* table = dynamic_cast<UITableView*>(cell->superviewPointer()))
                if (auto ip = table->indexPathForCell(cell))
                    if (table->userSwipeRow(*ip, direction & UISwipeGestureRecognizerDirectionLeft))
                        return recognizeRowSwipe(true);
        // A scroll view with room to move would take this as a drag, so recognisers further out
        // are not tried and no swipe is reported.
        if (auto* sv = dynamic_cast<UIScrollView*>(v); sv && scrollsAlong(*sv, direction)) return false;
    }
    return false;
}

// Sends raw touch callbacks along points given in the view's own coordinates, without recognisers
// or control events. A single point gives a beginning and an end with no move between.
bool UIEvents::touch(const std::shared_ptr<UIView>& view, const std::vector<CGPoint>& points, bool cancelled) {
    settle();
    if (!view || points.empty() || !view->window() || !takesTouches()) return false;
    auto toScreen = [&](CGPoint p) {
        CGPoint w = view->convertPointToView(p, nullptr);
        CGPoint origin = view->window()->frame().origin;
        return CGPoint{w.x + origin.x, w.y + origin.y};
    };
    CGPoint start = toScreen(points.front());
    auto hit = hitAt(start);
    if (!hit || !hit->isDescendantOfView(view.get())) {
        logLine("UIEvents: a touch on " + describe(*view) + " missed it");
        return false;
    }
    CGPoint windowOrigin = view->window()->frame().origin;
    // Hit testing works on screen points while a UITouch carries a window location, hence the way
    // there and back.
    auto inWindow = [&](CGPoint screen) { return CGPoint{screen.x - windowOrigin.x, screen.y - windowOrigin.y}; };
    UITouch t{inWindow(start), hit, 1, UITouchPhase::Began};
    hit->touchesBegan(t);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Converted when its turn comes, so a view that moved in an earlier callback is measured
        // where it is now.
        t.windowLocation = inWindow(toScreen(points[i]));
        t.phase = UITouchPhase::Moved;
        // Moves go to the view first hit, even when the finger has left it.
        hit->touchesMoved(t);
    }
    t.phase = cancelled ? UITouchPhase::Cancelled : UITouchPhase::Ended;
    if (cancelled) hit->touchesCancelled(t);
    else hit->touchesEnded(t);
    settle();
    return true;
}

bool UIEvents::swipeBack(const std::shared_ptr<UINavigationController>& nav) {
    settle();
    // With fewer than two controllers there is nothing to go back to.
    if (!nav || nav->viewControllers().size() < 2 || !nav->isViewLoaded() || !takesTouches()) return false;
    auto r = nav->interactivePopGestureRecognizer();
    CGRect b = nav->view()->convertRectToView(nav->view()->bounds(), nullptr);
    // Starts 5 points in from the left edge, at mid height. On a 320 point wide view at x = 0 the
    // finger goes from 5 to 165.
    CGPoint p{b.origin.x + 5, CGRectGetMidY(b)};
    UITouch touch{p, nav->view(), 1, UITouchPhase::Began};
    if (!r->receivesTouch(touch) || !r->shouldBegin()) return false;
    r->transition(State::Began, p);
    r->transition(State::Ended, {p.x + b.size.width / 2, p.y});
    // The pop is made by this call, after the recogniser has run through its states for its
    // handlers.
    nav->popViewControllerAnimated(true);
    settle();
    return true;
}

bool UIEvents::type(const std::shared_ptr<UIView>& input, const std::string& text, std::optional<NSRange> selection,
                    std::optional<TextVersion> on) {
    return editByKeys(input, selection, on, [&](UITextInput& ti, bool& asAsked) {
        bool all = true;
        // Typed one character at a time, as keys arrive, so the input can accept or refuse each by
        // itself.
        for (const auto& c : characters(text)) {
            // In a single-line field a line break is the return key; in a text view it is inserted
            // as text. The return key puts no line break into the text, so the edit no longer
            // counts as made as asked.
            if (c == "\n" && dynamic_cast<UITextField*>(input.get())) {
                ti.pressReturnKey();
                asAsked = false;
                continue;
            }
            // The insertion stands first in the expression, so a refused character does not keep
            // the later ones from being tried.
            all = ti.insertText(c) && all;
            asAsked = asAsked && ti.lastEditAsAsked();
        }
        return all;
    });
}

bool UIEvents::paste(const std::shared_ptr<UIView>& input, const std::string& text, std::optional<NSRange> selection,
                     std::optional<TextVersion> on) {
    return editByKeys(input, selection, on, [&](UITextInput& ti, bool& asAsked) {
        // The text goes in as one insertion, line breaks included, and is accepted or refused as a
        // whole.
        bool ok = ti.insertText(text);
        asAsked = asAsked && ti.lastEditAsAsked();
        return ok;
    });
}

bool UIEvents::deleteBackward(const std::shared_ptr<UIView>& input, int count, std::optional<NSRange> selection,
                              std::optional<TextVersion> on) {
    return editByKeys(input, selection, on, [&](UITextInput& ti, bool& asAsked) {
        bool any = false;
        for (int i = 0; i < count; ++i) {
            // The deletion stands first, so it runs on each round. The result is true if at least
            // one of them removed something; a count of 0 gives false.
            any = ti.deleteBackward() || any;
            asAsked = asAsked && ti.lastEditAsAsked();
        }
        return any;
    });
}

bool UIEvents::deleteForward(const std::shared_ptr<UIView>& input, std::optional<NSRange> selection,
                             std::optional<TextVersion> on) {
    return editByKeys(input, selection, on, [&](UITextInput& ti, bool& asAsked) {
        bool ok = ti.deleteForward();
        asAsked = asAsked && ti.lastEditAsAsked();
        return ok;
    });
}

// Moves the selection of an input that is already being edited; it does not take the focus itself.
// Here a caret that cannot be carried over to the present text is refused too, where typing would
// fall back on the input's own.
bool UIEvents::select(const std::shared_ptr<UIView>& input, NSRange selection, std::optional<TextVersion> on) {
    settle();
    auto* ti = textInput(input);
    if (!ti || !input->isFirstResponder() || KeyScope::isBehind(*input)) return false;
    if (on) {
        auto now = ti->rangeInTextNow(selection, *on);
        if (!now) {
            logLine("UIEvents: a selection measured on a text " + describe(*input) + " no longer has is not made");
            return false;
        }
        selection = *now;
    }
    // A text view goes through moveCaret, other inputs have the range set directly.
    if (auto tv = std::dynamic_pointer_cast<UITextView>(input)) tv->moveCaret(selection);
    else ti->setSelectedRange(selection);
    settle();
    return true;
}

bool UIEvents::moveCaretByPage(const std::shared_ptr<UIView>& input, int pages) {
    settle();
    auto tv = std::dynamic_pointer_cast<UITextView>(input);
    if (!tv || !tv->isFirstResponder() || KeyScope::isBehind(*tv)) return false;
    tv->moveCaretByPage(pages);
    settle();
    return true;
}

bool UIEvents::focus(const std::shared_ptr<UIView>& input) {
    settle();
    if (!textInput(input) || outOfSight(*input) || KeyScope::isBehind(*input)) return false;
    // Taken before the focus attempt, so that what the field opens shows up as a higher count
    // afterwards.
    const std::size_t before = KeyScope::count();
    auto app = UIApplication::sharedApplication();
    // Noted beforehand so that the timed ignoring is cut short below only when it was not already
    // running.
    const bool resting = !app->isIgnoringInteractionEvents();
    bool ok = input->becomeFirstResponder();
    settle();
    // A field that opens a chooser in place of being edited (a menu, a
    // picker) is passed over by Tab: what it opened closes unchosen at
    // once, so nothing came or went on the screen (its return key or a
    // click opens it).
    if (!ok && KeyScope::count() > before) {
        // Closes one scope after another until the count is back where it was. The loop also stops
        // when escape finds nothing it can close, so it cannot run on without progress. False is
        // still returned, as the field did not take the focus.
        UIView::performWithoutAnimation([&] {
            while (KeyScope::count() > before && KeyScope::escape()) settle();
        });
        if (resting) app->endTimedIgnoring();
        settle();
    }
    return ok;
}

bool UIEvents::pressReturn(const std::shared_ptr<UIView>& input) {
    auto* ti = textInput(input);
    if (!ti || KeyScope::isBehind(*input)) return false;
    // On a field chosen but not edited (one that opens a chooser), it is
    // the field's tap.
    if (!input->isFirstResponder()) return tap(input);
    bool ok = ti->pressReturnKey();
    settle();
    return ok;
}

bool UIEvents::clearText(const std::shared_ptr<UITextField>& field) {
    // Focuses the field by an ordinary tap first, so the checks for rest and cover apply, unless
    // it is already being edited.
    if (!field || !tapToEdit(field)) return false;
    bool ok = field->clearText();
    settle();
    return ok;
}

bool UIEvents::dismissKeyboard() {
    auto fr = UIResponder::currentFirstResponder();
    bool ok = fr && fr->resignFirstResponder();
    settle();
    return ok;
}

bool UIEvents::escape() {
    settle();
    bool ok = KeyScope::escape();
    settle();
    return ok;
}

bool UIEvents::selectRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& row) {
    settle();
    // A row past the end of its section is turned away before the table is scrolled.
    if (!table || !table->window() || row.row >= table->numberOfRowsInSection(row.section) || !takesTouches())
        return false;
    // Scrolled without animation and settled, so the row's cell is in place when it is asked for
    // and measured. If there is still no cell, tapCell returns false.
    table->scrollToRowAtIndexPath(row, UITableViewScrollPosition::None, false);
    settle();
    return tapCell(table->cellForRowAtIndexPath(row), *table);
}

namespace {
// A point of the view that a touch there reaches (the view or one inside
// it): its centre, else the first of a few points across its height, as a
// person touches the part of a row that shows under a bar.
std::optional<CGPoint> reachablePoint(const UIView& view) {
    if (!view.window()) return std::nullopt;
    CGRect r = view.convertRectToView(view.bounds(), nullptr);
    CGPoint origin = view.window()->frame().origin;
    // On a row 100 high the tries are at 50, 75, 90, 25 and 10 from the top, at mid width. A row
    // whose upper part lies under a bar is thus reached in its lower half.
    for (CGFloat k : {0.5, 0.75, 0.9, 0.25, 0.1}) {
        CGPoint p{CGRectGetMidX(r) + origin.x, r.origin.y + r.size.height * k + origin.y};
        if (auto hit = hitAt(p); hit && hit->isDescendantOfView(&view)) return p;
    }
    return std::nullopt;
}
}  // namespace

// Deletes as a person does: scroll to the row, swipe it left, then press the button that appears.
// True means the press was delivered, not that the row is gone.
bool UIEvents::deleteRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& row) {
    settle();
    if (!table || !table->window() || row.row >= table->numberOfRowsInSection(row.section) || !takesTouches())
        return false;
    table->scrollToRowAtIndexPath(row, UITableViewScrollPosition::None, false);
    settle();
    auto cell = table->cellForRowAtIndexPath(row);
    auto at = cell ? reachablePoint(*cell) : std::nullopt;
    if (!at || !swipeAt(*at, UISwipeGestureRecognizerDirectionLeft)) {
        logLine("UIEvents: a swipe on row " + row.description() + " of " + describe(*table) +
                " showed no delete button");
        return false;
    }
    // Asked for after the swipe, which is what brings the button up.
    auto button = cell->deleteConfirmationButton();
    auto press = button ? reachablePoint(*button) : std::nullopt;
    // Pressed through tapAt, so the button is subject to the same checks for rest and click
    // streams as a pointer's press.
    return press && tapAt(*press);
}

bool UIEvents::selectItem(const std::shared_ptr<UICollectionView>& grid, const NSIndexPath& item) {
    settle();
    if (!grid || !grid->window() || item.row >= grid->numberOfItemsInSection(item.section) || !takesTouches())
        return false;
    // As in selectRow, the jump is not animated and is settled before the cell is looked up.
    grid->scrollToItemAtIndexPath(item, UICollectionViewScrollPosition::None, false);
    settle();
    return tapCell(grid->cellForItemAtIndexPath(item), *grid);
}

bool UIEvents::scroll(const std::shared_ptr<UIScrollView>& sv, CGPoint offset) {
    settle();
    if (!sv || !sv->isScrollEnabled() || !takesTouches()) return false;
    // A drag on a table whose delete button shows only hides the button.
    if (auto table = std::dynamic_pointer_cast<UITableView>(sv); table && table->hideDeleteConfirmation()) {
        settle();
        return true;
    }
    // The offset is where the content is to end up, not a distance.
    sv->dragTo(offset);
    settle();
    return true;
}

// Like scroll, but the drag is held at the offset and not let go, and a delete button that shows
// is left alone.
bool UIEvents::holdScroll(const std::shared_ptr<UIScrollView>& sv, CGPoint offset) {
    settle();
    if (!sv || !sv->isScrollEnabled() || !takesTouches()) return false;
    sv->holdDragAt(offset);
    settle();
    return true;
}

bool UIEvents::pullToRefresh(const std::shared_ptr<UIScrollView>& sv) {
    if (!sv) return false;
    // Goes beyond the top by the header's height and 10 more. With a top offset of 0 and a height
    // of 60 the content is dragged to -70.
    return scroll(sv, {sv->contentOffset().x, sv->minimumContentOffset().y - RefreshHeader::kHeight - 10});
}

bool UIEvents::scrollToEnd(const std::shared_ptr<UIScrollView>& sv) {
    if (!sv) return false;
    // Settles first, since the end is computed from the content size and pending layout could
    // still change it.
    settle();
    return scroll(sv, {sv->contentOffset().x, sv->maximumContentOffset().y});
}

bool UIEvents::chooseSegment(const std::shared_ptr<UISegmentedControl>& control, std::int64_t index) {
    settle();
    if (!control || index < 0 || static_cast<std::size_t>(index) >= control->numberOfSegments()) return false;
    // Makes sure that the control can be reached before a single segment is worked out.
    auto h = hitOn(control);
    if (!h) return false;
    CGRect r = control->convertRectToView(control->bounds(), nullptr);
    // Takes the segments as equally wide and aims at the middle of one: with three over 300
    // points, index 1 lies 150 from the left edge.
    CGFloat w = r.size.width / static_cast<CGFloat>(control->numberOfSegments());
    CGPoint p{r.origin.x + w * (static_cast<CGFloat>(index) + 0.5), CGRectGetMidY(r)};
    return tapAt(p);
}

bool UIEvents::selectTab(const std::shared_ptr<TabBarControllerBase>& tabs, std::size_t index) {
    if (!tabs) return false;
    settle();
    const auto& buttons = tabs->tabBar()->itemButtons();
    // An index past the last button gives false without a tap.
    return index < buttons.size() && tap(buttons[index]);
}

bool UIEvents::pickDate(const std::shared_ptr<UIDatePicker>& picker, Date date) {
    // The wheels are turned where the picker shows: it must be reachable.
    if (!picker || !Inspector::isOnScreen(*picker) || !hitOn(picker) || !picker->isEnabled()) return false;
    // The hit test above only establishes that the picker can be reached; the date is then handed
    // over directly, with no wheel gesture.
    picker->userPickDate(date);
    settle();
    return true;
}

bool UIEvents::pickRow(const std::shared_ptr<UIPickerView>& picker, std::int64_t row, std::int64_t component) {
    if (!picker || !Inspector::isOnScreen(*picker) || !hitOn(picker)) return false;
    // The picker itself decides whether the row can be chosen, and its answer is returned.
    bool turned = picker->userSelectRow(row, component);
    settle();
    return turned;
}

// Acts on the alert at the front of the queue; those waiting behind it are not touched.
bool UIEvents::chooseAlertButton(std::int64_t index) {
    settle();
    if (!takesTouches()) return false;
    auto front = AlertQueue::front();
    bool ok = front && front->clickButtonAtIndex(index);
    settle();
    return ok;
}

bool UIEvents::chooseAlertButton(const std::string& title) {
    auto front = AlertQueue::front();
    if (!front) return false;
    // If two buttons bear the same title, the one with the lower index is pressed.
    for (std::int64_t i = 0; i < front->numberOfButtons(); ++i)
        if (front->buttonTitleAtIndex(i) == title) return chooseAlertButton(i);
    return false;
}

void UIEvents::enterBackground() {
    UIApplication::sharedApplication()->enterBackground();
    settle();
}

void UIEvents::enterForeground() {
    UIApplication::sharedApplication()->enterForeground();
    settle();
}

bool UIEvents::openURL(const std::string& url, const std::string& sourceApplication) {
    // Returns the application's own answer on whether it took the URL; settling afterwards lets
    // whatever it opened appear.
    bool ok = UIApplication::sharedApplication()->receiveOpenURL(url, sourceApplication);
    settle();
    return ok;
}

}  // namespace pf
