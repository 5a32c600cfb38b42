/*
 * Slides a bar and a date picker up from the bottom edge of a view and back down. showInView and
 * dismiss both turn on shown_, which changes before the animation starts and so tells what the
 * sheet is heading for, not where it is. Both buttons and Escape end in dismiss, followed by a
 * call to the delegate.
 */
#include "platform/ui/kit/DatePickerSheet.h"

#include "platform/ui/KeyScope.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UILabel.h"

namespace pf {

DatePickerSheet::DatePickerSheet() : UIView(CGRect{{0, 0}, {320, kBarHeight + 216}}) {
    setBackgroundColor(UIColor::whiteColor());
    bar_ = std::make_shared<UIView>();
    bar_->setBackgroundColor(UIColor::rgb255(247, 247, 247));
    addSubview(bar_);
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    titleLabel_->setFont(UIFont::systemFontOfSize(16));
    bar_->addSubview(titleLabel_);
    auto button = [this](const char* title, void (DatePickerSheet::*action)()) {
        auto b = std::make_shared<UIButton>(CGRectZero, UIButtonType::System);
        b->setTitle(std::string(title), UIControlStateNormal);
        b->setTitleColor(UIColor::systemTintColor(), UIControlStateNormal);
        b->addTarget(
            nullptr, title, [this, action](auto&) { (this->*action)(); }, UIControlEventTouchUpInside);
        bar_->addSubview(b);
        return b;
    };
    cancelButton_ = button("取消", &DatePickerSheet::cancel);
    doneButton_ = button("确定", &DatePickerSheet::confirm);
    picker_ = std::make_shared<UIDatePicker>();
    addSubview(picker_);
    setHidden(true);
}

const std::string& DatePickerSheet::title() const { return titleLabel_->text(); }
void DatePickerSheet::setTitle(std::string title) { titleLabel_->setText(std::move(title)); }

void DatePickerSheet::showInView(const std::shared_ptr<UIView>& view) {
    if (!view) return;
    if (superviewPointer() != view.get()) view->addSubview(self<DatePickerSheet>());
    else view->bringSubviewToFront(self<DatePickerSheet>());
    CGRect b = view->bounds();
    CGFloat h = kBarHeight + picker_->sizeThatFits({}).height;
    // Only a sheet that is not shown is placed below the bottom edge first; one already shown
    // moves from where it stands.
    if (!shown_) setFrame({{0, b.size.height}, {b.size.width, h}});
    shown_ = true;
    setHidden(false);
    // It stands in for the keyboard: the keys are its own until it goes.
    setAccessibilityViewIsModal(true);
    // The handler holds the sheet weakly, so it does not keep it alive.
    std::weak_ptr<DatePickerSheet> weak = self<DatePickerSheet>();
    KeyScope::setEscape(self<DatePickerSheet>(), [weak] {
        if (auto sheet = weak.lock()) sheet->cancel();
    });
    // With a view 568 high and a picker 216 high, h is 260 and the top goes from 568 to 308.
    animateScreenChange(kAnimationDuration, [this, b, h] { setFrame({{0, b.size.height - h}, {b.size.width, h}}); });
}

void DatePickerSheet::dismiss() {
    // A second dismissal during the descent stops here and starts no new animation.
    if (!shown_) return;
    shown_ = false;
    setAccessibilityViewIsModal(false);
    // Held by the completion block too, so the sheet lives until its descent has ended even if its
    // owner lets go.
    auto keep = self<DatePickerSheet>();
    CGRect f = frame();
    CGFloat bottom = superviewPointer() ? superviewPointer()->bounds().size.height : CGRectGetMaxY(f);
    animateScreenChange(
        kAnimationDuration,
        [this, f, bottom] {
            setFrame({{f.origin.x, bottom}, f.size});
        },
        [keep](bool) {
            // The sheet may have been shown again while it was sinking; shown_ is then true and it
            // must stay visible.
            if (!keep->shown_) keep->setHidden(true);
        });
}

void DatePickerSheet::confirm() {
    auto keep = self<DatePickerSheet>();
    // Dismissal comes first, so isShown() is already false when the delegate is called, and a
    // delegate that shows the sheet again is not undone.
    dismiss();
    if (auto d = delegate_.lock()) d->datePickerSheetDidConfirm(*this, picker_->date());
}

void DatePickerSheet::cancel() {
    auto keep = self<DatePickerSheet>();
    dismiss();
    if (auto d = delegate_.lock()) d->datePickerSheetDidCancel(*this);
}

void DatePickerSheet::layoutSubviews() {
    CGFloat w = bounds().size.width;
    bar_->setFrame({{0, 0}, {w, kBarHeight}});
    cancelButton_->setFrame({{0, 0}, {60, kBarHeight}});
    doneButton_->setFrame({{w - 60, 0}, {60, kBarHeight}});
    // The title takes what the two 60-point buttons leave: 200 of a width of 320.
    titleLabel_->setFrame({{60, 0}, {w - 120, kBarHeight}});
    picker_->setFrame({{0, kBarHeight}, {w, bounds().size.height - kBarHeight}});
}

}  // namespace pf
