/*
 * Builds a table in code and acts as its data source and delegate, reading the rows straight from
 * arrList_. The array index equals the table row, so drawing, the group test and the selection
 * address the same entry. The rows are loaded again whenever the view appears.
 */
#include "widgets/CFTableSelView.h"

#include "core/Look.h"
#include "platform/foundation/Format.h"

using namespace pf;

namespace qv {

CFTableSelView::CFTableSelView(const Value& arrList, const std::string& key) : arrList_(arrList), strKey_(key) {}

void CFTableSelView::loadView() {
    auto root = std::make_shared<UIView>(screenBounds());
    auto table = std::make_shared<UITableView>(root->bounds());
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setDataSource(self<CFTableSelView>());
    table->setDelegate(self<CFTableSelView>());
    root->addSubview(table);
    // The view hierarchy owns the table; this weak reference gives null before loadView has run,
    // which reloadData tolerates.
    myTable_ = table;
    setView(root);
}

void CFTableSelView::reloadData() {
    if (auto t = myTable()) t->reloadData();
}

void CFTableSelView::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    reloadData();
}

bool CFTableSelView::isGroupRow(std::int64_t row) const {
    // The comparison is made on the text form, so the id need not be stored as a string.
    return format("%@", arrList_[static_cast<std::size_t>(row)]["group_id"]) == "-10000";
}

std::int64_t CFTableSelView::tableViewNumberOfRowsInSection(UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrList_.count());
}

std::shared_ptr<UITableViewCell> CFTableSelView::tableViewCellForRowAtIndexPath(UITableView& tableView,
                                                                                const NSIndexPath& indexPath) {
    // Row 7 of section 0 gives sel_cell_id_7, so with fewer than 1000 rows a cell is reused only
    // for the position it was made for.
    std::string identifier = format("sel_cell_id_%d", indexPath.row + 1000 * indexPath.section);
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    }
    auto label = cell->textLabel();
    Value text = arrList_[static_cast<std::size_t>(indexPath.row)][strKey_];
    // An entry without the key gives an empty label.
    label->setText(text.isNil() ? std::string() : format("%@", text));
    label->setFont(UIFont::fontWithName("HelveticaNeue", 16));
    if (isGroupRow(indexPath.row)) {
        // Both branches set colour and line count, because a reused cell keeps what it had before.
        label->setTextColor(UIColor::grayColor());
        label->setNumberOfLines(1);
    } else {
        label->setTextColor(UIColor::blackColor());
        label->setNumberOfLines(2);
    }
    return cell;
}

void CFTableSelView::tableViewWillDisplayCell(UITableView&, UITableViewCell& cell, const NSIndexPath&) {
    cell.setBackgroundColor(UIColor::clearColor());
    cell.contentView()->setBackgroundColor(UIColor::clearColor());
}

void CFTableSelView::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    // Holds the controller while the delegate runs, which may drop the last other reference to it.
    auto keep = self<CFTableSelView>();
    auto d = delegate_.lock();
    if (!d) return;
    if (isGroupRow(indexPath.row)) d->tableSelViewDidSelect(*this, indexPath);
    else d->tableSelViewDidSelectDic(*this, arrList_[static_cast<std::size_t>(indexPath.row)]);
}

}  // namespace qv
