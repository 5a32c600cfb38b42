/*
 * Holds the view tree and what each view needs to be placed, laid out, drawn, hit and inspected. A
 * parent owns its children through shared pointers and a child points back with a raw one, so
 * inserting, detaching and destroying must keep both sides in step. Position is stored as centre,
 * bounds and transform, and the frame is computed from them. Setters that can animate compare
 * first, tell ViewAnimations while the old value still stands, then store the new one. Layout and
 * drawing requests set flags, which layoutIfNeeded and displayIfNeeded clear on their way down the
 * tree.
 */
#include "platform/ui/UIView.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <typeinfo>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/Standing.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewAnimations.h"

namespace pf {

namespace {
// Numbers are not used again, so a record kept under an id cannot pass to a later view at the same
// address.
std::atomic<std::uint64_t> nextViewID{1};
// A view less opaque than this takes no touches.
constexpr double kShownAlpha = 0.01;

// The smallest upright rectangle round four corners. A square of side 10 turned by 45 degrees
// gives one about 14.1 on a side.
CGRect boundingBox(const CGPoint (&p)[4]) {
    CGFloat x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p)
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

template <class F>
void forSubtree(UIView& v, const F& f) {
    f(v);
    // Copied once f has run on the parent, so children that f added there are visited too. The
    // copy also keeps the loop and each child intact if f changes the list later.
    auto subs = v.subviews();
    for (auto& s : subs) forSubtree(*s, f);
}
}  // namespace

UIView::UIView(const CGRect& frame) : id_(nextViewID++), layer_(std::make_shared<CALayer>(this)) {
    // Set directly and not through setFrame, so that a view under construction records no
    // animation and reports nothing to Standing.
    center_ = {CGRectGetMidX(frame), CGRectGetMidY(frame)};
    bounds_ = {{0, 0}, frame.size};
}

UIView::~UIView() {
    Standing::forget(id_);
    // Children and recognizers may live on through other owners, so their links back to this view
    // are cut here.
    for (auto& s : subviews_) s->superview_ = nullptr;
    for (auto& g : gestures_) g->attachToView(nullptr);
}

// ---- geometry ----

CGRect UIView::frame() const {
    // Under a transform this is the box round the turned bounds: a view of 100 by 40 turned by 90
    // degrees has a frame of 40 by 100 about the same centre. The origin of the bounds plays no
    // part.
    CGRect local =
        CGRectMake(-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height);
    CGRect r = CGAffineTransformIsIdentity(transform_) ? local : CGRectApplyAffineTransform(local, transform_);
    return CGRectOffset(r, center_.x, center_.y);
}

namespace {
// The view whose frame grows or shrinks where it stands: it has not moved.
const UIView* resizedInPlace = nullptr;
}  // namespace

void UIView::setFrame(const CGRect& f) {
    CGRect was = frame();
    // Growing from a height of 20 to 40 at y = 10 shifts the centre from 20 to 30 although the
    // view stays where it was. While resizedInPlace names this view, setCenter and setBounds
    // therefore leave out their reports to Standing. A view that was empty before does not count
    // as resized.
    bool inPlace = f.origin == was.origin && !CGRectIsEmpty(was);
    // Kept to be put back at the end, because setBounds may resize subviews, whose own setFrame
    // calls run inside this one.
    const UIView* outer = resizedInPlace;
    if (inPlace) resizedInPlace = this;
    CGPoint c{CGRectGetMidX(f), CGRectGetMidY(f)};
    setCenter(c);
    if (f.size != bounds_.size) setBounds({bounds_.origin, f.size});
    resizedInPlace = outer;
}

void UIView::setBounds(const CGRect& b) {
    if (b == bounds_) return;
    CGSize old = bounds_.size;
    ViewAnimations::propertyWillChange(*this, ViewAnimations::Bounds);
    // Stored before autoresizeSubviews runs, which takes the change as the present size less the
    // old one.
    bounds_ = b;
    // A new origin alone needs neither redrawing nor resized subviews, only the layout asked for
    // below.
    if (old != b.size) {
        if (resizedInPlace != this) Standing::placed(*this);
        needsDisplay_ = true;
        if (autoresizesSubviews_) autoresizeSubviews(old);
    }
    setNeedsLayout();
}

void UIView::setCenter(CGPoint c) {
    // A move asks for no layout, since subviews are placed within the bounds, which stay the same.
    if (c == center_) return;
    ViewAnimations::propertyWillChange(*this, ViewAnimations::Position);
    CGPoint was = std::exchange(center_, c);
    if (resizedInPlace != this) Standing::moved(*this, was);
}

void UIView::setTransform(const CGAffineTransform& t) {
    if (t == transform_) return;
    ViewAnimations::propertyWillChange(*this, ViewAnimations::Transform);
    // Taken while the old transform still stands, because the conversion reads transform_.
    CGRect was = convertRectToView(bounds(), nullptr);
    transform_ = t;
    Standing::transformed(*this, was);
}

void UIView::autoresizeSubviews(CGSize old) {
    CGFloat dw = bounds_.size.width - old.width, dh = bounds_.size.height - old.height;
    // Each flexible part of an axis takes a share of the change in
    // proportion to its present length (equal shares when all are zero).
    auto distribute = [](CGFloat delta, bool flex[3], CGFloat len[3], CGFloat out[3]) {
        CGFloat total = 0;
        int n = 0;
        for (int i = 0; i < 3; ++i)
            if (flex[i]) total += len[i], ++n;
        for (int i = 0; i < 3; ++i) {
            out[i] = len[i];
            if (!flex[i] || n == 0) continue;
            out[i] += total > 0 ? delta * len[i] / total : delta / n;
        }
    };
    for (auto& s : subviews_) {
        UIViewAutoresizing m = s->autoresizingMask_;
        if (m == UIViewAutoresizingNone) continue;
        CGRect f = s->frame();
        CGRect nf = f;
        if (dw != 0) {
            // Say the parent grows from 100 to 150 and the subview has x 10, width 60 and 30 to
            // its right. With width and right margin flexible, the 50 is split 60 to 30, so the
            // width becomes 93.3 and the margin 46.7, while x stays at 10.
            bool flex[3] = {bool(m & UIViewAutoresizingFlexibleLeftMargin), bool(m & UIViewAutoresizingFlexibleWidth),
                            bool(m & UIViewAutoresizingFlexibleRightMargin)};
            CGFloat len[3] = {f.origin.x, f.size.width, old.width - CGRectGetMaxX(f)}, out[3];
            distribute(dw, flex, len, out);
            // The third part is not stored, as it follows from the other two. A parent that
            // shrinks far enough leaves a width of 0, not a negative one.
            nf.origin.x = out[0], nf.size.width = std::max<CGFloat>(0, out[1]);
        }
        if (dh != 0) {
            bool flex[3] = {bool(m & UIViewAutoresizingFlexibleTopMargin), bool(m & UIViewAutoresizingFlexibleHeight),
                            bool(m & UIViewAutoresizingFlexibleBottomMargin)};
            CGFloat len[3] = {f.origin.y, f.size.height, old.height - CGRectGetMaxY(f)}, out[3];
            distribute(dh, flex, len, out);
            nf.origin.y = out[0], nf.size.height = std::max<CGFloat>(0, out[1]);
        }
        // Through setFrame, so that the subview resizes its own subviews in turn.
        if (nf != f) s->setFrame(nf);
    }
}

// ---- the tree ----

std::shared_ptr<UIView> UIView::superview() const { return superview_ ? superview_->self<UIView>() : nullptr; }

UIWindow* UIView::rootWindow() const {
    const UIView* v = this;
    while (v->superview_) v = v->superview_;
    // Asked on every change of the tree and every layout request: the usual
    // answers without a dynamic_cast, which is slow to say no.
    if (typeid(*v) == typeid(UIWindow)) return static_cast<UIWindow*>(const_cast<UIView*>(v));
    // Reached when the root is not exactly a UIWindow: a subclass is still recognised, while a
    // tree that hangs in no window gives null.
    if (!v->isKindOfClass(UIWindow::staticClassName())) return nullptr;
    return dynamic_cast<UIWindow*>(const_cast<UIView*>(v));
}

std::shared_ptr<UIWindow> UIView::window() const {
    UIWindow* w = rootWindow();
    return w ? w->self<UIWindow>() : nullptr;
}

// A view counts as its own descendant; insertSubviewAtIndex relies on this to refuse a view added
// to itself.
bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubviewAtIndex(view, subviews_.size()); }

void UIView::insertSubviewAtIndex(const std::shared_ptr<UIView>& view, std::size_t index) {
    if (!view) return;
    // Catches this view and its ancestors. Adding one of them would close a ring, and the walks up
    // superview_ would not end.
    if (isDescendantOfView(view.get())) {
        logLine("UIView: refused to add a view inside itself");
        return;
    }
    auto keep = view;
    // Within the same parent only the order changes, so no hooks run.
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t old = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index counts places before the removal, which shifts later entries down by one. In
        // [a, b, c], putting a below c asks for 2, becomes 1 and gives [b, a, c].
        if (old < index) --index;
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
        setNeedsLayout();
        return;
    }
    // Both windows are read before the tree changes, as rootWindow climbs superview_. If they are
    // the same, or both null, the window hooks are left out.
    UIWindow* oldWindow = view->rootWindow();
    UIWindow* newWindow = rootWindow();
    Standing::placed(*view);
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->moveToWindow(oldWindow, newWindow);  // "will" half
    // Asked again here, since a hook above may already have taken the view out of its old parent.
    if (view->superview_) view->detachFromSuperview(true);
    // The hooks may have changed this list too, so the index is held to its present size.
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
    view->superview_ = this;
    if (oldWindow != newWindow) {
        // Views that asked for layout while outside a window only kept their flag, as
        // setNeedsLayout schedules a pass only inside one. The pass is asked for now.
        forSubtree(*view, [](UIView& v) {
            v.didMoveToWindow();
            if (v.needsLayout_) UIWindow::scheduleDisplayPass();
        });
    }
    view->didMoveToSuperview();
    didAddSubview(view.get());
    setNeedsLayout();
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // With no such sibling here, the view goes to the front.
    if (it == subviews_.end()) return addSubview(view);
    insertSubviewAtIndex(view, static_cast<std::size_t>(it - subviews_.begin()));
}

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    // One past the sibling. If the view already stands before it, insertSubviewAtIndex takes the
    // extra place off again.
    insertSubviewAtIndex(view, static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

// Only the first half of a change of window, run while the subtree still hangs in its old place,
// so hooks and a field that gives up editing still find the old window. Callers send
// didMoveToWindow once the tree has changed.
void UIView::moveToWindow(UIWindow* oldWindow, UIWindow* newWindow) {
    forSubtree(*this, [newWindow](UIView& v) {
        v.willMoveToWindow(newWindow);
        // A field leaving the screen stops being edited.
        if (v.isFirstResponder() && !v.resignFirstResponder()) {
            UIResponder::setCurrentFirstResponder(nullptr);  // refused, but it cannot stay
            UIKeyboard::inputDidEnd();
        }
    });
}

// Needs a superview, and a caller that holds a shared pointer to this view: the parent's list may
// be its last other owner, and erasing the entry would then destroy the view before superview_ is
// cleared.
void UIView::detachFromSuperview(bool notify) {
    UIView* parent = superview_;
    if (notify) parent->willRemoveSubview(this);
    std::erase_if(parent->subviews_, [this](const auto& s) { return s.get() == this; });
    superview_ = nullptr;
    parent->setNeedsLayout();
}

void UIView::removeFromSuperview() {
    if (!superview_) return;
    auto keep = self<UIView>();
    Standing::goes(*this);
    // Read before detaching, because the way up to the window is lost with superview_.
    UIWindow* oldWindow = rootWindow();
    willMoveToSuperview(nullptr);
    if (oldWindow) moveToWindow(oldWindow, nullptr);
    if (!superview_) return;  // a hook removed it already
    detachFromSuperview(true);
    if (oldWindow) forSubtree(*this, [](UIView& v) { v.didMoveToWindow(); });
    didMoveToSuperview();
}

void UIView::replaceOwnedSubview(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view, std::size_t index) {
    // When slot and view are the same, nothing is removed and the view only moves to the index. A
    // null view just empties the slot.
    if (slot && slot != view) slot->removeFromSuperview();
    // Set before the insertion, so that hooks run by it already find the new view in the slot.
    slot = std::move(view);
    if (slot) insertSubviewAtIndex(slot, std::min(index, subviews_.size()));
    setNeedsLayout();
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    // The last entry is the front one. A view that is not a child of this one is left where it is.
    if (view && view->superview_ == this) insertSubviewAtIndex(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    if (view && view->superview_ == this) insertSubviewAtIndex(view, 0);
}

void UIView::exchangeSubviewAtIndex(std::size_t a, std::size_t b) {
    // Swaps in place, so no hooks run and no layout is asked for. An index past the end changes
    // nothing.
    if (a < subviews_.size() && b < subviews_.size()) std::swap(subviews_[a], subviews_[b]);
}

std::shared_ptr<UIView> UIView::viewWithTag(std::int64_t tag) {
    // Looks at this view first, then depth first from back to front; where views share a tag, the
    // first one met wins.
    if (tag_ == tag) return self<UIView>();
    for (auto& s : subviews_)
        if (auto v = s->viewWithTag(tag)) return v;
    return nullptr;
}

// ---- look ----

void UIView::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) Standing::hid(*this);
    else Standing::shown(*this);
}

void UIView::setAlpha(double alpha) {
    // Clamped before the comparison, so setting 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    ViewAnimations::propertyWillChange(*this, ViewAnimations::Alpha);
    // Shown from transparent: it comes, as it would from hidden.
    if (alpha_ < kShownAlpha && alpha >= kShownAlpha) Standing::placed(*this);
    // Only crossing the threshold counts as leaving: 1 to 0 is reported, 0.5 to 0.2 is not.
    if (alpha_ >= kShownAlpha && alpha < kShownAlpha) Standing::goes(*this);
    alpha_ = alpha;
}

void UIView::setBackgroundColor(std::optional<UIColor> color) {
    if (color == backgroundColor_) return;
    ViewAnimations::propertyWillChange(*this, ViewAnimations::BackgroundColor);
    backgroundColor_ = std::move(color);
}

UIColor UIView::tintColor() const {
    // The nearest tint on the way up decides, so a tint set on a parent reaches its subviews
    // without being copied to them.
    for (const UIView* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return UIColor::systemTintColor();
}

void UIView::setTintColor(std::optional<UIColor> color) { tintColor_ = std::move(color); }

// ---- layout ----

void UIView::layoutSubviews() {}

void UIView::setNeedsLayout() {
    needsLayout_ = true;
    if (rootWindow()) UIWindow::scheduleDisplayPass();
}

void UIView::setNeedsDisplay() {
    needsDisplay_ = true;
    if (rootWindow()) UIWindow::scheduleDisplayPass();
}

void UIView::layoutIfNeeded() {
    auto keep = self<UIView>();
    if (needsLayout_) {
        // Cleared before the work, so that a request made during the layout stands for a later
        // pass instead of being wiped out.
        needsLayout_ = false;
        if (controller_) controller_->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller_) controller_->viewDidLayoutSubviews();
    }
    // The subviews as they are now, kept alive while each lays out: on the
    // stack for the usual handful, so that walking a still tree allocates
    // nothing.
    const std::size_t n = subviews_.size();
    if (n == 0) return;
    constexpr std::size_t kOnStack = 8;
    if (n <= kOnStack) {
        std::array<std::shared_ptr<UIView>, kOnStack> subs;
        // All are copied before the first one lays out, as its layout may change subviews_.
        for (std::size_t i = 0; i < n; ++i) subs[i] = subviews_[i];
        for (std::size_t i = 0; i < n; ++i) subs[i]->layoutIfNeeded();
        return;
    }
    auto subs = subviews_;
    for (auto& s : subs) s->layoutIfNeeded();
}

CGSize UIView::sizeThatFits(CGSize) const { return bounds_.size; }

void UIView::sizeToFit() {
    CGRect f = frame();
    CGSize s = sizeThatFits(f.size);
    // The origin stays, so setFrame treats a view that already has a size as resized in place.
    setFrame({f.origin, s});
}

// ---- conversion ----

CGPoint UIView::pointToSuperview(CGPoint p) const {
    // The point is measured from the middle of the bounds, transformed, and set down from the
    // centre. With bounds (0, 50, 100, 100), centre (60, 60) and no transform, (10, 70) is (-40,
    // -30) from the middle and comes out at (20, 30).
    CGPoint anchor{bounds_.origin.x + bounds_.size.width / 2, bounds_.origin.y + bounds_.size.height / 2};
    CGPoint v{p.x - anchor.x, p.y - anchor.y};
    CGPoint w = CGAffineTransformIsIdentity(transform_) ? v : CGPointApplyAffineTransform(v, transform_);
    return {center_.x + w.x, center_.y + w.y};
}

CGPoint UIView::pointFromSuperview(CGPoint q) const {
    // The same steps undone in reverse order: (20, 30) in that example comes back as (10, 70).
    CGPoint anchor{bounds_.origin.x + bounds_.size.width / 2, bounds_.origin.y + bounds_.size.height / 2};
    CGPoint w{q.x - center_.x, q.y - center_.y};
    CGPoint v = CGAffineTransformIsIdentity(transform_)
                    ? w
                    : CGPointApplyAffineTransform(w, CGAffineTransformInvert(transform_));
    return {v.x + anchor.x, v.y + anchor.y};
}

CGPoint UIView::convertPointToView(CGPoint p, const UIView* view) const {
    if (view) return view->convertPointFromView(p, this);
    // With no target view the climb stops in the root's own coordinates; the root's centre and
    // transform are not applied.
    for (const UIView* v = this; v->superview_; v = v->superview_) p = v->pointToSuperview(p);
    return p;
}

CGPoint UIView::convertPointFromView(CGPoint p, const UIView* view) const {
    // First into the coordinates of this view's root.
    const UIView* myRoot = this;
    while (myRoot->superview_) myRoot = myRoot->superview_;
    // With no source view the point is taken to be in the root's coordinates already.
    if (view) {
        const UIView* theirRoot = view;
        while (theirRoot->superview_) p = theirRoot->pointToSuperview(p), theirRoot = theirRoot->superview_;
        // Views under different roots share only the space the roots lie in, so the point steps
        // out of one root and into the other.
        if (theirRoot != myRoot) p = myRoot->pointFromSuperview(theirRoot->pointToSuperview(p));
    }
    // Then down the chain from the root to this view.
    std::vector<const UIView*> chain;
    // Leaves out the root, whose coordinates the point is already in. Gathered from this view
    // upwards, hence read backwards below.
    for (const UIView* v = this; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->pointFromSuperview(p);
    return p;
}

CGRect UIView::convertRectToView(const CGRect& r, const UIView* view) const {
    // All four corners are needed: under a rotation, two opposite ones do not span the result.
    CGPoint p[4] = {convertPointToView(r.origin, view), convertPointToView({CGRectGetMaxX(r), r.origin.y}, view),
                    convertPointToView({r.origin.x, CGRectGetMaxY(r)}, view),
                    convertPointToView({CGRectGetMaxX(r), CGRectGetMaxY(r)}, view)};
    return boundingBox(p);
}

CGRect UIView::convertRectFromView(const CGRect& r, const UIView* view) const {
    CGPoint p[4] = {convertPointFromView(r.origin, view), convertPointFromView({CGRectGetMaxX(r), r.origin.y}, view),
                    convertPointFromView({r.origin.x, CGRectGetMaxY(r)}, view),
                    convertPointFromView({CGRectGetMaxX(r), CGRectGetMaxY(r)}, view)};
    return boundingBox(p);
}

// ---- hit-testing ----

std::shared_ptr<UIView> UIView::hitTest(CGPoint p) {
    // A point outside ends the search for the whole subtree, so by default a subview that sticks
    // out of its parent is not hit there.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < kShownAlpha || !pointInside(p)) return nullptr;
    auto subs = subviews_;
    // From front to back, each asked in its own coordinates; the first hit wins, and this view
    // answers only when no subview does.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto hit = (*it)->hitTest((*it)->pointFromSuperview(p))) return hit;
    return self<UIView>();
}

bool UIView::pointInside(CGPoint p) const { return CGRectContainsPoint(bounds_, p); }

// ---- gestures ----

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& r) {
    if (!r) return;
    // A recognizer serves one view at a time, so it leaves its former view first. Adding it again
    // to the same view changes nothing.
    if (auto owner = r->view(); owner && owner.get() != this) owner->removeGestureRecognizer(r);
    if (std::find(gestures_.begin(), gestures_.end(), r) != gestures_.end()) return;
    gestures_.push_back(r);
    r->attachToView(this);
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& r) {
    auto it = std::find(gestures_.begin(), gestures_.end(), r);
    if (it == gestures_.end()) return;
    (*it)->attachToView(nullptr);
    gestures_.erase(it);
}

bool UIView::endEditing(bool) {
    auto fr = std::dynamic_pointer_cast<UIView>(currentFirstResponder());
    // A first responder outside this subtree, or one that is not a view, is left alone and the
    // answer is true.
    if (fr && fr->isDescendantOfView(this)) return fr->resignFirstResponder();
    return true;
}

// ---- animations ----

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                 const std::function<void()>& animations, std::function<void(bool)> completion) {
    // The curve sits in bits 16 and 17: options of 2 << 16 give 2, which runningAnimation names
    // easeOut.
    auto curve = static_cast<AnimationCurve>((options >> 16) & 3);
    ViewAnimations::animate(duration, delay, curve, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    ViewAnimations::animate(duration, 0, AnimationCurve::EaseInOut, animations, std::move(completion));
}

void UIView::transitionWithView(const std::shared_ptr<UIView>&, double duration, UIViewAnimationOptions,
                                const std::function<void()>& animations, std::function<void(bool)> completion) {
    // The change is made at once; only the completion waits out the duration, on the main run
    // loop.
    ViewAnimations::performWithoutAnimation(animations ? animations : [] {});
    RunLoop::main().after(duration, [completion = std::move(completion)] {
        if (completion) completion(true);
    });
}

void UIView::performWithoutAnimation(const std::function<void()>& actions) {
    ViewAnimations::performWithoutAnimation(actions);
}

namespace {
// Goes up with each change of screen, so comparing two readings tells whether one came in between.
std::uint64_t screenChanges = 0;
}

std::uint64_t UIView::screenChangeCount() { return screenChanges; }

void UIView::animateScreenChange(double duration, const std::function<void()>& animations,
                                 std::function<void(bool)> completion, double delay) {
    // Counted and reported first, so that the animations block already finds the new count.
    ++screenChanges;
    Standing::screenChanged(duration, delay);
    ViewAnimations::animate(duration, delay, AnimationCurve::EaseInOut, animations, std::move(completion));
}

void UIView::noteScreenChange() {
    ++screenChanges;
    Standing::screenChanged(0);
}

// ---- responder chain and inspection ----

UIResponder* UIView::nextResponder() const {
    // A view with a controller hands on to it and not straight to its superview. With neither, the
    // chain ends in null.
    if (controller_) return controller_;
    return superview_;
}

void UIView::displayIfNeeded() {
    auto keep = self<UIView>();
    if (needsDisplay_) {
        // Cleared first, so that drawRect can itself ask for another drawing. What it draws is
        // recorded as operations and kept in drawing_ until the next redraw.
        needsDisplay_ = false;
        CGContext context(bounds_);
        UIGraphicsPushContext(&context);
        drawRect(bounds_);
        UIGraphicsPopContext();
        drawing_ = context.takeOperations();
    }
    auto subs = subviews_;
    for (auto& s : subs) s->displayIfNeeded();
}

CGDrawing UIView::visibleDrawing() const {
    // Moves the origin of the bounds to (0, 0), the view's top left corner: with bounds starting
    // at y = 50, a point drawn at 70 comes out at 20.
    CGAffineTransform fromBounds = CGAffineTransformMakeTranslation(-bounds_.origin.x, -bounds_.origin.y);
    CGDrawing out;
    if (!drawing_.empty()) {
        out = drawing_;
        if (bounds_.origin != CGPointZero)
            for (auto& op : out) {
                // Path, clips and image have to shift together, or a clip would cut the wrong
                // part.
                op.path.applyTransform(fromBounds);
                for (auto& c : op.clips) c.applyTransform(fromBounds);
                op.imageTransform = CGAffineTransformConcat(op.imageTransform, fromBounds);
            }
    }
    // Sublayers follow the view's own operations and so lie over them. Each is placed in the layer
    // first and shifted after that.
    for (const auto& sub : layer_->sublayers())
        sub->appendDrawing(out, CGAffineTransformConcat(sub->transformToSuperlayer(), fromBounds));
    return out;
}

void UIView::inspect(Dict& node) const {
    node.set("id", identifier());
    node.set("class", className());
    // In window coordinates, unlike frame(), and the upright box where the view is turned.
    CGRect f = convertRectToView(bounds_, nullptr);
    node.set("frame", Value::array({f.origin.x, f.origin.y, f.size.width, f.size.height}));
    // From here on a key is written only when there is something to tell: a missing alpha, for
    // instance, means 1.
    if (hidden_) node.set("hidden", true);
    if (alpha_ != 1) node.set("alpha", alpha_);
    if (backgroundColor_ && (backgroundColor_->alpha > 0 || backgroundColor_->patternImage))
        node.set("backgroundColor", backgroundColor_->description());
    if (layer_->cornerRadius > 0) node.set("cornerRadius", layer_->cornerRadius);
    if (layer_->borderWidth > 0) {
        node.set("borderWidth", layer_->borderWidth);
        node.set("borderColor", layer_->borderColor.value_or(UIColor::blackColor()).description());
    }
    if (layer_->masksToBounds) node.set("clips", true);
    if (!CGAffineTransformIsIdentity(transform_))
        node.set("transform",
                 Value::array({transform_.a, transform_.b, transform_.c, transform_.d, transform_.tx, transform_.ty}));
    if (tag_ != 0) node.set("tag", tag_);
    if (!userInteractionEnabled_) node.set("interactive", false);
    if (!accessibilityIdentifier_.empty()) node.set("accessibilityIdentifier", accessibilityIdentifier_);
    if (!accessibilityLabel_.empty()) node.set("accessibilityLabel", accessibilityLabel_);
    // The scope that takes the keys while it shows, named by its head.
    if (const UIView* head = KeyScope::headOf(*this)) node.set("modal", head->identifier());
    // Its scope's choice that changes nothing (KeyScope::setCancel).
    if (KeyScope::isCancel(*this)) node.set("cancels", true);
    if (CGDrawing d = visibleDrawing(); !d.empty()) node.set("drawing", CGDrawingToValue(d));
    if (Value a = runningAnimation(); a.isDict()) node.set("animation", std::move(a));
    if (double length = Standing::restLength(*this); length > 0) {
        node.set("settling", length);
        node.set("placement", static_cast<std::int64_t>(Standing::placementNumber(*this)));
    }
}

Value UIView::runningAnimation() const {
    using A = ViewAnimations;
    auto timing = [](const A::Change& c, Value from) {
        // In the order of the AnimationCurve values, since the curve's number is the index.
        static const char* curves[] = {"easeInOut", "easeIn", "easeOut", "linear"};
        return Value::dict({{"duration", c.duration},
                            {"delay", c.delay},
                            {"curve", curves[static_cast<int>(c.curve)]},
                            {"from", std::move(from)}});
    };
    // A change with neither duration nor delay has nothing to play and is not reported.
    auto played = [](const std::optional<A::Change>& c) { return c && c->duration + c->delay > 0; };
    // Becomes a dictionary with the first entry; left as it is, it tells inspect that nothing is
    // running.
    Value out;
    if (auto alpha = A::running(id_, A::Alpha); played(alpha)) out.setObject(timing(*alpha, alpha->alpha), "alpha");
    // A move or a resize: the frame before it, in window coordinates as the
    // node's frame is.
    auto moved = A::running(id_, A::Position), resized = A::running(id_, A::Bounds);
    // A transformed view is left out, because centre and size alone do not give its frame.
    if ((played(moved) || played(resized)) && superview_ && CGAffineTransformIsIdentity(transform_)) {
        // A part with no record is taken at its present value. A former centre of (50, 50) with a
        // size of 20 by 10 gives the frame (40, 45, 20, 10) in the superview, which is then
        // converted.
        CGPoint c = moved ? moved->center : center_;
        CGSize size = resized ? resized->bounds.size : bounds_.size;
        CGRect f = superview_->convertRectToView(
            CGRectMake(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height), nullptr);
        // When both a move and a resize are playing, the move's timing stands for the pair.
        out.setObject(timing(played(moved) ? *moved : *resized,
                             Value::array({f.origin.x, f.origin.y, f.size.width, f.size.height})),
                      "frame");
    }
    return out;
}

}  // namespace pf
