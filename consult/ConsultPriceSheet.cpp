/*
 * Shows a list of price options that slides up over a form and reports the row picked. install
 * creates the sheet, puts the dimming view and the table into the form's view and returns the
 * sheet, closed. open and close then just show or hide the dimming view and move the table through
 * slide. The chosen row lives in index_, which the cells read for their checkmark and a tap
 * updates.
 */
#include "consult/ConsultPriceSheet.h"

#include "consult/ConsultFormRows.h"
#include "core/TextKit.h"
#include "platform/ui/KeyScope.h"

namespace qv {

using namespace textkit;
using pf::Value;

// closeAction is called without a check, so callers must pass a callable one. It moves into the
// button's handler and lives as long as that does.
std::shared_ptr<pf::UIView> priceSheetHeader(pf::CGFloat W, std::function<void()> closeAction) {
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 47));
    header->setBackgroundColor(pf::UIColor::whiteColor());
    auto title = label(pf::CGRectMake(0, 0, W, 47), "选择咨询费用", 14, grey(65));
    title->setTextAlignment(pf::NSTextAlignment::Center);
    header->addSubview(title);
    auto close = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    close->setFrame(pf::CGRectMake(15.5, 16.5, 14.5, 14.5));
    close->setBackgroundImage(pf::UIImage::imageNamed("cancel2"), pf::UIControlStateNormal);
    close->setAccessibilityLabel("关闭");
    close->addTarget(
        nullptr, "cancelBtn:", [closeAction = std::move(closeAction)](const auto&) { closeAction(); },
        pf::UIControlEventTouchUpInside);
    header->addSubview(close);
    auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 46.5, W, 0.5));
    line->setImage(pf::UIImage::imageNamed("Line"));
    header->addSubview(line);
    return header;
}

std::shared_ptr<ConsultPriceSheet> ConsultPriceSheet::install(const std::shared_ptr<pf::UIView>& view, Value options,
                                                              double duration) {
    auto sheet = std::make_shared<ConsultPriceSheet>();
    // Anything but an array becomes an empty list, so the sheet then has a header and no rows.
    sheet->options_ = options.isArray() ? std::move(options) : Value::array();
    sheet->duration_ = duration;
    pf::CGFloat W = screenWidth(), H = screenHeight();
    // The sheet owns the views and the views own these handlers; a strong pointer in them would
    // form a cycle and keep the sheet alive for good.
    std::weak_ptr<ConsultPriceSheet> weak = sheet;
    auto windows = pf::UIApplication::sharedApplication()->windows();
    pf::CGRect cover = windows.empty() ? pf::CGRectMake(0, 0, W, H) : windows.back()->bounds();
    sheet->alphaView_ = std::make_shared<pf::UIView>(cover);
    sheet->alphaView_->setBackgroundColor(pf::UIColor::rgb255(65, 65, 65).colorWithAlphaComponent(0.8));
    sheet->alphaView_->setHidden(true);
    sheet->alphaView_->addGestureRecognizer(
        std::make_shared<pf::UITapGestureRecognizer>(nullptr, "tapAlphaView", [weak](const auto&) {
            if (auto s = weak.lock()) s->close();
        }));
    view->addSubview(sheet->alphaView_);
    // Tall enough for the whole list, which is why scrolling can be off: three options give 88 * 3
    // + 47 = 311.
    pf::CGFloat height = 88.0 * static_cast<pf::CGFloat>(sheet->options_.count()) + 47;
    sheet->tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, H, W, height));
    sheet->tableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    sheet->tableView_->setScrollEnabled(false);
    sheet->tableView_->setDataSource(sheet);
    sheet->tableView_->setDelegate(sheet);
    auto header = priceSheetHeader(W, [weak] {
        if (auto s = weak.lock()) s->close();
    });
    sheet->tableView_->setTableHeaderView(header);
    view->addSubview(sheet->tableView_);
    // Risen, it is a pop-up for the keys: its rows choose, its close button
    // (Escape) leaves the price as it was.
    for (const auto& sub : header->subviews())
        if (auto close = std::dynamic_pointer_cast<pf::UIButton>(sub)) pf::KeyScope::panel(sheet->tableView_, close);
    return sheet;
}

// With H 667 and three options this is 667 - 64 - 47 - 264 = 292; the table, 311 high, then ends
// at 603, which is H - 64.
pf::CGFloat ConsultPriceSheet::openY() const {
    return screenHeight() - 64 - 47 - 88.0 * static_cast<pf::CGFloat>(options_.count());
}

void ConsultPriceSheet::slide(pf::CGFloat y) {
    // The animation holds the table itself, so it does not depend on the sheet still existing.
    auto table = tableView_;
    pf::UIView::animateWithDuration(duration_, [table, y] {
        pf::CGRect f = table->frame();
        table->setFrame(pf::CGRectMake(f.origin.x, y, f.size.width, f.size.height));
    });
}

void ConsultPriceSheet::open() {
    alphaView_->setHidden(false);
    // The order matters: the table is raised second, so it lies above the dimming view and
    // receives the taps on its rows.
    alphaView_->superview()->bringSubviewToFront(alphaView_);
    tableView_->superview()->bringSubviewToFront(tableView_);
    slide(openY());
}

// The dimming goes at once while the table slides out; index_ is left alone, so closing without a
// choice keeps the earlier one.
void ConsultPriceSheet::close() {
    alphaView_->setHidden(true);
    slide(screenHeight());
}

std::int64_t ConsultPriceSheet::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(options_.count());
}

std::shared_ptr<pf::UITableViewCell> ConsultPriceSheet::tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                                       const pf::NSIndexPath& ip) {
    auto cell = std::make_shared<QVKPriceCell2>(options_[static_cast<std::size_t>(ip.row)]);
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    cell->setAccessoryType(ip.row == index_ ? pf::UITableViewCellAccessoryType::Checkmark
                                            : pf::UITableViewCellAccessoryType::None);
    return cell;
}

void ConsultPriceSheet::tableViewDidSelectRowAtIndexPath(pf::UITableView& table, const pf::NSIndexPath& ip) {
    // Set before reloadData, since the rebuilt cells compare their row with index_. Picking the
    // row already checked runs onChoose as well.
    index_ = ip.row;
    table.reloadData();
    if (onChoose) onChoose(index_);
    close();
}

}  // namespace qv
