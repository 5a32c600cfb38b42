/*
 * Builds a bubble around a content view, places it by a target and fades it in and out. Presenting
 * records the target weakly and dismissing clears it, which is how the Escape handler tells a
 * bubble still up from a dismissed one. A tap on the box and Escape both go through dismissByUser,
 * which tells the delegate; a direct dismissAnimated does not.
 */
#include "platform/ui/kit/PopTipView.h"

#include <algorithm>

#include "platform/ui/KeyScope.h"
#include "platform/ui/UITouch.h"

namespace pf {

PopTipView::PopTipView(std::shared_ptr<UIView> contentView) : content_(std::move(contentView)) {
    setBackgroundColor(UIColor::whiteColor());
    layer()->cornerRadius = 6;
    // The flag is already true by default; the call is what writes the shadow to the layer.
    setHasShadow(true);
    addSubview(content_);
}

void PopTipView::setHasShadow(bool on) {
    hasShadow_ = on;
    layer()->shadowColor = on ? std::optional<UIColor>(UIColor::blackColor()) : std::nullopt;
    layer()->shadowOpacity = on ? 0.5 : 0;
}

void PopTipView::presentPointingAtView(const std::shared_ptr<UIView>& target, const std::shared_ptr<UIView>& container,
                                       bool animated) {
    target_ = target;
    const CGRect t = target->convertRectToView(target->bounds(), container.get());
    const CGSize c = content_->frame().size;
    const CGFloat w = c.width + 2 * kPadding, h = c.height + 2 * kPadding + kPointerSize;
    const CGFloat W = container->bounds().size.width, H = container->bounds().size.height;
    // Goes above only when there is no room below and there is room above; with room on neither
    // side it stays below. Content 40 high makes h 60: in a container 480 high, a target from 440
    // to 460 would need 520, so the bubble goes above, at y 380.
    pointsUp_ = CGRectGetMaxY(t) + h <= H || t.origin.y < h;
    // The inner max keeps the upper limit from falling under 0, as std::clamp requires; a bubble
    // wider than the container starts at its left edge.
    CGFloat x = std::clamp(CGRectGetMidX(t) - w / 2, CGFloat(0), std::max(CGFloat(0), W - w));
    CGFloat y = pointsUp_ ? CGRectGetMaxY(t) : t.origin.y - h;
    setFrame(CGRectMake(x, y, w, h));
    // The pointer's strip is on the side facing the target, so the content starts at y 15 when
    // pointing up and at 5 otherwise.
    content_->setFrame(CGRectMake(kPadding, kPadding + (pointsUp_ ? kPointerSize : 0), c.width, c.height));
    container->addSubview(self<PopTipView>());
    // A pop-up for the keys with the view it points at (which opened it);
    // Escape dismisses it as a tap on its box does.
    auto weakMe = weakSelf<PopTipView>();
    KeyScope::panel(self<PopTipView>(),
                    [weakMe] {
                        if (auto me = weakMe.lock(); me && me->targetView()) me->dismissByUser();
                    },
                    {target});
    if (!animated) noteScreenChange();
    if (animated) {
        performWithoutAnimation([this] { setAlpha(0); });
        auto weak = weakSelf<PopTipView>();
        animateScreenChange(kFadeDuration, [weak] {
            if (auto s = weak.lock()) s->setAlpha(1);
        });
    }
}

void PopTipView::dismissAnimated(bool animated) {
    target_.reset();
    if (!animated) {
        noteScreenChange();
        removeFromSuperview();
        return;
    }
    auto me = self<PopTipView>();
    animateScreenChange(
        kFadeDuration, [me] { me->setAlpha(0); }, [me](bool) { me->removeFromSuperview(); });
}

bool PopTipView::handleTap(const UITouch& touch) {
    // Taps on the content reach the content; this one fell on the box.
    (void)touch;
    dismissByUser();
    return true;
}

void PopTipView::dismissByUser() {
    // Keeps the bubble alive for the delegate call, as the dismissal may drop its last other
    // owner.
    auto me = self<PopTipView>();
    dismissAnimated(true);
    if (auto d = delegate_.lock()) d->popTipViewWasDismissedByUser(*me);
}

}  // namespace pf
