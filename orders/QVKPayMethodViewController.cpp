/*
 * Lets the user pick one discount for an order, points or a coupon, and passes the pick to a
 * delegate. setDicDetail and setSelectedIndexPath have to be called before the view loads, since
 * viewDidLoad works out the text, worth, type and coupon id from them. A tap works them out again
 * and reloads the table, and okAction sends them on as they stand. The stored index path drives
 * the check marks: unset counts as the points row, and section 2 stands for no discount.
 */
#include "orders/QVKPayMethodViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "orders/OrderLists.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/EmptyDataSet.h"
#include "widgets/OrderViews.h"

namespace qv {

using pf::Value;

// One point is worth 10 fen, so maxPoints 250 gives 2500 fen, or 25 yuan. The worth comes from
// maxPoints, not from the points entry shown beside it in the row.
Fen QVKPayMethodViewController::pointsWorth() const { return dicDetail_["maxPoints"].integerValue() * 10; }

// Sets text, worth and type together so that they agree, both for the initial state and for a tap
// on the points row.
void QVKPayMethodViewController::choosePoints() {
    passFee_ = pointsWorth();
    passString_ = "积分抵" + yuanText(passFee_) + "元";
    type_ = "score";
}

void QVKPayMethodViewController::viewDidLoad() {
    setTitle("优惠方式");
    navigationItem()->setLeftBarButtonItem(
        AllMethod::getButtonBarItemWithImageName("back_up", "返回", pf::action(*this, "back", [this](const auto&) {
                                                     if (auto nav = navigationController())
                                                         nav->popViewControllerAnimated(true);
                                                 })));
    auto ok = orderButton(pf::CGRectMake(0, 0, 55, 45), "确定", 0, [this](const auto&) { okAction(); });
    ok->setTitleColor(RGB(97, 202, 0), pf::UIControlStateNormal);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(ok));

    const pf::CGFloat W = screenWidth(), H = screenHeight();
    mainTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 64));
    mainTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    mainTableView_->setEmptyDataSet(std::make_shared<pf::EmptyDataSet>(AllMethod::getEmptyShowView("暂无优惠信息")));
    mainTableView_->setDataSource(self<QVKPayMethodViewController>());
    mainTableView_->setDelegate(self<QVKPayMethodViewController>());
    view()->addSubview(mainTableView_);

    // These empty values are what remains for section 2, which matches neither branch below.
    passFee_ = 0;
    passString_.clear();
    // An unset path counts as section 0, so a screen opened without an earlier choice starts with
    // the points chosen.
    std::int64_t section = selectedIndexPath_ ? selectedIndexPath_->section : 0;
    if (section == 0) {
        choosePoints();
    } else if (section == 1) {
        // The fallback section is 0, so section 1 can only come from a stored path and the
        // dereference is valid. The row must lie within couponList.
        const Value& coupon = dicDetail_["couponList"][static_cast<std::size_t>(selectedIndexPath_->row)];
        passString_ = orderText(coupon[1]) + "元优惠券";
        passFee_ = fenOrZero(coupon[1]);
        type_ = "coupon";
        couponId_ = orderText(coupon[0]);
    }
}

std::int64_t QVKPayMethodViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? 1 : static_cast<std::int64_t>(dicDetail_["couponList"].count());
}

std::shared_ptr<pf::UITableViewCell> QVKPayMethodViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    const pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    if (ip.section == 0) {
        cell->setBackgroundColor(RGB(247, 247, 247));
        content->addSubview(
            orderLabel(pf::CGRectMake(15, 0, W - 70, 60),
                       pf::format("积分%@    (可抵%@元)", orderText(dicDetail_["points"]), yuanText(pointsWorth())), 15,
                       grey(65)));
    } else {
        const Value& coupon = dicDetail_["couponList"][static_cast<std::size_t>(ip.row)];
        cell->setBackgroundColor(pf::UIColor::whiteColor());
        auto card = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, 5, W - 70, 50));
        card->setImage(pf::UIImage::imageNamed("coupon"));
        card->addSubview(
            orderLabel(pf::CGRectMake(15, 0, 100, 50), "￥" + orderText(coupon[1]), 20, pf::UIColor::whiteColor()));
        // The label ends 15 short of the card's right edge: at W = 375 the card is 305 wide and
        // the label runs from 105 to 290.
        card->addSubview(orderLabel(pf::CGRectMake(W - 270, 25, 185, 20), "有效期至：" + orderText(coupon[2]), 13,
                                    pf::UIColor::whiteColor(), pf::NSTextAlignment::Right));
        content->addSubview(card);
    }
    // Without a choice the points row is the chosen one and the others
    // carry no mark.
    pf::NSIndexPath chosen = selectedIndexPath_.value_or(pf::NSIndexPath{});
    // Once a path is stored, each row gets a mark and only the chosen one gets the selected image.
    // After a deselect the path matches no visible row, so all of them show the unselected image.
    if (ip == chosen || selectedIndexPath_) {
        // Centred in the 60-high row: 19.5 plus half of 21 is 30.
        auto check = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 35, 19.5, 21, 21));
        check->setTag(kCheckTag);
        check->setImage(pf::UIImage::imageNamed(ip == chosen ? "coupon_sel" : "coupon_unsel"));
        content->addSubview(check);
    }
    return cell;
}

void QVKPayMethodViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& table, const pf::NSIndexPath& ip) {
    // With nothing stored, a tap on the points row also counts as tapping the chosen row and
    // clears the discount.
    if (selectedIndexPath_.value_or(pf::NSIndexPath{}) == ip) {
        // The table has only sections 0 and 1, so this path equals no row. Resetting the optional
        // instead would bring the points row back as the choice.
        selectedIndexPath_ = pf::NSIndexPath::indexPathForRow(0, 2);
        passString_.clear();
        passFee_ = 0;
        type_.clear();
    } else {
        selectedIndexPath_ = ip;
        if (ip.section == 1) {
            const Value& coupon = dicDetail_["couponList"][static_cast<std::size_t>(ip.row)];
            passString_ = "优惠券抵" + orderText(coupon[1]) + "元";
            passFee_ = fenOrZero(coupon[1]);
            type_ = "coupon";
            couponId_ = orderText(coupon[0]);
        } else {
            choosePoints();
        }
    }
    // A tap can change the marks of other rows too, so the whole table is reloaded.
    table.reloadData();
}

// The delegate gets the values before the screen is popped; without a delegate the method only
// goes back.
void QVKPayMethodViewController::okAction() {
    // No choice made answers the points row's place.
    if (delegate_)
        delegate_->passValue(Value(passString_), passFee_, type_, Value(couponId_),
                             selectedIndexPath_.value_or(pf::NSIndexPath{}));
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
