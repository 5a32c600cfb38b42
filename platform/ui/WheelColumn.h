// A wheel as the pickers draw it: a column holding the title of its row
// between a "▲" button (one step back) and a "▼" button (one step on).
// It turns as a scroll view scrolls: the wheel or a vertical drag moves it
// by rowHeight points a row, stopping at its first and last rows, and where
// it comes to rest it settles on the nearest row and tells its owner. While
// it moves, the title is that of the row under it; the title and the
// buttons stay in place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIScrollView.h"

namespace pf {

class UILabel;

class WheelColumn : public UIScrollView {
    PF_CLASS(WheelColumn, UIScrollView)
public:
    static constexpr CGFloat kRowHeight = 32;

    // The buttons are labelled "上一<unit>" and "下一<unit>"; step gets −1 or
    // 1. title gives the text of a row; settled hears the row a person turned
    // the wheel to, once it rests there, when that is another row.
    WheelColumn(const std::string& unit, std::function<void(int step)> step,
                std::function<std::string(std::int64_t row)> title, std::function<void(std::int64_t row)> settled);

    std::int64_t numberOfRows() const { return rows_; }
    // The row shown stays within the new count.
    void setNumberOfRows(std::int64_t rows);
    // The row at rest; -1 without rows.
    std::int64_t row() const { return row_; }
    // Turns the wheel to the row at once, telling nobody; the title is asked
    // for again.
    void showRow(std::int64_t row);
    const std::shared_ptr<UILabel>& valueLabel() const { return value_; }

    void layoutSubviews() override;

private:
    class Settling;
    std::int64_t rowAt(CGFloat offsetY) const;
    void showTitle();
    void settle();

    std::int64_t rows_ = 0, row_ = -1, titled_ = -2;
    std::shared_ptr<UILabel> value_;
    std::function<std::string(std::int64_t)> title_;
    std::function<void(std::int64_t)> settled_;
    std::shared_ptr<Settling> settling_;
};

}  // namespace pf
