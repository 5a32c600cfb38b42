/*
 * Keeps a layer's geometry, its place in the layer tree and its explicit animations, and turns the
 * tree into a list of drawing operations. Getters ask the view when there is one and fall back on
 * the layer's own fields. An animation lives in a map under its key, with a token and a start
 * time; the run loop ends it, and values in between are computed on demand from the clock. Drawing
 * walks down the sublayers, carrying one transform that maps each layer straight into the target's
 * coordinates.
 */
#include "platform/ui/CALayer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIView.h"
#include "platform/ui/ViewAnimations.h"

namespace pf {

CALayer::~CALayer() {
    // Sublayers are shared and may outlive this layer; their plain back pointer has to be cleared
    // or it would dangle.
    for (auto& l : sublayers_) l->superlayer_ = nullptr;
}

// ---- geometry ----

CGRect CALayer::frame() const {
    if (view_) return view_->frame();
    if (CGAffineTransformIsIdentity(transform_)) return frame_;
    // The box is laid round the origin, transformed there and moved back to its centre, so it
    // turns in place: 100 by 50 after a quarter turn reports 50 by 100 about the same centre.
    CGRect local = CGRectMake(-frame_.size.width / 2, -frame_.size.height / 2, frame_.size.width, frame_.size.height);
    return CGRectOffset(CGRectApplyAffineTransform(local, transform_), CGRectGetMidX(frame_), CGRectGetMidY(frame_));
}

CGRect CALayer::bounds() const {
    return view_ ? view_->bounds() : CGRectMake(0, 0, frame_.size.width, frame_.size.height);
}

void CALayer::setBounds(const CGRect& b) {
    // The centre stays put while the size changes: a frame of (0, 0, 100, 100) given bounds of 50
    // by 50 becomes (25, 25, 50, 50).
    CGPoint c = position();
    frame_ = CGRectMake(c.x - b.size.width / 2, c.y - b.size.height / 2, b.size.width, b.size.height);
}

CGPoint CALayer::position() const {
    if (view_) return view_->center();
    return {CGRectGetMidX(frame_), CGRectGetMidY(frame_)};
}

void CALayer::setPosition(CGPoint p) { frame_.origin = {p.x - frame_.size.width / 2, p.y - frame_.size.height / 2}; }

CGAffineTransform CALayer::affineTransform() const { return view_ ? view_->transform() : transform_; }

void CALayer::setAffineTransform(const CGAffineTransform& t) {
    if (view_) view_->setTransform(t);
    else transform_ = t;
}

CGAffineTransform CALayer::transformToSuperlayer() const {
    CGRect b = bounds();
    CGPoint p = position();
    // Concatenation applies its left side first: centre to the origin, then the transform, then
    // out to the position. For an unturned 100 by 40 layer at position (200, 100), its corner (0,
    // 0) goes to (-50, -20) and then to (150, 80).
    CGAffineTransform toCentre =
        CGAffineTransformMakeTranslation(-b.origin.x - b.size.width / 2, -b.origin.y - b.size.height / 2);
    return CGAffineTransformConcat(CGAffineTransformConcat(toCentre, affineTransform()),
                                   CGAffineTransformMakeTranslation(p.x, p.y));
}

// ---- the tree ----

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayerAtIndex(layer, sublayers_.size()); }

void CALayer::insertSublayerAtIndex(const std::shared_ptr<CALayer>& layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    // A second owner, so the layer survives while its old superlayer drops its pointer.
    auto keep = layer;
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    // The index is clamped after the removal, since moving a layer within the same superlayer
    // shortens the list first: with three sublayers, index 3 becomes 2, the new end.
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(std::min(index, sublayers_.size())), layer);
}

void CALayer::removeFromSuperlayer() {
    if (!superlayer_) return;
    auto& list = superlayer_->sublayers_;
    std::erase_if(list, [this](const auto& l) { return l.get() == this; });
    superlayer_ = nullptr;
}

// ---- animations ----

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key) {
    if (!animation) return;
    static std::uint64_t nextToken = 1;
    // The old animation's delegate hears finished = false before the new one starts.
    if (animations_.count(key)) stopAnimation(key, false);
    // The run loop's timer is not cancelled when an animation goes early, so the token tells a
    // late timer whether the entry under the key is still the one it was set for.
    std::uint64_t token = nextToken++;
    animations_[key] = {animation, token, clockNow()};
    if (auto d = animation->delegate.lock()) d->animationDidStart(*animation);
    double repeats = animation->repeatCount > 1 ? animation->repeatCount : 1;
    double total = animation->duration * repeats;
    // Three repeats of 0.5 s end after 1.5 s. A repeatCount of HUGE_VAL makes the total infinite
    // (or NaN with a zero duration), and no timer is set.
    if (!std::isfinite(total)) return;  // runs until removed
    // Held weakly, so that a pending timer does not keep the layer alive.
    std::weak_ptr<CALayer> weak = self<CALayer>();
    RunLoop::main().after(total, [weak, key, token] {
        auto layer = weak.lock();
        if (!layer) return;
        auto it = layer->animations_.find(key);
        if (it == layer->animations_.end() || it->second.token != token) return;
        // An animation that is kept stays in the map, where animatedValue goes on consulting its
        // fillMode; here its delegate just hears of the end.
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
    // Erased before the delegate is told, so the delegate may add a new animation under the same
    // key; the local pointer keeps the old one alive for the call.
    animations_.erase(it);
    if (auto d = animation->delegate.lock()) d->animationDidStop(*animation, finished);
}

void CALayer::removeAnimationForKey(const std::string& key) { stopAnimation(key, false); }

void CALayer::removeAllAnimations() {
    // animationKeys gives a copy, so erasing while looping is fine, and a key a delegate has
    // already removed is passed over by stopAnimation.
    for (const auto& key : animationKeys()) stopAnimation(key, false);
    if (view_) ViewAnimations::interruptView(view_->viewID());
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : animations_) keys.push_back(k);
    return keys;
}

double CALayer::opacity() const { return view_ ? view_->alpha() : opacity_; }

void CALayer::setOpacity(double opacity) {
    if (view_) view_->setAlpha(opacity);
    else opacity_ = opacity;
}

double CALayer::valueForKeyPath(const std::string& keyPath) const {
    CGAffineTransform t = affineTransform();
    // The length of the transformed x axis, which a rotation leaves alone: scale 2 with a quarter
    // turn has a = 0 and b = 2, still giving 2.
    if (keyPath == "transform.scale.x" || keyPath == "transform.scale") return std::hypot(t.a, t.b);
    if (keyPath == "transform.scale.y") return std::hypot(t.c, t.d);
    if (keyPath == "transform.rotation.z" || keyPath == "transform.rotation") return std::atan2(t.b, t.a);
    if (keyPath == "opacity") return opacity();
    return 0;
}

// Splits the elapsed time into whole passes and a fraction of the current one: 0.8 s into a 0.5 s
// animation is iteration 1, fraction 0.6. An empty result means the animation has no say and the
// caller should look further.
std::optional<double> CALayer::animatedValue(const Running& r, double model) {
    const CAAnimation& a = *r.animation;
    double elapsed = std::max(0.0, clockNow() - r.start);
    double repeats = a.repeatCount > 1 ? a.repeatCount : 1;
    // A zero duration counts as over at once, which also avoids dividing by it.
    double iteration = a.duration > 0 ? std::floor(elapsed / a.duration) : repeats;
    double fraction = a.duration > 0 ? elapsed / a.duration - iteration : 1;
    if (iteration >= repeats) {  // over, and kept because it is not removed on completion
        if (a.fillMode != "forwards" && a.fillMode != "both") return std::nullopt;
        // Holds the end of the last pass, not the start of one more. Three cumulative passes from
        // 0 to 90 give iteration 2 and fraction 1, so 90 + 2 * 90 = 270.
        iteration = repeats - 1, fraction = 1;
    }
    auto number = [](const Value& v, double fallback) { return v.isNumber() ? v.doubleValue() : fallback; };
    double from = model, to = model;
    if (auto* basic = dynamic_cast<const CABasicAnimation*>(&a)) {
        // A missing start is the layer's own value; toValue wins over byValue, and with neither
        // the value stays at the start.
        from = number(basic->fromValue, model);
        to = basic->toValue.isNumber() ? basic->toValue.doubleValue() : from + number(basic->byValue, 0);
    } else if (auto* frames = dynamic_cast<const CAKeyframeAnimation*>(&a); frames && !frames->values.empty()) {
        const auto& vs = frames->values;
        std::size_t n = vs.size();
        auto timeOf = [&](std::size_t i) {
            // Missing key times are spread evenly: five values fall at 0, 0.25, 0.5, 0.75 and 1.
            return i < frames->keyTimes.size() ? frames->keyTimes[i] : (n > 1 ? double(i) / double(n - 1) : 0.0);
        };
        double value = number(vs.back(), model);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            double t0 = timeOf(i), t1 = timeOf(i + 1);
            // The first stretch ending at or after the fraction is used. Values 0, 10, 0 at
            // fraction 0.25 lie halfway through the stretch from 0 to 0.5, giving 5. The clamp
            // holds the first value until a first key time above 0 is reached.
            if (fraction <= t1) {
                double f = t1 > t0 ? (fraction - t0) / (t1 - t0) : 1;
                value =
                    number(vs[i], model) + (number(vs[i + 1], model) - number(vs[i], model)) * std::clamp(f, 0.0, 1.0);
                break;
            }
        }
        double span = number(vs.back(), model) - number(vs.front(), model);
        return value + (a.cumulative ? iteration * span : 0);
    } else {
        return std::nullopt;
    }
    return from + (to - from) * fraction + (a.cumulative ? iteration * (to - from) : 0);
}

double CALayer::presentationValueForKeyPath(const std::string& keyPath) const {
    double model = valueForKeyPath(keyPath);
    auto same = [&](const std::string& p) {
        auto norm = [](const std::string& s) {
            return s == "transform.rotation" ? std::string("transform.rotation.z") : s;
        };
        return norm(p) == norm(keyPath);
    };
    // Animations are tried in key order and the first with a value wins; one that is over and not
    // filling forwards is skipped.
    for (const auto& [key, running] : animations_)
        if (same(running.animation->keyPath))
            if (auto v = animatedValue(running, model)) return *v;
    return model;
}

// ---- drawing ----

void CALayer::drawOwnContent(CGDrawing& out) const {
    CGRect b = bounds();
    b.origin = CGPointZero;
    if (backgroundColor && backgroundColor->alpha > 0) {
        CGDrawingOp op;
        op.path.addRoundedRect(b, cornerRadius);
        op.fill = *backgroundColor;
        out.push_back(std::move(op));
    }
    if (borderWidth > 0) {
        CGDrawingOp op;
        // A stroke straddles its path, so the path is inset by half the width to keep the border
        // inside the edge: width 4 and radius 10 give an inset of 2 and a radius of 8.
        CGFloat half = borderWidth / 2;
        op.path.addRoundedRect(CGRectInset(b, half, half), std::max<CGFloat>(0, cornerRadius - half));
        op.stroke = borderColor.value_or(UIColor::blackColor());
        op.lineWidth = borderWidth;
        out.push_back(std::move(op));
    }
}

Value CALayer::animationsValue() const {
    Value list = Value::array();
    for (const auto& [key, running] : animations_) {
        const CAAnimation& a = *running.animation;
        Dict d;
        d.set("key", key);
        d.set("keyPath", a.keyPath);
        d.set("duration", a.duration);
        if (std::isfinite(a.repeatCount)) d.set("repeatCount", a.repeatCount);
        else d.set("forever", true);
        if (auto* basic = dynamic_cast<const CABasicAnimation*>(&a)) {
            if (!basic->fromValue.isNil()) d.set("from", basic->fromValue);
            if (!basic->toValue.isNil()) d.set("to", basic->toValue);
            if (!basic->byValue.isNil()) d.set("by", basic->byValue);
        }
        if (a.cumulative) d.set("cumulative", true);
        list.addObject(Value(std::move(d)));
    }
    return list;
}

void CALayer::appendDrawing(CGDrawing& out, const CGAffineTransform& toTarget) const {
    // The field is read here, not opacity(): setOpacity on a view's layer goes to the view and
    // leaves this at 1.
    if (hidden || opacity_ <= 0) return;
    // Widths and dashes take one factor even under uneven scaling, the root of the area change: 2
    // by 8 gives 4.
    CGFloat s = std::sqrt(std::fabs(toTarget.a * toTarget.d - toTarget.b * toTarget.c));
    // Collected apart, because out may already hold operations in target coordinates that must not
    // be transformed again.
    CGDrawing own;
    drawOwnContent(own);
    std::size_t first = out.size();
    for (auto& op : own) {
        op.path.applyTransform(toTarget);
        for (auto& c : op.clips) c.applyTransform(toTarget);
        op.lineWidth *= s;
        for (auto& l : op.dash) l *= s;
        op.dashPhase *= s;
        op.imageTransform = CGAffineTransformConcat(op.imageTransform, toTarget);
        out.push_back(std::move(op));
    }
    if (out.size() > first && !animations_.empty()) out[first].extra = Value::dict({{"animations", animationsValue()}});
    std::size_t subFirst = out.size();
    for (const auto& sub : sublayers_)
        sub->appendDrawing(out, CGAffineTransformConcat(sub->transformToSuperlayer(), toTarget));
    if (masksToBounds) {
        CGPath box;
        CGRect b = bounds();
        box.addRoundedRect(b, cornerRadius);
        box.applyTransform(toTarget);
        // Starts at subFirst, so the mask clips the sublayers' operations and leaves the layer's
        // own unclipped.
        for (std::size_t i = subFirst; i < out.size(); ++i) out[i].clips.push_back(box);
    }
    // Applied after the sublayers have added theirs, so nested opacities multiply: 0.5 inside 0.5
    // draws at 0.25.
    if (opacity_ != 1)
        for (std::size_t i = first; i < out.size(); ++i) out[i].alpha *= opacity_;
}

}  // namespace pf
