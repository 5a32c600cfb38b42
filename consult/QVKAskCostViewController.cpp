/*
 * Shows price options as rows, marks the current one and reports taps through blocks. The options
 * and the index must be set before viewDidLoad, which sizes the sheet by the number of options.
 * Each row is built once per position and then refilled from priceArr_, with its subviews found
 * again by tag.
 */
#include "consult/QVKAskCostViewController.h"

#include "consult/ConsultPriceSheet.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"

namespace qv {

using namespace textkit;
using pf::Value;

// A value that is not an array becomes an empty list, so the sheet then simply has no rows.
void QVKAskCostViewController::setValueForKey(const Value& value, const std::string& key) {
    if (key == "priceArr") setPriceArr(value.isArray() ? value : Value::array());
    else if (key == "index") setIndex(value.integerValue());
    else pf::UIViewController::setValueForKey(value, key);
}

void QVKAskCostViewController::viewDidLoad() {
    pf::CGFloat W = screenWidth(), H = screenHeight();
    // The frame depends on the superview's origin, so the opener should add the view to its parent
    // before this runs; without a parent the top is 400.
    pf::CGFloat top = 400 + (view()->superview() ? view()->superview()->frame().origin.y : 0);
    // 88 points for each row plus 40, limited to half of the screen below the top 64 points. With
    // H = 667 the limit is 301.5: two options give 216, while three would give 304 and are cut to
    // 301.5.
    pf::CGFloat height = 88.0 * static_cast<pf::CGFloat>(priceArr_.count()) + 40;
    if (height >= (H - 64) / 2) height = (H - 64) / 2;
    view()->setFrame(pf::CGRectMake(0, top, W, height));
    view()->setBackgroundColor(pf::UIColor::clearColor());

    tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H));
    tableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    tableView_->setDataSource(self<QVKAskCostViewController>());
    tableView_->setDelegate(self<QVKAskCostViewController>());
    // The header ends up inside this controller's own table, so its close action holds the
    // controller weakly to avoid a cycle.
    auto weak = weakSelf<QVKAskCostViewController>();
    auto header = priceSheetHeader(W, [weak] {
        if (auto s = weak.lock()) s->cancelBtn();
    });
    tableView_->setTableHeaderView(header);
    view()->addSubview(tableView_);
}

void QVKAskCostViewController::cancelBtn() {
    // The block is optional; without one the close button does nothing.
    if (closeBlock) closeBlock();
}

std::shared_ptr<pf::UITableViewCell> QVKAskCostViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // A row is reused only for the same position.
    std::string id = pf::format("%@%@", std::to_string(ip.section), std::to_string(ip.row));
    auto cell = tableView.dequeueReusableCellWithIdentifier(id);
    // Only the fixed parts are made here. The tags 10001 to 10003 let the code below find the icon
    // and both labels in a new row and a reused one alike, so they must match the lookups.
    if (!cell) {
        pf::CGFloat W = screenWidth();
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, id);
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(16, 27, 30, 30));
        icon->setTag(10001);
        cell->contentView()->addSubview(icon);
        auto first = label(pf::CGRectMake(50, 27, W - 86.5, 30), "", 16, pf::UIColor::rgb255(64, 65, 65));
        first->setTag(10002);
        cell->contentView()->addSubview(first);
        auto second = label(pf::CGRectMake(50, 67, W - 86.5, 30), "", 12, grey(140));
        second->setTag(10003);
        cell->contentView()->addSubview(second);
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 87.5, W, 0.5));
        line->setBackgroundColor(grey(200));
        cell->contentView()->addSubview(line);
    }
    Value option = priceArr_[static_cast<std::size_t>(ip.row)];
    std::string kind = textOf(option["type_code"]);
    auto icon = std::dynamic_pointer_cast<pf::UIImageView>(cell->contentView()->viewWithTag(10001));
    auto first = std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(10002));
    auto second = std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(10003));
    std::string limit = textOf(option["service_limit_value"]), cost = textOf(option["service_cost"]);
    // Kinds 1 and 5 are limited by follow-up questions, 2 and 3 by minutes: a limit of 3 at a cost
    // of 50 reads "可追问3次/50元" for the former and "3分钟/50元" for the latter. Another kind sets
    // neither icon nor first line.
    if (kind == "1" || kind == "5") {
        icon->setImage(pf::UIImage::imageNamed("pic_advice_icon"));
        first->setText(pf::format("可追问%@次/%@元", limit, cost));
    } else if (kind == "2" || kind == "3") {
        icon->setImage(pf::UIImage::imageNamed(kind == "2" ? "tel_advice_icon" : "tv_advice_icon"));
        first->setText(pf::format("%@分钟/%@元", limit, cost));
    }
    second->setText(textOf(option["service_desc"]));
    // Set in both cases, because a reused row may still carry the mark of an earlier choice.
    cell->setAccessoryType(ip.row == index_ ? pf::UITableViewCellAccessoryType::Checkmark
                                            : pf::UITableViewCellAccessoryType::None);
    return cell;
}

void QVKAskCostViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // Stored before the block runs, so a block that asks for index() already gets the new choice.
    index_ = ip.row;
    if (transValueBlock) transValueBlock(index_);
}

}  // namespace qv
