// Page dots. A tap on the right half moves to the next page, on the left
// half to the previous one, and sends ValueChanged.
#pragma once

#include <optional>

#include "platform/ui/UIControl.h"

namespace pf {

class UIPageControl : public UIControl {
    PF_CLASS(UIPageControl, UIControl)
public:
    using UIControl::UIControl;

    std::int64_t numberOfPages() const { return pages_; }
    void setNumberOfPages(std::int64_t n);
    std::int64_t currentPage() const { return current_; }
    void setCurrentPage(std::int64_t page);
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool on) { hidesForSingle_ = on; }
    const std::optional<UIColor>& pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(std::optional<UIColor> c) { pageTint_ = std::move(c); }
    const std::optional<UIColor>& currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<UIColor> c) { currentTint_ = std::move(c); }
    CGSize sizeForNumberOfPages(std::int64_t n) const { return {static_cast<CGFloat>(n) * 16, 37}; }

    bool handleTap(const UITouch& touch) override;

protected:
    void inspect(Dict& node) const override;

private:
    std::int64_t pages_ = 0, current_ = 0;
    bool hidesForSingle_ = false;
    std::optional<UIColor> pageTint_, currentTint_;
};

}  // namespace pf
