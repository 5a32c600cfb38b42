// A pop-tip bubble: a rounded box holding a content view, with a pointer at
// a target view, shown in a container view below the target (above it when
// there is no room below). The box takes a border colour and width, a
// background colour, and an optional 3-D style and shadow. A tap on the
// bubble outside its content dismisses it, animated, and tells the delegate.
// Shown, it is a pop-up for the keys with the view it points at (KeyScope):
// Escape dismisses it as that tap does.
// Animated, it fades in and out as a screen change
// (UIView::animateScreenChange, kFadeDuration).
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

namespace pf {

class PopTipView;

class PopTipViewDelegate {
public:
    virtual ~PopTipViewDelegate() = default;
    // The user dismissed the bubble by tapping it.
    virtual void popTipViewWasDismissedByUser(PopTipView& popTipView) = 0;
};

class PopTipView : public UIView {
    PF_CLASS(PopTipView, UIView)
public:
    static constexpr CGFloat kPointerSize = 10;
    static constexpr CGFloat kPadding = 5;
    static constexpr double kFadeDuration = 0.15;

    explicit PopTipView(std::shared_ptr<UIView> contentView);

    const std::shared_ptr<UIView>& customView() const { return content_; }
    bool has3DStyle() const { return has3DStyle_; }
    void setHas3DStyle(bool on) { has3DStyle_ = on; }
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool on);
    void setBorderColor(const UIColor& colour) { layer()->borderColor = colour; }
    void setBorderWidth(CGFloat width) { layer()->borderWidth = width; }
    void setDelegate(const std::shared_ptr<PopTipViewDelegate>& d) { delegate_ = d; }

    // Sizes the box around the content and shows it in the container,
    // pointing at the target (a view inside the container).
    void presentPointingAtView(const std::shared_ptr<UIView>& target, const std::shared_ptr<UIView>& container,
                               bool animated);
    void dismissAnimated(bool animated);
    // The view pointed at; none once dismissed.
    std::shared_ptr<UIView> targetView() const { return target_.lock(); }
    bool pointsUp() const { return pointsUp_; }

    bool handleTap(const UITouch& touch) override;

private:
    void dismissByUser();

    std::shared_ptr<UIView> content_;
    std::weak_ptr<UIView> target_;
    std::weak_ptr<PopTipViewDelegate> delegate_;
    bool has3DStyle_ = true;
    bool hasShadow_ = true;
    bool pointsUp_ = true;
};

}  // namespace pf
