// A table view: sections of rows with their heights, section headers and
// footers, a table header and footer view, and cells reused by identifier.
//
// As on the phone, the table asks its data source for the counts and its
// delegate for the heights of every row when the data is (re)loaded, but
// asks for cells only for the rows that its frame and content offset make
// visible, and for section header and footer views only while they are
// visible. A row that scrolls away gives its cell back to the pool of its
// reuse identifier, where dequeueReusableCellWithIdentifier finds it.
// Cells are laid out at the display pass; the queries (visibleCells,
// cellForRowAtIndexPath, ...) lay out first.
//
// A swipe to the left on a row that can be deleted (the source commits
// edits, the row can be edited, its editing style is delete) shows the
// delete button at the row's right edge, titled by the delegate; its tap
// commits the deletion. While it shows, the table takes every other touch
// on it, and a tap, a swipe or a drag only hides the button; a reload hides
// it too.
//
// Row updates (reload, insert, delete of rows or sections) take effect as
// a fresh load of the counts and heights and new cells for the visible rows.
// Counts that do not match the update are logged and handled as a full
// reload (the phone stops the application there).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/ReusableCells.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"

namespace pf {

class UITableView;

enum class UITableViewStyle { Plain = 0, Grouped = 1 };
enum class UITableViewScrollPosition { None = 0, Top, Middle, Bottom };
enum class UITableViewRowAnimation { Fade = 0, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class UITableViewCellSeparatorStyle { None = 0, SingleLine, SingleLineEtched };
// A height that the delegate leaves to the table.
inline constexpr CGFloat UITableViewAutomaticDimension = -1;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual std::int64_t numberOfSectionsInTableView(UITableView& tableView) { return 1; }
    virtual std::int64_t tableViewNumberOfRowsInSection(UITableView& tableView, std::int64_t section) = 0;
    virtual std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView,
                                                                            const NSIndexPath& indexPath) = 0;
    virtual std::string tableViewTitleForHeaderInSection(UITableView& tableView, std::int64_t section) { return {}; }
    virtual std::string tableViewTitleForFooterInSection(UITableView& tableView, std::int64_t section) { return {}; }
    virtual bool tableViewCanEditRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) { return true; }
    // The key of the record the row shows (an order's id, a cart line's
    // id), nil for none: the row is known by it, never by its texts. The
    // same record read again into the same place is the same row, whatever
    // it shows now; another record, or a row without a key, is another row,
    // which has not stood (platform/ui/Standing.h). A row whose press
    // changes something gives one.
    virtual Value tableViewRecordKeyForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
        return {};
    }
    virtual void tableViewCommitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle style,
                                             const NSIndexPath& indexPath) {}
    // Whether this source commits edits (it overrides the call above): only
    // then does a swipe on a row offer its delete button, as on the phone.
    virtual bool tableViewCommitsEditingStyle(UITableView& tableView) { return false; }
};

// The key of a row of a form whose rows never change places, each showing
// one of the form's fields (or its 提交订单): its place.
inline Value formRowKey(const NSIndexPath& indexPath) {
    return Value::array({Value(indexPath.section), Value(indexPath.row)});
}

class UITableViewDelegate : public UIScrollViewDelegate {
public:
    // UITableViewAutomaticDimension: the table's rowHeight (or section
    // header/footer height when the section has a title, and always in a
    // grouped table).
    virtual CGFloat tableViewHeightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
        return UITableViewAutomaticDimension;
    }
    virtual CGFloat tableViewHeightForHeaderInSection(UITableView& tableView, std::int64_t section) {
        return UITableViewAutomaticDimension;
    }
    virtual CGFloat tableViewHeightForFooterInSection(UITableView& tableView, std::int64_t section) {
        return UITableViewAutomaticDimension;
    }
    virtual std::shared_ptr<UIView> tableViewViewForHeaderInSection(UITableView& tableView, std::int64_t section) {
        return nullptr;
    }
    virtual std::shared_ptr<UIView> tableViewViewForFooterInSection(UITableView& tableView, std::int64_t section) {
        return nullptr;
    }
    virtual void tableViewWillDisplayCell(UITableView& tableView, UITableViewCell& cell, const NSIndexPath& indexPath) {
    }
    // The row to select instead, or none to select nothing.
    virtual std::optional<NSIndexPath> tableViewWillSelectRowAtIndexPath(UITableView& tableView,
                                                                         const NSIndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {}
    virtual void tableViewDidDeselectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {}
    virtual UITableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(UITableView& tableView,
                                                                               const NSIndexPath& indexPath) {
        return UITableViewCellEditingStyle::Delete;
    }
    virtual std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(UITableView& tableView,
                                                                                   const NSIndexPath& indexPath) {
        return "删除";
    }
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(UITableView& tableView,
                                                                   const NSIndexPath& indexPath) {}
};

// The view a section shows for a header or footer title.
class UITableViewHeaderFooterView : public UIView {
    PF_CLASS(UITableViewHeaderFooterView, UIView)
public:
    explicit UITableViewHeaderFooterView(const std::string& title, bool grouped);
    const std::shared_ptr<UILabel>& textLabel() const { return label_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<UILabel> label_;
};

class UITableView : public UIScrollView {
    PF_CLASS(UITableView, UIScrollView)
public:
    explicit UITableView(const CGRect& frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);

    UITableViewStyle style() const { return style_; }
    std::weak_ptr<UITableViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<UITableViewDataSource> d);
    std::weak_ptr<UITableViewDelegate> tableDelegate() const { return delegate_; }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<UITableViewDelegate> d);

    CGFloat rowHeight() const { return rowHeight_; }
    void setRowHeight(CGFloat h) { rowHeight_ = h, reloadData(); }
    CGFloat estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(CGFloat h) { estimatedRowHeight_ = h; }
    CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(CGFloat h) { sectionHeaderHeight_ = h, reloadData(); }
    CGFloat sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(CGFloat h) { sectionFooterHeight_ = h, reloadData(); }
    UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle s) { separatorStyle_ = s; }
    const UIColor& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(UIColor c) { separatorColor_ = std::move(c); }
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(UIEdgeInsets i) { separatorInset_ = i; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    const std::shared_ptr<UIView>& tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(std::shared_ptr<UIView> v);
    const std::shared_ptr<UIView>& tableFooterView() const { return tableFooter_; }
    void setTableFooterView(std::shared_ptr<UIView> v);
    const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> v);

    // Cells.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Always a cell: a pooled one, or a new one of the registered class
    // (a default cell, logged, when none is registered).
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                       const NSIndexPath& indexPath);
    void registerCell(const std::string& identifier,
                      std::function<std::shared_ptr<UITableViewCell>(const std::string&)> factory);
    template <class T>
    void registerClass(const std::string& identifier) {
        registerCell(identifier,
                     [](const std::string& id) { return std::make_shared<T>(UITableViewCellStyle::Default, id); });
    }

    // Data.
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& rows, UITableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& rows, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& rows, UITableViewRowAnimation animation);
    void reloadSections(const std::vector<std::int64_t>& sections, UITableViewRowAnimation animation);
    void insertSections(const std::vector<std::int64_t>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<std::int64_t>& sections, UITableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();
    std::int64_t numberOfSections();
    std::int64_t numberOfRowsInSection(std::int64_t section);

    // Geometry, in content coordinates.
    CGRect rectForRowAtIndexPath(const NSIndexPath& ip);
    CGRect rectForHeaderInSection(std::int64_t section);
    CGRect rectForFooterInSection(std::int64_t section);
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point);
    std::optional<NSIndexPath> indexPathForCell(const UITableViewCell* cell);
    void scrollToRowAtIndexPath(const NSIndexPath& ip, UITableViewScrollPosition position, bool animated);

    // What is on screen now.
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleRows();
    // The cell of a visible row, else null.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& ip);
    std::shared_ptr<UIView> headerViewForSection(std::int64_t section);

    // Selection (no delegate calls, as on the phone).
    std::optional<NSIndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(const std::optional<NSIndexPath>& ip, bool animated, UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const NSIndexPath& ip, bool animated);

    // The row whose delete button shows, if any.
    std::optional<NSIndexPath> indexPathForDeleteConfirmation() const { return deleteConfirmation_; }

    void layoutSubviews() override;
    void setBounds(const CGRect& bounds) override;
    std::shared_ptr<UIView> hitTest(CGPoint point) override;
    bool handleTap(const UITouch& touch) override;

protected:
    void inspect(Dict& node) const override;

private:
    friend class UIEvents;
    // A person's tap on a row: willSelect, the previous row's deselection,
    // didSelect. Answers whether the row exists.
    bool userSelectRow(const NSIndexPath& ip);
    // A person's swipe on a row, to the left or back: shows or hides its
    // delete button; answers whether it did either.
    bool userSwipeRow(const NSIndexPath& ip, bool left);
    bool offersDelete(const NSIndexPath& ip);
    // Answers whether a delete button showed.
    bool hideDeleteConfirmation();

    struct Section {
        CGFloat headerY = 0, headerH = 0, footerY = 0, footerH = 0;
        std::vector<CGFloat> rowY, rowH;
    };
    void loadIfNeeded();
    void update(const char* what, const std::vector<std::int64_t>& expectedCounts);
    std::vector<std::int64_t> counts() const;
    // The counts before the next update: those of the pending batch, or
    // the loaded ones.
    std::vector<std::int64_t> expectedCounts();
    std::shared_ptr<UIView> makeHeaderFooter(std::int64_t section, bool header);
    void tileHeaderFooters(const CGRect& visible);
    void dropSectionViews();
    bool validIndexPath(const NSIndexPath& ip) const;

    UITableViewStyle style_;
    std::weak_ptr<UITableViewDataSource> dataSource_;
    std::weak_ptr<UITableViewDelegate> delegate_;
    CGFloat rowHeight_ = 44, estimatedRowHeight_ = 0, sectionHeaderHeight_, sectionFooterHeight_;
    UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
    UIColor separatorColor_ = UIColor::rgb255(200, 199, 204);
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    bool allowsSelection_ = true, editing_ = false;
    std::shared_ptr<UIView> tableHeader_, tableFooter_, backgroundView_;
    // Where the rows lie among the table's subviews, as the phone's row
    // container does: new cells go just beneath this hidden mark, so a view
    // put at the back of the table stays under the rows and one added later
    // lies over them.
    std::shared_ptr<UIView> cellLayer_;
    std::size_t cellLayerIndex();

    bool needsLoad_ = true;
    int updateDepth_ = 0;
    std::vector<std::int64_t> pendingExpected_;
    const char* pendingWhat_ = nullptr;
    std::vector<Section> sections_;
    ReusableCells<UITableViewCell> cells_;
    std::map<std::int64_t, std::shared_ptr<UIView>> headers_, footers_;
    std::optional<NSIndexPath> selected_, deleteConfirmation_;
};

}  // namespace pf
