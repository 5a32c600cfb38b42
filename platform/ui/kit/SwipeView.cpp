/*
 * Keeps the current page and its direct neighbours loaded in a paging scroll view, and recycles
 * the views of pages further away. The scroll offset is the source of truth for the current page:
 * currentItemIndex derives it, and loadVisibleViews uses it to decide what to load or drop. User
 * scrolling arrives through the scroll view's delegate calls, while program scrolls go through the
 * run loop and carry a generation number that lets newer movement cancel them.
 */
#include "platform/ui/kit/SwipeView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace pf {

SwipeView::SwipeView(const CGRect& frame) : UIView(frame) {
    scrollView_ = std::make_shared<UIScrollView>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(scrollView_);
}

// The constructor leaves the scroll view without a delegate, so both setters call this; repeating
// it sets the same delegate again.
void SwipeView::connect() { scrollView_->setDelegate(self<SwipeView>()); }

void SwipeView::setDataSource(std::weak_ptr<SwipeViewDataSource> d) {
    dataSource_ = std::move(d);
    connect();
}

void SwipeView::setDelegate(std::weak_ptr<SwipeViewDelegate> d) {
    delegate_ = std::move(d);
    connect();
}

std::size_t SwipeView::currentItemIndex() const {
    const CGFloat w = bounds().size.width;
    if (count_ == 0 || w <= 0) return 0;
    // Rounds to the nearest page: at width 320, offset 500 is 1.56 pages and gives index 2. The
    // clamp covers offsets dragged past either end.
    const double page = std::round(scrollView_->contentOffset().x / w);
    return static_cast<std::size_t>(std::clamp(page, 0.0, static_cast<double>(count_ - 1)));
}

std::shared_ptr<UIView> SwipeView::itemViewAtIndex(std::size_t index) const {
    auto found = shown_.find(index);
    return found == shown_.end() ? nullptr : found->second;
}

void SwipeView::reloadData() {
    auto keep = self<SwipeView>();
    // Read before count_ changes, so the old position is measured against the old count. Going
    // from page 4 to a count of 3 then lands on page 2.
    const std::size_t current = currentItemIndex();
    auto source = dataSource_.lock();
    count_ = source ? source->numberOfItemsInSwipeView(*this) : 0;
    for (auto& [index, view] : shown_) {
        view->removeFromSuperview();
        reusable_.push_back(view);
    }
    shown_.clear();
    const CGSize size = bounds().size;
    scrollView_->setFrame(CGRectMake(0, 0, size.width, size.height));
    scrollView_->setContentSize({size.width * static_cast<CGFloat>(count_), size.height});
    const std::size_t keepIndex = count_ == 0 ? 0 : std::min(current, count_ - 1);
    scrollView_->setContentOffset({size.width * static_cast<CGFloat>(keepIndex), 0});
    loadVisibleViews();
}

void SwipeView::loadVisibleViews() {
    auto source = dataSource_.lock();
    if (!source || count_ == 0) return;
    const std::size_t current = currentItemIndex();
    // With five items and page 3 current this is 2 to 4. The test for 0 avoids wrapping the
    // unsigned index.
    const std::size_t first = current == 0 ? 0 : current - 1, last = std::min(current + 1, count_ - 1);
    // Distant pages are put aside before new ones are requested, so their views can be offered for
    // reuse in the same pass.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            reusable_.push_back(it->second);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    const CGSize size = bounds().size;
    for (std::size_t i = first; i <= last; ++i) {
        if (shown_.count(i)) continue;
        std::shared_ptr<UIView> reusing;
        if (!reusable_.empty()) {
            reusing = reusable_.back();
            // The offered view leaves the pool whether or not the source uses it.
            reusable_.pop_back();
        }
        auto view = source->swipeViewViewForItemAtIndex(*this, i, reusing);
        if (!view) continue;
        view->setFrame(CGRectMake(size.width * static_cast<CGFloat>(i), 0, size.width, size.height));
        scrollView_->addSubview(view);
        shown_[i] = view;
    }
}

void SwipeView::scrollToItemAtIndex(std::size_t index, double duration) {
    if (count_ == 0) return;
    index = std::min(index, count_ - 1);
    // A later scroll or swipe raises the counter, so this block then finds a different number and
    // neither moves the view nor tells the delegate. The offset is set in one step once the
    // duration has passed.
    const std::uint64_t generation = ++scrollGeneration_;
    std::weak_ptr<SwipeView> weak = weakSelf<SwipeView>();
    RunLoop::main().after(duration, [weak, index, generation] {
        auto s = weak.lock();
        if (!s || generation != s->scrollGeneration_) return;
        s->scrollView_->setContentOffset({s->bounds().size.width * static_cast<CGFloat>(index), 0});
        s->loadVisibleViews();
        if (auto d = s->delegate_.lock()) d->swipeViewDidEndScrollingAnimation(*s);
    });
}

void SwipeView::swipeToItemAtIndex(std::size_t index) {
    if (count_ == 0) return;
    ++scrollGeneration_;  // a person's swipe stops a scroll of the program
    scrollView_->dragTo({bounds().size.width * static_cast<CGFloat>(std::min(index, count_ - 1)), 0});
}

void SwipeView::scrollViewDidScroll(UIScrollView&) { loadVisibleViews(); }

// A swipe let go right on a page has nothing left to settle: it ends there.
void SwipeView::scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) {
    if (!willDecelerate) swipeEnded();
}

void SwipeView::scrollViewDidEndDecelerating(UIScrollView&) { swipeEnded(); }

void SwipeView::swipeEnded() {
    auto keep = self<SwipeView>();
    // Loads the page landed on before the delegate is told, so that itemViewAtIndex can find its
    // view.
    loadVisibleViews();
    if (auto d = delegate_.lock()) d->swipeViewDidEndDecelerating(*this);
}

void SwipeView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize size = bounds().size;
    scrollView_->setFrame(CGRectMake(0, 0, size.width, size.height));
    // Pages are placed by their index and not by load order: at width 320, page 2 sits at x 640.
    for (auto& [i, view] : shown_)
        view->setFrame(CGRectMake(size.width * static_cast<CGFloat>(i), 0, size.width, size.height));
}

}  // namespace pf
