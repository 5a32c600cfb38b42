/*
 * Shows a data source's items in the places that a layout gives them, with cells only for the
 * visible part. Changes merely set needsLoad_ and ask for layout; the load itself happens in
 * loadIfNeeded(), which reads the counts, prepares the layout and sets the content size.
 * layoutSubviews() then turns the visible items into slots and has cells_ fill them. Questions
 * about counts or frames run the load first, and those about cells run a whole layout first. The
 * selection is kept by index path in selected_ and copied to cells as they appear.
 */
#include "platform/ui/UICollectionView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Standing.h"

namespace pf {

UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {
    setBackgroundColor(UIColor::blackColor());
}

// Null keeps the present layout but still causes a load. The selection stays, unlike after
// reloadData().
void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout) {
    if (layout) layout_ = std::move(layout);
    softReload();
}

void UICollectionView::setDataSource(std::weak_ptr<UICollectionViewDataSource> d) {
    dataSource_ = std::move(d);
    reloadData();
}

void UICollectionView::setDelegate(std::weak_ptr<UICollectionViewDelegate> d) {
    delegate_ = d;
    // The scroll view's part of the same object gets its scrolling calls; locking first gives a
    // shared pointer that converts to the base type.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(d.lock()));
    reloadData();
}

void UICollectionView::registerCell(const std::string& identifier,
                                    std::function<std::shared_ptr<UICollectionViewCell>(const std::string&)> factory) {
    // The wrapper puts the identifier on each cell the factory makes, so factories needn't do it
    // themselves.
    cells_.registerFactory(identifier, [factory = std::move(factory)](const std::string& id) {
        auto cell = factory(id);
        if (cell) cell->setReuseIdentifier(id);
        return cell;
    });
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const NSIndexPath& ip) {
    auto cell = cells_.dequeue(identifier);
    if (!cell) {
        // An unregistered identifier still yields a plain cell, so the data source has something
        // to return.
        logLine("UICollectionView: no cell class registered for \"" + identifier + "\"");
        cell = std::make_shared<UICollectionViewCell>();
        cell->setReuseIdentifier(identifier);
    }
    // The cell comes with its item's frame, so that it can lay out its views by its size.
    CGRect f = frameForItemAtIndexPath(ip);
    // An empty frame from the layout leaves the cell's own size alone.
    if (f.size.width > 0 || f.size.height > 0) cell->setFrame(f);
    return cell;
}

void UICollectionView::loadIfNeeded() {
    if (!needsLoad_) return;
    // Cleared before the data source is called: if it asks this view for its counts, the load
    // doesn't start again inside itself, and a reloadData() made meanwhile still leads to another
    // load.
    needsLoad_ = false;
    // The data source's code might let go of the last other reference to this view during the
    // load.
    auto keep = selfRef();
    counts_.clear();
    std::size_t items = 0;
    if (auto ds = dataSource_.lock()) {
        // Negative counts are taken as zero, here and for each section. Without a data source
        // there are no sections.
        std::int64_t n = std::max<std::int64_t>(0, ds->numberOfSectionsInCollectionView(*this));
        for (std::int64_t s = 0; s < n; ++s) {
            counts_.push_back(std::max<std::int64_t>(0, ds->collectionViewNumberOfItemsInSection(*this, s)));
            items += static_cast<std::size_t>(counts_.back());
        }
    }
    // The counts are complete by now, since the layout is handed this view and can ask for them;
    // the content size is valid only after this step.
    layout_->prepareLayout(*this);
    setContentSize(layout_->collectionViewContentSize());
    // Drops selected items that no longer exist: with row 4 selected and only 3 items after the
    // load, the selection goes.
    std::erase_if(selected_, [this](const NSIndexPath& ip) { return !validIndexPath(ip); });
    notifyReload(items);
}

// Unlike softReload(), this forgets the selection and isn't held back by a running batch.
void UICollectionView::reloadData() {
    needsLoad_ = true;
    Standing::readAgain(cells_);
    selected_.clear();
    setNeedsLayout();
}

// Within a batch this does nothing, as performBatchUpdates() calls it again when the outermost
// batch ends.
void UICollectionView::softReload() {
    if (batch_ > 0) return;
    needsLoad_ = true;
    Standing::readAgain(cells_);
    setNeedsLayout();
}

// The counts of all sections are read again, but only the named items are passed on to the cells.
void UICollectionView::reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& items) {
    needsLoad_ = true;
    for (const auto& ip : items) Standing::readAgain(cells_, ip);
    setNeedsLayout();
}

// The paths aren't needed, because the next load takes the new counts from the data source.
void UICollectionView::insertItemsAtIndexPaths(const std::vector<NSIndexPath>&) { softReload(); }
void UICollectionView::deleteItemsAtIndexPaths(const std::vector<NSIndexPath>& items) {
    for (const auto& ip : items) selected_.erase(ip);
    softReload();
}
void UICollectionView::reloadSections(const std::vector<std::int64_t>&) { softReload(); }

void UICollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    // A counter rather than a flag, so that batches can nest: an inner batch brings it from 2 to 1
    // and its softReload() is still held back.
    ++batch_;
    if (updates) updates();
    --batch_;
    softReload();
    // The completion runs later from the main run loop, never inside this call, and is always
    // given true.
    RunLoop::main().after(0, [completion = std::move(completion)] {
        if (completion) completion(true);
    });
}

std::int64_t UICollectionView::numberOfSections() {
    loadIfNeeded();
    return static_cast<std::int64_t>(counts_.size());
}

std::int64_t UICollectionView::numberOfItemsInSection(std::int64_t section) {
    loadIfNeeded();
    // A section out of range has no items.
    return section >= 0 && static_cast<std::size_t>(section) < counts_.size() ? counts_[section] : 0;
}

// Checks against counts_ as they stand, so callers have to load first.
bool UICollectionView::validIndexPath(const NSIndexPath& ip) {
    return ip.section >= 0 && static_cast<std::size_t>(ip.section) < counts_.size() && ip.row >= 0 &&
           ip.row < counts_[ip.section];
}

CGRect UICollectionView::frameForItemAtIndexPath(const NSIndexPath& ip) {
    loadIfNeeded();
    return layout_->frameForItemAtIndexPath(ip);
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint p) {
    loadIfNeeded();
    // The 1 by 1 rect only finds candidates: for a point at x 9.5 it reaches an item starting at
    // 10, which doesn't contain the point. Hence the second test.
    for (const auto& [ip, f] : layout_->itemsInRect(CGRectMake(p.x, p.y, 1, 1)))
        if (CGRectContainsPoint(f, p)) return ip;
    return std::nullopt;
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell* cell) {
    layoutIfNeeded();
    return cells_.indexPathOf(cell);
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& ip, UICollectionViewScrollPosition position,
                                               bool animated) {
    // Asking for the frame also loads, so the check on the next line sees current counts.
    CGRect f = frameForItemAtIndexPath(ip);
    if (!validIndexPath(ip)) return;
    CGSize b = bounds().size;
    CGPoint o = contentOffset();
    // Each position changes one axis and leaves the other. Centring an item at y 300 with height
    // 100 in a view 400 high gives 350 - 200 = 150.
    switch (position) {
        case UICollectionViewScrollPosition::Top:
            o.y = f.origin.y;
            break;
        case UICollectionViewScrollPosition::CenteredVertically:
            o.y = CGRectGetMidY(f) - b.height / 2;
            break;
        case UICollectionViewScrollPosition::Bottom:
            o.y = CGRectGetMaxY(f) - b.height;
            break;
        case UICollectionViewScrollPosition::Left:
            o.x = f.origin.x;
            break;
        case UICollectionViewScrollPosition::CenteredHorizontally:
            o.x = CGRectGetMidX(f) - b.width / 2;
            break;
        case UICollectionViewScrollPosition::Right:
            o.x = CGRectGetMaxX(f) - b.width;
            break;
        case UICollectionViewScrollPosition::None:
            scrollRectToVisible(f, animated);
            return;
    }
    CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    // Items near an end can't reach the wanted position; the offset stops at the scrolling limit
    // instead.
    setContentOffset({std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)}, animated);
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() {
    layoutIfNeeded();
    return cells_.visibleCells();
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    return cells_.visibleIndexPaths();
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& ip) {
    layoutIfNeeded();
    return cells_.visibleAt(ip);
}

// Selection by code: the delegate isn't told, and allowsSelection_ isn't consulted.
void UICollectionView::selectItemAtIndexPath(const NSIndexPath& ip, bool animated,
                                             UICollectionViewScrollPosition position) {
    loadIfNeeded();
    if (!validIndexPath(ip)) return;
    // Goes over a copy, because deselecting erases from selected_ during the loop.
    if (!allowsMultiple_)
        for (auto old : std::set(selected_))
            if (old != ip) deselectItemAtIndexPath(old, animated);
    selected_.insert(ip);
    // An item out of view has no cell to mark; layoutSubviews() marks it when it appears.
    if (auto c = cells_.visibleAt(ip)) c->setSelected(true);
    if (position != UICollectionViewScrollPosition::None) scrollToItemAtIndexPath(ip, position, animated);
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& ip, bool) {
    selected_.erase(ip);
    if (auto c = cells_.visibleAt(ip)) c->setSelected(false);
}

// False means there is no such item. True means there is one, even if selection is off or the
// delegate refused it.
bool UICollectionView::userSelectItem(const NSIndexPath& ip) {
    loadIfNeeded();
    if (!validIndexPath(ip)) return false;
    if (!allowsSelection_) return true;
    // Delegate calls below could release this view, so it and the delegate are held until the end.
    auto keep = selfRef();
    auto d = delegate_.lock();
    if (d && !d->collectionViewShouldSelectItemAtIndexPath(*this, ip)) return true;
    // With multiple selection a second tap takes the item out again; with single selection it
    // stays selected and the delegate hears of it once more.
    if (allowsMultiple_ && selected_.count(ip)) {
        deselectItemAtIndexPath(ip, false);
        if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, ip);
        return true;
    }
    if (!allowsMultiple_)
        for (auto old : std::set(selected_))
            if (old != ip) {
                deselectItemAtIndexPath(old, false);
                if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, old);
            }
    selected_.insert(ip);
    if (auto c = cells_.visibleAt(ip)) c->setSelected(true);
    if (d) d->collectionViewDidSelectItemAtIndexPath(*this, ip);
    return true;
}

void UICollectionView::setBounds(const CGRect& b) {
    // Only a new size can move items; a change of origin, as in scrolling, needs new cells but no
    // new load.
    if (b.size != bounds().size) needsLoad_ = true;
    UIScrollView::setBounds(b);
}

void UICollectionView::layoutSubviews() {
    auto keep = selfRef();
    loadIfNeeded();
    auto ds = dataSource_.lock();
    if (!ds) {
        Standing::readAgain(cells_);
        return;
    }
    std::vector<ReusableCells<UICollectionViewCell>::Slot> slots;
    // The bounds serve as the visible part of the content, their origin moving with the scrolling.
    for (const auto& [ip, f] : layout_->itemsInRect(bounds())) slots.push_back({ip, f});
    auto d = delegate_.lock();
    cells_.tile(
        slots, *this, 0, [&](const NSIndexPath& ip) { return ds->collectionViewCellForItemAtIndexPath(*this, ip); },
        [&](UICollectionViewCell& cell, const NSIndexPath& ip) {
            // Reused cells may carry another item's state, so it is set every time. The delegate
            // comes next and the cell's layout last, so that the layout takes in what both
            // changed.
            cell.setSelected(selected_.count(ip) > 0);
            if (d) d->collectionViewWillDisplayCell(*this, cell, ip);
            cell.layoutIfNeeded();
            Standing::rowShown(*this, ip, cell, !cells_.readAgain(),
                               ds->collectionViewRecordKeyForItemAtIndexPath(*this, ip));
        },
        [&](UICollectionViewCell& cell, const NSIndexPath& ip) {
            if (d) d->collectionViewDidEndDisplayingCell(*this, cell, ip);
        });
}

void UICollectionView::inspect(Dict& node) const {
    UIScrollView::inspect(node);
    Value items = Value::array();
    // Lists the cells already in place; being const, it starts no load or layout.
    for (const auto& [ip, c] : cells_.visible())
        items.addObject(Value::dict({{"section", ip.section}, {"item", ip.row}, {"cell", c->identifier()}}));
    node.set("visibleItems", items);
}

}  // namespace pf
