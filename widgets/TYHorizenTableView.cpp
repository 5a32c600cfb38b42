/*
 * Lays out a row of items and keeps cells for those that meet the visible span. reloadData clears
 * all state, measures the items and places cells; later layoutSubviews leads to
 * updateVisibleCells, which finds the new range and lets layoutCells exchange cells against the
 * old one. Call reloadData after changing the width, spacing, insets or number of items, because
 * the setters lay nothing out. Selection lives in selectedIndex_, so it outlasts the cells that
 * show it.
 */
#include "widgets/TYHorizenTableView.h"

#include <algorithm>
#include <cmath>

using namespace pf;

namespace qv {

namespace {
std::size_t endOf(NSRange r) { return r.location + r.length; }
bool contains(NSRange r, std::size_t i) { return i >= r.location && i < endOf(r); }
}  // namespace

TYHorizenTableView::TYHorizenTableView(const CGRect& frame) : UIScrollView(frame) {
    setBackgroundColor(UIColor::whiteColor());
    setUserInteractionEnabled(true);
    bool hasTap = std::any_of(gestureRecognizers().begin(), gestureRecognizers().end(), [](const auto& g) {
        return std::dynamic_pointer_cast<UITapGestureRecognizer>(g) != nullptr;
    });
    if (!hasTap) {
        auto tap =
            std::make_shared<UITapGestureRecognizer>(pf::action(*this, "singleTapGesture:", [this](const auto& r) {
                singleTapGesture(static_cast<UITapGestureRecognizer&>(*r));
            }));
        tap->numberOfTapsRequired = 1;
        tap->numberOfTouchesRequired = 1;
        addGestureRecognizer(tap);
    }
}

void TYHorizenTableView::setDelegate(std::weak_ptr<TYHorizenTableViewDelegate> d) {
    delegate_ = d;
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(d.lock()));
}

void TYHorizenTableView::registerNib(TYHorizenTableViewCell::Nib nib, const std::string& identifier) {
    registrations_[identifier] = [nib = std::move(nib), identifier] {
        return TYHorizenTableViewCell::cellWithNib(nib, identifier);
    };
}

std::shared_ptr<TYHorizenTableViewCell> TYHorizenTableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    auto& queue = reuseCells_[identifier];  // made empty when there is none
    if (!queue.empty()) {
        auto cell = queue.back();
        queue.pop_back();
        return cell;
    }
    auto reg = registrations_.find(identifier);
    return reg == registrations_.end() ? nullptr : reg->second();
}

std::size_t TYHorizenTableView::reuseQueueCount(const std::string& identifier) const {
    auto it = reuseCells_.find(identifier);
    return it == reuseCells_.end() ? 0 : it->second.size();
}

// With a common width the place is computed: left inset 10, width 50 and spacing 5 put item 2 at
// 10 + 2 * 55 = 120, and the index is not checked. Otherwise an index outside positions_ gives a
// place of width 0.
TYPosition TYHorizenTableView::TYPositonWithIndex(std::int64_t index) const {
    if (itemWidth_ > 0)
        return {edgeInsets_.left + static_cast<double>(index) * (itemWidth_ + itemSpacing_), itemWidth_};
    if (index < 0 || static_cast<std::size_t>(index) >= positions_.size()) return {};
    return positions_[static_cast<std::size_t>(index)];
}

// Expects positions_ to be empty, as reloadData leaves it, because the loop appends. Without a
// data source n is 0, so ds is not used when null.
void TYHorizenTableView::calculateCellPositions() {
    auto ds = dataSource_.lock();
    std::int64_t n = ds ? std::max<std::int64_t>(0, ds->horizenTableViewOnNumberOfItems(*this)) : 0;
    cellCount_ = n;
    double height = bounds().size.height;
    if (itemWidth_ > 0) {
        // Each step counts one spacing, so the one after the last item comes off again: three
        // items of 50 with spacing 5 and insets of 10 give 10 + 165 - 5 + 10 = 180.
        setContentSize({edgeInsets_.left + n * (itemWidth_ + itemSpacing_) - itemSpacing_ + edgeInsets_.right, height});
        return;
    }
    if (positions_.empty()) positions_.reserve(static_cast<std::size_t>(n));
    double x = edgeInsets_.left;
    for (std::int64_t i = 0; i < n; ++i) {
        double w = ds->horizenTableViewWidthForItemAtIndex(*this, i);
        positions_.push_back({x, w});
        // The right inset follows the last item in place of the spacing. Either is cut to whole
        // points, so a spacing of 7.5 moves x by 7.
        double gap = i + 1 < n ? itemSpacing_ : edgeInsets_.right;
        x += w + std::trunc(gap);  // whole points between items
    }
    setContentSize({x, height});
}

NSRange TYHorizenTableView::getVisibleCellRange(double x0, double x1) {
    if (itemWidth_ > 0) {
        double step = itemSpacing_ + itemWidth_;
        // Adding the spacing skips an item of which just the trailing gap is in view. With left
        // inset 10, width 50 and spacing 5, a span from 60 to 120 gives first = 55 / 55 = 1 and
        // end = ceil(110 / 55) = 2: item 1 alone, which covers 65 to 115.
        auto first = static_cast<std::int64_t>((x0 - edgeInsets_.left + itemSpacing_) / step);
        first = std::max<std::int64_t>(0, first);
        auto end = static_cast<std::int64_t>(std::ceil((x1 - edgeInsets_.left) / step));
        end = std::min(end, cellCount_);
        preOffsetX_ = x0;
        return {static_cast<std::size_t>(first), static_cast<std::size_t>(std::max<std::int64_t>(0, end - first))};
    }
    // Start near the last visible range instead of at the first item.
    std::size_t hint = 0;
    // Moving right, nothing before the old first item can come into view. Moving left by less than
    // 5 points starts one item earlier, a longer move at 0: from offset 300 with first item 4,
    // offset 297 starts at 3 and offset 290 at 0.
    if (x0 > preOffsetX_) hint = visibleRange_.location;
    else if (preOffsetX_ - x0 < 5) hint = visibleRange_.location > 0 ? visibleRange_.location - 1 : 0;
    preOffsetX_ = x0;
    NSRange range{0, 0};
    bool found = false;
    for (std::size_t i = std::min(hint, positions_.size()); i < positions_.size(); ++i) {
        const TYPosition& p = positions_[i];
        bool meets = p.originX < x1 && p.originX + p.width > x0;
        if (!found && meets) {
            found = true;
            range = {i, 1};
        } else if (found && meets) {
            ++range.length;
        } else if (found) {
            break;
        }
    }
    // Scrolled past every item: nothing shows.
    return range;
}

void TYHorizenTableView::updateVisibleCells() {
    double x0 = contentOffset().x, x1 = x0 + bounds().size.width;
    // While both edges stay inside the same end items the range cannot have changed. The offset is
    // still noted, because getVisibleCellRange compares with it to choose where to start.
    if (leftPosition_.originX <= x0 && x0 < leftPosition_.originX + leftPosition_.width &&
        rightPosition_.originX <= x1 && x1 < rightPosition_.originX + rightPosition_.width) {
        preOffsetX_ = x0;
        return;
    }
    NSRange range = getVisibleCellRange(x0, x1);
    if (range == visibleRange_) return;
    NSRange previous = visibleRange_;
    // Stored before layoutCells calls the delegate and the data source, so a layout that they set
    // off compares with the new range.
    visibleRange_ = range;
    if (range.length > 0) {
        leftPosition_ = TYPositonWithIndex(static_cast<std::int64_t>(range.location));
        rightPosition_ = TYPositonWithIndex(static_cast<std::int64_t>(endOf(range) - 1));
    } else {
        // Width 0 makes the check at the top fail, so the next pass works out the range again.
        leftPosition_ = rightPosition_ = {};
    }
    layoutCells(range, previous);
}

// Going from items 2 to 5 to items 4 to 7 frees the cells of 2 and 3, fills 6 and 7 and leaves 4
// and 5 alone. Freeing comes first so that the data source can dequeue those cells at once. keep
// holds the table alive through the callbacks.
void TYHorizenTableView::layoutCells(NSRange range, NSRange previous) {
    auto keep = self<TYHorizenTableView>();
    // The items that left the span give their cells up...
    for (std::size_t i = previous.location; i < endOf(previous); ++i) {
        if (contains(range, i)) continue;
        auto it = visibleCells_.find(static_cast<std::int64_t>(i));
        if (it == visibleCells_.end()) continue;
        auto cell = it->second;
        visibleCells_.erase(it);
        enqueueUnuseCell(cell);
    }
    // ...and those that came get theirs, in order.
    auto ds = dataSource_.lock();
    for (std::size_t i = range.location; i < endOf(range); ++i) {
        if (contains(previous, i)) continue;
        auto index = static_cast<std::int64_t>(i);
        auto cell = cellForIndex(index);
        if (!cell) {
            cell = ds ? ds->horizenTableViewCellForItemAtIndex(*this, index) : nullptr;
            if (!cell) continue;
            addCell(cell, index);
        }
        // A reused cell can bring along the flag of the item it showed before, so the flag is
        // matched to selectedIndex_ here, without animation.
        if (index == selectedIndex_) cell->setSelected(true, false);
        else if (cell->isSelected()) cell->setSelected(false, false);
    }
}

void TYHorizenTableView::addCell(const std::shared_ptr<TYHorizenTableViewCell>& cell, std::int64_t index) {
    cell->setIndex(index);
    TYPosition p = TYPositonWithIndex(index);
    cell->setFrame(
        CGRectMake(p.originX, edgeInsets_.top, p.width, bounds().size.height - edgeInsets_.top - edgeInsets_.bottom));
    // A cell from a reuse queue is still a subview and needs only to be shown again.
    if (cell->superviewPointer() != this) addSubview(cell);
    else if (cell->isHidden()) cell->setHidden(false);
    visibleCells_[index] = cell;
    if (auto d = delegate_.lock()) d->horizenTableViewWillDisplayCell(*this, *cell, index);
}

// The delegate is told first, while the cell still has its index. Each identifier's queue takes up
// to maxReuseCount_ cells; a cell beyond that leaves the view instead.
void TYHorizenTableView::enqueueUnuseCell(const std::shared_ptr<TYHorizenTableViewCell>& cell) {
    if (auto d = delegate_.lock()) d->horizenTableViewDidEndDisplayingCell(*this, *cell, cell->index());
    auto& queue = reuseCells_[cell->identifier()];
    if (static_cast<std::int64_t>(queue.size()) < maxReuseCount_) {
        cell->setIndex(-1);
        cell->setHidden(true);
        cell->didDequeUnuseCell();
        queue.push_back(cell);
    } else {
        cell->removeFromSuperview();
    }
}

void TYHorizenTableView::reloadData() {
    auto keep = self<TYHorizenTableView>();
    // Queued cells are hidden subviews, so they too must leave the view before the maps forget
    // them.
    for (auto& [i, cell] : visibleCells_) cell->removeFromSuperview();
    for (auto& [id, queue] : reuseCells_)
        for (auto& cell : queue) cell->removeFromSuperview();
    visibleCells_.clear();
    reuseCells_.clear();
    visibleRange_ = {0, 0};
    selectedIndex_ = -1;
    positions_.clear();
    leftPosition_ = rightPosition_ = {};
    calculateCellPositions();
    updateVisibleCells();
}

// The old cell is queued before the data source is asked, so a dequeue with the same identifier
// can hand that very cell back.
void TYHorizenTableView::reloadItemAtIndex(std::int64_t index) {
    auto keep = self<TYHorizenTableView>();
    if (auto it = visibleCells_.find(index); it != visibleCells_.end()) {
        auto cell = it->second;
        visibleCells_.erase(it);
        enqueueUnuseCell(cell);
    }
    auto ds = dataSource_.lock();
    if (auto cell = ds ? ds->horizenTableViewCellForItemAtIndex(*this, index) : nullptr) addCell(cell, index);
}

void TYHorizenTableView::reloadItemAtIndexSet(const std::vector<std::int64_t>& indexes) {
    std::vector<std::int64_t> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (auto i : sorted) reloadItemAtIndex(i);
}

std::shared_ptr<TYHorizenTableViewCell> TYHorizenTableView::cellForIndex(std::int64_t index) const {
    auto it = visibleCells_.find(index);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TYHorizenTableViewCell>> TYHorizenTableView::visibleCells() const {
    std::vector<std::shared_ptr<TYHorizenTableViewCell>> out;
    for (const auto& [i, cell] : visibleCells_) out.push_back(cell);
    return out;
}

// For an item at 500, 100 wide, in a view 300 wide, position 2 gives x = 300, position 3 gives 400
// and others 500. With a common width positions_ is empty, so the index check applies just to
// measured widths.
void TYHorizenTableView::scrollToIndex(std::int64_t index, int position, bool animated) {
    bool outside = index < 0 || static_cast<std::size_t>(index) >= positions_.size();
    if (outside && itemWidth_ <= 0) return;
    TYPosition p = TYPositonWithIndex(index);
    double w = bounds().size.width;
    double x = p.originX;
    if (position == 2) x = p.originX + p.width - w;
    else if (position == 3) x = p.originX - (w - p.width) / 2;
    if (x < 0) x = 0;
    else if (x > contentSize().width - w) x = contentSize().width - w;
    scrollRectToVisible(CGRectMake(x, 0, w, bounds().size.height), animated);
}

// Leaves an earlier selected cell's flag as it is; callers clear that first. An item without a
// cell is marked by layoutCells when it scrolls in.
void TYHorizenTableView::selectCellAtIndex(std::int64_t index, bool animated) {
    if (auto cell = cellForIndex(index)) cell->setSelected(true, animated);
    selectedIndex_ = index;
}

void TYHorizenTableView::deSelectCellAtIndex(std::int64_t index, bool animated) {
    if (auto cell = cellForIndex(index)) cell->setSelected(false, animated);
    if (index == selectedIndex_) selectedIndex_ = -1;
}

void TYHorizenTableView::selectCellAtIndex(std::int64_t index, bool animated, int scrollPosition) {
    deSelectCellAtIndex(selectedIndex_, animated);
    selectCellAtIndex(index, animated);
    scrollToIndex(index, scrollPosition, animated);
}

void TYHorizenTableView::singleTapGesture(UITapGestureRecognizer& tap) {
    CGPoint p = tap.locationInView(this);
    for (const auto& [i, cell] : visibleCells_) {
        if (!CGRectContainsPoint(cell->frame(), p)) continue;
        if (cell->index() >= 0) handleEventSelectCellAtIndex(cell->index());
        // Leaves the loop after the first hit, since the callbacks may reload the table and change
        // visibleCells_.
        return;
    }
}

// The delegate may replace the index. A tap on the selected item skips the deselection but is
// still reported. The old index is copied because deSelectCellAtIndex resets selectedIndex_ to -1.
void TYHorizenTableView::handleEventSelectCellAtIndex(std::int64_t index) {
    auto keep = self<TYHorizenTableView>();
    auto d = delegate_.lock();
    if (d) index = d->horizenTableViewWillSelectCellAtIndex(*this, index);
    if (index != selectedIndex_) {
        std::int64_t previous = selectedIndex_;
        deSelectCellAtIndex(previous, true);
        if (d) d->horizenTableViewDidDeselectCellAtIndex(*this, previous);
    }
    selectCellAtIndex(index, true);
    if (d) d->horizenTableViewDidSelectCellAtIndex(*this, index);
}

void TYHorizenTableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    updateVisibleCells();
}

}  // namespace qv
