// The drawing side of a view: corners, border, shadow, sublayers and
// explicit animations. A view's own layer takes its geometry (and its
// transform) from the view; a sublayer added in code has a frame and a
// transform of its own, turned and scaled about its centre.
//
// Explicit animations do not change the layer's values, as on the phone:
// presentationValueForKeyPath tells what a person sees at this moment of
// the clock, valueForKeyPath what the layer holds.
//
// Sublayers are drawn (see appendDrawing) over the view's own drawing and
// under its subviews.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSObject.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/CGContext.h"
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
    // A view's own layer's opacity is the view's alpha, as on the phone:
    // setting one sets the other.
    double opacity() const;
    void setOpacity(double opacity);

    // For a sublayer: frame is the box around the turned bounds; setting
    // it places the untransformed bounds.
    CGRect frame() const;
    void setFrame(const CGRect& f) { frame_ = f; }
    CGRect bounds() const;
    void setBounds(const CGRect& b);
    CGPoint position() const;
    void setPosition(CGPoint p);
    CGAffineTransform affineTransform() const;
    void setAffineTransform(const CGAffineTransform& t);
    // The view whose layer this is, if any.
    UIView* delegateView() const { return view_; }

    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayerAtIndex(const std::shared_ptr<CALayer>& layer, std::size_t index);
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

    // "transform.scale.x", "transform.scale.y", "transform.scale",
    // "transform.rotation.z" (also "transform.rotation"), "opacity".
    double valueForKeyPath(const std::string& keyPath) const;
    // The same as a person sees it now: a running animation of the key
    // path gives its value at this moment (linear in time; repeats and
    // cumulative animations counted), else the layer's own value.
    double presentationValueForKeyPath(const std::string& keyPath) const;

    // The layer's drawing and its sublayers', in the coordinates that
    // `toTarget` maps this layer's own coordinates into.
    virtual void appendDrawing(CGDrawing& out, const CGAffineTransform& toTarget) const;
    // What the layer draws in its own coordinates (background, border).
    virtual void drawOwnContent(CGDrawing& out) const;
    // The transform from a sublayer's coordinates to its superlayer's.
    CGAffineTransform transformToSuperlayer() const;

    explicit CALayer(UIView* view = nullptr) : view_(view) {}
    ~CALayer() override;

private:
    struct Running {
        std::shared_ptr<CAAnimation> animation;
        std::uint64_t token;
        TimeInterval start;
    };
    void stopAnimation(const std::string& key, bool finished);
    Value animationsValue() const;
    static std::optional<double> animatedValue(const Running& r, double modelValue);

    UIView* view_;
    CALayer* superlayer_ = nullptr;
    CGRect frame_;
    double opacity_ = 1;
    CGAffineTransform transform_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::map<std::string, Running> animations_;
};

}  // namespace pf
