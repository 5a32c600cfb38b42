/*
 * Adds or removes the placeholder view after each reload, according to the item count.
 */
#include "platform/ui/kit/EmptyDataSet.h"

namespace pf {

void EmptyDataSet::scrollViewDidReloadData(UIScrollView& sv, std::size_t itemCount) {
    if (!view_) return;
    if (itemCount > 0) {
        detach();
        return;
    }
    CGRect b = sv.bounds();
    UIEdgeInsets in = sv.contentInset();
    CGRect f = view_->frame();
    // A view without a size fills the area between the insets: height 600 with insets 64 and 50
    // gives 486.
    if (f.size.width <= 0 || f.size.height <= 0) f.size = {b.size.width, b.size.height - in.top - in.bottom};
    view_->setFrame(CGRectMake(f.origin.x, verticalOffset, f.size.width, f.size.height));
    if (view_->superviewPointer() != &sv) sv.addSubview(view_);
    else sv.bringSubviewToFront(view_);
}

void EmptyDataSet::detach() {
    if (view_) view_->removeFromSuperview();
}

}  // namespace pf
