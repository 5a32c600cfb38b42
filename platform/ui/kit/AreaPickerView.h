// The province-city-district picker (a third-party kind): three wheels over
// the lists of resources/area.plist, shown at the bottom of the view it is
// put in. Turning a wheel sets the wheels right of it back to their first
// row; after every turn locate() holds the shown province (state), city and
// district (empty where a city has no districts) and the delegate hears
// pickerDidChaneStatus. cancelPicker() takes it off its view.
//
// The lists: an array of {state, cities: [{city, areas: [district…]}]},
// read by the property-list reader.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIPickerView.h"

namespace pf {

class AreaPickerView;

struct AreaLocation {
    std::string state, city, district;
};

class AreaPickerViewDelegate {
public:
    virtual ~AreaPickerViewDelegate() = default;
    virtual void pickerDidChaneStatus(AreaPickerView& picker) {}
};

class AreaPickerView : public UIView, public UIPickerViewDataSource, public UIPickerViewDelegate {
    PF_CLASS(AreaPickerView, UIView)
public:
    static constexpr CGFloat kHeight = 216;
    static constexpr const char* kResourceName = "area.plist";

    // A picker over the lists of the resource; its wheels start at the first
    // province, its first city and that city's first district.
    static std::shared_ptr<AreaPickerView> pickerWithDelegate(std::weak_ptr<AreaPickerViewDelegate> delegate);
    // The same over lists given (tests; a nil or wrongly made list gives
    // empty wheels).
    static std::shared_ptr<AreaPickerView> pickerWithAreas(Value areas, std::weak_ptr<AreaPickerViewDelegate> delegate);
    // The resource's lists (nil when it cannot be read).
    static Value areasFromResource();

    std::weak_ptr<AreaPickerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AreaPickerViewDelegate> d) { delegate_ = std::move(d); }
    const AreaLocation& locate() const { return locate_; }
    const std::shared_ptr<UIPickerView>& picker() const { return picker_; }

    // As wide as the view, at its bottom, above its other subviews.
    void showInView(const std::shared_ptr<UIView>& view);
    void cancelPicker();

    void layoutSubviews() override;

    std::int64_t numberOfComponentsInPickerView(UIPickerView&) override { return 3; }
    std::int64_t pickerViewNumberOfRowsInComponent(UIPickerView& picker, std::int64_t component) override;
    std::string pickerViewTitleForRow(UIPickerView& picker, std::int64_t row, std::int64_t component) override;
    void pickerViewDidSelectRow(UIPickerView& picker, std::int64_t row, std::int64_t component) override;

    AreaPickerView();

private:
    const Value& province() const;
    const Value& city() const;
    void updateLocate();

    Value areas_;
    std::shared_ptr<UIPickerView> picker_;
    std::weak_ptr<AreaPickerViewDelegate> delegate_;
    AreaLocation locate_;
};

}  // namespace pf
