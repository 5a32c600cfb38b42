/*
 * Runs a dated list of reports whose rows differ in height. A search hands the chosen range to the
 * subclass's loadWithDate, and the rows of an answer come in through replaceList, which drops the
 * old heights and reloads the table. Row heights and cells both go through labelHeight, so they
 * agree. setUpPage needs the bar and table made in loadView, so it must run after that.
 */
#include "registration/ReportListPage.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

void ReportListPage::loadView() {
    pf::UIViewController::loadView();
    bar_ = std::make_unique<DateSearchBar>(view());
    bar_->search->addTarget(pf::action(*this, "searchBtnClicked:", [this](const auto&) { searchBtnClicked(); }),
                            pf::UIControlEventTouchUpInside);
    const pf::CGFloat top = DateSearchBar::kHeight;
    myTable_ = std::make_shared<pf::UITableView>(
        pf::CGRectMake(0, top, screenWidth(), view()->bounds().size.height - top), pf::UITableViewStyle::Plain);
    myTable_->setBackgroundColor(pf::UIColor::clearColor());
    myTable_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    // Index 0 puts the table behind what the view already holds, so the date controls stay in
    // front where the two overlap.
    view()->insertSubviewAtIndex(myTable_, 0);
}

void ReportListPage::setUpPage(const std::string& emptyText, const pf::UIFont& emptyFont) {
    view()->setBackgroundColor(RGB(247, 247, 247));
    bar_->search->setBackgroundImage(pf::UIImage::imageNamed("button_query_h"), pf::UIControlStateHighlighted);
    myTable_->setDataSource(self<ReportListPage>());
    myTable_->setDelegate(self<ReportListPage>());
    bar_->dates->hideDatePickerWithAnimation(false);
    // Kept apart from the label because tellOutcome needs the page's own text again after each
    // load, when the label may be showing a failure.
    emptyText_ = emptyText;
    emptyLabel_ = tableEmptyLabel(emptyText, emptyFont, RGB(150, 150, 150));
    setTableEmptyView(*myTable_, emptyLabel_);
}

void ReportListPage::searchBtnClicked() {
    if (auto range = bar_->dates->chosenDates()) loadWithDate(true, range->first, range->second);
}

void ReportListPage::replaceList(Value rows) {
    arrList_ = std::move(rows);
    // -1 marks a height as not yet measured, so three new rows start as -1, -1, -1. This comes
    // before the reload, which would otherwise lay out the new reports with the old heights.
    heights_.assign(arrList_.count(), -1);
    myTable_->reloadData();
}

std::string ReportListPage::rowMarkup(const Value& row) const {
    return pf::format("<font size=16 color='#4a4a4a'>%@</font><p><font size=14 color='#9b9b9b'>%@</font></p>",
                      textOrEmpty(row["ordItemDesc"]), subtitleOf(row));
}

// Measures a row on first request and answers from heights_ afterwards. The row must be below
// arrList_.count(), which both callers check. The resize covers a list that a subclass has changed
// without replaceList.
pf::CGFloat ReportListPage::labelHeight(std::size_t row) {
    if (row >= heights_.size()) heights_.resize(arrList_.count(), -1);
    if (heights_[row] < 0) {
        // Width, line spacing and markup must match those of the cell's label, or the text would
        // wrap differently from what was measured. On a screen 320 wide both are 220.
        pf::RichTextLabel label(pf::CGRectMake(10, 10, screenWidth() - 100, 0));
        label.setLineSpacing(kLineSpacing);
        label.setText(rowMarkup(arrList_[row]));
        heights_[row] = label.optimumSize().height;
    }
    return heights_[row];
}

std::int64_t ReportListPage::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrList_.count());
}

pf::CGFloat ReportListPage::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // The 20 is the label's margin of 10 above and below: a label of 50 gives a row of 70.
    return static_cast<std::size_t>(ip.row) < arrList_.count() ? labelHeight(static_cast<std::size_t>(ip.row)) + 20 : 0;
}

std::shared_ptr<pf::UITableViewCell> ReportListPage::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                    const pf::NSIndexPath& ip) {
    const pf::CGFloat W = screenWidth();
    auto [cell, label] = richTextCell(tableView, cellIdentifier(), pf::CGRectMake(10, 10, W - 100, 0), kLineSpacing);
    const auto i = static_cast<std::size_t>(ip.row);
    if (i >= arrList_.count()) return cell;
    const pf::CGFloat h = labelHeight(i);
    label->setText(rowMarkup(arrList_[i]));
    label->setFrame(pf::CGRectMake(10, 10, W - 100, h));
    cell->setAccessoryView(statusView(arrList_[i], h + 20));
    return cell;
}

void ReportListPage::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // The navigation controller is held weakly; if it is gone or was never set, a tap only
    // deselects the row.
    if (static_cast<std::size_t>(ip.row) < arrList_.count())
        if (auto nav = navCtrl_.lock())
            nav->pushViewController(reportOf(arrList_[static_cast<std::size_t>(ip.row)]), true);
    tableView.deselectRowAtIndexPath(ip, true);
}

std::shared_ptr<pf::UIButton> reportBadge(const pf::CGRect& frame, const std::string& title, pf::UIColor color) {
    auto badge = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    badge->setFrame(frame);
    // With interaction off, a tap on the badge reaches the row beneath and still opens the report.
    badge->setUserInteractionEnabled(false);
    badge->setTitle(title, pf::UIControlStateNormal);
    badge->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    badge->titleLabel()->setFont(AllMethod::getFontWithSize(14));
    badge->setBackgroundColor(color);
    return badge;
}

}  // namespace qv
