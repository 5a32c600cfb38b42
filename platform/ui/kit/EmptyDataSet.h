// The view a table or grid shows in place of its rows while it has none:
// after each reload of the data, the view is put over the scroll view's
// content area when there are no rows, and taken away when there are.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/ui/UIScrollView.h"

namespace pf {

class EmptyDataSet : public NSObject, public ScrollObserver {
    PF_CLASS(EmptyDataSet, NSObject)
public:
    explicit EmptyDataSet(std::shared_ptr<UIView> view) : view_(std::move(view)) {}

    const std::shared_ptr<UIView>& view() const { return view_; }
    bool isShowing() const { return view_ && view_->superviewPointer(); }
    // Moves the view down from the top of the content area.
    CGFloat verticalOffset = 0;

    void scrollViewDidReloadData(UIScrollView& scrollView, std::size_t itemCount) override;
    // Takes the view away (the scroll view drops this set).
    void detach();

private:
    std::shared_ptr<UIView> view_;
};

}  // namespace pf
