// A grid of items placed by its layout, with cells reused by identifier
// exactly as the table view reuses its cells: the data source is asked for
// counts at each load, and for cells only of the items that the frame and
// content offset make visible. Item updates take effect as a fresh load.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ReusableCells.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIScrollView.h"

namespace pf {

// The interfaces below take the view by reference and come before its definition.
class UICollectionView;

// Supplies counts and cells. Counts are read together at each load and kept until the next, so a
// change in the data needs one of the view's reload or update calls before it shows.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    // One section unless overridden; a negative number counts as none.
    virtual std::int64_t numberOfSectionsInCollectionView(UICollectionView& cv) { return 1; }
    virtual std::int64_t collectionViewNumberOfItemsInSection(UICollectionView& cv, std::int64_t section) = 0;
    // Called during the view's layout, for items within its bounds. The usual way to answer is to
    // take a cell from dequeueReusableCellWithReuseIdentifier() and fill it.
    virtual std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& cv,
                                                                                       const NSIndexPath& ip) = 0;
    // The key of the record the item shows, nil for none: as a table's
    // row's (UITableViewDataSource::tableViewRecordKeyForRowAtIndexPath).
    virtual Value collectionViewRecordKeyForItemAtIndexPath(UICollectionView& cv, const NSIndexPath& ip) { return {}; }
};

// One object serves for both item events and scrolling, since this extends the scroll view's
// delegate.
class UICollectionViewDelegate : public UIScrollViewDelegate {
public:
    // Asked for a person's tap only, not for selection by code. False leaves the selection as it
    // was.
    virtual bool collectionViewShouldSelectItemAtIndexPath(UICollectionView& cv, const NSIndexPath& ip) { return true; }
    // Called once the selection and a visible cell have changed, so the view already answers with
    // the new state.
    virtual void collectionViewDidSelectItemAtIndexPath(UICollectionView& cv, const NSIndexPath& ip) {}
    // With single selection, this comes for the old item before the call above comes for the new
    // one.
    virtual void collectionViewDidDeselectItemAtIndexPath(UICollectionView& cv, const NSIndexPath& ip) {}
    // A cell scrolled out of view (it is already back in its pool).
    virtual void collectionViewDidEndDisplayingCell(UICollectionView& cv, UICollectionViewCell& cell,
                                                    const NSIndexPath& ip) {}
    // Comes after the cell's selected state is set and before the cell is laid out, so changes
    // made here are part of that layout.
    virtual void collectionViewWillDisplayCell(UICollectionView& cv, UICollectionViewCell& cell,
                                               const NSIndexPath& ip) {}
};

// The flow layout asks these of the delegate; the defaults are the layout's.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    // Like the others below, returns the layout's own property, so a delegate overrides just the
    // measures that vary by item or section.
    virtual CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView& cv, UICollectionViewFlowLayout& layout,
                                                              const NSIndexPath& ip) {
        return layout.itemSize;
    }
    virtual UIEdgeInsets collectionViewLayoutInsetForSectionAtIndex(UICollectionView& cv,
                                                                    UICollectionViewFlowLayout& layout,
                                                                    std::int64_t section) {
        return layout.sectionInset;
    }
    virtual CGFloat collectionViewLayoutMinimumLineSpacingForSectionAtIndex(UICollectionView& cv,
                                                                            UICollectionViewFlowLayout& layout,
                                                                            std::int64_t section) {
        return layout.minimumLineSpacing;
    }
    virtual CGFloat collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(UICollectionView& cv,
                                                                                 UICollectionViewFlowLayout& layout,
                                                                                 std::int64_t section) {
        return layout.minimumInteritemSpacing;
    }
    virtual CGSize collectionViewLayoutReferenceSizeForHeaderInSection(UICollectionView& cv,
                                                                       UICollectionViewFlowLayout& layout,
                                                                       std::int64_t section) {
        return layout.headerReferenceSize;
    }
    virtual CGSize collectionViewLayoutReferenceSizeForFooterInSection(UICollectionView& cv,
                                                                       UICollectionViewFlowLayout& layout,
                                                                       std::int64_t section) {
        return layout.footerReferenceSize;
    }
};

// The vertical positions set only the y offset and the horizontal ones only x. None means no
// scrolling at all when passed with a selection, but scrolling the item into view when passed to
// scrollToItemAtIndexPath().
enum class UICollectionViewScrollPosition {
    None = 0,
    Top,
    CenteredVertically,
    Bottom,
    Left,
    CenteredHorizontally,
    Right
};

// Changes are collected and take effect at the next load, which a layout or a question about
// counts or frames sets off. Many update calls in a row therefore cost one load.
class UICollectionView : public UIScrollView {
    PF_CLASS(UICollectionView, UIScrollView)
public:
    // A null layout gives a flow layout.
    UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout);

    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout);
    std::weak_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<UICollectionViewDataSource> d);
    std::weak_ptr<UICollectionViewDelegate> collectionDelegate() const { return delegate_; }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<UICollectionViewDelegate> d);
    bool allowsSelection() const { return allowsSelection_; }
    // Turning this off stops taps from selecting; items already selected stay so, and selection by
    // code still works.
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    // Turning this off doesn't trim the present selection; the next item selected pushes out all
    // the others.
    void setAllowsMultipleSelection(bool on) { allowsMultiple_ = on; }

    void registerCell(const std::string& identifier,
                      std::function<std::shared_ptr<UICollectionViewCell>(const std::string&)> factory);
    template <class T>
    void registerClass(const std::string& identifier) {
        // T needs a constructor that takes a frame; the real frame is given when the cell is
        // dequeued.
        registerCell(identifier, [](const std::string&) { return std::make_shared<T>(CGRectZero); });
    }
    // Always a cell: pooled, or new of the registered class (a plain cell,
    // logged, when none is registered).
    std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                 const NSIndexPath& ip);

    // Reads everything again and clears the selection; the other update calls keep it, apart from
    // deleted items.
    void reloadData();
    void reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& items);
    void insertItemsAtIndexPaths(const std::vector<NSIndexPath>& items);
    void deleteItemsAtIndexPaths(const std::vector<NSIndexPath>& items);
    void reloadSections(const std::vector<std::int64_t>& sections);
    // Runs the updates at once and loads after the outermost batch; completion follows from the
    // main run loop.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
    // Not const, as a pending load runs first.
    std::int64_t numberOfSections();
    std::int64_t numberOfItemsInSection(std::int64_t section);

    CGRect frameForItemAtIndexPath(const NSIndexPath& ip);
    std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point);
    std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell* cell);
    void scrollToItemAtIndexPath(const NSIndexPath& ip, UICollectionViewScrollPosition position, bool animated);

    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleItems();
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& ip);

    // Comes in index path order, not in the order of selection, and starts no load.
    std::vector<NSIndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    // Doesn't inform the delegate; neither does deselecting.
    void selectItemAtIndexPath(const NSIndexPath& ip, bool animated, UICollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const NSIndexPath& ip, bool animated);

    void layoutSubviews() override;
    // A new size lays the items out again.
    void setBounds(const CGRect& bounds) override;

protected:
    void inspect(Dict& node) const override;

private:
    // Lets the event code call userSelectItem(), which asks and informs the delegate.
    friend class UIEvents;
    // A person's tap on an item.
    bool userSelectItem(const NSIndexPath& ip);

    // Does nothing when no load is pending, so every method that relies on counts_ or on frames
    // can call it first.
    void loadIfNeeded();
    std::shared_ptr<UICollectionView> selfRef() { return self<UICollectionView>(); }
    bool validIndexPath(const NSIndexPath& ip);
    // Asks for a load while keeping the selection; does nothing inside a batch.
    void softReload();

    // Never null: the constructor fills in a default and the setter ignores null.
    std::shared_ptr<UICollectionViewLayout> layout_;
    // Both are weak, so the view doesn't keep its owner alive; lock them at each use and allow for
    // null.
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> delegate_;
    bool allowsSelection_ = true, allowsMultiple_ = false;
    // Starts true, so that the first layout or question loads.
    bool needsLoad_ = true;
    // How many performBatchUpdates() calls are running, one inside another.
    int batch_ = 0;
    // Items per section, indexed by section and never negative; filled by loadIfNeeded() alone.
    std::vector<std::int64_t> counts_;
    ReusableCells<UICollectionViewCell> cells_;
    // Decides what is selected; a cell's own flag is only a copy. Paths that are no longer valid
    // go at the next load.
    std::set<NSIndexPath> selected_;
};

}  // namespace pf
