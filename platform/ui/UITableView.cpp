/*
 * Shows sections of rows while keeping cells just for those on screen. Reloads mark the geometry
 * as stale, and loadIfNeeded asks the data source and delegate again at the next query or layout,
 * stacking headers, rows and footers into y positions in sections_. layoutSubviews picks the rows
 * that meet the bounds and has cells_ supply a cell for each. Updates work out the row counts they
 * expect, load afresh and compare. Selection and the open delete confirmation are kept as index
 * paths, apart from the cells, because cells are reused.
 */
#include "platform/ui/UITableView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Standing.h"
#include "platform/ui/UILabel.h"

namespace pf {

UITableViewHeaderFooterView::UITableViewHeaderFooterView(const std::string& title, bool grouped) {
    label_ = std::make_shared<UILabel>();
    // A grouped table shows its titles in grey capitals without a background, a plain one in bold
    // black as given, on light grey.
    label_->setText(grouped ? uppercase(title) : title);
    label_->setFont(grouped ? UIFont::systemFontOfSize(14) : UIFont::boldSystemFontOfSize(14));
    label_->setTextColor(grouped ? UIColor::rgb255(109, 109, 114) : UIColor::blackColor());
    if (!grouped) setBackgroundColor(UIColor::rgb255(247, 247, 247));
    addSubview(label_);
}

void UITableViewHeaderFooterView::layoutSubviews() {
    CGRect b = bounds();
    CGSize s = label_->sizeThatFits(CGSizeZero);
    // The label sits 4 points above the bottom edge with 15 points free on both sides: in a header
    // 22 high, a text 17 high starts at 1. A very narrow view gets a width of 0, not a negative
    // one.
    label_->setFrame(CGRectMake(15, b.size.height - s.height - 4, std::max<CGFloat>(0, b.size.width - 30), s.height));
}

// The header and footer heights set here are defaults, used where the delegate gives no height and
// the section shows a title or the table is grouped.
UITableView::UITableView(const CGRect& frame, UITableViewStyle style)
    : UIScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == UITableViewStyle::Plain ? 22 : 10),
      sectionFooterHeight_(style == UITableViewStyle::Plain ? 22 : 10) {
    setBackgroundColor(style == UITableViewStyle::Plain ? UIColor::whiteColor()
                                                        : UIColor::groupTableViewBackgroundColor());
    setAlwaysBounceVertical(true);
    // An empty, hidden view that marks a place among the subviews: cells are put in beneath it, so
    // they stay under the views added later, such as section headers.
    cellLayer_ = std::make_shared<UIView>();
    cellLayer_->setHidden(true);
    cellLayer_->setUserInteractionEnabled(false);
    addSubview(cellLayer_);
}

// Gives the mark's present index, putting it back first if it was removed: at the bottom, or just
// above the background view if there is one. The index holds until the subviews change, so callers
// ask again each time.
std::size_t UITableView::cellLayerIndex() {
    // Views of the table's owner may take the mark away with the rest.
    if (cellLayer_->superviewPointer() != this) insertSubviewAtIndex(cellLayer_, backgroundView_ ? 1 : 0);
    const auto& subs = subviews();
    return static_cast<std::size_t>(std::find(subs.begin(), subs.end(), cellLayer_) - subs.begin());
}

void UITableView::setDataSource(std::weak_ptr<UITableViewDataSource> d) {
    dataSource_ = std::move(d);
    reloadData();
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> d) {
    // The table keeps its own typed reference and gives the scroll view one to the same object.
    // Both are weak, so the delegate has to be kept alive elsewhere.
    delegate_ = d;
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(d.lock()));
    reloadData();
}

void UITableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    // Reaches the cells on screen; those that appear later get the editing state when
    // layoutSubviews prepares them.
    for (auto& [ip, cell] : cells_.visible()) cell->setEditing(editing, animated);
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> v) {
    replaceOwnedSubview(tableHeader_, std::move(v));
    // The header's height is the starting y of the first section, so new row positions are needed.
    reloadData();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> v) {
    replaceOwnedSubview(tableFooter_, std::move(v));
    reloadData();
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> v) {
    // Goes to index 0, behind everything else. It takes no part in the row positions, so no reload
    // is needed.
    replaceOwnedSubview(backgroundView_, std::move(v), 0);
}

// ---- cells ----

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    return cells_.dequeue(identifier);
}

// Unlike the form without an index path, this one doesn't return null: when nothing can be
// dequeued it logs the fact and makes a default cell.
std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                                const NSIndexPath&) {
    if (auto cell = cells_.dequeue(identifier)) return cell;
    logLine("UITableView: no cell class registered for \"" + identifier + "\"");
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
}

void UITableView::registerCell(const std::string& identifier,
                               std::function<std::shared_ptr<UITableViewCell>(const std::string&)> factory) {
    cells_.registerFactory(identifier, std::move(factory));
}

// ---- data ----

void UITableView::reloadData() {
    hideDeleteConfirmation();
    // Nothing is loaded yet. Several reloads in a row therefore lead to one round of questions to
    // the data source, at the next layout or query.
    needsLoad_ = true;
    Standing::readAgain(cells_);
    dropSectionViews();
    // The selection goes too, since the same index path may stand for another row after the
    // reload.
    selected_.reset();
    setNeedsLayout();
}

void UITableView::dropSectionViews() {
    for (auto* m : {&headers_, &footers_}) {
        for (auto& [s, v] : *m)
            if (v) v->removeFromSuperview();
        m->clear();
    }
}

// The row count of each section as last loaded; this doesn't load by itself.
std::vector<std::int64_t> UITableView::counts() const {
    std::vector<std::int64_t> out;
    for (const auto& s : sections_) out.push_back(static_cast<std::int64_t>(s.rowH.size()));
    return out;
}

// Rebuilds sections_ and the content height when they are stale. Methods that need positions or
// counts call this first, so that they don't work on old data.
void UITableView::loadIfNeeded() {
    if (!needsLoad_) return;
    // Cleared before the callbacks, so that a data source or delegate asking the table for its
    // counts in the middle of a load doesn't start another one.
    needsLoad_ = false;
    // The callbacks run code that may let go of the table; this holds it until the load is done.
    auto keep = self<UITableView>();
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    sections_.clear();
    CGFloat y = tableHeader_ ? tableHeader_->frame().size.height : 0;
    std::size_t rows = 0;
    // A height of 0 or more from the delegate is final, so 0 hides the header. A negative one
    // means automatic: the default height if there is a title or the table is grouped, else 0. It
    // uses ds unchecked, so it may be called only inside the branch below.
    auto sectionExtra = [&](std::int64_t s, bool header) {
        CGFloat h = !d ? UITableViewAutomaticDimension
                       : (header ? d->tableViewHeightForHeaderInSection(*this, s)
                                 : d->tableViewHeightForFooterInSection(*this, s));
        if (h >= 0) return h;
        std::string title =
            header ? ds->tableViewTitleForHeaderInSection(*this, s) : ds->tableViewTitleForFooterInSection(*this, s);
        bool shown = !title.empty() || style_ == UITableViewStyle::Grouped;
        return shown ? (header ? sectionHeaderHeight_ : sectionFooterHeight_) : 0.0;
    };
    if (ds) {
        // Negative counts are taken as 0.
        std::int64_t n = std::max<std::int64_t>(0, ds->numberOfSectionsInTableView(*this));
        for (std::int64_t s = 0; s < n; ++s) {
            Section sec;
            sec.headerY = y;
            sec.headerH = sectionExtra(s, true);
            y += sec.headerH;
            std::int64_t count = std::max<std::int64_t>(0, ds->tableViewNumberOfRowsInSection(*this, s));
            for (std::int64_t r = 0; r < count; ++r) {
                CGFloat h = d ? d->tableViewHeightForRowAtIndexPath(*this, {s, r}) : UITableViewAutomaticDimension;
                // The first usable height wins: the delegate's, then the table's row height, then
                // a positive estimate, then 44.
                if (h < 0) h = rowHeight_ >= 0 ? rowHeight_ : (estimatedRowHeight_ > 0 ? estimatedRowHeight_ : 44);
                // Positions run on from y: with no table header, a section header of 22 and three
                // rows of 44 give rows at 22, 66 and 110 and a footer at 154. rowY is thus in
                // ascending order, which the binary searches depend on.
                sec.rowY.push_back(y);
                sec.rowH.push_back(h);
                y += h;
            }
            rows += static_cast<std::size_t>(count);
            sec.footerY = y;
            sec.footerH = sectionExtra(s, false);
            y += sec.footerH;
            sections_.push_back(std::move(sec));
        }
    }
    if (tableFooter_) y += tableFooter_->frame().size.height;
    setContentSize({bounds().size.width, y});
    // A selection past the new end is dropped, so that selected_ doesn't name a row that is gone.
    if (selected_ && !validIndexPath(*selected_)) selected_.reset();
    notifyReload(rows);
}

// The counts that a change starts from: inside a batch with a change already noted, the result of
// that change, so that changes add up; otherwise the loaded counts.
std::vector<std::int64_t> UITableView::expectedCounts() {
    loadIfNeeded();
    return updateDepth_ > 0 && pendingWhat_ ? pendingExpected_ : counts();
}

void UITableView::update(const char* what, const std::vector<std::int64_t>& expected) {
    // Inside a batch the result is just noted. The data source is asked once, when the outermost
    // endUpdates comes back here with a depth of 0.
    if (updateDepth_ > 0) {
        pendingExpected_ = expected;
        pendingWhat_ = what;
        return;
    }
    hideDeleteConfirmation();
    needsLoad_ = true;
    loadIfNeeded();
    auto now = counts();
    bool matches = now.size() == expected.size();
    // An expected count of -1 accepts any number of rows; it stands for sections that are new or
    // reloaded. {-1, 3} matches {7, 3} but not {7, 4}.
    for (std::size_t i = 0; matches && i < now.size(); ++i) matches = expected[i] < 0 || expected[i] == now[i];
    if (!matches)
        logLine(std::string("UITableView: invalid update (") + what +
                "): the data source's counts do not match the update; the table is reloaded");
    // Runs whether or not the counts match. A mismatch is logged and doesn't stop the update, as
    // the fresh data is already loaded.
    Standing::readAgain(cells_);
    dropSectionViews();
    setNeedsLayout();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& rows, UITableViewRowAnimation) {
    loadIfNeeded();
    // Taken before the forced load, as that overwrites sections_.
    auto before = counts();
    needsLoad_ = true;
    loadIfNeeded();
    if (counts() != before) {
        logLine("UITableView: invalid update (reloadRows): the row counts changed; the table is reloaded");
        Standing::readAgain(cells_);
    } else {
        // With the same counts the other rows keep their cells and just the named ones are read
        // again; otherwise all cells are.
        for (const auto& ip : rows) Standing::readAgain(cells_, ip);
    }
    setNeedsLayout();
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& rows, UITableViewRowAnimation) {
    // Two sections with {3, 2} rows and one row inserted in section 0 are expected to become {4,
    // 2}. Paths outside the known sections are passed over.
    auto expected = expectedCounts();
    for (const auto& ip : rows)
        if (ip.section >= 0 && static_cast<std::size_t>(ip.section) < expected.size()) ++expected[ip.section];
    update("insertRows", expected);
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& rows, UITableViewRowAnimation) {
    auto expected = expectedCounts();
    for (const auto& ip : rows)
        if (ip.section >= 0 && static_cast<std::size_t>(ip.section) < expected.size()) --expected[ip.section];
    // A selected row that is deleted loses its selection, as its path will stand for another row
    // or none.
    if (selected_ && std::find(rows.begin(), rows.end(), *selected_) != rows.end()) selected_.reset();
    update("deleteRows", expected);
}

void UITableView::reloadSections(const std::vector<std::int64_t>& sections, UITableViewRowAnimation) {
    auto expected = expectedCounts();
    for (auto s : sections)
        if (s >= 0 && static_cast<std::size_t>(s) < expected.size()) expected[s] = -1;
    update("reloadSections", expected);
}

void UITableView::insertSections(const std::vector<std::int64_t>& sections, UITableViewRowAnimation) {
    auto expected = expectedCounts();
    auto sorted = sections;
    std::sort(sorted.begin(), sorted.end());
    // Ascending order makes each index count in the finished table: inserting 0 and 2 into {3, 2}
    // gives {-1, 3, 2}, then {-1, 3, -1, 2}. An index past the end is moved to the end.
    for (auto s : sorted) expected.insert(expected.begin() + std::clamp<std::int64_t>(s, 0, expected.size()), -1);
    update("insertSections", expected);
}

void UITableView::deleteSections(const std::vector<std::int64_t>& sections, UITableViewRowAnimation) {
    auto expected = expectedCounts();
    auto sorted = sections;
    // Sorted from the highest down, so that erasing one section doesn't shift those still to go:
    // removing 0 and 1 from {3, 2, 5} gives {3, 5}, then {5}.
    std::sort(sorted.rbegin(), sorted.rend());
    for (auto s : sorted)
        if (s >= 0 && static_cast<std::size_t>(s) < expected.size()) expected.erase(expected.begin() + s);
    update("deleteSections", expected);
}

void UITableView::beginUpdates() {
    // Only the outermost call takes the starting counts and clears the notes. Call it before
    // changing the data, since a stale table loads here and that load has to see the old rows.
    if (updateDepth_++ == 0) loadIfNeeded(), pendingWhat_ = nullptr, pendingExpected_.clear();
}

void UITableView::endUpdates() {
    // Inner calls just lower the depth, and a call without a matching beginUpdates does nothing.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    if (pendingWhat_) update(pendingWhat_, pendingExpected_);
    pendingWhat_ = nullptr;
    pendingExpected_.clear();
}

std::int64_t UITableView::numberOfSections() {
    loadIfNeeded();
    return static_cast<std::int64_t>(sections_.size());
}

std::int64_t UITableView::numberOfRowsInSection(std::int64_t section) {
    loadIfNeeded();
    // A section that doesn't exist counts as empty.
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return 0;
    return static_cast<std::int64_t>(sections_[section].rowH.size());
}

// Checks against the sections as last loaded, without loading, so call loadIfNeeded first where
// the table may be stale.
bool UITableView::validIndexPath(const NSIndexPath& ip) const {
    return ip.section >= 0 && static_cast<std::size_t>(ip.section) < sections_.size() && ip.row >= 0 &&
           static_cast<std::size_t>(ip.row) < sections_[ip.section].rowH.size();
}

// ---- geometry ----

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& ip) {
    loadIfNeeded();
    // An unknown row gives the zero rect, which can't be told from a real one by type;
    // scrollToRowAtIndexPath checks the path for that reason.
    if (!validIndexPath(ip)) return CGRectZero;
    const auto& s = sections_[ip.section];
    return CGRectMake(0, s.rowY[ip.row], bounds().size.width, s.rowH[ip.row]);
}

CGRect UITableView::rectForHeaderInSection(std::int64_t section) {
    loadIfNeeded();
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return CGRectZero;
    return CGRectMake(0, sections_[section].headerY, bounds().size.width, sections_[section].headerH);
}

CGRect UITableView::rectForFooterInSection(std::int64_t section) {
    loadIfNeeded();
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return CGRectZero;
    return CGRectMake(0, sections_[section].footerY, bounds().size.width, sections_[section].footerH);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint p) {
    loadIfNeeded();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        // Finds the first row starting below the point; the one before it is the candidate. With
        // rows of 44 at 22, 66 and 110, y = 66 finds 110 and so picks row 1, while y = 160 picks
        // row 2, which ends at 154, and is turned down. The x position plays no part.
        auto it = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), p.y);
        if (it == sec.rowY.begin()) continue;
        std::size_t r = static_cast<std::size_t>(it - sec.rowY.begin()) - 1;
        if (p.y < sec.rowY[r] + sec.rowH[r])
            return NSIndexPath{static_cast<std::int64_t>(s), static_cast<std::int64_t>(r)};
    }
    return std::nullopt;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) {
    // Cells are brought up to date first, so the answer fits the present scroll position and data.
    layoutIfNeeded();
    return cells_.indexPathOf(cell);
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& ip, UITableViewScrollPosition position, bool animated) {
    // Comes before the check because it loads the sections that validIndexPath looks at.
    CGRect r = rectForRowAtIndexPath(ip);
    if (!validIndexPath(ip)) return;
    CGFloat h = bounds().size.height, y = contentOffset().y;
    UIEdgeInsets in = contentInset();
    switch (position) {
        case UITableViewScrollPosition::Top:
            y = r.origin.y - in.top;
            break;
        case UITableViewScrollPosition::Middle:
            y = CGRectGetMidY(r) - h / 2;
            break;
        case UITableViewScrollPosition::Bottom:
            y = CGRectGetMaxY(r) - h + in.bottom;
            break;
        case UITableViewScrollPosition::None:
            // Scrolls no further than needed, and not at all if the row is in view. With a height
            // of 400, an offset of 100 and no insets, a row from 480 to 524 ends below 500, so the
            // offset becomes 124.
            if (r.origin.y < y + in.top) y = r.origin.y - in.top;
            else if (CGRectGetMaxY(r) > y + h - in.bottom) y = CGRectGetMaxY(r) - h + in.bottom;
            break;
    }
    // Rows near either end can't reach the wished position; the offset stops at the limit of the
    // scroll range.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

// ---- what is on screen ----

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() {
    layoutIfNeeded();
    return cells_.visibleCells();
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    return cells_.visibleIndexPaths();
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& ip) {
    layoutIfNeeded();
    return cells_.visibleAt(ip);
}

std::shared_ptr<UIView> UITableView::headerViewForSection(std::int64_t section) {
    layoutIfNeeded();
    // The entry may hold null, for a section on screen that has no view, so the caller gets null
    // in either case.
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

void UITableView::setBounds(const CGRect& b) {
    bool widthChanged = b.size.width != bounds().size.width;
    UIScrollView::setBounds(b);
    // The row positions depend on heights alone, so a new width changes the content size without a
    // reload.
    if (widthChanged) setContentSize({b.size.width, contentSize().height});
}

// Runs at each scroll step and after each reload: places the fixed views, tiles the cells for the
// visible rows and finishes with the section headers and footers.
void UITableView::layoutSubviews() {
    auto keep = self<UITableView>();
    // Comes first because the footer's place and the slots below depend on the content height and
    // row positions it sets.
    loadIfNeeded();
    CGRect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (tableHeader_) tableHeader_->setFrame(CGRectMake(0, 0, b.size.width, tableHeader_->frame().size.height));
    if (tableFooter_) {
        CGFloat h = tableFooter_->frame().size.height;
        // The content height includes the footer, so its top is that height less its own.
        tableFooter_->setFrame(CGRectMake(0, contentSize().height - h, b.size.width, h));
    }
    auto ds = dataSource_.lock();
    if (!ds) {
        Standing::readAgain(cells_);
        return;
    }
    std::vector<ReusableCells<UITableViewCell>::Slot> slots;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& sec = sections_[s];
        // Rows lie end to end: the shown ones start at the last row that
        // begins at or above the visible top and end before its bottom.
        auto from = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), CGRectGetMinY(b));
        // With rows at 22, 66 and 110 and the visible top at 70, the search finds 110; one step
        // back gives the row at 66, which is still partly in view.
        if (from != sec.rowY.begin()) --from;
        for (auto r = static_cast<std::size_t>(from - sec.rowY.begin());
             r < sec.rowY.size() && sec.rowY[r] < CGRectGetMaxY(b); ++r) {
            CGRect rect = CGRectMake(0, sec.rowY[r], b.size.width, sec.rowH[r]);
            // In a section that lies wholly above the bounds the step back lands on its last row,
            // which isn't visible; this test leaves it out.
            if (CGRectIntersectsRect(rect, b))
                slots.push_back({{static_cast<std::int64_t>(s), static_cast<std::int64_t>(r)}, rect});
        }
    }
    auto d = delegate_.lock();
    cells_.tile(
        slots, *this, cellLayerIndex(),
        [&](const NSIndexPath& ip) {
            // A reused cell keeps its frame, but the source may have changed
            // its labels: it lays out again before it shows.
            auto cell = ds->tableViewCellForRowAtIndexPath(*this, ip);
            if (cell) cell->setNeedsLayout();
            return cell;
        },
        [&](UITableViewCell& cell, const NSIndexPath& ip) {
            // The state comes from the table, since a reused cell may still carry that of another
            // row.
            cell.setSelected(selected_ == ip, false);
            if (editing_) cell.setEditing(true, false);
            // Closes a confirmation that a reused cell brought along; the row whose confirmation
            // is open keeps it.
            if (deleteConfirmation_ != ip) cell.hideDeleteConfirmation();
            if (d) d->tableViewWillDisplayCell(*this, cell, ip);
            // After the delegate's turn, so that its changes are laid out too before the cell is
            // reported as shown.
            cell.layoutIfNeeded();
            Standing::rowShown(*this, ip, cell, !cells_.readAgain(),
                               ds->tableViewRecordKeyForRowAtIndexPath(*this, ip));
        });
    // The cells pooled while tiling took the mark down with them: a new cell
    // that landed over it goes back beneath it.
    const auto& subs = subviews();
    auto indexOf = [&](const UIView* v) {
        return static_cast<std::size_t>(
            std::find_if(subs.begin(), subs.end(), [v](const auto& s) { return s.get() == v; }) - subs.begin());
    };
    // The mark's index is asked for again for each cell, as every move shifts it.
    for (const auto& [ip, cell] : cells_.visible())
        if (indexOf(cell.get()) > cellLayerIndex()) insertSubviewBelowSubview(cell, cellLayer_);
    tileHeaderFooters(b);
}

// The delegate's own view comes first, then a standard one for a title that isn't empty. Null
// means that the section has nothing to show there.
std::shared_ptr<UIView> UITableView::makeHeaderFooter(std::int64_t section, bool header) {
    auto d = delegate_.lock();
    auto ds = dataSource_.lock();
    std::shared_ptr<UIView> v;
    if (d)
        v = header ? d->tableViewViewForHeaderInSection(*this, section)
                   : d->tableViewViewForFooterInSection(*this, section);
    if (!v && ds) {
        std::string title = header ? ds->tableViewTitleForHeaderInSection(*this, section)
                                   : ds->tableViewTitleForFooterInSection(*this, section);
        if (!title.empty())
            v = std::make_shared<UITableViewHeaderFooterView>(title, style_ == UITableViewStyle::Grouped);
    }
    return v;
}

void UITableView::tileHeaderFooters(const CGRect& visible) {
    // The first pass handles the headers, the second the footers, with the same steps.
    for (int pass = 0; pass < 2; ++pass) {
        bool header = pass == 0;
        auto& views = header ? headers_ : footers_;
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            auto section = static_cast<std::int64_t>(s);
            CGRect r = CGRectMake(0, header ? sections_[s].headerY : sections_[s].footerY, visible.size.width,
                                  header ? sections_[s].headerH : sections_[s].footerH);
            bool shown = r.size.height > 0 && CGRectIntersectsRect(r, visible);
            auto it = views.find(section);
            if (!shown) {
                if (it != views.end()) {
                    // Views that leave the screen are dropped, not pooled; they are made again
                    // when they come back.
                    if (it->second) it->second->removeFromSuperview();
                    views.erase(it);
                }
                continue;
            }
            if (it == views.end()) {
                // Made and placed without animation, as a new cell is.
                performWithoutAnimation([&] {
                    auto v = makeHeaderFooter(section, header);
                    // Stored even when null, so that a section without a view isn't asked about at
                    // each scroll step. It also sets the iterator used after the block.
                    it = views.emplace(section, v).first;
                    if (!v) return;
                    addSubview(v);
                    v->setFrame(r);
                    v->layoutIfNeeded();
                });
            }
            // Set again at each layout, since the width may have changed.
            if (it->second) it->second->setFrame(r);
        }
    }
}

// ---- selection ----

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& ip, bool animated,
                                       UITableViewScrollPosition position) {
    // Changes the table's state and the cells without telling the delegate; userSelectRow does
    // that. A cell off screen needs nothing here, as it gets its state when it is shown.
    if (selected_ && selected_ != ip)
        if (auto old = cells_.visibleAt(*selected_)) old->setSelected(false, animated);
    selected_ = ip;
    // An empty path clears the selection.
    if (!ip) return;
    if (auto cell = cells_.visibleAt(*ip)) cell->setSelected(true, animated);
    if (position != UITableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& ip, bool animated) {
    // Another row's selection is left alone, but the given row's cell is still set to unselected.
    if (selected_ == ip) selected_.reset();
    if (auto cell = cells_.visibleAt(ip)) cell->setSelected(false, animated);
}

// A person's tap on a row, with the delegate asked and told. False means that there is no such
// row; true means the tap was taken, even if nothing was selected.
bool UITableView::userSelectRow(const NSIndexPath& ip) {
    loadIfNeeded();
    if (!validIndexPath(ip)) return false;
    if (!allowsSelection_) return true;
    auto keep = self<UITableView>();
    auto d = delegate_.lock();
    if (auto cell = cells_.visibleAt(ip)) {
        cell->setHighlighted(true, false);
        cell->setHighlighted(false, false);
    }
    // The delegate may let the row through, name another one or refuse with an empty path. The
    // answer is checked again, as it can be any path.
    std::optional<NSIndexPath> target = d ? d->tableViewWillSelectRowAtIndexPath(*this, ip) : ip;
    if (!target || !validIndexPath(*target)) return true;
    if (selected_ && *selected_ != *target) {
        // A copy, because deselecting clears selected_ and the delegate still needs the path
        // afterwards.
        NSIndexPath old = *selected_;
        deselectRowAtIndexPath(old, false);
        if (d) d->tableViewDidDeselectRowAtIndexPath(*this, old);
    }
    selectRowAtIndexPath(target, false, UITableViewScrollPosition::None);
    // Tapping the selected row again skips the deselection above but still reports a selection.
    if (d) d->tableViewDidSelectRowAtIndexPath(*this, *target);
    return true;
}

// Whether a swipe may open the delete button: not in editing mode, and just for a row that the
// data source lets be edited and can commit. Without a delegate the style counts as Delete.
bool UITableView::offersDelete(const NSIndexPath& ip) {
    loadIfNeeded();
    auto ds = dataSource_.lock();
    if (editing_ || !ds || !validIndexPath(ip) || !ds->tableViewCommitsEditingStyle(*this)) return false;
    if (!ds->tableViewCanEditRowAtIndexPath(*this, ip)) return false;
    auto d = delegate_.lock();
    return !d || d->tableViewEditingStyleForRowAtIndexPath(*this, ip) == UITableViewCellEditingStyle::Delete;
}

bool UITableView::userSwipeRow(const NSIndexPath& ip, bool left) {
    // A swipe to the right, or one while a confirmation is open, can only close it; with none open
    // the result is false, so the swipe wasn't used.
    if (!left || deleteConfirmation_) return hideDeleteConfirmation();
    if (!offersDelete(ip)) return false;
    auto keep = self<UITableView>();
    auto d = delegate_.lock();
    std::string title = d ? d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip) : "删除";
    // Set before the cell is fetched, since fetching may lay the table out, and layout closes the
    // confirmation in cells whose path isn't this one.
    deleteConfirmation_ = ip;
    if (auto cell = cellForRowAtIndexPath(ip)) {
        // The cell keeps the closure and the table keeps the cell, so a strong reference would
        // form a cycle.
        std::weak_ptr<UITableView> weak = keep;
        cell->showDeleteConfirmation(title, [weak, ip] {
            auto table = weak.lock();
            if (!table || table->deleteConfirmation_ != ip) return;
            // Closed before the commit, which may well delete the row and reload the table.
            table->hideDeleteConfirmation();
            auto ds = table->dataSource_.lock();
            if (ds && table->validIndexPath(ip))
                ds->tableViewCommitEditingStyle(*table, UITableViewCellEditingStyle::Delete, ip);
        });
    }
    return true;
}

// Tells whether a confirmation was open, which swipes and taps pass on as whether they were
// handled.
bool UITableView::hideDeleteConfirmation() {
    if (!deleteConfirmation_) return false;
    deleteConfirmation_.reset();
    for (auto& [ip, cell] : cells_.visible()) cell->hideDeleteConfirmation();
    return true;
}

std::shared_ptr<UIView> UITableView::hitTest(CGPoint p) {
    auto hit = UIScrollView::hitTest(p);
    if (!hit || !deleteConfirmation_) return hit;
    auto cell = cellForRowAtIndexPath(*deleteConfirmation_);
    auto button = cell ? cell->deleteConfirmationButton() : nullptr;
    // While a confirmation is open, a touch anywhere but on its button goes to the table itself,
    // whose handleTap closes it. The rows beneath thus aren't selected by that touch.
    return button && hit->isDescendantOfView(button.get()) ? hit : self<UIView>();
}

bool UITableView::handleTap(const UITouch&) { return hideDeleteConfirmation(); }

void UITableView::inspect(Dict& node) const {
    UIScrollView::inspect(node);
    node.set("style", style_ == UITableViewStyle::Plain ? "plain" : "grouped");
    if (separatorStyle_ != UITableViewCellSeparatorStyle::None)
        node.set("separatorColor", separatorColor_.description());
    Value rows = Value::array();
    // Lists the rows that have a cell now, not the whole table, and asks for no layout first.
    for (const auto& [ip, c] : cells_.visible())
        rows.addObject(Value::dict({{"section", ip.section}, {"row", ip.row}, {"cell", c->identifier()}}));
    node.set("visibleRows", rows);
    // Written as section, then row: the third row of the first section is [0, 2].
    if (selected_) node.set("selectedRow", Value::array({selected_->section, selected_->row}));
}

}  // namespace pf
