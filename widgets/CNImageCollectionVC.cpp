/*
 * Runs the pager from its opening zoom to its closing one. The grid, the picture list and the
 * start index must be set before the pager appears, because viewWillAppear starts the zoom and its
 * completion builds the pages. From then on scrolling keeps currentIndex_ up to date, and dmiss
 * uses it to pick the grid item that shrinks back. The grid is held weakly, so both zooms check
 * that it still exists.
 */
#include "widgets/CNImageCollectionVC.h"

#include "core/Look.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"

namespace qv {

using pf::CGRectMake;

void CNImageCollectionVC::viewDidLoad() {
    auto close = std::make_shared<pf::UIButton>(CGRectMake(10, 20, 80, 40), pf::UIButtonType::Custom);
    close->setTitle("关闭", pf::UIControlStateNormal);
    std::weak_ptr<CNImageCollectionVC> weak = self<CNImageCollectionVC>();
    close->addTarget(
        self<pf::NSObject>(), "dmiss",
        [weak](const std::shared_ptr<pf::NSObject>&) {
            if (auto pager = weak.lock()) pager->dmiss();
        },
        pf::UIControlEventTouchUpInside);
    view()->addSubview(close);
}

void CNImageCollectionVC::viewWillAppear(bool) { openAnimation(); }

void CNImageCollectionVC::openAnimation() {
    auto grid = collectionView();
    auto item = grid ? grid->itemAtIndex(currentIndex_) : nullptr;
    auto zoom = std::make_shared<pf::UIImageView>();
    zoom->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
    if (item) {
        zoom->setImage(item->image());
        const pf::CGPoint origin = grid->convertPointToView(item->frame().origin, grid->window().get());
        zoom->setFrame({origin, item->frame().size});
    }
    view()->addSubview(zoom);
    const pf::CGRect full = CGRectMake(0, 0, view()->frame().size.width, view()->frame().size.height);
    std::weak_ptr<CNImageCollectionVC> weak = self<CNImageCollectionVC>();
    pf::UIView::animateWithDuration(
        0.35, [zoom, full] { zoom->setFrame(full); },
        [weak, zoom](bool) {
            // The pages go in before the zoomed copy comes out, so the picture does not vanish in
            // between.
            if (auto pager = weak.lock()) pager->loadScrollView();
            zoom->removeFromSuperview();
        });
}

void CNImageCollectionVC::loadScrollView() {
    const pf::CGRect bounds = view()->bounds();
    const pf::CGFloat W = bounds.size.width, H = bounds.size.height;
    if (scrollView_) scrollView_->removeFromSuperview();
    scrollView_ = std::make_shared<pf::UIScrollView>(bounds);
    scrollView_->setPagingEnabled(true);
    auto delegate = std::weak_ptr<pf::UIScrollViewDelegate>(self<CNImageCollectionVC>());
    scrollView_->setDelegate(delegate);
    scrollView_->setContentSize({W * double(dataList_.size()), H});
    for (std::size_t i = 0; i < dataList_.size(); ++i) {
        // One zooming scroll view per picture lets a page be enlarged by itself; with W = 320 page
        // 2 starts at x = 640.
        auto zoom = std::make_shared<pf::UIScrollView>(CGRectMake(W * double(i), 0, W, H));
        zoom->setDelegate(delegate);
        zoom->setMaximumZoomScale(2);
        zoom->setMinimumZoomScale(1);
        auto image = std::make_shared<pf::UIImageView>(CGRectMake(0, 0, W, H));
        image->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
        image->setTag(kZoomImageTag);
        if (dataList_[i]) image->setImage(dataList_[i]->image());
        zoom->addSubview(image);
        scrollView_->addSubview(zoom);
    }
    // Index 0 puts the pages beneath the close button added in viewDidLoad.
    view()->insertSubviewAtIndex(scrollView_, 0);
    scrollView_->scrollRectToVisible(CGRectMake(W * currentIndex_, 0, W, H), false);
}

std::shared_ptr<pf::UIView> CNImageCollectionVC::viewForZoomingInScrollView(pf::UIScrollView& scrollView) {
    // The pages use the same tag, but the search starts at the page being zoomed and so finds its
    // own picture.
    return scrollView.viewWithTag(kZoomImageTag);
}

void CNImageCollectionVC::scrollViewDidScroll(pf::UIScrollView& scrollView) {
    // The pages share this delegate, so their own scrolling must not be taken for a page change;
    // the width test avoids a division by zero.
    if (&scrollView != scrollView_.get() || scrollView.frame().size.width <= 0) return;
    // The fraction is cut off: at width 320 an offset of 639 still gives page 1 and 640 gives page
    // 2.
    currentIndex_ = std::int32_t(scrollView.contentOffset().x / scrollView.frame().size.width);
}

void CNImageCollectionVC::scrollViewDidEndDecelerating(pf::UIScrollView& scrollView) {
    if (&scrollView != scrollView_.get()) return;
    for (const auto& v : scrollView.subviews())
        if (auto zoom = std::dynamic_pointer_cast<pf::UIScrollView>(v)) zoom->setZoomScale(1);
}

void CNImageCollectionVC::dmiss() {
    auto grid = collectionView();
    auto item = grid ? grid->itemAtIndex(currentIndex_) : nullptr;
    if (item) {
        grid->bringSubviewToFront(item);
        const pf::CGPoint origin = grid->convertPointFromView({0, 0}, grid->window().get());
        item->setFrame({origin, screenBounds().size});
    }
    std::weak_ptr<CNImageCollectionView> weakGrid = grid;
    dismissViewControllerAnimated(false, [item, weakGrid] {
        auto g = weakGrid.lock();
        if (!item || !g) return;
        // The slot is worked out after the dismissal from the item's present index, so a
        // renumbered item returns to its new place.
        const pf::CGRect slot = g->frameAtIndex(item->index());
        pf::UIView::animateWithDuration(0.35, [item, slot] { item->setFrame(slot); });
    });
}

}  // namespace qv
