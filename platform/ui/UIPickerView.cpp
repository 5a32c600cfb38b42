/*
 * Builds one WheelColumn per component and keeps each wheel's row count and chosen row beside it.
 * Counts come from the data source at reload, while titles are asked of the delegate through the
 * column's callbacks. Buttons and drags enter by userSelectRow, which goes through selectRow and
 * then tells the delegate; code calls selectRow directly, so the delegate is not told.
 */
#include "platform/ui/UIPickerView.h"

#include <algorithm>

#include "platform/ui/UILabel.h"
#include "platform/ui/WheelColumn.h"

namespace pf {

UIPickerView::UIPickerView(const CGRect& frame)
    : UIView(CGRectIsEmpty(frame) ? CGRect{frame.origin, {320, 216}} : frame) {}

void UIPickerView::setDataSource(std::weak_ptr<UIPickerViewDataSource> d) {
    dataSource_ = std::move(d);
    reloadAllComponents();
}

void UIPickerView::setDelegate(std::weak_ptr<UIPickerViewDelegate> d) {
    delegate_ = std::move(d);
    // Only titles depend on the delegate, so the wheels are shown again without asking the data
    // source for counts.
    for (std::size_t i = 0; i < wheels_.size(); ++i) showRow(i);
}

// Without a live data source the count is 0 and all wheels are removed, so the last loop, which
// uses the source, does not run.
void UIPickerView::reloadAllComponents() {
    auto source = dataSource_.lock();
    std::int64_t count = source ? std::max<std::int64_t>(0, source->numberOfComponentsInPickerView(*this)) : 0;
    while (static_cast<std::int64_t>(wheels_.size()) > count) {
        wheels_.back().column->removeFromSuperview();
        wheels_.pop_back();
    }
    while (static_cast<std::int64_t>(wheels_.size()) < count) {
        auto component = static_cast<std::int64_t>(wheels_.size());
        // The callbacks hold the component's index, which stays right because wheels are added and
        // removed only at the end. A step past either end, such as row 0 plus -1, is refused by
        // userSelectRow.
        auto column = std::make_shared<WheelColumn>(
            "项", [this, component](int step) { userSelectRow(selectedRowInComponent(component) + step, component); },
            [this, component](std::int64_t row) { return titleForRow(row, component); },
            [this, component](std::int64_t row) { userSelectRow(row, component); });
        addSubview(column);
        wheels_.push_back({0, -1, std::move(column)});
    }
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        auto& w = wheels_[i];
        w.rows =
            std::max<std::int64_t>(0, source->pickerViewNumberOfRowsInComponent(*this, static_cast<std::int64_t>(i)));
        // A new wheel starts at -1 and moves to row 0 once it has rows. A wheel on row 7 cut to 5
        // rows moves to row 4; one with no rows goes back to -1.
        w.selected = w.rows == 0 ? -1 : std::clamp<std::int64_t>(w.selected, 0, w.rows - 1);
        w.column->setNumberOfRows(w.rows);
        showRow(i);
    }
    setNeedsLayout();
}

std::int64_t UIPickerView::numberOfRowsInComponent(std::int64_t component) const {
    if (component < 0 || component >= numberOfComponents()) return 0;
    return wheels_[static_cast<std::size_t>(component)].rows;
}

std::int64_t UIPickerView::selectedRowInComponent(std::int64_t component) const {
    if (component < 0 || component >= numberOfComponents()) return -1;
    return wheels_[static_cast<std::size_t>(component)].selected;
}

void UIPickerView::selectRow(std::int64_t row, std::int64_t component, bool) {
    // An unknown component counts as 0 rows, so this test also guards the index into wheels_
    // below.
    if (row < 0 || row >= numberOfRowsInComponent(component)) return;
    wheels_[static_cast<std::size_t>(component)].selected = row;
    showRow(static_cast<std::size_t>(component));
}

bool UIPickerView::userSelectRow(std::int64_t row, std::int64_t component) {
    if (row < 0 || row >= numberOfRowsInComponent(component)) return false;
    // Keeps the picker alive if the delegate drops its last other reference during the call.
    auto keep = self<UIPickerView>();
    selectRow(row, component);
    if (auto d = delegate_.lock()) d->pickerViewDidSelectRow(*this, row, component);
    return true;
}

std::string UIPickerView::shownTitle(std::int64_t component) const {
    if (component < 0 || component >= numberOfComponents()) return "";
    return wheels_[static_cast<std::size_t>(component)].column->valueLabel()->text();
}

std::string UIPickerView::titleForRow(std::int64_t row, std::int64_t component) {
    auto d = delegate_.lock();
    return d ? d->pickerViewTitleForRow(*this, row, component) : "";
}

void UIPickerView::showRow(std::size_t component) { wheels_[component].column->showRow(wheels_[component].selected); }

void UIPickerView::layoutSubviews() {
    CGRect b = bounds();
    if (wheels_.empty()) return;
    // Wheels share the width equally: two in 320 points get 160 each, the second starting at 160.
    CGFloat w = b.size.width / static_cast<CGFloat>(wheels_.size());
    for (std::size_t i = 0; i < wheels_.size(); ++i)
        wheels_[i].column->setFrame({{w * static_cast<CGFloat>(i), 0}, {w, b.size.height}});
}

void UIPickerView::inspect(Dict& node) const {
    UIView::inspect(node);
    Array rows;
    for (const auto& w : wheels_) rows.push_back(Value(w.selected));
    node.set("selectedRows", Value(std::move(rows)));
}

}  // namespace pf
