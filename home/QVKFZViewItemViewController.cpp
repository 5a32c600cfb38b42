/*
 * Shows one table row for each tile record, with a tick that a tap switches on or off, and passes
 * the ticked records to a callback. The constructor fills dataList_ and gives isCurrent_ one false
 * flag per record; setCurrentList then raises the flags of the tiles found in a given list.
 * Drawing a row, tapping it and finishing all look up the flag by the row number. The flags hold
 * the state, and the tick buttons only mirror them.
 */
#include "home/QVKFZViewItemViewController.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "home/HomeTiles.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

using pf::Value;

namespace {
// Tag by which the tick button is found again inside a cell, both when a row is drawn and when it
// is tapped. No other view in the cell may carry it.
constexpr int kTick = 301;
}  // namespace

QVKFZViewItemViewController::QVKFZViewItemViewController() {
    dataList_ = hometiles::storedArray("viewItemTotal", hometiles::defaultTiles());
    pf::NSUserDefaults::standardUserDefaults().setObject(dataList_, "viewItemTotal");
    // Needs dataList_ filled first, since its count sizes the flags. Until setCurrentList is
    // called every tile counts as unticked.
    isCurrent_.assign(dataList_.count(), false);
}

// Works out every flag afresh, so taps made before the call are lost. With tiles A, B, C and a
// list of C, A the flags become true, false, true; the order of the list plays no part, and an
// entry that is not in the catalogue has no effect. The table is not reloaded here, so rows
// already on screen keep their old ticks until they are drawn again.
void QVKFZViewItemViewController::setCurrentList(const Value& list) {
    currentList_ = list;
    for (std::size_t i = 0; i < dataList_.count(); ++i) isCurrent_[i] = hometiles::contains(list, dataList_[i]);
}

void QVKFZViewItemViewController::viewDidLoad() {
    setTitle("Qelvora");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    auto size = screenBounds().size;
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, size.width, size.height - 14));
    table_->setDelegate(self<QVKFZViewItemViewController>());
    table_->setDataSource(self<QVKFZViewItemViewController>());
    view()->addSubview(table_);

    auto back = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    back->setFrame(pf::CGRectMake(0, 0, 30, 30));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setAccessibilityLabel("返回");
    back->addTarget(pf::action(*this, "backAction", [this](const auto&) { backAction(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));
    auto done = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    done->setFrame(pf::CGRectMake(0, 0, 40, 40));
    done->setTitle("完成", pf::UIControlStateNormal);
    done->titleLabel()->setFont(pf::UIFont::boldSystemFontOfSize(16));
    done->setTintColor(pf::UIColor::whiteColor());
    done->addTarget(pf::action(*this, "doneAction", [this](const auto&) { doneAction(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(done));
}

void QVKFZViewItemViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

std::shared_ptr<pf::UIView> QVKFZViewItemViewController::tableViewViewForHeaderInSection(pf::UITableView&,
                                                                                         std::int64_t) {
    auto v = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), 5));
    v->setBackgroundColor(grey(242));
    return v;
}

std::shared_ptr<pf::UIView> QVKFZViewItemViewController::tableViewViewForFooterInSection(pf::UITableView&,
                                                                                         std::int64_t) {
    auto v = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), 50));
    v->setBackgroundColor(grey(242));
    return v;
}

std::shared_ptr<pf::UITableViewCell> QVKFZViewItemViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // Each row has its own identifier: a row is built once and kept.
    std::string identifier = pf::format("%ld", static_cast<long>(ip.row));
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    auto row = static_cast<std::size_t>(ip.row);
    // Icon and texts are set only while the cell is built. That works because a row number stands
    // for the same tile as long as dataList_ does not change; a catalogue that changed while shown
    // would need these set on every pass.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        Value record = dataList_[row];
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, 14, 35, 35));
        icon->setImage(pf::UIImage::imageNamed(record["imageName"].str()));
        cell->contentView()->addSubview(icon);
        auto title = std::make_shared<pf::UILabel>(pf::CGRectMake(62, 14, 200, 17));
        title->setText(record["title"].str());
        title->setFont(pf::UIFont::boldSystemFontOfSize(15));
        title->setTextColor(grey(65));
        cell->contentView()->addSubview(title);
        auto detail = std::make_shared<pf::UILabel>(pf::CGRectMake(62, 34, 200, 17));
        detail->setText(record["detail"].str());
        detail->setFont(pf::UIFont::boldSystemFontOfSize(11));
        detail->setTextColor(grey(140));
        cell->contentView()->addSubview(detail);
        auto tick = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        // Leaves 18 points to the right of the tick: on a screen 375 wide it runs from 337 to 357.
        // At y 20 and 20 high it sits in the middle of the 60-point row.
        tick->setFrame(pf::CGRectMake(screenWidth() - 38, 20, 20, 20));
        tick->setImage(pf::UIImage::imageNamed("icon_item_unselect"), pf::UIControlStateNormal);
        tick->setImage(pf::UIImage::imageNamed("icon_item_select"), pf::UIControlStateSelected);
        // The button takes no touches itself, so a tap on it counts as a tap on the row and
        // reaches tableViewDidSelectRowAtIndexPath.
        tick->setUserInteractionEnabled(false);
        tick->setTag(kTick);
        cell->contentView()->addSubview(tick);
    }
    // Done for kept cells as well as new ones, because the flag may have changed since the cell
    // was built.
    if (auto tick = std::dynamic_pointer_cast<pf::UIButton>(cell->contentView()->viewWithTag(kTick)))
        tick->setSelected(row < isCurrent_.size() && isCurrent_[row]);
    return cell;
}

void QVKFZViewItemViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                   const pf::NSIndexPath& ip) {
    auto row = static_cast<std::size_t>(ip.row);
    if (row >= isCurrent_.size()) return;
    isCurrent_[row] = !isCurrent_[row];
    // There may be no cell for a row that is off screen. The flag is already flipped by then, and
    // the tick follows it when the row is next drawn.
    if (auto cell = tableView.cellForRowAtIndexPath(ip))
        if (auto tick = std::dynamic_pointer_cast<pf::UIButton>(cell->contentView()->viewWithTag(kTick)))
            tick->setSelected(isCurrent_[row]);
}

// Walks the catalogue and not the taps, so ticking C and then A still gives A, C. With nothing
// ticked the callback gets an empty array. It runs before the pop, so the receiver has the new
// list before its screen comes back.
void QVKFZViewItemViewController::doneAction() {
    Value kept = Value::array();
    for (std::size_t i = 0; i < dataList_.count(); ++i)
        if (isCurrent_[i]) kept.addObject(dataList_[i]);
    dataList_ = kept;
    if (updateViewItem_) updateViewItem_(kept);
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

// The ticks live only in isCurrent_, and this path neither stores them nor calls updateViewItem_,
// so they end with the screen.
void QVKFZViewItemViewController::backAction() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(false);
}

}  // namespace qv
