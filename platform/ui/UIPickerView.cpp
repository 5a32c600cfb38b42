#include "platform/ui/UIPickerView.h"

#include <algorithm>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace pf {

namespace {

constexpr CGFloat kButtonHeight = 48;

}  // namespace

UIPickerView::UIPickerView(const CGRect& frame)
    : UIView(CGRectIsEmpty(frame) ? CGRect{frame.origin, {320, 216}} : frame) {}

void UIPickerView::setDataSource(std::weak_ptr<UIPickerViewDataSource> d) {
    dataSource_ = std::move(d);
    reloadAllComponents();
}

void UIPickerView::setDelegate(std::weak_ptr<UIPickerViewDelegate> d) {
    delegate_ = std::move(d);
    for (std::size_t i = 0; i < wheels_.size(); ++i) showRow(i);
}

void UIPickerView::reloadAllComponents() {
    auto source = dataSource_.lock();
    std::int64_t count = source ? std::max<std::int64_t>(0, source->numberOfComponentsInPickerView(*this)) : 0;
    while (static_cast<std::int64_t>(wheels_.size()) > count) {
        wheels_.back().column->removeFromSuperview();
        wheels_.pop_back();
    }
    while (static_cast<std::int64_t>(wheels_.size()) < count) {
        Wheel w{0, -1, std::make_shared<UIView>(), std::make_shared<UILabel>()};
        w.title->setTextAlignment(NSTextAlignment::Center);
        w.title->setFont(UIFont::systemFontOfSize(20));
        w.column->addSubview(w.title);
        auto component = static_cast<std::int64_t>(wheels_.size());
        for (int step : {-1, 1}) {
            auto b = std::make_shared<UIButton>(CGRectZero, UIButtonType::System);
            b->setTitle(std::string(step < 0 ? "▲" : "▼"), UIControlStateNormal);
            b->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
            b->setAccessibilityLabel(step < 0 ? "上一项" : "下一项");
            b->setTag(step);
            b->addTarget(
                nullptr, "turnWheel",
                [this, component, step](auto&) { userSelectRow(selectedRowInComponent(component) + step, component); },
                UIControlEventTouchUpInside);
            w.column->addSubview(b);
        }
        addSubview(w.column);
        wheels_.push_back(std::move(w));
    }
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        auto& w = wheels_[i];
        w.rows =
            std::max<std::int64_t>(0, source->pickerViewNumberOfRowsInComponent(*this, static_cast<std::int64_t>(i)));
        w.selected = w.rows == 0 ? -1 : std::clamp<std::int64_t>(w.selected, 0, w.rows - 1);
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
    if (row < 0 || row >= numberOfRowsInComponent(component)) return;
    wheels_[static_cast<std::size_t>(component)].selected = row;
    showRow(static_cast<std::size_t>(component));
}

bool UIPickerView::userSelectRow(std::int64_t row, std::int64_t component) {
    if (row < 0 || row >= numberOfRowsInComponent(component)) return false;
    auto keep = self<UIPickerView>();
    selectRow(row, component);
    if (auto d = delegate_.lock()) d->pickerViewDidSelectRow(*this, row, component);
    return true;
}

std::string UIPickerView::shownTitle(std::int64_t component) const {
    if (component < 0 || component >= numberOfComponents()) return "";
    return wheels_[static_cast<std::size_t>(component)].title->text();
}

void UIPickerView::showRow(std::size_t component) {
    auto& w = wheels_[component];
    auto d = delegate_.lock();
    w.title->setText(
        d && w.selected >= 0 ? d->pickerViewTitleForRow(*this, w.selected, static_cast<std::int64_t>(component)) : "");
}

void UIPickerView::layoutSubviews() {
    CGRect b = bounds();
    if (wheels_.empty()) return;
    CGFloat w = b.size.width / static_cast<CGFloat>(wheels_.size());
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        auto& column = wheels_[i].column;
        column->setFrame({{w * static_cast<CGFloat>(i), 0}, {w, b.size.height}});
        wheels_[i].title->setFrame({{0, kButtonHeight}, {w, b.size.height - 2 * kButtonHeight}});
        for (auto& sub : column->subviews())
            if (auto button = std::dynamic_pointer_cast<UIButton>(sub))
                button->setFrame({{0, button->tag() < 0 ? 0 : b.size.height - kButtonHeight}, {w, kButtonHeight}});
    }
}

void UIPickerView::inspect(Dict& node) const {
    UIView::inspect(node);
    Array rows;
    for (const auto& w : wheels_) rows.push_back(Value(w.selected));
    node.set("selectedRows", Value(std::move(rows)));
}

}  // namespace pf
