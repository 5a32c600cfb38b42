/*
 * Adds a long press that makes the label first responder and opens the edit menu, whose "copy:"
 * comes back through canPerformAction and performSelector.
 */
#include "platform/ui/kit/CopyableLabel.h"

#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIPasteboard.h"

namespace pf {

CopyableLabel::CopyableLabel(const CGRect& frame) : UILabel(frame) { setUserInteractionEnabled(true); }

void CopyableLabel::enableCopying() {
    if (pressAdded_) return;
    pressAdded_ = true;
    // The label holds the recognizer and the recognizer holds this handler, so a strong pointer
    // here would keep the label alive for ever.
    auto weak = weakSelf<CopyableLabel>();
    auto press = std::make_shared<UILongPressGestureRecognizer>(
        nullptr, "longPress:", [weak](const std::shared_ptr<NSObject>& sender) {
            auto s = weak.lock();
            auto g = std::dynamic_pointer_cast<UIGestureRecognizer>(sender);
            // A long press reports further states as it goes on; acting on Began alone opens the
            // menu once per press.
            if (!s || !g || g->state() != UIGestureRecognizerState::Began) return;
            s->becomeFirstResponder();
            auto menu = UIMenuController::sharedMenuController();
            menu->setTargetRect(s->frame(), s->superview());
            menu->setMenuVisible(true, true);
        });
    addGestureRecognizer(press);
}

bool CopyableLabel::becomeFirstResponder() {
    auto current = currentFirstResponder();
    if (current.get() == this) return true;
    // If the present first responder refuses to resign, it keeps its place and the label reports
    // failure.
    if (current && !current->resignFirstResponder()) return false;
    setCurrentFirstResponder(this);
    return true;
}

bool CopyableLabel::canPerformAction(std::string_view action, const std::shared_ptr<NSObject>&) const {
    return action == "copy:";
}

bool CopyableLabel::respondsToSelector(std::string_view selector) const {
    return selector == "copy:" || UILabel::respondsToSelector(selector);
}

Value CopyableLabel::performSelector(std::string_view selector, const std::vector<Value>& args) {
    if (selector == "copy:") {
        UIPasteboard::generalPasteboard()->setString(text());
        return {};
    }
    // Every other selector goes on to UILabel, matching what respondsToSelector answers.
    return UILabel::performSelector(selector, args);
}

}  // namespace pf
