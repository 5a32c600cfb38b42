#include "platform/ui/CALayer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"
#include "platform/ui/ViewAnimations.h"

namespace pf {

CALayer::~CALayer() {
    for (auto& l : sublayers_) l->superlayer_ = nullptr;
}

CGRect CALayer::frame() const { return view_ ? view_->frame() : frame_; }

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    sublayers_.push_back(layer);
}

void CALayer::removeFromSuperlayer() {
    if (!superlayer_) return;
    auto& list = superlayer_->sublayers_;
    std::erase_if(list, [this](const auto& l) { return l.get() == this; });
    superlayer_ = nullptr;
}

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key) {
    if (!animation) return;
    static std::uint64_t nextToken = 1;
    if (animations_.count(key)) stopAnimation(key, false);
    std::uint64_t token = nextToken++;
    animations_[key] = {animation, token};
    if (auto d = animation->delegate.lock()) d->animationDidStart(*animation);
    double repeats = animation->repeatCount > 1 ? animation->repeatCount : 1;
    double total = animation->duration * repeats;
    if (!std::isfinite(total)) return;  // runs until removed
    std::weak_ptr<CALayer> weak = self<CALayer>();
    RunLoop::main().after(total, [weak, key, token] {
        auto layer = weak.lock();
        if (!layer) return;
        auto it = layer->animations_.find(key);
        if (it == layer->animations_.end() || it->second.token != token) return;
        if (it->second.animation->removedOnCompletion) layer->stopAnimation(key, true);
        else if (auto d = it->second.animation->delegate.lock()) d->animationDidStop(*it->second.animation, true);
    });
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second.animation;
}

void CALayer::stopAnimation(const std::string& key, bool finished) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    auto animation = it->second.animation;
    animations_.erase(it);
    if (auto d = animation->delegate.lock()) d->animationDidStop(*animation, finished);
}

void CALayer::removeAnimationForKey(const std::string& key) { stopAnimation(key, false); }

void CALayer::removeAllAnimations() {
    for (const auto& key : animationKeys()) stopAnimation(key, false);
    if (view_) ViewAnimations::interruptView(view_->viewID());
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : animations_) keys.push_back(k);
    return keys;
}

}  // namespace pf
