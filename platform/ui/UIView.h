// The retained view model: a tree of views with frames in points, their
// look, their gesture recognisers and their layout.
//
// Geometry is kept as the phone keeps it: centre, bounds and transform; the
// frame is derived. A view's bounds origin is its scroll position. Subviews
// are owned by their superview; the superview, window and controller links
// point back without owning.
//
// Layout: setNeedsLayout marks a view, and the window's display pass (run
// on the main run loop, or by layoutIfNeeded, the event layer and the
// inspector) calls layoutSubviews from the top down. A change of the
// bounds' size resizes the subviews by their autoresizing masks at once.
//
// Every view has an identifier ("v42") that stays the same for its life;
// tests and the simulator find views by it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIResponder.h"

namespace pf {

class UIGestureRecognizer;
class UIViewController;
class UIWindow;

enum class UIViewContentMode {
    ScaleToFill = 0,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

using UIViewAutoresizing = unsigned;
inline constexpr UIViewAutoresizing UIViewAutoresizingNone = 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleLeftMargin = 1 << 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleWidth = 1 << 1;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleRightMargin = 1 << 2;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleTopMargin = 1 << 3;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleHeight = 1 << 4;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleBottomMargin = 1 << 5;

// Every curve lands its end state alike; the curve is how the simulator's
// page plays the change (ViewAnimations.h). The other options are kept for
// the reader.
using UIViewAnimationOptions = std::uint64_t;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionBeginFromCurrentState = 1 << 2;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowUserInteraction = 1 << 1;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseInOut = 0 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseIn = 1 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseOut = 2 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveLinear = 3 << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionFlipFromRight = 2 << 20;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionTransitionCrossDissolve = 5 << 20;

class UIView : public UIResponder {
    PF_CLASS(UIView, UIResponder)
public:
    explicit UIView(const CGRect& frame = CGRectZero);
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // Identity.
    std::uint64_t viewID() const { return id_; }
    std::string identifier() const { return "v" + std::to_string(id_); }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string s) { accessibilityIdentifier_ = std::move(s); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string s) { accessibilityLabel_ = std::move(s); }
    // A box that keeps a person's keys inside it while it shows (an alert, a
    // sheet, a pop-up); what lies behind it takes none.
    bool accessibilityViewIsModal() const { return accessibilityViewIsModal_; }
    void setAccessibilityViewIsModal(bool on) { accessibilityViewIsModal_ = on; }

    // Geometry.
    CGRect frame() const;
    virtual void setFrame(const CGRect& frame);
    CGRect bounds() const { return bounds_; }
    virtual void setBounds(const CGRect& bounds);
    CGPoint center() const { return center_; }
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return transform_; }
    void setTransform(const CGAffineTransform& t);

    // The tree.
    std::shared_ptr<UIView> superview() const;
    UIView* superviewPointer() const { return superview_; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubviewAtIndex(const std::shared_ptr<UIView>& view, std::size_t index);
    void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void exchangeSubviewAtIndex(std::size_t a, std::size_t b);
    bool isDescendantOfView(const UIView* view) const;  // true for the view itself
    std::shared_ptr<UIWindow> window() const;

    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in order) with the tag.
    std::shared_ptr<UIView> viewWithTag(std::int64_t tag);

    // Look.
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(std::optional<UIColor> color);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // The view's own tint, else its superview's, else the system tint.
    UIColor tintColor() const;
    void setTintColor(std::optional<UIColor> color);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool clipsToBounds() const { return layer_->masksToBounds; }
    void setClipsToBounds(bool clips) { layer_->masksToBounds = clips; }
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }
    const std::shared_ptr<CALayer>& layer() const { return layer_; }
    UIViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // Layout.
    virtual void layoutSubviews();
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view now if marked, then its subviews.
    void layoutIfNeeded();
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();

    // Drawing (CGContext.h). A view that draws itself overrides drawRect;
    // the display pass, after layout, calls it for each view marked with
    // setNeedsDisplay (every view at first, and after a change of its
    // bounds' size) with the view's context current, and keeps what it drew.
    virtual void drawRect(const CGRect& rect) {}
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    // Draws this view now if marked, then its subviews.
    void displayIfNeeded();
    // What drawRect drew at the last display, in the view's points from
    // its bounds' origin.
    const CGDrawing& drawing() const { return drawing_; }
    // The recorded drawing followed by the sublayers' (shape layers, rings),
    // with (0, 0) at the view's top-left corner; what the inspector shows.
    CGDrawing visibleDrawing() const;

    // Hooks of the tree, as on the phone.
    virtual void willMoveToSuperview(UIView* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView* subview) {}
    virtual void willRemoveSubview(UIView* subview) {}

    // Conversion between this view's coordinates and another view's (the
    // window's for null).
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(const CGRect& rect, const UIView* view) const;
    CGRect convertRectFromView(const CGRect& rect, const UIView* view) const;

    // Hit-testing, point in this view's coordinates: the deepest visible,
    // interactive view under the point, front-most first.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point);
    virtual bool pointInside(CGPoint point) const;

    // Gesture recognisers, owned by the view.
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // A person's tap that hit-testing brought to this view: controls, text
    // views and the like act on it and answer true; others answer false and
    // the tap goes up the responder chain as touches.
    virtual bool handleTap(const UITouch& touch) { return false; }

    // Resigns the first responder if it is this view or inside it.
    bool endEditing(bool force);

    // Block animations (see ViewAnimations.h).
    static void animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                    const std::function<void()>& animations, std::function<void(bool)> completion = {});
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion = {});
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions options,
                                   const std::function<void()>& animations, std::function<void(bool)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    // A window or a screen that comes or goes (an alert or a sheet, a pushed,
    // popped, presented or dismissed screen, a pop-up): the animations play
    // as a block animation of the duration, and no touch acts until the
    // change has stood its rest (Standing::screenChanged). A tap meant for what was
    // there never lands on what comes, and what came takes a tap once a
    // person could have seen it. A change that waits for another to end
    // first (`delay`) takes no touches from now until it has played.
    static void animateScreenChange(double duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion = {}, double delay = 0);
    // A change of what the screen shows made at once (a screen replaced
    // without a slide, a pop-up shown or closed without a fade): a screen
    // change all the same, which takes no touches for its rest.
    static void noteScreenChange();
    // How many screen changes began so far (Inspector::scene).
    static std::uint64_t screenChangeCount();

    UIResponder* nextResponder() const override;
    // The controller whose root view this is.
    UIViewController* viewController() const { return controller_; }
    void setViewController(UIViewController* controller) { controller_ = controller; }

    // The text this view draws itself, if any (labels, fields, text
    // views); a button's title is drawn by its title label.
    virtual std::string visibleText() const { return {}; }

protected:
    // Adds what a person sees of this view to an inspector node; subclasses
    // add their own keys after the base's (see Inspector.h). Only the
    // inspector asks.
    friend class Inspector;
    virtual void inspect(Dict& node) const;
    // The view's fade and move while an animation plays them, for the
    // inspector's node: {"alpha": {"duration", "delay", "curve", "from"},
    // "frame": {..., "from": [x, y, w, h] in window coordinates}}; nil when
    // none runs.
    Value runningAnimation() const;

    // Puts a view this one owns into a slot (a table's header, a field's
    // side view): the slot's old view leaves, the new one goes in at the
    // index (at the end when past it), and this view is laid out again.
    void replaceOwnedSubview(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view,
                             std::size_t index = static_cast<std::size_t>(-1));

private:
    void detachFromSuperview(bool notify);
    void moveToWindow(UIWindow* oldWindow, UIWindow* newWindow);
    UIWindow* rootWindow() const;
    CGPoint pointToSuperview(CGPoint p) const;
    CGPoint pointFromSuperview(CGPoint p) const;
    void autoresizeSubviews(CGSize oldSize);

    std::uint64_t id_;
    std::string accessibilityIdentifier_, accessibilityLabel_;
    bool accessibilityViewIsModal_ = false;
    CGPoint center_;
    CGRect bounds_;
    CGAffineTransform transform_;
    UIView* superview_ = nullptr;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestures_;
    UIViewController* controller_ = nullptr;
    std::int64_t tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    std::optional<UIColor> backgroundColor_;
    std::optional<UIColor> tintColor_;
    bool opaque_ = true;
    bool userInteractionEnabled_ = true;
    UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
    UIViewAutoresizing autoresizingMask_ = UIViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;
    CGDrawing drawing_;
    std::shared_ptr<CALayer> layer_;
};

}  // namespace pf
