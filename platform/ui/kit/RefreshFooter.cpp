/*
 * Places itself under the content and begins refreshing from Idle only, so one load runs at a time
 * and NoMoreData blocks further ones until resetNoMoreData(). The inset it adds on attaching is
 * taken back on leaving.
 */
#include "platform/ui/kit/RefreshFooter.h"

namespace pf {

RefreshFooter::RefreshFooter() : RefreshComponent(kHeight) {
    setTitle("点击或上拉加载更多", RefreshState::Idle);
    setTitle("正在加载更多的数据...", RefreshState::Refreshing);
    setTitle("已经全部加载完毕", RefreshState::NoMoreData);
}

// scrollView() still gives the old superview here, so the inset goes back to the view that
// received it; didMoveToSuperview() then sees the new one.
void RefreshFooter::willMoveToSuperview(UIView*) {
    if (auto* sv = scrollView()) {
        UIEdgeInsets in = sv->contentInset();
        in.bottom -= kHeight;
        sv->setContentInset(in);
    }
}

void RefreshFooter::didMoveToSuperview() {
    if (auto* sv = scrollView()) {
        UIEdgeInsets in = sv->contentInset();
        in.bottom += kHeight;
        sv->setContentInset(in);
    }
}

void RefreshFooter::scrollViewDidChangeContentSize(UIScrollView& sv) {
    setFrame(CGRectMake(0, sv.contentSize().height, sv.bounds().size.width, kHeight));
}

void RefreshFooter::triggerIfInView(UIScrollView& sv) {
    if (state() != RefreshState::Idle || isHidden() || sv.contentSize().height <= 0) return;
    CGFloat visibleBottom = sv.contentOffset().y + sv.bounds().size.height;
    // With content 1000 high in a view of 600, this starts at an offset of 444.
    if (visibleBottom >= sv.contentSize().height + kHeight) beginRefreshing();
}

void RefreshFooter::scrollViewDidChangeContentOffset(UIScrollView& sv) {
    // Offsets set by code do not trigger a load.
    if (sv.isDragging() || sv.isDecelerating()) triggerIfInView(sv);
}

void RefreshFooter::scrollViewDidEndDragging(UIScrollView& sv) { triggerIfInView(sv); }

void RefreshFooter::beginRefreshing() {
    if (state() != RefreshState::Idle) return;
    setState(RefreshState::Refreshing);
    fireRefreshing();
}

void RefreshFooter::endRefreshing() {
    // NoMoreData set during the load is kept.
    if (state() == RefreshState::Refreshing) setState(RefreshState::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData() { setState(RefreshState::NoMoreData); }

void RefreshFooter::resetNoMoreData() {
    if (state() == RefreshState::NoMoreData) setState(RefreshState::Idle);
}

}  // namespace pf
