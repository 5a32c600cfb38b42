// A scroll view: content size, offset (its bounds origin), insets, paging,
// zoom scale, and its delegate. A person's drag (from the event layer) goes
// past the edges while the finger is down, then settles back into range,
// or onto a page when paging, telling the delegate each step.
//
// Scroll observers (the refresh header and footer, the empty-data view,
// views that watch the content offset) follow the offset, the content size,
// the end of each drag and each reload of a table's or grid's data. When a
// drag ends out of range, observers see the offset once more as the
// content starts to settle, before it moves; at rest, insets that leave the
// offset out of range move it back into range, as the phone's scroll view
// does, and so does content that becomes shorter (a table reloaded with
// fewer rows): the offset stays within the content.
//
// From the start of a drag to its end the main run loop runs in the
// tracking mode, so timers of the default mode wait for the release.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

namespace pf {

class UIScrollView;
class RefreshHeader;
class RefreshFooter;
class EmptyDataSet;

class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(UIScrollView& scrollView) {}
    virtual void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView& scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) {}
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& scrollView) { return nullptr; }
    virtual void scrollViewDidZoom(UIScrollView& scrollView) {}
    virtual void scrollViewDidEndZooming(UIScrollView& scrollView, UIView* view, CGFloat scale) {}
    virtual bool scrollViewShouldScrollToTop(UIScrollView& scrollView) { return true; }
    virtual void scrollViewDidScrollToTop(UIScrollView& scrollView) {}
};

class ScrollObserver {
public:
    virtual ~ScrollObserver() = default;
    virtual void scrollViewDidChangeContentOffset(UIScrollView& scrollView) {}
    virtual void scrollViewDidChangeContentSize(UIScrollView& scrollView) {}
    // The finger is lifted, before the offset settles.
    virtual void scrollViewDidEndDragging(UIScrollView& scrollView) {}
    // A table or grid reloaded its data and now holds itemCount rows/items.
    virtual void scrollViewDidReloadData(UIScrollView& scrollView, std::size_t itemCount) {}
};

class UIScrollView : public UIView {
    PF_CLASS(UIScrollView, UIView)
public:
    explicit UIScrollView(const CGRect& frame = CGRectZero);
    ~UIScrollView() override;

    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size);
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset, bool animated = false);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets insets);
    UIEdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(UIEdgeInsets insets) { indicatorInsets_ = insets; }
    // The offsets a person can scroll to, insets included.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsH_ = on; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool on) { showsV_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceV_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceV_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceH_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceH_ = on; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool on) { paging_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isTracking() const { return dragging_; }

    CGFloat zoomScale() const { return zoomScale_; }
    void setZoomScale(CGFloat scale, bool animated = false);
    CGFloat minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(CGFloat s) { minZoom_ = s; }
    CGFloat maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(CGFloat s) { maxZoom_ = s; }

    std::weak_ptr<UIScrollViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UIScrollViewDelegate> d) { delegate_ = std::move(d); }

    // Scrolls the least needed to show the rectangle (content coordinates).
    void scrollRectToVisible(const CGRect& rect, bool animated);

    // The pull-to-refresh header, the load-more footer and the empty-data
    // view of this scroll view (owned by it).
    const std::shared_ptr<RefreshHeader>& refreshHeader() const { return header_; }
    void setRefreshHeader(std::shared_ptr<RefreshHeader> header);
    const std::shared_ptr<RefreshFooter>& refreshFooter() const { return footer_; }
    void setRefreshFooter(std::shared_ptr<RefreshFooter> footer);
    const std::shared_ptr<EmptyDataSet>& emptyDataSet() const { return emptyDataSet_; }
    void setEmptyDataSet(std::shared_ptr<EmptyDataSet> set);

    void addScrollObserver(std::weak_ptr<ScrollObserver> observer);
    void removeScrollObserver(const ScrollObserver* observer);

    // A person's drag that ends at the offset with the finger lifted: the
    // delegate hears begin and end of dragging, the offset then settles
    // into range (or onto a page) and the delegate hears the deceleration.
    void dragTo(CGPoint offset);
    // The same drag with the finger kept down; the next dragTo (or hold)
    // goes on with it.
    void holdDragAt(CGPoint offset);
    // A tap on the status bar.
    void scrollToTop();
    // Shows the indicators for a moment; counted for tests (the suffix
    // keeps the count out of the application).
    void flashScrollIndicators();
    int indicatorFlashCount_forTesting() const { return indicatorFlashes_; }

    // A view taken off the screen loses the finger that drags it.
    void willMoveToWindow(UIWindow* newWindow) override;

protected:
    void inspect(Dict& node) const override;

    // Tables and grids tell their observers after a reload.
    void notifyReload(std::size_t itemCount);

private:
    template <class F>
    void forEachObserver(F&& f);
    CGPoint settledOffset(CGPoint offset) const;
    // At rest, an offset out of range (after new insets or shorter
    // content) moves back into range; a drag or its settling decides it
    // itself.
    void keepOffsetInRange();
    // The drag's start and end; while it lasts the main loop runs in the
    // tracking mode.
    void setDragging(bool on);
    template <class Component>
    void replaceRefreshComponent(std::shared_ptr<Component>& slot, std::shared_ptr<Component> component);

    CGSize contentSize_;
    UIEdgeInsets contentInset_, indicatorInsets_;
    bool showsH_ = true, showsV_ = true, bounces_ = true, alwaysBounceV_ = false, alwaysBounceH_ = false;
    bool paging_ = false, scrollEnabled_ = true, scrollsToTop_ = true;
    bool dragging_ = false, decelerating_ = false, settling_ = false;
    int indicatorFlashes_ = 0;
    CGFloat zoomScale_ = 1, minZoom_ = 1, maxZoom_ = 1;
    std::weak_ptr<UIScrollViewDelegate> delegate_;
    std::vector<std::weak_ptr<ScrollObserver>> observers_;
    std::shared_ptr<RefreshHeader> header_;
    std::shared_ptr<RefreshFooter> footer_;
    std::shared_ptr<EmptyDataSet> emptyDataSet_;
};

}  // namespace pf
