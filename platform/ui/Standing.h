// Where a press may act, the one statement of "no press right after a
// change": on a target that has stood where it shows as long as a person
// needs to see it, on a screen that has stood since it last changed, and
// not on one that a steady stream of clicks met there.
//
// A screen change (a window or a screen that comes or goes: UIView's
// animateScreenChange and noteScreenChange) takes no touch until it has
// stood its rest (screenChanged: the application ignores touches that
// long).
//
// A view is placed when it comes on screen, moves on its superview's
// visible area (its frame, centre or transform; not the scrolling of the
// list around it, and not a view its scrolling superview keeps in place,
// as a picker's arrows), shows from hidden or from transparent, when a
// list read again puts another row where it was (a row is known by the key
// of the record its list's source gave it, never by its texts: the same
// record read again into the same place stays where it stood, whatever it
// shows now; a row given no key is another at every reading), or when a
// view that covered it goes from sight at once without a screen change
// (hidden, taken off, faded out, moved away: a panel's 关闭), as a screen
// change places what it uncovers (a row there read again at once with it).
// A view shown in the place of a sibling hidden at that moment, showing
// the same texts (a control turned to its other face: 马上登录 from grey to
// green), is the same control in another state: it keeps the sibling's
// standing. A target stands once it and every view around it have stood
// their rest (kRest, or a move played by an animation, its length from
// when it began), whatever placed them.
//
// A stream of clicks: clicks less than kStreamPause apart, each within
// kStreamSpot points of some click of the stream (a hand that keeps
// clicking while it drifts). Its clicks press a pop-up's button (an
// alert's of more than one button, a sheet's, a box marked modal, another
// application's page: a choice; an alert's one button is none) or a
// list's row only if it is what the stream acted on: the same control
// saying the same, or in a list the same part of the row showing the same
// record (by its key), whatever its texts became since (a stepper's count,
// a subtotal); another record there is another row, however alike its
// texts. A text field or text view takes the stream's clicks: a
// click there only puts the caret. A confirm that opened under the stream,
// or the next row a reload put there, takes a click once the clicks pause
// for kStreamPause or the pointer moves away from all of them: a person
// who aims moves or reads first. Any other target (返回 clicked again on
// the screen it went back to) takes the stream's clicks as it takes
// anyone's.
//
// Times are the page's where a click comes from the simulator's page
// (OnPageClock), for every part of the rule: how long the page had shown
// each screen change and what lies under the pointer when the click was
// made, and the clicks' own time stamps for streams, so a page that draws
// late or sends late is judged on what the person saw.
// The page is believed no further than the application's own clock: a view
// has been shown no longer than the application has had it.
//
// UIEvents asks before a press acts; the fixture's person that waits for
// the screen to rest (UIEvents::setWaitsForRest) meets neither rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/NSIndexPath.h"

namespace pf {

class UIView;

class Standing {
public:
    // The shortest rest after a change, however quick its movement.
    static constexpr double kRest = 0.3;
    // How far a hand that keeps clicking drifts from one of its clicks
    // (7 to 8 points a click), while a person who aims at
    // a target that came, even one close by on the next screen, lands
    // farther.
    static constexpr CGFloat kStreamSpot = 8;
    static constexpr double kStreamPause = 1.0;

    // How long a change whose movement takes `movement` seconds takes to
    // stand.
    static double restFor(double movement);
    // A window or a screen comes or goes: no touch acts until the change
    // has played (its delay and movement) and stood its rest.
    static void screenChanged(double movement, double delay = 0);
    // Whether the press being judged comes from the simulator's page
    // (OnPageClock), and then whether every screen change had stood its
    // rest as the page showed it when the click went down (the page had
    // drawn it that long before), in place of the application's own time
    // of ignored touches; what has not, for the log.
    static bool judgedOnPage();
    static bool screenHasStood();
    static std::string screenNotStood();

    // The view comes to its place now, or when the animation being set up
    // ends (UIView's setters call it).
    static void placed(const UIView& view);
    // Its centre changed from `was`: placed, unless it stays where it
    // showed on its superview's visible area; what it covered and covers no
    // more is placed, as when it goes (hid).
    static void moved(const UIView& view, CGPoint was);
    // Its transform changed, from covering `was` in its window.
    static void transformed(const UIView& view, CGRect was);
    // Shown from hidden, and hidden.
    static void shown(const UIView& view);
    // Hidden, taken off its superview (goes) or faded out at once: what it
    // covered in its window, beneath it, is placed, as a screen change
    // places what it uncovers (a view moved away, above, too).
    static void hid(const UIView& view);
    static void goes(const UIView& view);
    static void forget(std::uint64_t viewID);
    // A list's cell shown for a row (tables and grids, after their source
    // configured it), with the key of the record its source gave the row
    // (nil: none): the same record read again into the same place keeps
    // the time it stood since; another record, or a row given no key, has
    // just come. A row the list's scrolling brought into view
    // (`scrolledIn`, no row read again meanwhile) stands as the list around
    // it does.
    static void rowShown(const UIView& list, const NSIndexPath& row, const UIView& cell, bool scrolledIn,
                         const Value& key);
    // A cell showing a row is about to be read again (a reload): what it
    // shows now is what the row showed.
    static void rowLeaving(const UIView& cell);
    // A list's cells (ReusableCells) go to be read again, all of them or
    // the row's: what each showed is noted first.
    template <class Cells>
    static void readAgain(Cells& cells) {
        for (const auto& shown : cells.visible()) rowLeaving(*shown.second);
        cells.enqueueAll();
    }
    template <class Cells>
    static void readAgain(Cells& cells, const NSIndexPath& row) {
        if (auto it = cells.visible().find(row); it != cells.visible().end()) rowLeaving(*it->second);
        cells.enqueueAt(row);
    }

    // Whether the view, and every view around it, has stood the rest time.
    static bool hasStood(const UIView& view);
    // Which of them has not, and how long it was shown: for the log.
    static std::string notStood(const UIView& view);
    // How long the view's own placement takes to stand, from when it
    // began, while it is recent (0 once it is long past): the simulator's
    // page marks it for as long from when it first draws it.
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
    // view, the button's index, how many buttons it has). An alert of one
    // button offers no choice: whatever its button does comes when the
    // person closes it anyway, so the stream's clicks take it.
    static bool streamAllows(CGPoint point, const UIView& alert, std::int64_t button, std::int64_t buttons);

    // The simulator's drawings: the one numbered `version` shows the
    // screen as it is now (made now, or found unchanged).
    static void drawingMade(std::uint64_t version);
    // A click as the page saw it: when it was made on the page's clock
    // (seconds), and the drawings the page showed before it, oldest first,
    // each with how long before the click the page drew it.
    struct PageClick {
        double at = 0;
        std::vector<std::pair<std::uint64_t, double>> drawnBefore;
    };
    // While it lives, presses are judged on the click's page times.
    class OnPageClock {
    public:
        explicit OnPageClock(std::optional<PageClick> click);
        ~OnPageClock();
        OnPageClock(const OnPageClock&) = delete;
        OnPageClock& operator=(const OnPageClock&) = delete;

    private:
        std::optional<PageClick> outer_;
    };

    // A press being delivered to a view (UIEvents, an alert's button), while
    // it lives.
    class Pressing {
    public:
        explicit Pressing(const UIView& view);
        ~Pressing();
        Pressing(const Pressing&) = delete;
        Pressing& operator=(const Pressing&) = delete;

    private:
        const UIView* outer_;
    };
    // A change asked of a server (each change the road sends): one a press
    // on a list's row asked, where the list's source gave the row no key,
    // is logged and noted, for such a row cannot be told from another
    // record read into its place; so is one a press in a pop-up asked after
    // such a row's press (its confirm's 是, a sheet's choice) with no press
    // off the list between. The notes, for the tests' tear-down.
    static void changeAsked();
    static std::vector<std::string> keylessRowChanges_forTesting();

    static void reset();

private:
    // How long the animation being set up takes to play (its delay and
    // duration; ViewAnimations), 0 outside one.
    static double animationLeft();
};

}  // namespace pf
