/*
 * Works out which popup, panel or picker on screen takes the keys, and closes the frontmost one on
 * Escape. Such a scope is a head view plus the members that belong to it. Heads are looked up
 * afresh in the visible windows by scopes(), while what owners declare (escape actions, members,
 * cancel buttons) is kept in static lists of weak references that drop dead entries when read.
 * follow() compares the pickers showing now with those of its previous call and ends the editing
 * of a field that a newly shown picker replaces.
 */
#include "platform/ui/KeyScope.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/ui/AlertPopup.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UITextInput.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIWindow.h"

namespace pf::KeyScope {

// The modal flag is what panel() sets, so a declared panel is recognised here in the same way as
// an alert.
bool isPopup(const UIView& v) { return v.accessibilityViewIsModal() || dynamic_cast<const AlertPopup*>(&v); }

namespace {

// What an owner declared about one head. The escape action may be empty, when include() made the
// record before setEscape() was called. Members are views outside the head's own tree that count
// as part of its scope.
struct Declared {
    std::weak_ptr<UIView> head;
    std::function<void()> escape;
    std::vector<std::weak_ptr<UIView>> members;
};
// Records of heads that are gone are erased on access, so a pointer or reference into the list
// must not be kept across another call that may erase or add records.
std::vector<Declared>& declared() {
    static std::vector<Declared> all;
    std::erase_if(all, [](const Declared& d) { return d.head.expired(); });
    return all;
}
Declared* declaredFor(const UIView& head) {
    for (auto& d : declared())
        if (d.head.lock().get() == &head) return &d;
    return nullptr;
}

bool isPicker(const UIView& v) {
    return dynamic_cast<const UIDatePicker*>(&v) || dynamic_cast<const UIPickerView*>(&v);
}
bool isModal(const UIView& v) { return isPopup(v); }

// Not hidden or faded out, in a window that shows, and not wholly off it.
bool shows(const UIView& view) {
    // The climb has to end at the view's own window, so a view in a detached tree does not show. A
    // view partly off the window still counts, but one that merely touches its edge does not.
    const UIView* top = &view;
    for (const UIView* v = &view; v; v = v->superviewPointer()) {
        if (v->isHidden() || v->alpha() <= 0) return false;
        top = v;
    }
    auto w = view.window();
    if (!w || top != w.get()) return false;
    return CGRectIntersectsRect(view.convertRectToView(view.bounds(), nullptr), w->bounds());
}

// Null when nothing is being edited, which includes a first responder that is not a text input.
std::shared_ptr<UIView> editedInput() {
    auto v = std::dynamic_pointer_cast<UIView>(UIResponder::currentFirstResponder());
    return v && dynamic_cast<UITextInput*>(v.get()) ? v : nullptr;
}

// A field's input view (or a view inside one) stands for the keyboard
// itself: it is the field's, in no scope.
bool inInputView(const UIView& view) {
    auto input = editedInput();
    auto* ti = input ? dynamic_cast<UITextInput*>(input.get()) : nullptr;
    return ti && ti->inputView() && view.isDescendantOfView(ti->inputView().get());
}

// Starts at the superview, so a modal view is not its own surrounding, and returns the nearest
// one.
const UIView* modalAround(const UIView& view) {
    for (const UIView* v = view.superviewPointer(); v; v = v->superviewPointer())
        if (isModal(*v)) return v;
    return nullptr;
}

// A picker shown on a screen in place of the keyboard, in no other scope.
bool standsFree(const UIView& v) { return isPicker(v) && !inInputView(v) && !modalAround(v) && shows(v); }

// The toolbars beside a free picker, shown.
std::vector<const UIView*> toolbarsBeside(const UIView& picker) {
    std::vector<const UIView*> bars;
    if (const UIView* s = picker.superviewPointer())
        for (const auto& sub : s->subviews())
            if (dynamic_cast<const UIToolbar*>(sub.get()) && shows(*sub)) bars.push_back(sub.get());
    return bars;
}

// The head comes first, then a picker's toolbars, then the declared members that show. These are
// plain pointers into the live tree, so use them before anything can remove views.
std::vector<const UIView*> membersOf(const UIView& head) {
    std::vector<const UIView*> members{&head};
    if (isPicker(head))
        for (const UIView* bar : toolbarsBeside(head)) members.push_back(bar);
    if (Declared* d = declaredFor(head))
        for (const auto& m : d->members)
            if (auto v = m.lock(); v && shows(*v)) members.push_back(v.get());
    return members;
}

bool inside(const UIView& view, const UIView& head) {
    auto members = membersOf(head);
    return std::any_of(members.begin(), members.end(), [&](const UIView* m) { return view.isDescendantOfView(m); });
}

// A free picker takes the keys until a field outside it is edited (the
// keyboard is up in front of it).
bool takesKeys(const UIView& picker) {
    auto input = editedInput();
    return !input || inside(*input, picker);
}

// A modal view heads its scope as soon as it shows, even while a field elsewhere is edited. A
// picker must also stand free and not have given way to such a field.
bool heads(const UIView& v) {
    if (isModal(v)) return shows(v);
    return standsFree(v) && takesKeys(v);
}

void collect(const UIView& tree, std::vector<const UIView*>& into) {
    if (tree.isHidden() || tree.alpha() <= 0) return;
    if (heads(tree)) {
        into.push_back(&tree);
        // The search goes on inside a modal view, so a modal nested in it is listed later and
        // counts as further to the front. A picker has no scopes looked for inside it.
        if (!isPicker(tree)) return;
    }
    for (const auto& sub : tree.subviews()) collect(*sub, into);
}

// The scopes that show, from the back to the front.
std::vector<const UIView*> scopes() {
    std::vector<const UIView*> all;
    for (const auto& w : UIWindow::visibleWindows()) collect(*w, all);
    return all;
}

std::string describe(const UIView& v) { return v.identifier() + " (" + v.className() + ")"; }

// The buttons and bar items their owners said cancel.
std::vector<std::weak_ptr<UIView>>& cancelButtons() {
    static std::vector<std::weak_ptr<UIView>> all;
    std::erase_if(all, [](const auto& b) { return b.expired(); });
    return all;
}
std::vector<std::weak_ptr<UIBarButtonItem>>& cancelItems() {
    static std::vector<std::weak_ptr<UIBarButtonItem>> all;
    std::erase_if(all, [](const auto& i) { return i.expired(); });
    return all;
}

// An item cancels either by its system kind or because its owner registered it with setCancel().
bool cancels(const UIBarButtonItem& item) {
    if (item.systemItem() == UIBarButtonSystemItem::Cancel) return true;
    const auto& all = cancelItems();
    return std::any_of(all.begin(), all.end(), [&](const auto& i) { return i.lock().get() == &item; });
}

// Presses the first cancel item that is enabled. False tells escape() to try the next toolbar.
bool pressCancel(const UIToolbar& bar) {
    for (const auto& item : bar.items())
        if (cancels(*item) && item->isEnabled()) {
            item->performAction();
            return true;
        }
    return false;
}

// A view that dims a screen under a panel: not a window, taking touches
// (it and all around it: an overlay the touches pass through is no panel),
// its background dark and translucent, over the whole width of its window
// and at least half its height.
bool dimsAScreen(const UIView& v) {
    if (dynamic_cast<const UIWindow*>(&v)) return false;
    for (const UIView* around = &v; around; around = around->superviewPointer())
        if (!around->isUserInteractionEnabled()) return false;
    const auto& colour = v.backgroundColor();
    // Black at alpha 0.4 passes. A clear or an opaque background fails, and so does one whose
    // brightest component is above 0.5.
    if (!colour || colour->alpha <= 0 || colour->alpha >= 1 ||
        std::max({colour->red, colour->green, colour->blue}) > 0.5)
        return false;
    auto w = v.window();
    if (!w) return false;
    const CGRect screen = w->bounds();
    // Only the part inside the window is measured. In a window of 390 by 844, a view covering 390
    // by 422 is just enough, since 422 * 2 = 844, while one 380 wide is not.
    const CGRect covered = CGRectIntersection(v.convertRectToView(v.bounds(), nullptr), screen);
    return covered.size.width >= screen.size.width && covered.size.height * 2 >= screen.size.height;
}

// The dimming views named so far (each once) and their names since the
// last take.
std::vector<std::weak_ptr<UIView>>& namedDimming() {
    static std::vector<std::weak_ptr<UIView>> all;
    std::erase_if(all, [](const auto& v) { return v.expired(); });
    return all;
}
std::vector<std::string>& undeclaredNames() {
    static std::vector<std::string> all;
    return all;
}

// A view is named once for as long as it lives. Taking the names does not clear that memory, so a
// view already reported is not reported again.
void nameUndeclared(const std::vector<std::shared_ptr<UIView>>& dimming) {
    for (const auto& v : dimming) {
        auto& named = namedDimming();
        if (std::any_of(named.begin(), named.end(), [&](const auto& n) { return n.lock() == v; })) continue;
        named.push_back(v);
        const std::string name = describe(*v);
        undeclaredNames().push_back(name);
        logLine("KeyScope: " + name +
                " dims the screen under a panel that never said it is one (KeyScope::panel): its keys reach "
                "what lies behind it, and Escape cannot close it");
    }
}

}  // namespace

std::vector<std::string> takeUndeclaredPanels_forTesting() { return std::exchange(undeclaredNames(), {}); }

// Tries three ways in turn: the view heads a scope itself, it is a toolbar beside a free picker,
// or it was declared a member. Members are matched exactly, so a subview of a member gives null
// unless one of the other ways applies.
const UIView* headOf(const UIView& view) {
    if (heads(view)) return &view;
    if (dynamic_cast<const UIToolbar*>(&view) && shows(view))
        if (const UIView* s = view.superviewPointer())
            for (const auto& sub : s->subviews())
                if (standsFree(*sub) && takesKeys(*sub)) return sub.get();
    for (auto& d : declared())
        for (const auto& m : d.members)
            if (m.lock().get() == &view)
                if (auto h = d.head.lock(); h && heads(*h)) return h.get();
    return nullptr;
}

bool isBehind(const UIView& view) {
    for (const UIView* head : scopes())
        if (!inside(view, *head)) {
            logLine("KeyScope: " + describe(view) + " is behind " + describe(*head) + ", which takes the keys");
            return true;
        }
    return false;
}

// A second call replaces the action and leaves the members already declared in place.
void setEscape(const std::shared_ptr<UIView>& head, std::function<void()> action) {
    if (!head) return;
    if (Declared* d = declaredFor(*head)) d->escape = std::move(action);
    else declared().push_back({head, std::move(action), {}});
}

void setCancel(const std::shared_ptr<UIView>& button) {
    if (button) cancelButtons().push_back(button);
}

void setCancel(const std::shared_ptr<UIBarButtonItem>& item) {
    if (item) cancelItems().push_back(item);
}

// Registers the button as a cancel button too, so isCancel() knows it. The action holds the button
// weakly, because the record would otherwise keep it alive for as long as the panel lives.
void panel(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIControl>& cancel,
           std::initializer_list<std::shared_ptr<UIView>> members) {
    if (!view) return;
    setCancel(cancel);
    std::weak_ptr<UIControl> weak = cancel;
    panel(
        view,
        [weak] {
            if (auto c = weak.lock(); c && c->isEnabled()) c->sendActionsForControlEvents(UIControlEventTouchUpInside);
        },
        members);
}

// Setting the modal flag is what makes the view a scope; the rest only describes it. Calling this
// again for the same view replaces the action but adds to the earlier members.
void panel(const std::shared_ptr<UIView>& view, std::function<void()> cancel,
           std::initializer_list<std::shared_ptr<UIView>> members) {
    if (!view) return;
    view->setAccessibilityViewIsModal(true);
    setEscape(view, std::move(cancel));
    for (const auto& m : members) include(view, m);
}

bool isCancel(const UIView& view) {
    const auto& all = cancelButtons();
    return std::any_of(all.begin(), all.end(), [&](const auto& b) { return b.lock().get() == &view; });
}

// Makes a record without an escape action if the head has none yet; setEscape() can fill it in
// later.
void include(const std::shared_ptr<UIView>& head, const std::shared_ptr<UIView>& member) {
    if (!head || !member) return;
    if (Declared* d = declaredFor(*head)) d->members.push_back(member);
    else declared().push_back({head, {}, {member}});
}

void follow() {
    static std::vector<std::weak_ptr<UIView>> up;
    static bool following = false;
    // Ending an edit below may lead back here, and the nested call must not work with a
    // half-updated list of pickers.
    if (following) return;
    following = true;
    std::vector<std::shared_ptr<UIView>> now, dimming;
    bool scopeThere = false;
    std::function<void(const std::shared_ptr<UIView>&)> find = [&](const std::shared_ptr<UIView>& v) {
        if (v->isHidden() || v->alpha() <= 0) return;
        if (isPicker(*v) && !inInputView(*v) && shows(*v)) now.push_back(v);
        // One popup, or one picker outside an input view, keeps all dimming views from being named
        // in this round, since the dimming may belong to it.
        if (isPopup(*v) || (isPicker(*v) && !inInputView(*v))) scopeThere = true;
        else if (dimsAScreen(*v)) dimming.push_back(v);
        for (const auto& sub : v->subviews()) find(sub);
    };
    for (const auto& w : UIWindow::visibleWindows()) find(w);
    if (!scopeThere) nameUndeclared(dimming);
    for (const auto& picker : now) {
        // Only a picker that was not showing at the previous call ends the editing. A field tapped
        // later, while the picker stays up, can therefore be edited, and takesKeys() then lets the
        // picker give way.
        bool came = std::none_of(up.begin(), up.end(), [&](const auto& p) { return p.lock() == picker; });
        // Read again for each picker, because an earlier round may already have ended the editing.
        auto input = editedInput();
        if (!came || !input) continue;
        const UIView* around = modalAround(*picker);
        // A field in the same modal view as the picker stays edited. For a picker in no modal
        // view, the field stays edited if it lies in the picker's own scope.
        if (around ? input->isDescendantOfView(around) : inside(*input, *picker)) continue;
        logLine("KeyScope: " + describe(*picker) + " came in place of the keyboard; " + describe(*input) +
                " is no longer edited");
        input->resignFirstResponder();
    }
    up.assign(now.begin(), now.end());
    following = false;
}

std::size_t count() { return scopes().size(); }

// Acts on the last scope, the frontmost. A declared action comes first, then an alert's cancel
// button, then a registered cancel button that shows inside the scope, then a cancel item in a
// picker's toolbars. With no scope at all, Escape puts away a field's input view, and false means
// nothing was closed.
bool escape() {
    auto all = scopes();
    if (all.empty()) {
        auto input = editedInput();
        auto* ti = input ? dynamic_cast<UITextInput*>(input.get()) : nullptr;
        if (!ti || !ti->inputView()) return false;
        return input->resignFirstResponder();
    }
    const UIView& head = *all.back();
    if (Declared* d = declaredFor(head); d && d->escape) {
        // Copied before the call, because the action may close the panel and so change or erase
        // the record that holds it.
        auto action = d->escape;
        action();
        return true;
    }
    if (auto* alert = dynamic_cast<const AlertPopup*>(&head)) {
        std::int64_t cancel = alert->cancelButtonIndex();
        // A negative index means the alert has no cancel button, so it stays up and the key counts
        // as unused.
        if (cancel < 0) return false;
        return const_cast<AlertPopup*>(alert)->clickButtonAtIndex(cancel);
    }
    for (const auto& b : std::vector(cancelButtons()))
        if (auto button = b.lock(); button && shows(*button) && inside(*button, head))
            return UIEvents::tapForKeys(button);
    // The cast below relies on toolbarsBeside() collecting nothing but toolbars.
    if (isPicker(head))
        for (const UIView* bar : toolbarsBeside(head))
            if (pressCancel(static_cast<const UIToolbar&>(*bar))) return true;
    logLine("KeyScope: Escape leaves " + describe(head) + " showing: it has no way to close without choosing");
    return false;
}

}  // namespace pf::KeyScope
