/*
 * Builds a cell as a stack of full-size subviews: the background at the bottom, the selected
 * background above it while selected, the content view on top. The setters change the stack, and
 * layoutSubviews stretches each view to the bounds.
 */
#include "platform/ui/UICollectionViewCell.h"

namespace pf {

UICollectionViewCell::UICollectionViewCell(const CGRect& frame) : UIView(frame) {
    contentView_ = std::make_shared<UIView>(bounds());
    addSubview(contentView_);
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> v) {
    replaceOwnedSubview(backgroundView_, std::move(v), 0);
}

void UICollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    if (!selectedBackgroundView_) return;
    // Index 1 keeps it above a background at index 0; without one it takes index 0, still beneath
    // the content view.
    if (selected) insertSubviewAtIndex(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    else selectedBackgroundView_->removeFromSuperview();
    setNeedsLayout();
}

void UICollectionViewCell::layoutSubviews() {
    CGRect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

void UICollectionViewCell::inspect(Dict& node) const {
    UIView::inspect(node);
    if (!reuseIdentifier_.empty()) node.set("reuseIdentifier", reuseIdentifier_);
    if (selected_) node.set("selected", true);
}

}  // namespace pf
