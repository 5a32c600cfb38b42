// What a person can do, as injectable events. Tests and the simulator use
// the same calls; each lays out the windows first and answers whether the
// event reached something.
//
// A tap goes where the phone would send it: hit-testing from the topmost
// visible window down (an alert or a progress overlay with a mask stops it),
// then the tap gesture recognisers of the hit view and its ancestors (a
// control keeps its tap from its ancestors' recognisers; one that cancels
// touches ends the tap there), then the first view up the chain that acts
// on taps (controls, text inputs, tab buttons), or the row or item of the
// cell it lies in, else touchesBegan/touchesEnded up the responder chain.
// With the keyboard manager's resign-on-touch-outside, a tap outside the
// field being edited, and not on a control, ends the editing first.
//
// tap(view) taps the view's centre and fails (answers false, with a line in
// the log) when something else is on top there, so a test sees what a
// person would. Typing goes through the field's delegate one character at a
// time, as the keyboard does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UITextInput.h"

namespace pf {

class UIView;
class UIScrollView;
class UITableView;
class UICollectionView;
class UINavigationController;
class TabBarControllerBase;
class UISegmentedControl;
class UITextField;
class UIDatePicker;
class UIPickerView;

class UIEvents {
public:
    // Lays out every visible window and runs the work that is ready on the
    // main run loop, without moving the clock.
    static void settle();

    // Whether a touch reaches the application now: not while it ignores
    // touches (a screen sliding in or out, an alert appearing), when every
    // touch below answers false and does nothing. A person who waits for
    // the screen to come to rest (tests' fixture: setWaitsForRest(true))
    // ends that time first without moving the clock; the simulator's person
    // does not wait, so a double click's second click does nothing.
    static bool takesTouches();
    static void setWaitsForRest(bool waits);

    // The view a touch at the screen point reaches: hit-tested from the
    // topmost visible window that takes it; null when none does.
    static std::shared_ptr<UIView> hitView(CGPoint point);

    // Taps.
    static bool tap(const std::shared_ptr<UIView>& view);
    // At a point of the screen (window coordinates).
    static bool tapAt(CGPoint point);
    // A key's tap on a field, or on a control that stands for one
    // (KeyShortcut::standFor), that begins the editing the key goes to: on
    // the view where nothing covers it, as a tap, but whether or not it has
    // stood its rest, during a screen change's rest too. A key is no press:
    // it acts on what has the focus, not on what lies under a pointer.
    static bool tapForKeys(const std::shared_ptr<UIView>& view);
    // The view with the inspector's identifier ("v42").
    static bool tapIdentifier(const std::string& identifier);
    // The first view on screen showing the text (see Inspector::viewWithText).
    static bool tapText(const std::string& text);

    // Gestures on the view's centre; moves and translations in points.
    static bool longPress(const std::shared_ptr<UIView>& view, const std::vector<CGPoint>& moves = {});
    static bool pan(const std::shared_ptr<UIView>& view, const std::vector<CGPoint>& translations);
    static bool pinch(const std::shared_ptr<UIView>& view, const std::vector<CGFloat>& scales);
    // The same at a point of the screen: the first pan (not an edge pan) or
    // pinch recogniser of the view there or an ancestor takes it.
    static bool panAt(CGPoint point, const std::vector<CGPoint>& translations);
    static bool pinchAt(CGPoint point, const std::vector<CGFloat>& scales);
    // A pinch on a scroll view that zooms its content (its delegate names
    // a view to zoom and its zoom range is more than one scale): the zoom
    // scale multiplied by the factor, within its range, with the content
    // under the point of the screen kept there; the delegate hears the end
    // of the zooming. False for a scroll view that does not zoom.
    static bool zoom(const std::shared_ptr<UIScrollView>& scrollView, CGFloat factor, CGPoint point);
    // A pan that follows the finger as it moves: begun at a point of the
    // screen as panAt begins one (false when nothing there takes a pan),
    // moved to each translation from there, and ended at the last. One at a
    // time; a new one ends the one before where it was.
    static bool beginPanAt(CGPoint point);
    // A long press held on a point of the screen, begun while the finger is
    // still down (false when no long press recogniser there or above takes
    // it); movePan and endPan then move it and lift it as they do a pan.
    static bool beginLongPressAt(CGPoint point);
    static bool movePan(CGPoint translation);
    static bool endPan(CGPoint translation);
    static bool isPanning();
    static CGPoint panTranslation();
    static bool rotate(const std::shared_ptr<UIView>& view, const std::vector<CGFloat>& angles);
    static bool swipe(const std::shared_ptr<UIView>& view, UISwipeGestureRecognizerDirection direction);
    // A swipe at the screen point: the first swipe recogniser for the
    // direction on the view there or an ancestor takes it, unless a scroll
    // view that can move that way comes first (it takes the drag: false).
    // Sideways on a table row, it shows the row's delete button (to the
    // left) or hides it; on a table showing one, it hides it.
    static bool swipeAt(CGPoint point, UISwipeGestureRecognizerDirection direction);
    // A finger put down on the view, moved and lifted (or taken away by
    // the system: cancelled), for views that follow touches themselves;
    // points in the view's coordinates, the first where the finger lands.
    // No gesture recogniser or control takes these touches.
    static bool touch(const std::shared_ptr<UIView>& view, const std::vector<CGPoint>& points, bool cancelled = false);
    // The edge swipe that pops a navigation controller (never its root).
    static bool swipeBack(const std::shared_ptr<UINavigationController>& nav);

    // A finger held on a control: put down on its centre (touch down), moved
    // off it or back onto it (drag exit and enter), then lifted (touch up
    // inside or outside, where it was last) or taken away by the system
    // (touch cancel). One finger at a time; answers whether there was one.
    static bool touchDown(const std::shared_ptr<UIView>& view);
    static bool dragTouch(bool insideControl);
    static bool touchUp();
    static bool cancelTouch();
    static bool isTouchHeld();
    // The same finger at points of the screen, as a person's pointer moves:
    // put down where a control takes it (false, and nothing held, where
    // none does); moved, on the control while within 70 points of it (a
    // scroll view around it, or inside it around where the finger went
    // down, that can move takes the finger: touch cancel, false); and
    // lifted: on the control, the tap there from the view it went down on
    // (the control's touch down is not sent again), else touch up outside;
    // a control that left the screen meanwhile gets touch cancel.
    static bool touchDownAt(CGPoint point);
    static bool dragTouchAt(CGPoint point);
    static bool touchUpAt(CGPoint point);
    // Typing into a text field or text view: it is tapped first when it is
    // not being edited (a key's tap, tapForKeys). Answers whether every character went in. An input
    // whose input view (a wheel) stands in place of the keyboard takes no
    // typing, pasting or deleting: it is tapped, and its view shows. Nor
    // does one that an alert, a sheet or a pop-up stands in front of: the
    // keys are theirs from the moment they come.
    //
    // An edit replaces the input's selection (or goes in at its caret), or
    // the one it is given (UTF-16 units): where a person put the caret or
    // what they selected as they see it (the simulator's page keeps its
    // own), the first character typed taking its place. A range inside a
    // character takes the whole character.
    //
    // A range given with the text it was measured on (`on`: the page's
    // copy, which may be a drawing behind the keys, or ahead of it with its
    // own edits) is moved through the edits made since; where it cannot be,
    // a caret's edit goes at the input's own caret, and a selection's edit
    // or a selection does nothing (false). An edit made on such a copy is
    // noted, so that ranges measured on the copy's next text are known.
    static bool type(const std::shared_ptr<UIView>& input, const std::string& text,
                     std::optional<NSRange> selection = std::nullopt, std::optional<TextVersion> on = std::nullopt);
    // The whole text as one change (pasting).
    static bool paste(const std::shared_ptr<UIView>& input, const std::string& text,
                      std::optional<NSRange> selection = std::nullopt, std::optional<TextVersion> on = std::nullopt);
    // The delete key, `count` times: the selection, else the character
    // before the caret.
    static bool deleteBackward(const std::shared_ptr<UIView>& input, int count = 1,
                               std::optional<NSRange> selection = std::nullopt,
                               std::optional<TextVersion> on = std::nullopt);
    // A desktop keyboard's forward delete: the selection, else the
    // character after the caret.
    static bool deleteForward(const std::shared_ptr<UIView>& input, std::optional<NSRange> selection = std::nullopt,
                              std::optional<TextVersion> on = std::nullopt);
    // The caret put or the text selected (UTF-16 units) in the input being
    // edited, as a click, a drag or the caret keys do; a text view keeps it
    // in sight.
    static bool select(const std::shared_ptr<UIView>& input, NSRange selection,
                       std::optional<TextVersion> on = std::nullopt);
    // The page keys in the text view being edited: the caret `pages` of the
    // height in sight down (up where negative), the text with it.
    static bool moveCaretByPage(const std::shared_ptr<UIView>& input, int pages);
    // The input becomes the one being edited, as a desktop's Tab or the
    // keyboard's previous and next keys choose it: without a touch, so one
    // the keyboard covers is chosen too (and brought into sight). False
    // where its delegate refuses, or something modal stands in front of it.
    // A field whose delegate opens a chooser in place of the keyboard (a
    // menu, a picker) is passed over: what it opened closes unchosen.
    static bool focus(const std::shared_ptr<UIView>& input);
    // The return key; on a field chosen but not being edited, its tap (so
    // a chooser the field opens opens by the keys).
    static bool pressReturn(const std::shared_ptr<UIView>& input);
    // The text field's clear button.
    static bool clearText(const std::shared_ptr<UITextField>& field);
    // The keyboard's own dismissal: the first responder resigns.
    static bool dismissKeyboard();
    // A desktop's Escape: the alert, sheet, pop-up, menu or picker in front
    // closes without choosing (KeyScope::escape), as soon as it shows: a
    // key waits for no rest.
    static bool escape();

    // Lists: the row or item is scrolled into view and tapped.
    static bool selectRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& row);
    // A swipe on the row and a tap on its delete button.
    static bool deleteRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& row);
    static bool selectItem(const std::shared_ptr<UICollectionView>& grid, const NSIndexPath& item);
    // A drag that ends at the content offset (on a table whose delete
    // button shows, it only hides the button).
    static bool scroll(const std::shared_ptr<UIScrollView>& scrollView, CGPoint offset);
    // A drag to the offset with the finger still down (a pull held before
    // letting go); a following scroll goes on with it and lets go.
    static bool holdScroll(const std::shared_ptr<UIScrollView>& scrollView, CGPoint offset);
    // A drag down past the top, released: the refresh header begins.
    static bool pullToRefresh(const std::shared_ptr<UIScrollView>& scrollView);
    // A drag to the end of the content: the load-more footer begins.
    static bool scrollToEnd(const std::shared_ptr<UIScrollView>& scrollView);

    // Controls.
    static bool chooseSegment(const std::shared_ptr<UISegmentedControl>& control, std::int64_t index);
    static bool selectTab(const std::shared_ptr<TabBarControllerBase>& tabs, std::size_t index);
    // Turning a date picker's wheels to the date (on screen, enabled).
    static bool pickDate(const std::shared_ptr<UIDatePicker>& picker, Date date);
    // Turns a wheel of a picker view on the screen to the row (false outside
    // its rows).
    static bool pickRow(const std::shared_ptr<UIPickerView>& picker, std::int64_t row, std::int64_t component = 0);

    // The frontmost alert or action sheet.
    static bool chooseAlertButton(std::int64_t index);
    static bool chooseAlertButton(const std::string& title);

    // The application.
    static void enterBackground();
    static void enterForeground();
    static bool openURL(const std::string& url, const std::string& sourceApplication);

private:
    // The finger down on the control under the hit view, if any.
    static bool beginTouch(const std::shared_ptr<UIView>& hit);
    static bool endTouch(bool cancelled);
    // A tap at the point that reached the view: its recognisers, the
    // control, the row or item of a list, else the view's own touches.
    static void deliverTap(const std::shared_ptr<UIView>& hit, CGPoint p);
    // A tap on the cell itself (not on a control inside it), when nothing
    // covers the list there.
    static bool tapCell(const std::shared_ptr<UIView>& cell, const UIView& list);
};

}  // namespace pf
