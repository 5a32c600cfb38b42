// The load-more footer, below the content (the scroll view's bottom inset
// grows by its height while it is attached): when a person's scrolling
// brings it fully into view, it begins refreshing and sends its action. The
// owner ends it, or ends it in the no-more-data state, in which it sends
// nothing until reset.
#pragma once

#include "platform/ui/kit/RefreshComponent.h"

namespace pf {

class RefreshFooter : public RefreshComponent {
    PF_CLASS(RefreshFooter, RefreshComponent)
public:
    static constexpr CGFloat kHeight = 44;
    RefreshFooter();

    void beginRefreshing() override;
    void endRefreshing() override;
    void endRefreshingWithNoMoreData();
    void noticeNoMoreData() { endRefreshingWithNoMoreData(); }
    void resetNoMoreData();

    void didMoveToSuperview() override;
    void willMoveToSuperview(UIView* newSuperview) override;
    void scrollViewDidChangeContentOffset(UIScrollView& scrollView) override;
    void scrollViewDidChangeContentSize(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView) override;

private:
    void triggerIfInView(UIScrollView& sv);
};

}  // namespace pf
