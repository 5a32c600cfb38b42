#include "platform/ui/kit/FlipView.h"

#include "platform/ui/KeyShortcut.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UITextInput.h"

namespace pf {

FlipView::FlipView(const CGRect& frame) : UIView(frame) {}

void FlipView::setFrontView(std::shared_ptr<UIView> view) {
    replaceOwnedSubview(front_, std::move(view), 0);
    showFace();
}

void FlipView::setBackView(std::shared_ptr<UIView> view) {
    replaceOwnedSubview(back_, std::move(view));
    showFace();
}

void FlipView::flip() {
    auto keep = self<FlipView>();
    transitionWithView(
        keep, duration_,
        flipped_ ? UIViewAnimationOptionTransitionFlipFromRight : UIViewAnimationOptionTransitionFlipFromLeft, [this] {
            flipped_ = !flipped_;
            showFace();
        });
}

void FlipView::showFace() {
    if (front_) front_->setHidden(flipped_);
    if (back_) back_->setHidden(!flipped_);
    // A control on the front with a field behind it invites the person to
    // type there: what they type on it goes to the field.
    if (dynamic_cast<UIControl*>(front_.get()) && dynamic_cast<UITextInput*>(back_.get()))
        KeyShortcut::standFor(front_, back_);
}

void FlipView::layoutSubviews() {
    for (auto* face : {&front_, &back_})
        if (*face) (*face)->setFrame(bounds());
}

void FlipView::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("face", flipped_ ? "back" : "front");
}

}  // namespace pf
