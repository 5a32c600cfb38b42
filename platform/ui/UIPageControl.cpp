/*
 * Keeps the current page within the page count and turns taps into page steps.
 */
#include "platform/ui/UIPageControl.h"

#include <algorithm>

namespace pf {

void UIPageControl::setNumberOfPages(std::int64_t n) {
    pages_ = std::max<std::int64_t>(0, n);
    // The inner max stops the upper bound falling below 0, which std::clamp does not allow.
    // Cutting 5 pages to 3 while on page 4 moves to page 2.
    current_ = std::clamp<std::int64_t>(current_, 0, std::max<std::int64_t>(0, pages_ - 1));
}

void UIPageControl::setCurrentPage(std::int64_t page) {
    current_ = std::clamp<std::int64_t>(page, 0, std::max<std::int64_t>(0, pages_ - 1));
}

bool UIPageControl::handleTap(const UITouch& touch) {
    if (!isEnabled() || pages_ == 0) return true;
    auto keep = self<UIPageControl>();
    CGPoint p = touch.locationInView(this);
    std::int64_t before = current_;
    // Clamping makes a tap past either end change nothing, so no event is sent.
    setCurrentPage(p.x >= bounds().size.width / 2 ? current_ + 1 : current_ - 1);
    if (current_ != before) sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

void UIPageControl::inspect(Dict& node) const {
    UIControl::inspect(node);
    node.set("numberOfPages", pages_);
    node.set("currentPage", current_);
    if (hidesForSingle_ && pages_ <= 1) node.set("hidden", true);
    if (pageTint_) node.set("pageIndicatorTintColor", pageTint_->description());
    if (currentTint_) node.set("currentPageIndicatorTintColor", currentTint_->description());
}

}  // namespace pf
