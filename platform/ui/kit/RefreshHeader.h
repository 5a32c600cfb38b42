// The pull-to-refresh header: pulled down past its height and released, it
// begins refreshing, stays in view (the scroll view's top inset grows by its
// height) and sends its action; endRefreshing gives the inset back.
#pragma once

#include "platform/ui/kit/RefreshComponent.h"

namespace pf {

class RefreshHeader : public RefreshComponent {
    PF_CLASS(RefreshHeader, RefreshComponent)
public:
    static constexpr CGFloat kHeight = 54;
    RefreshHeader();

    void beginRefreshing() override;
    void endRefreshing() override;

    void scrollViewDidChangeContentOffset(UIScrollView& scrollView) override;
    void scrollViewDidChangeContentSize(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView) override;

private:
    CGFloat pulledDistance(const UIScrollView& sv) const;
};

}  // namespace pf
