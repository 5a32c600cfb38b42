#include "platform/ui/kit/RefreshComponent.h"

#include "platform/ui/UIImageView.h"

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

RefreshComponent::RefreshComponent(CGFloat height) : UIControl(CGRectMake(0, 0, 0, height)), height_(height) {
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
}

std::string RefreshComponent::titleForState(RefreshState state) const {
    auto it = titles_.find(state);
    return it == titles_.end() ? std::string() : it->second;
}

std::vector<std::shared_ptr<UIImage>> RefreshComponent::imagesForState(RefreshState state) const {
    auto it = images_.find(state);
    return it == images_.end() ? std::vector<std::shared_ptr<UIImage>>{} : it->second;
}

void RefreshComponent::fireRefreshing() {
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
