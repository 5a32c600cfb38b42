/*
 * Runs the edit menu as a list of selectors, without drawing. Showing fills the list from the
 * current first responder, and a choice goes to whoever is first responder at that later moment.
 */
#include "platform/ui/UIMenuController.h"

#include <algorithm>
#include <array>

#include "platform/foundation/SharedState.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIView.h"

namespace pf {

std::shared_ptr<UIMenuController> UIMenuController::sharedMenuController() {
    static auto menu = [] {
        auto made = std::make_shared<UIMenuController>();
        // The static pointer keeps the menu alive, so the raw pointer captured here stays valid.
        SharedState::registerReset([m = made.get()] { m->reset(); });
        return made;
    }();
    return menu;
}

void UIMenuController::setTargetRect(const CGRect& rect, const std::shared_ptr<UIView>& view) {
    targetRect_ = rect;
    targetView_ = view;
}

void UIMenuController::setMenuVisible(bool visible, bool) {
    // Every call starts from a closed, empty menu, so showing it again asks the responder afresh.
    actions_.clear();
    visible_ = false;
    if (!visible) return;
    auto responder = UIResponder::currentFirstResponder();
    if (!responder) return;
    static constexpr std::array<const char*, 7> standard = {
        "cut:", "copy:", "paste:", "select:", "selectAll:", "delete:", "replace:"};
    auto sender = self<UIMenuController>();
    for (const char* action : standard)
        if (responder->canPerformAction(action, sender)) actions_.push_back(action);
    visible_ = !actions_.empty();
}

bool UIMenuController::chooseAction(const std::string& selector) {
    if (!visible_ || std::find(actions_.begin(), actions_.end(), selector) == actions_.end()) return false;
    visible_ = false;
    actions_.clear();
    auto responder = UIResponder::currentFirstResponder();
    if (!responder) return false;
    // The menu is already closed when the command runs, so a handler may show it again and have it
    // stay open.
    responder->performSelector(selector, {Value(self<UIMenuController>())});
    return true;
}

void UIMenuController::reset() {
    visible_ = false;
    actions_.clear();
    targetRect_ = CGRectZero;
    targetView_.reset();
}

}  // namespace pf
