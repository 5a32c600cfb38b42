/*
 * Turns a scroll view into a picker wheel in which row r sits at offset r times kRowHeight, with
 * one label showing the title of the row under the offset. Scrolling updates the title; the end of
 * a drag or deceleration snaps to the nearest row and reports it if it changed. row_ is the last
 * settled row and titled_ the row whose title is showing, and the two differ while the wheel is
 * moving.
 */
#include "platform/ui/WheelColumn.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace pf {

namespace {

constexpr CGFloat kButtonHeight = 48;

}  // namespace

// The column hears its own scrolling: the title follows the row under it,
// and the end of a drag or of its deceleration settles it on a row.
class WheelColumn::Settling : public UIScrollViewDelegate {
public:
    explicit Settling(WheelColumn& column) : column_(column) {}
    void scrollViewDidScroll(UIScrollView&) override { column_.showTitle(); }
    void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) override {
        // When the wheel will decelerate, settling now would cut the motion short;
        // scrollViewDidEndDecelerating does it instead.
        if (!willDecelerate) column_.settle();
    }
    void scrollViewDidEndDecelerating(UIScrollView&) override { column_.settle(); }

private:
    WheelColumn& column_;
};

WheelColumn::WheelColumn(const std::string& unit, std::function<void(int step)> step,
                         std::function<std::string(std::int64_t row)> title,
                         std::function<void(std::int64_t row)> settled)
    : value_(std::make_shared<UILabel>()),
      title_(std::move(title)),
      settled_(std::move(settled)),
      settling_(std::make_shared<Settling>(*this)) {
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setScrollsToTop(false);
    setDelegate(settling_);
    value_->setTextAlignment(NSTextAlignment::Center);
    value_->setFont(UIFont::systemFontOfSize(20));
    addSubview(value_);
    for (int s : {-1, 1}) {
        auto b = std::make_shared<UIButton>(CGRectZero, UIButtonType::System);
        b->setTitle(std::string(s < 0 ? "▲" : "▼"), UIControlStateNormal);
        b->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
        b->setAccessibilityLabel(std::string(s < 0 ? "上一" : "下一") + unit);
        // The tag is also the layout key: layoutSubviews puts the button tagged -1 at the top and
        // the one tagged 1 at the bottom. A tap only calls step; the column does not move itself.
        b->setTag(s);
        b->addTarget(
            nullptr, "turnWheel", [step, s](auto&) { step(s); }, UIControlEventTouchUpInside);
        addSubview(b);
    }
}

std::int64_t WheelColumn::rowAt(CGFloat offsetY) const {
    // The clamp needs an upper bound of at least 0, so an empty column answers -1 first. Otherwise
    // the nearest row wins: with 5 rows, an offset of 2.6 row heights gives 3, and one of 9 gives
    // 4.
    if (rows_ <= 0) return -1;
    return std::clamp<std::int64_t>(std::llround(offsetY / kRowHeight), 0, rows_ - 1);
}

void WheelColumn::setNumberOfRows(std::int64_t rows) {
    rows_ = std::max<std::int64_t>(0, rows);
    CGSize b = bounds().size;
    // One view height plus a row height for each row after the first makes the furthest offset
    // land exactly on the last row: 5 rows allow 4 row heights of scrolling.
    setContentSize({b.width, b.height + kRowHeight * static_cast<CGFloat>(std::max<std::int64_t>(0, rows_ - 1))});
    // This brings the current row into the new range: row 7 becomes 4 when 5 rows remain.
    showRow(row_);
}

void WheelColumn::showRow(std::int64_t row) {
    row_ = rows_ <= 0 ? -1 : std::clamp<std::int64_t>(row, 0, rows_ - 1);
    // rowAt never answers -2, so the title is asked for again even if the row is the same, as its
    // text may have changed.
    titled_ = -2;
    setContentOffset({contentOffset().x, kRowHeight * static_cast<CGFloat>(std::max<std::int64_t>(0, row_))});
    showTitle();
}

void WheelColumn::showTitle() {
    std::int64_t r = rowAt(contentOffset().y);
    if (r == titled_) return;
    titled_ = r;
    value_->setText(r >= 0 && title_ ? title_(r) : "");
}

void WheelColumn::settle() {
    // The settled callback may release the column, so a reference is held until the end.
    auto keep = self<WheelColumn>();
    std::int64_t r = rowAt(contentOffset().y);
    if (r < 0) return;
    // The snap happens even when the row is unchanged: from row 3, a drag to 3.3 returns to 3
    // silently, while one to 3.6 goes to 4 and is reported.
    setContentOffset({contentOffset().x, kRowHeight * static_cast<CGFloat>(r)});
    if (r == row_) return;
    // The row is stored before the callback, so a showRow made from inside it is not overwritten.
    row_ = r;
    if (settled_) settled_(r);
}

void WheelColumn::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // The title and the buttons stay where the column shows, whatever its offset.
    const CGRect b = bounds();
    const CGFloat w = b.size.width, h = b.size.height;
    setContentSize({w, h + kRowHeight * static_cast<CGFloat>(std::max<std::int64_t>(0, rows_ - 1))});
    // In a column 200 high, the buttons take 0 to 48 and 152 to 200, leaving 104 for the title
    // between them.
    value_->setFrame({{b.origin.x, b.origin.y + kButtonHeight}, {w, h - 2 * kButtonHeight}});
    for (auto& sub : subviews())
        if (auto button = std::dynamic_pointer_cast<UIButton>(sub))
            button->setFrame(
                {{b.origin.x, b.origin.y + (button->tag() < 0 ? 0 : h - kButtonHeight)}, {w, kButtonHeight}});
}

}  // namespace pf
