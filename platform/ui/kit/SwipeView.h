// The swipe view (a third-party kind): pages side by side, one per item of
// its data source, each as wide as the view, scrolled a page at a time by a
// person's swipe or by the program over a duration. Page views come from
// the data source, which gets back a page view that has left the screen to
// reuse. The delegate hears the end of a swipe's deceleration and the end
// of a scroll begun by the program.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/UIScrollView.h"

namespace pf {

class SwipeView;

class SwipeViewDataSource {
public:
    virtual ~SwipeViewDataSource() = default;
    virtual std::size_t numberOfItemsInSwipeView(SwipeView& swipeView) = 0;
    // The page view of the item; reusing is a page view no longer shown, or
    // nullptr.
    virtual std::shared_ptr<UIView> swipeViewViewForItemAtIndex(SwipeView& swipeView, std::size_t index,
                                                                std::shared_ptr<UIView> reusing) = 0;
};

class SwipeViewDelegate {
public:
    virtual ~SwipeViewDelegate() = default;
    virtual void swipeViewDidEndDecelerating(SwipeView& swipeView) {}
    virtual void swipeViewDidEndScrollingAnimation(SwipeView& swipeView) {}
};

class SwipeView : public UIView, public UIScrollViewDelegate {
    PF_CLASS(SwipeView, UIView)
public:
    explicit SwipeView(const CGRect& frame = CGRectZero);

    void setDataSource(std::weak_ptr<SwipeViewDataSource> d);
    void setDelegate(std::weak_ptr<SwipeViewDelegate> d);

    // Asks the data source again for the number of items and the pages
    // shown.
    void reloadData();
    std::size_t numberOfItems() const { return count_; }
    std::size_t currentItemIndex() const;
    std::shared_ptr<UIView> currentItemView() const { return itemViewAtIndex(currentItemIndex()); }
    std::shared_ptr<UIView> itemViewAtIndex(std::size_t index) const;
    // Moves to the item over the duration, then tells the delegate that
    // the scroll ended (also when the item is already shown).
    void scrollToItemAtIndex(std::size_t index, double duration);
    // A person's swipe that ends on the item.
    void swipeToItemAtIndex(std::size_t index);
    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }

    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;
    void layoutSubviews() override;

private:
    void connect();
    // Loads the pages around the current one and puts the others aside.
    void loadVisibleViews();
    void swipeEnded();

    std::shared_ptr<UIScrollView> scrollView_;
    std::weak_ptr<SwipeViewDataSource> dataSource_;
    std::weak_ptr<SwipeViewDelegate> delegate_;
    std::size_t count_ = 0;
    std::map<std::size_t, std::shared_ptr<UIView>> shown_;
    std::vector<std::shared_ptr<UIView>> reusable_;
    std::uint64_t scrollGeneration_ = 0;
};

}  // namespace pf
