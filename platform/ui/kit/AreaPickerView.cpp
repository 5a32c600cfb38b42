/*
 * Feeds three dependent wheels from one nested list. The wheels' selected rows are the only record
 * of the choice: province() and city() look it up from them each time, and updateLocate copies the
 * resulting names into locate_. A missing level reads as nil and so gives an empty wheel.
 */
#include "platform/ui/kit/AreaPickerView.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/KeyScope.h"

namespace pf {

namespace {
// One shared nil that outlives every call, so that at() can return a reference even when there is
// no element.
const Value& nilValue() {
    static const Value v;
    return v;
}
// A row outside the list, or a value that is no array, gives nil, which lets lookups be chained
// without checks at each level.
const Value& at(const Value& list, std::int64_t i) {
    if (!list.isArray() || i < 0 || static_cast<std::size_t>(i) >= list.count()) return nilValue();
    return list.arrayValue()[static_cast<std::size_t>(i)];
}
std::int64_t countOf(const Value& list) { return list.isArray() ? static_cast<std::int64_t>(list.count()) : 0; }
}  // namespace

AreaPickerView::AreaPickerView() : UIView(CGRect{{0, 0}, {320, kHeight}}) {
    setBackgroundColor(UIColor::whiteColor());
    picker_ = std::make_shared<UIPickerView>();
    addSubview(picker_);
}

Value AreaPickerView::areasFromResource() {
    // An unreadable resource and one whose top level is no array both give nil, which
    // pickerWithAreas turns into an empty list.
    auto text = readFile(resourcePath(kResourceName));
    if (!text) return {};
    Value v = propertyListFromXML(*text);
    return v.isArray() ? v : Value();
}

std::shared_ptr<AreaPickerView> AreaPickerView::pickerWithDelegate(std::weak_ptr<AreaPickerViewDelegate> delegate) {
    return pickerWithAreas(areasFromResource(), std::move(delegate));
}

std::shared_ptr<AreaPickerView> AreaPickerView::pickerWithAreas(Value areas,
                                                                std::weak_ptr<AreaPickerViewDelegate> delegate) {
    auto p = std::make_shared<AreaPickerView>();
    p->areas_ = areas.isArray() ? std::move(areas) : Value::array();
    p->delegate_ = std::move(delegate);
    // Done here and not in the constructor, as a shared pointer to the picker exists only once
    // make_shared has returned. The lists are already in place by now, since the wheels ask for
    // their rows through these calls.
    p->picker_->setDelegate(p->self<AreaPickerView>());
    p->picker_->setDataSource(p->self<AreaPickerView>());
    for (std::int64_t c = 0; c < 3; ++c) p->picker_->selectRow(0, c);
    p->updateLocate();
    return p;
}

const Value& AreaPickerView::province() const { return at(areas_, picker_->selectedRowInComponent(0)); }
const Value& AreaPickerView::city() const { return at(province()["cities"], picker_->selectedRowInComponent(1)); }

std::int64_t AreaPickerView::pickerViewNumberOfRowsInComponent(UIPickerView&, std::int64_t component) {
    switch (component) {
        case 0:
            return countOf(areas_);
        case 1:
            return countOf(province()["cities"]);
        case 2:
            return countOf(city()["areas"]);
        default:
            return 0;
    }
}

std::string AreaPickerView::pickerViewTitleForRow(UIPickerView&, std::int64_t row, std::int64_t component) {
    switch (component) {
        case 0:
            return at(areas_, row)["state"].stringValue();
        case 1:
            return at(province()["cities"], row)["city"].stringValue();
        case 2:
            return at(city()["areas"], row).stringValue();
        default:
            return "";
    }
}

void AreaPickerView::pickerViewDidSelectRow(UIPickerView& picker, std::int64_t, std::int64_t component) {
    auto keep = self<AreaPickerView>();
    // The wheels right of the turned one start again at their first row.
    for (std::int64_t c = component + 1; c < 3; ++c) {
        picker.reloadAllComponents();
        picker.selectRow(0, c);
    }
    picker.reloadAllComponents();
    // Comes before the delegate call, so that locate() already holds the new names when the
    // delegate reads it.
    updateLocate();
    if (auto d = delegate_.lock()) d->pickerDidChaneStatus(*this);
}

void AreaPickerView::updateLocate() {
    locate_.state = province()["state"].stringValue();
    locate_.city = city()["city"].stringValue();
    locate_.district = at(city()["areas"], picker_->selectedRowInComponent(2)).stringValue();
}

void AreaPickerView::showInView(const std::shared_ptr<UIView>& view) {
    if (!view) return;
    if (superviewPointer() != view.get()) view->addSubview(self<AreaPickerView>());
    else view->bringSubviewToFront(self<AreaPickerView>());
    CGRect b = view->bounds();
    // In a view 568 high the picker's top is at 568 - 216 = 352.
    setFrame({{0, b.size.height - kHeight}, {b.size.width, kHeight}});
    setHidden(false);
    // Its wheels stand in for the keyboard; Escape takes them away.
    std::weak_ptr<AreaPickerView> weak = self<AreaPickerView>();
    KeyScope::setEscape(picker_, [weak] {
        if (auto p = weak.lock()) p->cancelPicker();
    });
}

void AreaPickerView::cancelPicker() { removeFromSuperview(); }

void AreaPickerView::layoutSubviews() { picker_->setFrame(bounds()); }

}  // namespace pf
