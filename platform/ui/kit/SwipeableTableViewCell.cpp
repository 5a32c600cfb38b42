/*
 * Keeps a strip of buttons in the cell and slides the content aside to uncover it. One flag,
 * showing_, says whether the strip is open, and layoutSubviews is where that flag becomes frames.
 * Showing and hiding flip the flag and run the layout, within an animation block when asked.
 * Swipes and button taps arrive through closures that hold the cell weakly.
 */
#include "platform/ui/kit/SwipeableTableViewCell.h"

#include "platform/ui/UISwipeGestureRecognizer.h"

namespace pf {

std::shared_ptr<UIButton> utilityButton(const UIColor& colour, const std::shared_ptr<UIImage>& icon,
                                        const std::string& name) {
    auto b = UIButton::buttonWithType(UIButtonType::Custom);
    b->setBackgroundColor(colour);
    b->setImage(icon, UIControlStateNormal);
    b->setAccessibilityLabel(name);
    return b;
}

void SwipeableTableViewCell::setRightUtilityButtons(std::vector<std::shared_ptr<UIButton>> buttons) {
    // The old strip goes with the buttons inside it, so giving a cell new buttons does not stack
    // one strip on another.
    if (buttonArea_) buttonArea_->removeFromSuperview();
    buttons_ = std::move(buttons);
    buttonArea_ = std::make_shared<UIView>();
    buttonArea_->setClipsToBounds(true);
    insertSubviewAtIndex(buttonArea_, 0);
    // The cell owns its buttons and they own these closures, so a strong capture would keep the
    // cell alive for good.
    auto weak = weakSelf<SwipeableTableViewCell>();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->addTarget(
            nullptr, "utilityButtonTapped:",
            [weak, i](const auto&) {
                auto s = weak.lock();
                if (!s) return;
                // The cell closes before the delegate hears of the tap; s keeps it alive even if
                // the delegate drops it during the call.
                s->hideUtilityButtons(true);
                if (auto d = s->delegate_.lock())
                    d->swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(*s, static_cast<std::int64_t>(i));
            },
            UIControlEventTouchUpInside);
        buttonArea_->addSubview(buttons_[i]);
    }
    // The recognisers belong to the cell, not to a set of buttons, so they are added once however
    // often the buttons are replaced.
    if (!gestures_) {
        gestures_ = true;
        auto left = std::make_shared<UISwipeGestureRecognizer>(nullptr, "swipeLeft", [weak](auto&) {
            if (auto s = weak.lock()) s->showRightUtilityButtons(true);
        });
        left->direction = UISwipeGestureRecognizerDirectionLeft;
        addGestureRecognizer(left);
        auto right = std::make_shared<UISwipeGestureRecognizer>(nullptr, "swipeRight", [weak](auto&) {
            if (auto s = weak.lock()) s->hideUtilityButtons(true);
        });
        right->direction = UISwipeGestureRecognizerDirectionRight;
        addGestureRecognizer(right);
    }
    setNeedsLayout();
}

void SwipeableTableViewCell::showRightUtilityButtons(bool animated) {
    if (buttons_.empty() || showing_) return;
    showing_ = true;
    // The layout runs directly inside the block so that its frame changes are animated; a layout
    // merely requested could fall outside it.
    if (animated) UIView::animateWithDuration(0.25, [this] { layoutSubviews(); });
    else layoutSubviews();
}

void SwipeableTableViewCell::hideUtilityButtons(bool animated) {
    if (!showing_) return;
    showing_ = false;
    if (animated) UIView::animateWithDuration(0.25, [this] { layoutSubviews(); });
    else layoutSubviews();
}

void SwipeableTableViewCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    if (!buttonArea_) return;
    const CGRect b = bounds();
    // Two buttons make 160: in an open cell 320 wide the content starts at -160 and the strip
    // covers 160 to 320. Closed, the strip has no width and sits at the right edge.
    const CGFloat width = kButtonWidth * static_cast<CGFloat>(buttons_.size());
    const CGFloat shift = showing_ ? width : 0;
    CGRect content = contentView()->frame();
    content.origin.x = -shift;
    contentView()->setFrame(content);
    buttonArea_->setFrame(CGRectMake(b.size.width - shift, 0, shift, b.size.height));
    // Buttons not revealed take no touches and are not on screen at all.
    buttonArea_->setHidden(!showing_);
    // These frames are relative to the strip, so the buttons need no shift of their own.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(CGRectMake(kButtonWidth * static_cast<CGFloat>(i), 0, kButtonWidth, b.size.height));
    bringSubviewToFront(buttonArea_);
}

}  // namespace pf
