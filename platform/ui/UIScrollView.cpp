/*
 * Scrolling here is a change of the bounds origin: drags, settling, jumps and range corrections
 * all go through setContentOffset, which tells the observers first and the delegate second. A drag
 * is opened by holdDragAt and closed by dragTo, which then settles the content in the same call.
 * The flags dragging_, settling_ and decelerating_ mark who decides the offset; while one is set,
 * keepOffsetInRange leaves it alone. Observers are held weakly and may come and go during a
 * notification.
 */
#include "platform/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/kit/EmptyDataSet.h"
#include "platform/ui/kit/RefreshFooter.h"
#include "platform/ui/kit/RefreshHeader.h"

namespace pf {

UIScrollView::UIScrollView(const CGRect& frame) : UIView(frame) { setClipsToBounds(true); }

// A view destroyed in mid-drag still ends the tracking it began on the main run loop.
UIScrollView::~UIScrollView() { setDragging(false); }

void UIScrollView::setDragging(bool on) {
    // Repeated calls with the same value stop here, so each beginTracking is matched by one
    // endTracking.
    if (on == dragging_) return;
    dragging_ = on;
    if (on) RunLoop::main().beginTracking();
    else RunLoop::main().endTracking();
}

void UIScrollView::willMoveToWindow(UIWindow* newWindow) {
    UIView::willMoveToWindow(newWindow);
    if (!newWindow) setDragging(false);
}

template <class F>
void UIScrollView::forEachObserver(F&& f) {
    // Dead observers are dropped first, then the calls run over a copy, because an observer may
    // add or remove observers while it is being told. One added during the pass waits for the
    // next; one removed during it is still called if it is alive.
    std::erase_if(observers_, [](const auto& o) { return o.expired(); });
    auto copy = observers_;
    for (auto& weak : copy)
        if (auto o = weak.lock()) f(*o);
}

void UIScrollView::setContentSize(CGSize size) {
    if (size == contentSize_) return;
    // Only shrinking can leave a valid offset out of range, so growth skips the correction. Less
    // width or less height is enough: 320 x 900 becoming 400 x 500 counts as shrinking.
    bool shrank = size.width < contentSize_.width || size.height < contentSize_.height;
    contentSize_ = size;
    forEachObserver([this](ScrollObserver& o) { o.scrollViewDidChangeContentSize(*this); });
    // At rest, content that became shorter than the offset leaves no empty
    // area in view: the offset comes back within the content.
    if (shrank) keepOffsetInRange();
}

// The offset is taken as given, without clamping, since a drag has to go past the edges; callers
// that want it in range clamp first. An unchanged offset tells nobody.
void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    if (offset == contentOffset()) return;
    // Observers or the delegate may release the last other reference to this view; this one keeps
    // it alive until the method returns.
    auto keep = self<UIScrollView>();
    setBounds({offset, bounds().size});
    forEachObserver([this](ScrollObserver& o) { o.scrollViewDidChangeContentOffset(*this); });
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
    // Even when animated the offset has already changed; only the report of the animation's end
    // waits 0.3 seconds. The weak pointer lets the view go in the meantime, and then nothing is
    // reported.
    if (animated) {
        std::weak_ptr<UIScrollView> weak = keep;
        RunLoop::main().after(0.3, [weak] {
            auto sv = weak.lock();
            if (!sv) return;
            if (auto d = sv->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*sv);
        });
    }
}

void UIScrollView::setContentInset(UIEdgeInsets insets) {
    if (insets == contentInset_) return;
    contentInset_ = insets;
    setNeedsLayout();
    // At rest, content that the new insets leave out of range slides back.
    keepOffsetInRange();
}

void UIScrollView::keepOffsetInRange() {
    if (dragging_ || decelerating_ || settling_) return;
    CGPoint o = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    CGPoint in{std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)};
    if (in != o) setContentOffset(in);
}

CGPoint UIScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// With content 1000 high, a view 480 high and a bottom inset of 49, the largest y is 1000 + 49 -
// 480 = 569. Content 200 high would give -231, so the minimum takes its place; std::clamp needs a
// maximum that is not below the minimum.
CGPoint UIScrollView::maximumContentOffset() const {
    CGPoint min = minimumContentOffset();
    CGSize b = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

CGPoint UIScrollView::settledOffset(CGPoint o) const {
    CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    // Pages are as large as the view: at a width of 320, x = 500 is 1.56 pages, rounds to 2 and
    // gives 640. The clamp below then brings back a page beyond the content. A side of zero is
    // skipped, as it can't be divided by.
    if (paging_) {
        CGSize page = bounds().size;
        if (page.width > 0) o.x = std::round(o.x / page.width) * page.width;
        if (page.height > 0) o.y = std::round(o.y / page.height) * page.height;
    }
    return {std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)};
}

void UIScrollView::setZoomScale(CGFloat scale, bool) {
    // The inner max keeps the range valid for std::clamp when the maximum scale is set below the
    // minimum; the minimum then wins.
    scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
    if (scale == zoomScale_) return;
    zoomScale_ = scale;
    auto d = delegate_.lock();
    // The new scale is kept even without a delegate, but then no view is transformed and the
    // content size stays as it was.
    if (!d) return;
    if (auto v = d->viewForZoomingInScrollView(*this)) {
        v->setTransform(CGAffineTransformMakeScale(scale, scale));
        // The zoomed view stays at the content's origin, all of it in reach.
        CGRect f = v->frame();
        // Scaling about the centre moves the frame's origin: a 100 x 100 view at the origin,
        // doubled, has its frame at (-50, -50), and moving the centre from 50 to 100 brings it
        // back to zero.
        v->setCenter({v->center().x - f.origin.x, v->center().y - f.origin.y});
        setContentSize(f.size);
    }
    d->scrollViewDidZoom(*this);
}

void UIScrollView::scrollRectToVisible(const CGRect& r, bool animated) {
    CGRect visible = bounds();
    CGPoint o = visible.origin;
    // Each axis moves on its own, and only if the rectangle sticks out. With y from 0 to 480 in
    // view, a rectangle from 500 to 540 gives 540 - 480 = 60. One that starts before the visible
    // area is aligned by its near edge, even if it also ends beyond it.
    if (r.origin.x < o.x) o.x = r.origin.x;
    else if (CGRectGetMaxX(r) > CGRectGetMaxX(visible)) o.x = CGRectGetMaxX(r) - visible.size.width;
    if (r.origin.y < o.y) o.y = r.origin.y;
    else if (CGRectGetMaxY(r) > CGRectGetMaxY(visible)) o.y = CGRectGetMaxY(r) - visible.size.height;
    CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    setContentOffset({std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)}, animated);
}

template <class Component>
void UIScrollView::replaceRefreshComponent(std::shared_ptr<Component>& slot, std::shared_ptr<Component> component) {
    // The old component has to leave both the observers and the subviews, or it would go on
    // reacting to this view's scrolling.
    if (slot) {
        removeScrollObserver(slot.get());
        slot->removeFromSuperview();
    }
    slot = std::move(component);
    if (!slot) return;
    // Index 0 puts the component behind the content. It is told of the content size at once
    // because it missed the earlier changes.
    insertSubviewAtIndex(slot, 0);
    addScrollObserver(slot);
    slot->scrollViewDidChangeContentSize(*this);
}

void UIScrollView::setRefreshHeader(std::shared_ptr<RefreshHeader> header) {
    replaceRefreshComponent(header_, std::move(header));
}

void UIScrollView::setRefreshFooter(std::shared_ptr<RefreshFooter> footer) {
    replaceRefreshComponent(footer_, std::move(footer));
}

void UIScrollView::setEmptyDataSet(std::shared_ptr<EmptyDataSet> set) {
    // Unlike the header and footer, the empty-data view is not inserted as a subview here; the old
    // one is told to detach itself.
    if (emptyDataSet_) {
        removeScrollObserver(emptyDataSet_.get());
        emptyDataSet_->detach();
    }
    emptyDataSet_ = std::move(set);
    if (emptyDataSet_) addScrollObserver(emptyDataSet_);
}

void UIScrollView::addScrollObserver(std::weak_ptr<ScrollObserver> observer) {
    // Duplicates are not filtered: an observer added twice hears everything twice, and one removal
    // takes out both entries.
    observers_.push_back(std::move(observer));
}

void UIScrollView::removeScrollObserver(const ScrollObserver* observer) {
    std::erase_if(observers_, [observer](const auto& o) {
        auto s = o.lock();
        return !s || s.get() == observer;
    });
}

void UIScrollView::notifyReload(std::size_t itemCount) {
    forEachObserver([this, itemCount](ScrollObserver& o) { o.scrollViewDidReloadData(*this, itemCount); });
}

void UIScrollView::dragTo(CGPoint offset) {
    if (!scrollEnabled_) return;
    auto keep = self<UIScrollView>();
    auto d = delegate_.lock();
    // This opens a drag if none is held, so dragTo serves both as a whole drag and as the end of
    // one begun with holdDragAt.
    holdDragAt(offset);
    setDragging(false);
    // From the lift of the finger to the end of the settling, the scroll
    // view moves its content itself.
    settling_ = true;
    // Clears settling_ on every way out, including the early return below. It is declared after
    // keep and so destroyed before it, while the flag's view still exists.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{settling_};
    forEachObserver([this](ScrollObserver& o) { o.scrollViewDidEndDragging(*this); });
    CGPoint settled = settledOffset(contentOffset());
    bool decelerate = settled != contentOffset();
    if (d) d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) return;
    decelerating_ = true;
    if (d) d->scrollViewWillBeginDecelerating(*this);
    // The first frame of the deceleration is still where the finger let
    // go; observers see it (a refresh header triggers there), and what
    // they change (insets) decides where the content settles.
    forEachObserver([this](ScrollObserver& o) { o.scrollViewDidChangeContentOffset(*this); });
    // The target is worked out again because observers may have changed the insets. Released at y
    // = -80 with no top inset, the content would settle at 0; if an observer sets the top inset to
    // 60, it settles at -60.
    settled = settledOffset(contentOffset());
    setContentOffset(settled);
    decelerating_ = false;
    if (d) d->scrollViewDidEndDecelerating(*this);
}

void UIScrollView::holdDragAt(CGPoint offset) {
    if (!scrollEnabled_) return;
    auto keep = self<UIScrollView>();
    if (!dragging_) {
        setDragging(true);
        if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
    }
    setContentOffset(offset);
}

void UIScrollView::flashScrollIndicators() { ++indicatorFlashes_; }

void UIScrollView::scrollToTop() {
    auto d = delegate_.lock();
    // Without a delegate, scrollsToTop_ alone decides. The delegate hears the arrival even if the
    // content was already at the top.
    if (!scrollsToTop_ || (d && !d->scrollViewShouldScrollToTop(*this))) return;
    setContentOffset({contentOffset().x, minimumContentOffset().y});
    if (d) d->scrollViewDidScrollToTop(*this);
}

void UIScrollView::inspect(Dict& node) const {
    UIView::inspect(node);
    CGPoint o = contentOffset();
    node.set("contentOffset", Value::array({o.x, o.y}));
    node.set("contentSize", Value::array({contentSize_.width, contentSize_.height}));
    if (contentInset_ != UIEdgeInsetsZero)
        node.set("contentInset",
                 Value::array({contentInset_.top, contentInset_.left, contentInset_.bottom, contentInset_.right}));
    if (paging_) node.set("paging", true);
}

}  // namespace pf
