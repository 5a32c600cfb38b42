// Where a press may act: on a target that has stood where it shows as long
// as a person needs to see it, and not on one that a steady stream of
// clicks at one spot met there.
//
// A view is placed when it comes on screen, moves (its frame, centre or
// transform, not the scrolling of the list around it), shows from hidden or
// from transparent, or when a list read again puts another row where it
// was (a row is known by what it shows: the same row shown again stays
// where it stood). A target stands once it and every view around it have
// stood as long as the phone's movement takes (a move played by an
// animation, its length from when it began; at least
// UIView::kScreenChangeRest), whatever placed them: a push, a sheet, a panel
// a screen slides in by itself, a list read again.
//
// The pointer's stream: a click at the spot of the click before it (within
// kStreamSpot points), less than kStreamPause after it, presses a pop-up's
// button (an alert's, a sheet's, a box marked modal, another application's
// page) or a list's row only if it is what the stream last acted on there
// (the same view in the same row; a row known by its texts, the same row
// showing a note more or less still the same). A text field or text view
// takes the stream's clicks: a click there only puts the caret.
// A confirm that opened under the point of the click that opened it, or the
// next row a reload put there, takes a click once the pointer has moved or
// the clicks there have paused for kStreamPause: a person who aims moves or
// reads first, and a steady stream at one spot never pauses that long. Any
// other target (返回 clicked again on the screen it went back to) takes the
// stream's clicks as it takes anyone's.
//
// UIEvents asks both before a press acts; the fixture's person that waits
// for the screen to rest (UIEvents::setWaitsForRest) meets neither.
#pragma once

#include <cstdint>

#include "platform/ui/Geometry.h"
#include "platform/ui/NSIndexPath.h"

namespace pf {

class UIView;

class Standing {
public:
    static constexpr CGFloat kStreamSpot = 6;
    static constexpr double kStreamPause = 1.0;

    // The view comes to its place now, or when the animation being set up
    // ends (UIView's setters call it).
    static void placed(const UIView& view);
    static void forget(std::uint64_t viewID);
    // A list's cell shown for a row (tables and grids, after their source
    // configured it): the same row, shown again at the same place as
    // before, keeps the time it stood since; a row the list's scrolling
    // brought into view (`scrolledIn`, no row read again meanwhile) stands
    // as the list around it does.
    static void rowShown(const UIView& list, const NSIndexPath& row, const UIView& cell, bool scrolledIn);

    // Whether the view, and every view around it, has stood the rest time.
    static bool hasStood(const UIView& view);
    // How long the view's own placement takes to stand, from when it
    // began, while it has not stood (0 once it has): the simulator's page
    // marks it for as long from when it draws it.
    static double restLength(const UIView& view);
    // Which placement of the view that is (a number that changes each time
    // it is placed again).
    static std::uint64_t placementNumber(const UIView& view);

    // A press of the pointer at a point on the view under it: whether the
    // stream rule lets it act. Every call counts as a click at the point.
    static bool streamAllows(CGPoint point, const UIView& target);
    // A click of the pointer that reaches no target (the application
    // ignores touches, or the target has not stood): a click of the stream
    // all the same.
    static void pointerClicked(CGPoint point);
    // A press of the pointer at a point on an alert's button (the alert's
    // view, the button's index).
    static bool streamAllows(CGPoint point, const UIView& alert, std::int64_t button);

    static void reset();

private:
    // How long the animation being set up takes to play (its delay and
    // duration; ViewAnimations), 0 outside one.
    static double animationLeft();
};

}  // namespace pf
