/*
 * Two process-wide lists tie controls to keys and controls to fields, holding weak pointers so
 * that neither keeps a view alive. Dead entries are dropped as the lists are used, not when a view
 * goes. A press looks its key up window by window and leaves the tap itself to UIEvents.
 */
#include "platform/ui/KeyShortcut.h"

#include <utility>
#include <vector>

#include "platform/ui/UIControl.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIWindow.h"

namespace pf {

namespace {
struct Binding {
    std::weak_ptr<UIControl> control;
    std::string key;
};

std::vector<Binding>& bindings() {
    static std::vector<Binding> all;
    return all;
}

void forgetTheGone() {
    std::erase_if(bindings(), [](const Binding& b) { return b.control.expired(); });
}

struct StandIn {
    std::weak_ptr<UIView> control, field;
};

std::vector<StandIn>& standIns() {
    static std::vector<StandIn> all;
    std::erase_if(all, [](const StandIn& s) { return s.control.expired() || s.field.expired(); });
    return all;
}
}  // namespace

void KeyShortcut::bind(const std::shared_ptr<UIControl>& control, const std::string& key) {
    forgetTheGone();
    if (control && !key.empty()) bindings().push_back({control, key});
}

std::string KeyShortcut::keysOf(const UIView& view) {
    std::string keys;
    // A control bound to "1" and then to "Backspace" answers "1 Backspace", in binding order.
    for (const Binding& b : bindings())
        if (auto c = b.control.lock(); c && c.get() == &view) keys += (keys.empty() ? "" : " ") + b.key;
    return keys;
}

bool KeyShortcut::press(const std::string& key) {
    UIEvents::settle();
    forgetTheGone();
    auto windows = UIWindow::visibleWindows();
    // The first live match decides: if its tap fails, no further control is tried. The inner loop
    // walks a copy, so a change to the bindings meanwhile cannot invalidate it.
    for (auto w = windows.rbegin(); w != windows.rend(); ++w)
        for (const Binding& b : std::vector(bindings()))
            if (auto c = b.control.lock(); c && b.key == key && c->window() == *w) return UIEvents::tapForKeys(c);
    return false;
}

void KeyShortcut::standFor(const std::shared_ptr<UIView>& control, const std::shared_ptr<UIView>& field) {
    auto& all = standIns();
    // Dropping the earlier entry first leaves a control at most one field; passing a null field
    // just ends the pairing.
    std::erase_if(all, [&](const StandIn& s) { return s.control.lock() == control; });
    if (control && field) all.push_back({control, field});
}

std::shared_ptr<UIView> KeyShortcut::fieldFor(const UIView& view) {
    for (const StandIn& s : standIns())
        if (s.control.lock().get() == &view) return s.field.lock();
    return nullptr;
}

}  // namespace pf
