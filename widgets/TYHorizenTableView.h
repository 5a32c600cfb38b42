// A horizontally scrolling list with cell reuse, the platform's table view
// turned on its side: the data source gives the number of items, a cell for
// an index and, when items differ in width, each item's width; the view
// places only the cells that the visible span meets, keeps cells that
// scroll out in small per-identifier reuse queues (hidden, index -1), and
// reports taps as selections to its delegate.
//
// The layout runs on every scroll (layoutSubviews); a check that the span
// still starts in the first and ends in the last visible item makes most
// scrolls cost nothing. Cells that leave and cells that come are worked
// out from the old and the new visible range, at both ends if need be.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/UIKit.h"
#include "widgets/TYHorizenTableViewCell.h"

namespace qv {

class TYHorizenTableView;

// The horizontal place of one item.
struct TYPosition {
    double originX = 0;
    double width = 0;
    friend bool operator==(const TYPosition&, const TYPosition&) = default;
};

class TYHorizenTableViewDataSource {
public:
    virtual ~TYHorizenTableViewDataSource() = default;
    virtual std::int64_t horizenTableViewOnNumberOfItems(TYHorizenTableView& tableView) = 0;
    virtual std::shared_ptr<TYHorizenTableViewCell> horizenTableViewCellForItemAtIndex(TYHorizenTableView& tableView,
                                                                                       std::int64_t index) = 0;
    // Needed when the items have no common width.
    virtual double horizenTableViewWidthForItemAtIndex(TYHorizenTableView& tableView, std::int64_t index) { return 0; }
};

// Also the scroll view's delegate, so scroll events reach it.
class TYHorizenTableViewDelegate : public pf::UIScrollViewDelegate {
public:
    // The index to select instead.
    virtual std::int64_t horizenTableViewWillSelectCellAtIndex(TYHorizenTableView& tableView, std::int64_t index) {
        return index;
    }
    virtual void horizenTableViewDidSelectCellAtIndex(TYHorizenTableView& tableView, std::int64_t index) {}
    virtual void horizenTableViewDidDeselectCellAtIndex(TYHorizenTableView& tableView, std::int64_t index) {}
    virtual void horizenTableViewWillDisplayCell(TYHorizenTableView& tableView, TYHorizenTableViewCell& cell,
                                                 std::int64_t index) {}
    virtual void horizenTableViewDidEndDisplayingCell(TYHorizenTableView& tableView, TYHorizenTableViewCell& cell,
                                                      std::int64_t index) {}
};

class TYHorizenTableView : public pf::UIScrollView {
    PF_CLASS(TYHorizenTableView, pf::UIScrollView)
public:
    explicit TYHorizenTableView(const pf::CGRect& frame = pf::CGRectZero);

    std::weak_ptr<TYHorizenTableViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<TYHorizenTableViewDataSource> d) { dataSource_ = std::move(d); }
    std::weak_ptr<TYHorizenTableViewDelegate> tableDelegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TYHorizenTableViewDelegate> d);

    // Greater than 0: every item this wide; else widths from the data source.
    double itemWidth() const { return itemWidth_; }
    void setItemWidth(double w) { itemWidth_ = w; }
    double itemSpacing() const { return itemSpacing_; }
    void setItemSpacing(double s) { itemSpacing_ = s; }
    // Left and right: room before the first and after the last item; top
    // and bottom: the cells' inset from the view's edges.
    pf::UIEdgeInsets edgeInsets() const { return edgeInsets_; }
    void setEdgeInsets(pf::UIEdgeInsets insets) { edgeInsets_ = insets; }
    std::int64_t maxReuseCount() const { return maxReuseCount_; }
    void setMaxReuseCount(std::int64_t n) { maxReuseCount_ = n; }
    std::int64_t selectedIndex() const { return selectedIndex_; }

    template <class Cell>
    void registerClass(const std::string& identifier) {
        registrations_[identifier] = [identifier] { return std::make_shared<Cell>(identifier); };
    }
    void registerNib(TYHorizenTableViewCell::Nib nib, const std::string& identifier);
    // A queued cell (still hidden), else a new one from the registration,
    // else null: then the data source makes the cell.
    std::shared_ptr<TYHorizenTableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    void reloadData();
    void reloadItemAtIndex(std::int64_t index);
    void reloadItemAtIndexSet(const std::vector<std::int64_t>& indexes);
    std::shared_ptr<TYHorizenTableViewCell> cellForIndex(std::int64_t index) const;
    std::vector<std::shared_ptr<TYHorizenTableViewCell>> visibleCells() const;

    // position 2: the item at the right end; 3: in the middle; else at the
    // left end; within the content.
    void scrollToIndex(std::int64_t index, int position, bool animated);
    void selectCellAtIndex(std::int64_t index, bool animated);
    void deSelectCellAtIndex(std::int64_t index, bool animated);
    void selectCellAtIndex(std::int64_t index, bool animated, int scrollPosition);
    TYPosition TYPositonWithIndex(std::int64_t index) const;

    // The items that have cells now, and the cells waiting for reuse.
    std::size_t reuseQueueCount(const std::string& identifier) const;

    void layoutSubviews() override;

private:
    void calculateCellPositions();
    pf::NSRange getVisibleCellRange(double x0, double x1);
    void updateVisibleCells();
    void layoutCells(pf::NSRange range, pf::NSRange previous);
    void addCell(const std::shared_ptr<TYHorizenTableViewCell>& cell, std::int64_t index);
    void enqueueUnuseCell(const std::shared_ptr<TYHorizenTableViewCell>& cell);
    void singleTapGesture(pf::UITapGestureRecognizer& tap);
    void handleEventSelectCellAtIndex(std::int64_t index);

    std::weak_ptr<TYHorizenTableViewDataSource> dataSource_;
    std::weak_ptr<TYHorizenTableViewDelegate> delegate_;
    double itemWidth_ = 0, itemSpacing_ = 0;
    pf::UIEdgeInsets edgeInsets_;
    std::int64_t maxReuseCount_ = 2;
    std::int64_t selectedIndex_ = -1;
    std::vector<TYPosition> positions_;
    std::int64_t cellCount_ = 0;
    pf::NSRange visibleRange_;
    double preOffsetX_ = 0;
    TYPosition leftPosition_, rightPosition_;
    std::map<std::int64_t, std::shared_ptr<TYHorizenTableViewCell>> visibleCells_;
    std::map<std::string, std::vector<std::shared_ptr<TYHorizenTableViewCell>>> reuseCells_;
    std::map<std::string, TYHorizenTableViewCell::Nib> registrations_;
};

}  // namespace qv
