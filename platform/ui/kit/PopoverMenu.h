// The pop-over menu (a third-party kind): a small list of items that opens
// at a point of a view, below the point when there is room, else above it,
// over a clear layer that covers the window. A tap on an item tells the
// delegate (the menu stays until dismissed); a tap outside the menu
// dismisses it. A pop-over can hold a view of its own instead of items: it
// takes that view's size, and the view handles its own taps. It fades in
// and out as a screen change (UIView::animateScreenChange, kFadeDuration):
// the second click of a double click on an item lands on nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

namespace pf {

class PopoverMenu;
class UIButton;
class UIControl;

class PopoverMenuDelegate {
public:
    virtual ~PopoverMenuDelegate() = default;
    virtual void popoverMenuDidSelectItemAtIndex(PopoverMenu& menu, std::int64_t index) = 0;
    virtual void popoverMenuDidDismiss(PopoverMenu& menu) {}
};

class PopoverMenu : public UIView {
    PF_CLASS(PopoverMenu, UIView)
public:
    static constexpr CGFloat kRowHeight = 40;
    static constexpr double kFadeDuration = 0.25;

    explicit PopoverMenu(std::vector<std::string> items);
    // Holds the view (at its size) instead of items.
    explicit PopoverMenu(std::shared_ptr<UIView> content);

    const std::vector<std::string>& items() const { return items_; }
    const std::shared_ptr<UIView>& contentView() const { return content_; }
    std::weak_ptr<PopoverMenuDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<PopoverMenuDelegate> d) { delegate_ = std::move(d); }

    // Opens at the point, given in the view's coordinates.
    void showAtPoint(CGPoint point, const std::shared_ptr<UIView>& inView);
    void dismiss();
    // From its show until its dismissal (it fades out after it).
    bool isShown() const { return shown_; }
    // Where the menu points, in window coordinates.
    CGPoint arrowPoint() const { return arrow_; }

protected:
    void inspect(Dict& node) const override;

private:
    void makeFrame(CGSize size);
    void select(std::int64_t index);
    std::vector<std::string> items_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::shared_ptr<UIView> content_;
    std::shared_ptr<UIControl> overlay_;
    std::weak_ptr<PopoverMenuDelegate> delegate_;
    CGPoint arrow_;
    bool shown_ = false;
};

}  // namespace pf
