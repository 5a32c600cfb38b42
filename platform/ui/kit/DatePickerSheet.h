// The date picker sheet (a third-party kind): a bar with "取消", a title and
// "确定" above a date picker, shown at the bottom of the view it is put in.
// "确定" hides the sheet and hands the picked date to the delegate, "取消"
// only hides it; a screen can hide it itself with dismiss(). It rises and
// sinks as a screen change (UIView::animateScreenChange): the second click
// of a double click on "确定" reaches nothing under it.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

namespace pf {

class DatePickerSheet;
class UIButton;
class UIDatePicker;
class UILabel;

class DatePickerSheetDelegate {
public:
    virtual ~DatePickerSheetDelegate() = default;
    // "确定": the date on the wheels (the sheet is hidden by then).
    virtual void datePickerSheetDidConfirm(DatePickerSheet& sheet, Date date) = 0;
    virtual void datePickerSheetDidCancel(DatePickerSheet& sheet) {}
};

class DatePickerSheet : public UIView {
    PF_CLASS(DatePickerSheet, UIView)
public:
    static constexpr CGFloat kBarHeight = 44;

    DatePickerSheet();

    std::weak_ptr<DatePickerSheetDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<DatePickerSheetDelegate> d) { delegate_ = std::move(d); }
    const std::string& title() const;
    void setTitle(std::string title);
    const std::shared_ptr<UIDatePicker>& datePicker() const { return picker_; }

    // Puts the sheet at the bottom of the view, as wide as it, and shows it
    // (moving it up over kAnimationDuration).
    void showInView(const std::shared_ptr<UIView>& view);
    // Hides the sheet (moving it down over kAnimationDuration); it stays in
    // its view, ready to show again.
    void dismiss();
    // From its show until its dismissal.
    bool isShown() const { return shown_ && superviewPointer(); }

    static constexpr double kAnimationDuration = 0.25;

    void layoutSubviews() override;

private:
    void confirm();
    void cancel();
    std::weak_ptr<DatePickerSheetDelegate> delegate_;
    std::shared_ptr<UIView> bar_;
    std::shared_ptr<UIButton> cancelButton_, doneButton_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIDatePicker> picker_;
    bool shown_ = false;
};

}  // namespace pf
