// The date range of the hospital lists that can be searched by date: a
// start and an end button, titled "开始日期" and "结束日期" until a date is
// picked, and a toolbar with the date picker sliding below it. The toolbar
// holds "取消", the title item (which names the button being set) and "确定"
// (tag 1). "确定" writes the picked moment + 8 hours as its UTC date, that is
// the calendar day at UTC+8 ("yyyy-MM-dd"), into the button the title item
// names; every item then hides the picker (animated).
//
// Searching asks `chosenDates()`: while either button still reads its
// prompt, the overlay shows "请选择日期" and there is nothing to send. The
// order of the two dates is not checked.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/ToolbarDatePicker.h"
#include "platform/ui/UIButton.h"

namespace qv {

class DateRangePicker {
public:
    static constexpr std::int64_t kConfirmTag = 1;

    // Titles the buttons, builds the toolbar in the host (hidden, without
    // animation) and wires the buttons.
    DateRangePicker(const std::shared_ptr<pf::UIView>& host, std::shared_ptr<pf::UIButton> startButton,
                    std::shared_ptr<pf::UIButton> endButton);

    void btnTimeClicked();
    void endTimeClicked();
    void itermClicked(const pf::UIBarButtonItem& item);
    void showPickerWithAnimation() { sliding_.show(); }
    void hideDatePickerWithAnimation(bool animated) { sliding_.hide(animated); }

    // The start and end titles, or none after "请选择日期".
    std::optional<std::pair<std::string, std::string>> chosenDates() const;
    // The day of a picked moment at UTC+8.
    static std::string dayOf(pf::Date picked);

private:
    // The function, run only while this picker lives.
    pf::UIAction whileAlive(std::function<void()> run) const;

    std::shared_ptr<const char> lifetime_ = std::make_shared<char>();
    std::shared_ptr<pf::UIButton> startButton_, endButton_;
    std::shared_ptr<pf::UIBarButtonItem> itermTitle_;
    pf::ToolbarDatePicker sliding_;
};

}  // namespace qv
