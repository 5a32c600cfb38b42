/*
 * Ties a spinner's visibility to two flags: starting always shows it, and stopping hides it only
 * while hidesWhenStopped_ is set.
 */
#include "platform/ui/UIActivityIndicatorView.h"

namespace pf {

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : style_(style) {
    CGSize s = sizeThatFits(CGSizeZero);
    setFrame(CGRectMake(0, 0, s.width, s.height));
    setHidden(true);
    setUserInteractionEnabled(false);
}

void UIActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void UIActivityIndicatorView::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    // A change applies at once while stopped: passing false to a fresh spinner shows it. While
    // animating, it waits for stopAnimating.
    if (!animating_) setHidden(on);
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const {
    return style_ == UIActivityIndicatorViewStyle::WhiteLarge ? CGSize{37, 37} : CGSize{20, 20};
}

void UIActivityIndicatorView::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("animating", animating_);
    const char* styles[] = {"whiteLarge", "white", "gray"};
    // The enum's number is the index, so this array keeps the enum's order.
    node.set("style", styles[static_cast<int>(style_)]);
    if (color_) node.set("color", color_->description());
}

}  // namespace pf
