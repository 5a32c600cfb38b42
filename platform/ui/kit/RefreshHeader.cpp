/*
 * Follows a drag between Idle and Pulling, and a release in Pulling begins refreshing.
 * beginRefreshing() and endRefreshing() must add and remove the same kHeight of inset, which the
 * isRefreshing() checks keep in pairs.
 */
#include "platform/ui/kit/RefreshHeader.h"

namespace pf {

RefreshHeader::RefreshHeader() : RefreshComponent(kHeight) {
    setTitle("下拉可以刷新", RefreshState::Idle);
    setTitle("松开立即刷新", RefreshState::Pulling);
    setTitle("正在刷新数据中...", RefreshState::Refreshing);
}

CGFloat RefreshHeader::pulledDistance(const UIScrollView& sv) const {
    // Positive when pulled below the rest position: inset 20 and offset -80 give 60, past the 54
    // needed.
    return -(sv.contentOffset().y + sv.contentInset().top);
}

void RefreshHeader::scrollViewDidChangeContentSize(UIScrollView& sv) {
    setFrame(CGRectMake(0, -kHeight, sv.bounds().size.width, kHeight));
}

void RefreshHeader::scrollViewDidChangeContentOffset(UIScrollView& sv) {
    if (isRefreshing() || !sv.isDragging()) return;
    setState(pulledDistance(sv) >= kHeight ? RefreshState::Pulling : RefreshState::Idle);
}

void RefreshHeader::scrollViewDidEndDragging(UIScrollView&) {
    if (state() == RefreshState::Pulling) beginRefreshing();
}

void RefreshHeader::beginRefreshing() {
    UIScrollView* sv = scrollView();
    if (isRefreshing() || !sv) return;
    setState(RefreshState::Refreshing);
    UIEdgeInsets in = sv->contentInset();
    in.top += kHeight;
    sv->setContentInset(in);
    // A drag in progress keeps control of the offset; otherwise an inset of 20 moves it to -74,
    // showing the header.
    if (!sv->isDragging()) sv->setContentOffset({sv->contentOffset().x, -in.top});
    fireRefreshing();
}

void RefreshHeader::endRefreshing() {
    UIScrollView* sv = scrollView();
    if (!isRefreshing()) return;
    setState(RefreshState::Idle);
    if (!sv) return;
    UIEdgeInsets in = sv->contentInset();
    in.top -= kHeight;
    sv->setContentInset(in);
    // Only a view still resting above the new top is moved; one scrolled into the content keeps
    // its place.
    if (sv->contentOffset().y < -in.top) sv->setContentOffset({sv->contentOffset().x, -in.top});
}

}  // namespace pf
