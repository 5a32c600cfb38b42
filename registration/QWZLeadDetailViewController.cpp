/*
 * Shows the steps of one guide entry as numbered rows joined by a vertical line. loadView creates
 * the table that viewDidLoad then configures, and the rows are read from dictionary_ as the table
 * asks for them. setDictionary must come before the view loads, because the line is measured only
 * once.
 */
#include "registration/QWZLeadDetailViewController.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalScreens.h"
#include "registration/QWZLeadTailTableViewCell.h"

namespace qv {

using pf::Value;

void QWZLeadDetailViewController::loadView() {
    pf::UIViewController::loadView();
    table_ = filledTable(*view());
}

void QWZLeadDetailViewController::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    view()->setBackgroundColor(RGB(247, 247, 247));
    table_->setDataSource(self<QWZLeadDetailViewController>());
    table_->setDelegate(self<QWZLeadDetailViewController>());
    const std::size_t steps = dictionary_["GuidItemList"].count();
    // Without steps there is no line; its height would come out as -20.
    if (steps > 0) {
        line_ = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("img_lead_line"));
        // Runs from y 20 to the bottom of the last row: three steps give 51 * 3 - 20 = 133, ending
        // at 153.
        line_->setFrame(pf::CGRectMake(32, 20, 2, kRowHeight * static_cast<pf::CGFloat>(steps) - 20));
        // Index 0 puts the line behind the cells.
        table_->insertSubviewAtIndex(line_, 0);
    }
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

std::int64_t QWZLeadDetailViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(dictionary_["GuidItemList"].count());
}

std::shared_ptr<pf::UITableViewCell> QWZLeadDetailViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell =
        std::dynamic_pointer_cast<QWZLeadTailTableViewCell>(tableView.dequeueReusableCellWithIdentifier("cellId"));
    if (!cell) {
        cell = std::make_shared<QWZLeadTailTableViewCell>("cellId");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    }
    cell->orderNumberLabel->setText(pf::format("%d", static_cast<int>(ip.row) + 1));
    cell->descLabel->setText(textOrEmpty(dictionary_["GuidItemList"][static_cast<std::size_t>(ip.row)]["itemDesc"]));
    return cell;
}

}  // namespace qv
