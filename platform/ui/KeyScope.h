// What takes the keys in front of a screen: the one rule the events
// (UIEvents) and the simulator's page (through the inspector's "modal") both
// follow.
//
// A scope is an alert or an action sheet, a view marked modal (a pop-up, a
// sheet, a menu, a date picker sheet), or a picker standing on a screen in
// place of the keyboard (a date picker or a picker view shown over it, not a
// field's input view) together with the toolbars beside it (their 取消 and
// 完成), while no field is being edited in front of it. A scope counts while
// it shows: not hidden, not faded out, not wholly off its window. While one
// shows, no key reaches anything outside it, and the page keeps its focus
// inside the topmost.
//
// A picker that comes ends the editing of a field outside its scope (the
// keyboard gives way to it): the windows' display pass follows them.
//
// Escape closes the topmost scope without choosing: an alert or a sheet by
// its cancel button (one without keeps showing), a pop-up, a menu or a sheet
// by the way its kind closes (setEscape), else by the button its owner
// said cancels (setCancel: a sheet's or a pad's 取消, a picker's bar item,
// whatever its title; a bar's system cancel item is one); with none
// showing, it ends the editing of a field whose input view (a wheel)
// stands in place of the keys.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class UIBarButtonItem;
class UIControl;
class UIView;

namespace KeyScope {

// The view heading the showing scope the view is a member of (itself for
// a modal view or a picker, the picker for a toolbar beside it); null when
// it is in none.
const UIView* headOf(const UIView& view);

// Whether the view is a pop-up's box: an alert or an action sheet, or a
// view marked modal (a pop-up, a sheet, a menu, a date picker sheet).
bool isPopup(const UIView& view);

// Whether a scope that shows leaves the view out (logged): keys for it are
// refused.
bool isBehind(const UIView& view);

// What Escape does to a scope the view heads (a pop-up's own dismissal);
// kept while the view lives.
void setEscape(const std::shared_ptr<UIView>& head, std::function<void()> action);

// The button (or a picker bar's item) that closes the scope it shows in
// without choosing; kept while it lives. Escape taps it where nothing
// covers it, as soon as it shows (UIEvents::tapForKeys).
void setCancel(const std::shared_ptr<UIView>& button);
void setCancel(const std::shared_ptr<UIBarButtonItem>& item);

// A panel shown over a screen (a drop-down's list, a filter, a chooser, a
// sheet of choices) is a pop-up for keys while it shows: the keys stay
// inside it (Tab goes round its controls and rows, Enter chooses), the
// members (the control that opened it and closes it again, a second list
// beside the first) stay in reach with it, Escape closes it by its cancel,
// and as it goes the focus goes back to what opened it. Its cancel is the
// button that closes it without choosing (setCancel: the focus starts
// there, the safe default; Escape sends its action at once, a key being no
// press that waits for the pointer's rest), or, for a panel without one,
// what closes it as its opener or its dimmed background does. Outside the platform a view
// is made a pop-up only so (scripts/check.sh).
void panel(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIControl>& cancel,
           std::initializer_list<std::shared_ptr<UIView>> members = {});
void panel(const std::shared_ptr<UIView>& view, std::function<void()> cancel,
           std::initializer_list<std::shared_ptr<UIView>> members = {});

// Whether the view is a button its owner said cancels (setCancel): the
// choice that changes nothing, where the focus starts in its scope.
bool isCancel(const UIView& view);

// A control outside the head that belongs to its scope while it shows (the
// button that opened a drop-down and closes it again).
void include(const std::shared_ptr<UIView>& head, const std::shared_ptr<UIView>& member);

// Ends the editing of a field outside the scope of a picker that has come
// since the last call; and names a panel that never said it is one.
void follow();

// A view that dims a screen under a panel (its background dark and
// translucent, taking touches where it and all around it do, over the
// whole width of its window and at least half its height) showing while
// no pop-up, panel or free picker is there, shown or on its way (in a
// window, not hidden): a panel of plain views that never declared itself
// (panel), whose keys reach what lies behind it and which Escape cannot
// close. Nothing is refused for it: the display pass (follow) names each
// such view once on the log, and the screen tests fail on them. Each named
// since the last call, as the log names it.
std::vector<std::string> takeUndeclaredPanels_forTesting();

// Escape: answers whether it closed something.
bool escape();

// How many scopes show.
std::size_t count();

}  // namespace KeyScope
}  // namespace pf
