/*
 * Reads the live window and controller trees and turns them into value trees, lists of views and
 * texts, and single lookups. Lookups by text, title or picture go through visibleViews(), which
 * runs a display pass and lists views front to back, so the first match is the frontmost one.
 * viewWithIdentifier() searches the plain trees instead, hidden views included. Unnamed controls
 * are gathered by unnamedAmong(), either on request or by noteControlsWithoutName(), which keeps
 * its findings in one shared record until they are taken.
 */
#include "platform/ui/Inspector.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/ui/AlertPopup.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewFinders.h"

namespace pf {

namespace {
// Calls f on every view a person can see, in drawing order, with its
// visible rectangle (window coordinates).
void walkVisible(const std::shared_ptr<UIView>& v, CGRect clip,
                 const std::function<void(const std::shared_ptr<UIView>&)>& f) {
    // A view that fails here takes its whole subtree out of the walk. Alpha is compared view by
    // view and not multiplied down the tree, so a view at 0.5 inside another at 0.5 still counts
    // as seen.
    if (v->isHidden() || v->alpha() < 0.01) return;
    CGRect r = v->convertRectToView(v->bounds(), nullptr);
    CGRect shown = CGRectIntersection(r, clip);
    if (!CGRectIsEmpty(shown)) f(v);
    // The clip narrows only at a view that clips. Under a parent 100 wide that does not clip, a
    // child starting at x = 150 can still be found; if the parent clips, the child's intersection
    // is empty and it is not reported.
    CGRect inner = v->clipsToBounds() ? shown : clip;
    if (v->clipsToBounds() && CGRectIsEmpty(shown)) return;
    // The loop runs over a copy of the list, so a callback that adds or removes subviews does not
    // disturb the iteration.
    for (auto& s : std::vector(v->subviews())) walkVisible(s, inner, f);
}

Value arrayOfRect(const CGRect& r) { return Value::array({r.origin.x, r.origin.y, r.size.width, r.size.height}); }
}  // namespace

// The view writes its own keys first, then its subviews are described the same way, depth first. A
// view without subviews gets no "children" key at all, so readers must allow for its absence.
Value Inspector::describeView(const UIView& view) {
    Dict node;
    view.inspect(node);
    if (!view.isHidden() && !view.subviews().empty()) {
        Value children = Value::array();
        for (const auto& s : view.subviews()) children.addObject(describeView(*s));
        node.set("children", children);
    }
    return Value(std::move(node));
}

Value Inspector::describeController(const UIViewController& vc) {
    Dict node;
    vc.inspect(node);
    if (!vc.childViewControllers().empty()) {
        Value children = Value::array();
        for (const auto& c : vc.childViewControllers()) children.addObject(describeController(*c));
        node.set("children", children);
    }
    // A presented controller is described under a controller without a parent, so it is not
    // repeated under a child that reports the same one.
    if (!vc.parentPointer())
        if (auto p = vc.presentedViewController()) node.set("presented", describeController(*p));
    return Value(std::move(node));
}

// The display pass comes before anything is read, so that the frames and texts describe the state
// it leaves behind.
Value Inspector::snapshot() {
    UIWindow::runDisplayPass();
    CGRect screen = UIScreen::mainScreen()->bounds();
    Dict root;
    root.set("screen", Value::dict({{"width", screen.size.width},
                                    {"height", screen.size.height},
                                    {"scale", UIScreen::mainScreen()->scale()}}));
    Value windows = Value::array();
    for (auto& w : UIWindow::visibleWindows()) windows.addObject(describeView(*w));
    root.set("windows", windows);
    Value keyboard = Value::dict({{"visible", UIKeyboard::isVisible()}, {"frame", arrayOfRect(UIKeyboard::frame())}});
    if (auto f = UIKeyboard::inputViewFrame()) keyboard.setObject(arrayOfRect(*f), "inputView");
    root.set("keyboard", keyboard);
    ProgressHUDState h = ProgressHUD::state();
    // Indexed by the numeric value of the HUD's kind, so the order here must match the enum. A
    // kind added there needs a name here too, or the lookup reads past the end of the array.
    const char* kinds[] = {"spinner", "progress", "success", "error", "info"};
    root.set("hud", Value::dict({{"visible", h.visible},
                                 {"kind", kinds[static_cast<int>(h.kind)]},
                                 {"status", h.status},
                                 {"progress", h.progress},
                                 {"maskType", static_cast<int>(h.maskType)},
                                 {"shimmering", h.shimmering}}));
    Value alerts = Value::array();
    for (auto& a : AlertQueue::visible()) alerts.addObject(a->record());
    root.set("alerts", alerts);
    // Without a key window, or with one that has no root controller, the "controllers" key is left
    // out.
    if (auto key = UIWindow::keyWindow(); key && key->rootViewController())
        root.set("controllers", describeController(*key->rootViewController()));
    return Value(std::move(root));
}

// Searches depth first, a view before its subviews, and takes the first match. No display pass
// runs and visibility is not asked, so a hidden or clipped view inside a visible window is found
// as well. The result is null when nothing matches.
std::shared_ptr<UIView> Inspector::viewWithIdentifier(std::string_view identifier) {
    std::function<std::shared_ptr<UIView>(const std::shared_ptr<UIView>&)> find =
        [&](const std::shared_ptr<UIView>& v) -> std::shared_ptr<UIView> {
        if (v->identifier() == identifier) return v;
        for (auto& s : v->subviews())
            if (auto f = find(s)) return f;
        return nullptr;
    };
    for (auto& w : UIWindow::visibleWindows())
        if (auto v = find(w)) return v;
    return nullptr;
}

std::vector<std::shared_ptr<UIView>> Inspector::visibleViews() {
    UIWindow::runDisplayPass();
    std::vector<std::shared_ptr<UIView>> out;
    auto windows = UIWindow::visibleWindows();
    // Both orders are turned round: the windows come lowest first, and walkVisible() reports a
    // window's views in drawing order. With window A drawing a1, a2 below window B drawing b1, b2,
    // the result is b2, b1, a2, a1.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        std::vector<std::shared_ptr<UIView>> inWindow;
        walkVisible(*it, UIScreen::mainScreen()->bounds(), [&](const auto& v) { inWindow.push_back(v); });
        out.insert(out.end(), inWindow.rbegin(), inWindow.rend());
    }
    return out;
}

// Compares by identity against a fresh list, so a call costs a display pass and a walk over the
// windows. To test many views, take visibleViews() once instead.
bool Inspector::isOnScreen(const UIView& view) {
    for (auto& v : visibleViews())
        if (v.get() == &view) return true;
    return false;
}

namespace {
// The texts shown inside a view (its labels, fields and buttons' titles).
void textsInside(const UIView& view, std::string& out) {
    // Collects in drawing order, a view's own text before those inside it, with one space between:
    // "Total" and "12" give "Total 12". The view passed in does not add its own text, which is why
    // spokenName() asks for the title first.
    for (const auto& s : view.subviews()) {
        if (s->isHidden() || s->alpha() < 0.01) continue;
        std::string text = s->visibleText();
        if (text.empty())
            if (auto b = dynamic_cast<const UIButton*>(s.get())) text = b->currentTitle();
        if (!text.empty()) out += (out.empty() ? "" : " ") + text;
        textsInside(*s, out);
    }
}

// Whether the text is written as the resources' files are named, in Latin
// letters, digits and marks alone: a word of the system's language that
// names a picture too ("删除") is still a word.
bool fileNameLike(const std::string& text) {
    // The cast matters where char is signed: the first byte of "删" in UTF-8 is 0xE5, which would
    // be negative and pass the comparison. Empty text passes too, so the caller tests for that
    // beforehand.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether the text is the name of a picture: one the control or a view in
// it shows, or one among the resources.
bool namesPicture(const UIView& view, const std::string& text) {
    // An image called "back.png" is matched by the text "back.png" and by "back". An image without
    // a name matches nothing.
    auto named = [&](const std::shared_ptr<UIImage>& image) {
        if (!image || image->name().empty()) return false;
        std::string_view name = image->name();
        if (name.ends_with(".png")) name.remove_suffix(4);
        return text == image->name() || text == name;
    };
    if (auto b = dynamic_cast<const UIButton*>(&view);
        b && (named(b->currentImage()) || named(b->currentBackgroundImage())))
        return true;
    if (auto i = dynamic_cast<const UIImageView*>(&view); i && named(i->image())) return true;
    for (const auto& s : view.subviews())
        if (namesPicture(*s, text)) return true;
    return false;
}
}  // namespace

// The first source that is not empty wins, and an empty result means that all three were. Whether
// the name is merely that of a picture is not judged here but in unnamedAmong().
std::string Inspector::spokenName(const UIView& control) {
    if (!control.accessibilityLabel().empty()) return control.accessibilityLabel();
    if (auto b = dynamic_cast<const UIButton*>(&control); b && !b->currentTitle().empty()) return b->currentTitle();
    std::string texts;
    textsInside(control, texts);
    return texts;
}

namespace {
// The name of the picture a control shows: its image, else its
// background, else the first a view inside it shows.
std::string pictureOf(const UIView& view) {
    // A missing image and an image without a name both give an empty string, so either way the
    // search moves on to the next source.
    auto nameOf = [](const std::shared_ptr<UIImage>& image) { return image ? image->name() : std::string(); };
    if (auto b = dynamic_cast<const UIButton*>(&view)) {
        if (auto n = nameOf(b->currentImage()); !n.empty()) return n;
        if (auto n = nameOf(b->currentBackgroundImage()); !n.empty()) return n;
    }
    if (auto i = dynamic_cast<const UIImageView*>(&view); i && !nameOf(i->image()).empty()) return nameOf(i->image());
    for (const auto& s : view.subviews())
        if (!s->isHidden())
            if (auto n = pictureOf(*s); !n.empty()) return n;
    return {};
}

// Whether a person can press the view: a button or a switch that takes
// touches (it and every view around it) and does something when pressed
// (an action or a gesture on it). A picture drawn by a button that takes
// no touches (an arrow beside a title) or that nothing listens to (a mark
// beside a field) is not a control.
bool isPressable(const UIView& view) {
    auto control = dynamic_cast<const UIControl*>(&view);
    if (!control || (!dynamic_cast<const UIButton*>(&view) && !dynamic_cast<const UISwitch*>(&view))) return false;
    // One view with interaction turned off anywhere up to the root is enough to rule the control
    // out. Whether the control is enabled is not asked, so a disabled button with an action still
    // counts.
    for (const UIView* around = &view; around; around = around->superviewPointer())
        if (!around->isUserInteractionEnabled()) return false;
    return !control->targets().empty() || !view.gestureRecognizers().empty();
}

// The controls among the views, in order, that a screen reader would speak
// no name or a picture's file name for, each described with its screen and
// place.
std::vector<std::pair<std::shared_ptr<UIView>, std::string>> unnamedAmong(
    const std::vector<std::shared_ptr<UIView>>& views) {
    std::vector<std::pair<std::shared_ptr<UIView>, std::string>> out;
    std::string screen;
    for (const auto& v : views) {
        if (!isPressable(*v)) continue;
        std::string name = Inspector::spokenName(*v);
        // A control passes when it has a name that is not a picture's. "删除" passes at once because
        // it is not plain ASCII; "back" on a button showing "back.png" is reported; "Done" passes
        // unless a picture shown in the control or a resource has that name.
        if (!name.empty() && !(fileNameLike(name) && (namesPicture(*v, name) || UIImage::isResourceName(name))))
            continue;
        // Looked up at the first unnamed control and reused for the rest, so a screen whose
        // controls all have names does not pay for it.
        if (screen.empty())
            if (auto top = Inspector::topViewController())
                screen = std::string(top->className()) + (top->title().empty() ? "" : " " + top->title());
        std::string what = std::string(v->className());
        if (!v->accessibilityIdentifier().empty()) what += " " + v->accessibilityIdentifier();
        if (auto picture = pictureOf(*v); !picture.empty()) what += " showing " + picture;
        out.emplace_back(v, screen + ": " + what + " at " +
                                NSStringFromCGRect(v->convertRectToView(v->bounds(), nullptr)) +
                                (name.empty() ? " has no name" : " is named after its picture: " + name));
    }
    return out;
}

// The state of the noting, shared by the functions below. Views are remembered weakly, so being
// noted does not keep a control alive, while the descriptions are plain strings that outlive the
// view they tell of.
struct UnnamedNotes {
    bool on = false;
    // Set while a pass is being examined, so that a nested call returns at once.
    bool noting = false;
    std::vector<std::weak_ptr<UIView>> noted;
    std::vector<std::string> notes;
};
UnnamedNotes& unnamedNotes() {
    static UnnamedNotes n;
    return n;
}
}  // namespace

std::vector<std::string> Inspector::controlsWithoutName() {
    std::vector<std::string> out;
    for (auto& [view, what] : unnamedAmong(visibleViews())) out.push_back(std::move(what));
    return out;
}

// Turning the noting off keeps the notes gathered so far; they wait for takeControlsWithoutName().
void Inspector::setNotesControlsWithoutName(bool on) { unnamedNotes().on = on; }

// Forgets which controls were noted as well as handing over the notes, so a control that is still
// unnamed and on screen is noted again at the next pass.
std::vector<std::string> Inspector::takeControlsWithoutName() {
    auto& n = unnamedNotes();
    n.noted.clear();
    return std::exchange(n.notes, {});
}

// Walks the windows itself rather than calling visibleViews(), because that runs a display pass
// and this function is called by one. Windows go topmost first, but the views of a window stay in
// drawing order here.
void Inspector::noteControlsWithoutName() {
    auto& n = unnamedNotes();
    if (!n.on || n.noting) return;
    n.noting = true;
    std::vector<std::shared_ptr<UIView>> views;
    auto windows = UIWindow::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        walkVisible(*it, UIScreen::mainScreen()->bounds(), [&](const auto& v) { views.push_back(v); });
    // Drops views that are gone, so the list does not grow with the screens passed through. The
    // comparison below is by identity, so two controls with the same description are both noted.
    std::erase_if(n.noted, [](const auto& v) { return v.expired(); });
    for (auto& unnamed : unnamedAmong(views)) {
        const auto& view = unnamed.first;
        if (std::any_of(n.noted.begin(), n.noted.end(), [&](const auto& w) { return w.lock() == view; })) continue;
        n.noted.push_back(view);
        n.notes.push_back(std::move(unnamed.second));
    }
    n.noting = false;
}

// Two passes over one list: drawn text wins over a button's title even if the button lies further
// to the front. Both comparisons are exact.
std::shared_ptr<UIView> Inspector::viewWithText(std::string_view text) {
    auto views = visibleViews();
    for (auto& v : views)
        if (v->visibleText() == text) return v;
    for (auto& v : views)
        if (auto b = std::dynamic_pointer_cast<UIButton>(v); b && b->currentTitle() == text) return b;
    return nullptr;
}

std::shared_ptr<UIButton> Inspector::buttonWithTitle(std::string_view title) {
    for (auto& v : visibleViews())
        if (auto b = std::dynamic_pointer_cast<UIButton>(v); b && b->currentTitle() == title) return b;
    return nullptr;
}

// Matches the image's full name, so the extension counts here, unlike in namesPicture(). A button
// is preferred over the image view drawn inside it, so the caller gets the view that can be
// pressed.
std::shared_ptr<UIView> viewWithPicture(std::string_view name) {
    auto named = [&](const std::shared_ptr<UIImage>& image) { return image && image->name() == name; };
    auto buttonShowing = [&](const std::shared_ptr<UIView>& v) {
        auto b = std::dynamic_pointer_cast<UIButton>(v);
        return b && (named(b->currentImage()) || named(b->currentBackgroundImage())) ? b : nullptr;
    };
    for (auto& v : Inspector::visibleViews()) {
        if (auto b = buttonShowing(v)) return b;
        if (auto iv = std::dynamic_pointer_cast<UIImageView>(v); iv && named(iv->image())) {
            // The list runs front to back, so a button's image view can turn up before the button
            // itself. The superview may be null: the cast then gives null and the image view is
            // returned.
            if (auto b = buttonShowing(iv->superview())) return b;
            return iv;
        }
    }
    return nullptr;
}

// Picks the nearest field on the caption's line. For a caption at {{20, 100}, {80, 20}} the middle
// is 110 and the right edge 100. A field at {{110, 95}, {200, 30}} spans 95 to 125 and has a gap
// of 10, so it beats one on that line at x = 220 with a gap of 120.
std::shared_ptr<UITextField> textFieldBeside(std::string_view caption) {
    auto label = Inspector::viewWithText(caption);
    if (!label) return nullptr;
    const CGRect c = label->convertRectToView(label->bounds(), nullptr);
    const CGFloat middle = CGRectGetMidY(c);
    std::shared_ptr<UITextField> best;
    CGFloat bestGap = 0;
    for (auto& f : Inspector::visibleViewsOfClass<UITextField>()) {
        // viewWithText() may have found a field whose own text or placeholder is the caption; it
        // must not be returned as its own neighbour.
        if (f == label) continue;
        const CGRect r = f->convertRectToView(f->bounds(), nullptr);
        if (middle < CGRectGetMinY(r) || middle > CGRectGetMaxY(r) || CGRectGetMinX(r) < CGRectGetMinX(c)) continue;
        // Negative when the field begins under the caption's right end, which makes it nearer than
        // one that begins beyond it. On equal gaps the field further to the front stays.
        const CGFloat gap = CGRectGetMinX(r) - CGRectGetMaxX(c);
        if (!best || gap < bestGap) best = f, bestGap = gap;
    }
    return best;
}

// Walks the front-to-back list in reverse, so the texts of the topmost window come last. Views
// without text leave no empty entries.
std::vector<std::string> Inspector::visibleTexts() {
    auto views = visibleViews();
    std::vector<std::string> out;
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (auto t = (*it)->visibleText(); !t.empty()) out.push_back(std::move(t));
    return out;
}

// Goes down one step a round until no step applies. Tabs whose selected controller is a navigation
// controller lead to the tabs, then the navigation controller, then its top screen. A container
// with nothing selected or stacked is itself the answer, and the result is null without a key
// window or a root.
std::shared_ptr<UIViewController> Inspector::topViewController() {
    auto key = UIWindow::keyWindow();
    auto vc = key ? key->rootViewController() : nullptr;
    while (vc) {
        // Tested before the containers, because a presented controller is shown over what its
        // presenter contains.
        if (!vc->parentPointer())
            if (auto p = vc->presentedViewController()) {
                vc = p;
                continue;
            }
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(vc); nav && nav->topViewController()) {
            vc = nav->topViewController();
        } else if (auto tabs = std::dynamic_pointer_cast<TabBarControllerBase>(vc);
                   tabs && tabs->selectedViewController()) {
            vc = tabs->selectedViewController();
        } else {
            break;
        }
    }
    return vc;
}

std::shared_ptr<UINavigationController> Inspector::topNavigationController() {
    auto top = topViewController();
    return top ? top->navigationController() : nullptr;
}

std::string Inspector::scene() {
    std::string s = std::to_string(UIView::screenChangeCount());
    // Asks whether the view is loaded first, so that reading the scene does not itself load one.
    // With a count of 12 and a view identified as "a" the scene is "12 a"; without a loaded view
    // it is "12".
    if (auto top = topViewController(); top && top->isViewLoaded()) s += " " + top->view()->identifier();
    return s;
}

const Array& Inspector::alertLog() { return AlertQueue::log(); }
std::shared_ptr<AlertPopup> Inspector::visibleAlert() { return AlertQueue::front(); }
ProgressHUDState Inspector::hud() { return ProgressHUD::state(); }

}  // namespace pf
