/*
 * Holds what header and footer have in common: titles and images looked up by state, and a label
 * that shows the current title. Subclasses change state through setState(), which stores it, calls
 * stateDidChange() and then updates the label, so the hook already sees the new state. When
 * refreshing starts they call fireRefreshing().
 */
#include "platform/ui/kit/RefreshComponent.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace pf {

const char* refreshStateName(RefreshState s) {
    switch (s) {
        case RefreshState::Pulling:
            return "pulling";
        case RefreshState::Refreshing:
            return "refreshing";
        case RefreshState::WillRefresh:
            return "willRefresh";
        case RefreshState::NoMoreData:
            return "noMoreData";
        default:
            return "idle";
    }
}

// The width starts at 0; the subclasses set the real frame from the scroll view, and the label
// follows by its autoresizing mask.
RefreshComponent::RefreshComponent(CGFloat height)
    : UIControl(CGRectMake(0, 0, 0, height)),
      height_(height),
      titleLabel_(std::make_shared<UILabel>(CGRectMake(0, 0, 0, height))) {
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    titleLabel_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(14));
    titleLabel_->setTextColor(UIColor::colorWithRed(90 / 255.0, 90 / 255.0, 90 / 255.0, 1));
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(titleLabel_);
}

void RefreshComponent::showTitle() { titleLabel_->setText(shownTitle()); }

std::string RefreshComponent::titleForState(RefreshState state) const {
    // A state without a title gives an empty string, not the idle title.
    auto it = titles_.find(state);
    return it == titles_.end() ? std::string() : it->second;
}

std::vector<std::shared_ptr<UIImage>> RefreshComponent::imagesForState(RefreshState state) const {
    auto it = images_.find(state);
    return it == images_.end() ? std::vector<std::shared_ptr<UIImage>>{} : it->second;
}

void RefreshComponent::fireRefreshing() {
    // Keeps the component alive through both calls, since a target or the block may drop the last
    // other reference to it.
    auto keep = self<RefreshComponent>();
    sendActionsForControlEvents(UIControlEventValueChanged);
    if (block_) block_();
}

void RefreshComponent::inspect(Dict& node) const {
    UIControl::inspect(node);
    node.set("state", refreshStateName(state_));
    node.set("title", titleForState(state_));
    auto images = imagesForState(state_);
    if (!images.empty()) {
        Value names = Value::array();
        for (const auto& i : images) names.addObject(imageReference(i));
        node.set("images", names);
    }
}

}  // namespace pf
