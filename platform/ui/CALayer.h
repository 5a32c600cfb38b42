// The drawing side of a view: corners, border, shadow, sublayers and
// explicit animations. A view's own layer takes its geometry from the view;
// a sublayer added in code has a frame of its own.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

namespace pf {

class UIView;

class CALayer : public NSObject {
    PF_CLASS(CALayer, NSObject)
public:
    CGFloat cornerRadius = 0;
    CGFloat borderWidth = 0;
    std::optional<UIColor> borderColor;
    bool masksToBounds = false;
    std::optional<UIColor> shadowColor;
    double shadowOpacity = 0;
    CGSize shadowOffset{0, -3};
    CGFloat shadowRadius = 3;
    // For sublayers added in code; a view's own layer reports the view's.
    std::optional<UIColor> backgroundColor;
    bool hidden = false;
    double opacity = 1;

    CGRect frame() const;
    void setFrame(const CGRect& f) { frame_ = f; }
    // The view whose layer this is, if any.
    UIView* delegateView() const { return view_; }

    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void removeFromSuperlayer();
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    CALayer* superlayer() const { return superlayer_; }

    // Explicit animations under a key; adding under a key in use replaces
    // (and stops) the one there.
    void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key);
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    // Stops every explicit animation and interrupts the view's block
    // animations, whose completions then get finished = false.
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;

    explicit CALayer(UIView* view = nullptr) : view_(view) {}
    ~CALayer() override;

private:
    void stopAnimation(const std::string& key, bool finished);
    UIView* view_;
    CALayer* superlayer_ = nullptr;
    CGRect frame_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    struct Running {
        std::shared_ptr<CAAnimation> animation;
        std::uint64_t token;
    };
    std::map<std::string, Running> animations_;
};

}  // namespace pf
