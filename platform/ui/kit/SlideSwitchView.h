// The sliding page view (a third-party kind): a row of tab titles over
// horizontally paged content. Building it asks its source for the number of
// pages and each page's controller, loads the controllers' views in page
// order (so each page sets itself up, its title included), titles the tabs
// with the controllers' titles in the normal and selected colours, and
// tells its delegate that page 0 is selected. From then on a tap on a tab
// or a swipe to a page tells the delegate that page's index.
//
// It is built on the scrolling segment control (the tabs) and the swipe
// view (the pages): the controllers' views are the swipe view's pages.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UIViewController.h"
#include "platform/ui/kit/ScrollSegmentControl.h"
#include "platform/ui/kit/SwipeView.h"

namespace pf {

class SlideSwitchView;

class SlideSwitchViewDelegate {
public:
    virtual ~SlideSwitchViewDelegate() = default;
    virtual std::size_t numberOfTab(SlideSwitchView& view) = 0;
    virtual std::shared_ptr<UIViewController> slideSwitchViewViewOfTab(SlideSwitchView& view, std::size_t index) = 0;
    virtual void slideSwitchViewDidSelectTab(SlideSwitchView& view, std::size_t index) {}
};

class SlideSwitchView : public UIView, public SwipeViewDataSource, public SwipeViewDelegate {
    PF_CLASS(SlideSwitchView, UIView)
public:
    static constexpr CGFloat kTabHeight = 40;

    explicit SlideSwitchView(const CGRect& frame = CGRectZero);

    // The source of the pages and the listener of selections.
    void setSlideSwitchViewDelegate(std::weak_ptr<SlideSwitchViewDelegate> d) { delegate_ = std::move(d); }
    void setTabItemNormalColor(UIColor c) { normalColor_ = c; }
    void setTabItemSelectedColor(UIColor c) { selectedColor_ = c; }

    // Asks the source for its pages and shows them; page 0 is selected.
    void buildUI();

    std::size_t selectedIndex() const { return tabs_->selectedIndex(); }
    const std::vector<std::shared_ptr<UIViewController>>& pages() const { return pages_; }
    const std::shared_ptr<ScrollSegmentControl>& tabs() const { return tabs_; }
    const std::shared_ptr<SwipeView>& content() const { return content_; }

    std::size_t numberOfItemsInSwipeView(SwipeView& swipeView) override;
    std::shared_ptr<UIView> swipeViewViewForItemAtIndex(SwipeView& swipeView, std::size_t index,
                                                        std::shared_ptr<UIView> reusing) override;
    void swipeViewDidEndDecelerating(SwipeView& swipeView) override;

private:
    void select(std::size_t index);

    std::weak_ptr<SlideSwitchViewDelegate> delegate_;
    std::shared_ptr<ScrollSegmentControl> tabs_;
    std::shared_ptr<SwipeView> content_;
    std::vector<std::shared_ptr<UIViewController>> pages_;
    std::optional<UIColor> normalColor_, selectedColor_;
};

}  // namespace pf
