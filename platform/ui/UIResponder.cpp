/*
 * Holds the application's one first responder and passes unhandled touches up the responder chain
 * until it ends.
 */
#include "platform/ui/UIResponder.h"

namespace pf {

namespace {
// Held weakly, so a destroyed responder stops being first without having to resign.
std::weak_ptr<UIResponder>& firstResponder() {
    static std::weak_ptr<UIResponder> r;
    return r;
}
}  // namespace

// The default takes no status and only reports it; a responder that accepts it records itself with
// setCurrentFirstResponder.
bool UIResponder::becomeFirstResponder() { return isFirstResponder(); }

bool UIResponder::resignFirstResponder() {
    // Clears the record only when this responder holds it, so a resign by another leaves the
    // current one in place.
    if (isFirstResponder()) setCurrentFirstResponder(nullptr);
    return true;
}

bool UIResponder::isFirstResponder() const { return firstResponder().lock().get() == this; }

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder() { return firstResponder().lock(); }

void UIResponder::setCurrentFirstResponder(UIResponder* responder) {
    firstResponder() = responder ? responder->self<UIResponder>() : std::weak_ptr<UIResponder>();
}

void UIResponder::touchesBegan(const UITouch& touch) {
    if (auto* next = nextResponder()) next->touchesBegan(touch);
}

void UIResponder::touchesMoved(const UITouch& touch) {
    if (auto* next = nextResponder()) next->touchesMoved(touch);
}

void UIResponder::touchesEnded(const UITouch& touch) {
    if (auto* next = nextResponder()) next->touchesEnded(touch);
}

void UIResponder::touchesCancelled(const UITouch& touch) {
    if (auto* next = nextResponder()) next->touchesCancelled(touch);
}

}  // namespace pf
