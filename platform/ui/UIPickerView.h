// The picker view: one or more wheels of rows whose counts and titles come
// from a data source and a delegate. Each wheel is drawn as the title of its
// chosen row between a "▲" and a "▼" button that turn it by one row, and
// turns by the wheel or a drag as a scroll view does, settling on a row
// (WheelColumn), so a person in the simulator can turn it too;
// UIEvents::pickRow turns a wheel to a row at once. A turn by a person tells
// the delegate (pickerViewDidSelectRow) once the wheel rests on another row;
// choosing a row in code tells nobody.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

namespace pf {

class UIPickerView;
class WheelColumn;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual std::int64_t numberOfComponentsInPickerView(UIPickerView& picker) = 0;
    virtual std::int64_t pickerViewNumberOfRowsInComponent(UIPickerView& picker, std::int64_t component) = 0;
};

class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual std::string pickerViewTitleForRow(UIPickerView& picker, std::int64_t row, std::int64_t component) {
        return "";
    }
    virtual void pickerViewDidSelectRow(UIPickerView& picker, std::int64_t row, std::int64_t component) {}
};

class UIPickerView : public UIView {
    PF_CLASS(UIPickerView, UIView)
public:
    // 320 x 216 points when the frame is empty.
    explicit UIPickerView(const CGRect& frame = CGRectZero);

    void setDataSource(std::weak_ptr<UIPickerViewDataSource> d);
    void setDelegate(std::weak_ptr<UIPickerViewDelegate> d);
    std::shared_ptr<UIPickerViewDelegate> delegate() const { return delegate_.lock(); }

    // Asks the data source and the delegate again; chosen rows are kept
    // within the new counts.
    void reloadAllComponents();
    std::int64_t numberOfComponents() const { return static_cast<std::int64_t>(wheels_.size()); }
    std::int64_t numberOfRowsInComponent(std::int64_t component) const;
    // -1 for a wheel that has no rows or does not exist.
    std::int64_t selectedRowInComponent(std::int64_t component) const;
    // Turns the wheel to the row (ignored outside the wheel's rows).
    void selectRow(std::int64_t row, std::int64_t component, bool animated = false);
    // The title the wheel shows.
    std::string shownTitle(std::int64_t component) const;

    CGSize sizeThatFits(CGSize) const override { return {320, 216}; }
    void layoutSubviews() override;

protected:
    void inspect(Dict& node) const override;

private:
    friend class UIEvents;
    // A person turns the wheel to the row: the delegate hears it.
    bool userSelectRow(std::int64_t row, std::int64_t component);

    struct Wheel {
        std::int64_t rows = 0, selected = -1;
        std::shared_ptr<WheelColumn> column;
    };
    std::string titleForRow(std::int64_t row, std::int64_t component);
    void showRow(std::size_t component);

    std::weak_ptr<UIPickerViewDataSource> dataSource_;
    std::weak_ptr<UIPickerViewDelegate> delegate_;
    std::vector<Wheel> wheels_;
};

}  // namespace pf
