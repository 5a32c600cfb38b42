/*
 * Loads the diagnoses into arrList_ and shows them in a table where one row at a time can be open.
 * The table asks this class for the row count, heights and cells, so arrList_ and oldIndexPath_
 * decide what is seen. A tap on a row's button reaches extend, which records the row and reloads
 * it, and the new height then uncovers the note. Cells are reused, so whatever depends on the row
 * is set again each time a cell is handed out.
 */
#include "registration/QWZhistoryViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalScreens.h"
#include "registration/QWZhistoryDiagnosisTableViewCell.h"
#include "widgets/DotLineView.h"

namespace qv {

using pf::Value;

void QWZhistoryViewController::loadView() {
    pf::UIViewController::loadView();
    tvList_ = filledTable(*view());
}

void QWZhistoryViewController::viewDidLoad() {
    setTitle("历次诊断");
    view()->setBackgroundColor(RGB(247, 247, 247));
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    tvList_->setBackgroundColor(pf::UIColor::clearColor());
    tvList_->setShowsVerticalScrollIndicator(false);
    tvList_->setDataSource(self<QWZhistoryViewController>());
    tvList_->setDelegate(self<QWZhistoryViewController>());
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
    arrList_ = Value::array();
    emptyLabel_ = tableEmptyLabel("没有查询到数据", AllMethod::getFontWithSize(22), RGB(150, 150, 150));
    setTableEmptyView(*tvList_, emptyLabel_, false);
    // Comes after the label is made and placed, because loadDatalist hands emptyLabel_ to the
    // call.
    loadDatalist();
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void QWZhistoryViewController::loadDatalist() {
    // Each load begins with a new list, so rows of an earlier load are not kept.
    arrList_ = Value::array();
    diagnosesCall("QWZhistoryViewController", arrList_, tvList_, emptyLabel_).start(shared_from_this());
}

void QWZhistoryViewController::extend(pf::UIButton& button, const pf::NSIndexPath& ip) {
    // Read before the reload, which runs the cell method and clears the selection of the button it
    // prepares.
    const bool wasSelected = button.isSelected();
    // Must be set before the reload, as the height method compares against it. Tapping the open
    // row again stores the same path, so the row stays open; opening another row closes it.
    oldIndexPath_ = ip;
    tvList_->reloadRowsAtIndexPaths({ip}, pf::UITableViewRowAnimation::None);
    // Set after the reload, or the cell method's reset could undo it.
    button.setSelected(!wasSelected);
}

std::int64_t QWZhistoryViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrList_.count());
}

pf::CGFloat QWZhistoryViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // Until a button is tapped there is no stored path, and every row has the closed height.
    return oldIndexPath_ && *oldIndexPath_ == ip ? kOpenRowHeight : kRowHeight;
}

std::shared_ptr<pf::UITableViewCell> QWZhistoryViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // Null when the table has no cell to reuse, in which case a new one is built below.
    auto cell = std::dynamic_pointer_cast<QWZhistoryDiagnosisTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier("diagnosis_cell"));
    if (!cell) {
        cell = std::make_shared<QWZhistoryDiagnosisTableViewCell>("diagnosis_cell");
        // Added only when the cell is created; adding it on every use would pile up lines in a
        // reused cell.
        cell->contentView()->addSubview(std::make_shared<DotLineView>(pf::CGRectMake(5, 56, screenWidth() - 13, 5)));
        // The button keeps this handler, so a strong pointer to itself in it would keep both alive
        // for good.
        std::weak_ptr<FIXUIButton> weakButton = cell->extendBtn;
        auto weak = weakSelf<QWZhistoryViewController>();
        cell->extendBtn->addTarget(
            nullptr, "extend:",
            [weak, weakButton](const auto&) {
                auto s = weak.lock();
                auto b = weakButton.lock();
                // The path is read at the time of the tap, so a reused cell opens the row it shows
                // now, not the one it was built for.
                if (s && b && b->indexPath()) s->extend(*b, *b->indexPath());
            },
            pf::UIControlEventTouchUpInside);
    }
    const auto i = static_cast<std::size_t>(ip.row);
    // A row past the end of the list gets its cell without new content instead of an out-of-range
    // read.
    if (i >= arrList_.count()) return cell;
    const Value r = arrList_[i];
    struct Style {
        std::shared_ptr<pf::UILabel> label;
        const char* key;
        double size;
        pf::UIColor color;
    };
    // Uses the same four record keys as the cell's setCell, so a renamed key has to change in
    // both. The sizes here replace those given when the cell was built.
    for (const Style& s : {Style{cell->doctorName, "diaDoctor", 16, RGB(74, 74, 74)},
                           Style{cell->timeDate, "diaDate", 12, RGB(74, 144, 226)},
                           Style{cell->department, "diaDesc", 14, RGB(155, 155, 155)},
                           Style{cell->detailLabel, "diaNote", 12, RGB(74, 144, 226)}}) {
        s.label->setText(textOrEmpty(r[s.key]));
        s.label->setFont(pf::UIFont::systemFontOfSize(s.size));
        s.label->setTextColor(s.color);
        s.label->setBackgroundColor(pf::UIColor::clearColor());
    }
    cell->extendBtn->setBackgroundColor(pf::UIColor::clearColor());
    cell->extendBtn->setTag(static_cast<long>(ip.row));
    // The tap handler depends on this path, so it has to be renewed each time the cell is given to
    // a row.
    cell->extendBtn->setIndexPath(ip);
    // A reused cell may still be selected from another row; extend puts the tapped button's state
    // back afterwards.
    cell->extendBtn->setSelected(false);
    cell->extendBtn->setImage(pf::UIImage::imageNamed("Rectangle 7"), pf::UIControlStateNormal);
    cell->extendBtn->setAccessibilityLabel("展开");
    cell->extendBtn->setImage(pf::UIImage::imageNamed("Rectangle 11"), pf::UIControlStateSelected);
    cell->realLine->setBackgroundColor(RGB(155, 155, 155));
    return cell;
}

}  // namespace qv
