/*
 * Slides a toolbar and the date picker beneath it up and down as one unit. The picker is built on
 * first request; showing and hiding both go through one placement step that takes the toolbar's
 * new top and derives the picker's position from it.
 */
#include "platform/ui/ToolbarDatePicker.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/UIScreen.h"

namespace pf {

ToolbarDatePicker::ToolbarDatePicker(std::weak_ptr<UIView> host, std::shared_ptr<UIToolbar> toolbar)
    : host_(std::move(host)), toolbar_(std::move(toolbar)) {}

const std::shared_ptr<UIDatePicker>& ToolbarDatePicker::datePicker() {
    if (!picker_) {
        CGFloat W = UIScreen::mainScreen()->bounds().size.width;
        CGRect bar = toolbar_->frame();
        picker_ = std::make_shared<UIDatePicker>(CGRectMake(0, bar.origin.y + bar.size.height, W, kPickerHeight));
        picker_->setDatePickerMode(UIDatePickerMode::Date);
        picker_->setBackgroundColor(UIColor::whiteColor());
        picker_->setDate(dateNow());
        // The host is held weakly and tried only here, on the call that creates the picker.
        if (auto host = host_.lock()) host->addSubview(picker_);
    }
    return picker_;
}

void ToolbarDatePicker::place(CGFloat top, bool animated) {
    auto picker = datePicker();
    auto apply = [this, picker, top] {
        CGRect bar = toolbar_->frame();
        toolbar_->setFrame(CGRectMake(bar.origin.x, top, bar.size.width, bar.size.height));
        CGRect p = picker->frame();
        // With top 400 and a bar 44 high, the picker starts at 444.
        picker->setFrame(CGRectMake(p.origin.x, top + bar.size.height, p.size.width, p.size.height));
    };
    if (animated) UIView::animateScreenChange(kDuration, apply);
    else apply();
}

CGFloat ToolbarDatePicker::screenBottomIn(const UIView& view) {
    CGFloat H = UIScreen::mainScreen()->bounds().size.height;
    // The frames are set in the host's coordinates, so the screen's bottom edge is converted;
    // without a window the plain screen height serves.
    return view.window() ? view.convertPointFromView(CGPointMake(0, H), nullptr).y : H;
}

void ToolbarDatePicker::show() {
    shown_ = true;
    auto host = host_.lock();
    if (host) {
        host->bringSubviewToFront(toolbar_);
        // Raised after the toolbar, so the picker ends up in front where they overlap.
        host->bringSubviewToFront(datePicker());
    }
    CGFloat bottom = host ? screenBottomIn(*host) : UIScreen::mainScreen()->bounds().size.height;
    place(bottom - kPickerHeight - 20, true);
}

void ToolbarDatePicker::hide(bool animated) {
    shown_ = false;
    CGFloat H = UIScreen::mainScreen()->bounds().size.height;
    place(animated ? H - 20 : H, animated);
}

}  // namespace pf
