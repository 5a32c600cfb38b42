/*
 * Lets the user take points, one coupon or nothing off an order and hands that pick to the
 * delegate. The pay record, delegate and starting index have to be set before viewDidLoad, which
 * builds both pages in the same place and lets the segmented control show one at a time. Both
 * pages share index_, so choosing on one page replaces a choice made on the other. goToChange and
 * the row tap change it, then repaint the button and reload the table. Only rightNavItemAction
 * reports it.
 */
#include "orders/QVKFavourableViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "orders/OrderLists.h"
#include "platform/foundation/Format.h"
#include "widgets/OrderViews.h"
#include "widgets/QVKYouHuiQuanTableViewCell.h"

namespace qv {

using pf::Value;

namespace {
const pf::UIColor kLightBlue = RGB(77, 187, 254);
constexpr pf::CGFloat kCouponRowHeight = 77.5;
}  // namespace

void QVKFavourableViewController::viewDidLoad() {
    // A record whose couponList is missing or no array leaves an empty array here, so the coupon
    // table simply has no rows.
    yhjArr_ = dicDetail_["couponList"].isArray() ? dicDetail_["couponList"] : Value::array();
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    auto segments = std::make_shared<pf::UISegmentedControl>(std::vector<std::string>{"积分", "优惠券"});
    segments->setFrame(pf::CGRectMake(0, 0, screenWidth() / 2, 25));
    segments->setTintColor(pf::UIColor::whiteColor());
    // The points page comes first even when index_ already names a coupon; buildCouponView hides
    // its page to match.
    segments->setSelectedSegmentIndex(0);
    // The control holds this action, so a strong pointer captured in it would keep the control
    // alive for ever.
    std::weak_ptr<pf::UISegmentedControl> weakSegments = segments;
    segments->addTarget(pf::action(*this, "didClicksegmentedControlAction:",
                                   [this, weakSegments](const auto&) {
                                       if (auto s = weakSegments.lock())
                                           didClicksegmentedControlAction(s->selectedSegmentIndex());
                                   }),
                        pf::UIControlEventValueChanged);
    navigationItem()->setTitleView(segments);
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "Rectangle 180 + Rectangle 181(1)", "返回",
        pf::action(*this, "doClickBackAction", [this](const auto&) { doClickBackAction(); })));
    navigationItem()->setRightBarButtonItem(AllMethod::getButtonBarItemWithTitle(
        "保存", pf::action(*this, "rightNavItemAction", [this](const auto&) { rightNavItemAction(); })));
    buildPointsView();
    buildCouponView();
}

// Makes a new button on every call, since a view can sit in only one superview and both pages need
// one.
std::shared_ptr<pf::UIButton> QVKFavourableViewController::rulesButton() {
    auto rules = orderButton(pf::CGRectMake(screenWidth() - 90, 5, 80, 25), "使用规则", 0, [this](const auto&) {
        pushScreenNamed(navigationController(), "QVKUseRulesViewController", {}, true);
    });
    rules->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    rules->setTitleColor(grey(140), pf::UIControlStateNormal);
    rules->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Right);
    return rules;
}

void QVKFavourableViewController::buildPointsView() {
    pf::CGFloat W = screenWidth();
    pointsView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, screenHeight() - 64));
    pointsView_->setBackgroundColor(pf::UIColor::whiteColor());
    pointsView_->addSubview(rulesButton());
    double maxPoints = dicDetail_["maxPoints"].doubleValue();
    auto circle = std::make_shared<pf::UIView>(pf::CGRectMake((W - 213.5) / 2, 49.5, 213.5, 213.5));
    circle->setBackgroundColor(RGB(238, 98, 87));
    // Half the side, 106.75, rounds the square into a circle.
    circle->layer()->cornerRadius = 213.5 / 2;
    circle->addSubview(orderLabel(pf::CGRectMake(0, 40, 213.5, 24), "使用积分", 18, pf::UIColor::whiteColor(),
                                  pf::NSTextAlignment::Center));
    circle->addSubview(orderLabel(pf::CGRectMake(0, 70, 213.5, 80), pf::format("%.0f", maxPoints), 72,
                                  pf::UIColor::whiteColor(), pf::NSTextAlignment::Center));
    // Ten points are one yuan: the worth in fen is the points times ten.
    Fen worth = static_cast<Fen>(dicDetail_["maxPoints"].integerValue()) * 10;
    // For 250 points worth is 2500 fen, or 25 yuan. rightNavItemAction works the amount out again
    // from maxPoints, so both places have to change together.
    circle->addSubview(orderLabel(pf::CGRectMake(0, 155, 213.5, 20), "抵" + yuanText(worth) + "元", 14,
                                  pf::UIColor::whiteColor(), pf::NSTextAlignment::Center));
    pointsView_->addSubview(circle);
    // Without a maxPoints the label stays in place but empty, so no sentence with made-up figures
    // appears.
    std::string line =
        dicDetail_.containsKey("maxPoints") && !dicDetail_["maxPoints"].isNilOrNull()
            ? pf::format("您共有积分%.2f个，本次可使用积分%.0f个", dicDetail_["points"].doubleValue(), maxPoints)
            : "";
    pointsView_->addSubview(
        orderLabel(pf::CGRectMake(0, 49.5 + 213.5 + 50, W, 16), line, 12, grey(140), pf::NSTextAlignment::Center));
    // The top adds up what lies above: circle at 49.5, its height 213.5, a gap of 50, the text
    // line's 16 and a gap of 24.5, which makes 353.5.
    exchangeButton_ = orderButton(pf::CGRectMake(10, 49.5 + 213.5 + 50 + 16 + 24.5, W - 20, 35), "我要兑换",
                                  kExchangeTag, [this](const auto&) { goToChange(); });
    exchangeButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    exchangeButton_->layer()->cornerRadius = (W - 20) / 50;
    // Needs exchangeButton_ to exist; it gives the button the right colour for an index set before
    // the view loaded.
    paintExchange();
    pointsView_->addSubview(exchangeButton_);
    view()->addSubview(pointsView_);
}

// Grey means points are chosen, blue that a tap would choose them. Call it after each change of
// index_, as the button does not follow by itself.
void QVKFavourableViewController::paintExchange() {
    exchangeButton_->setBackgroundColor(index_ == -1 ? grey(180) : kLightBlue);
}

void QVKFavourableViewController::buildCouponView() {
    pf::CGFloat W = screenWidth(), H = screenHeight() - 64;
    couponView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, H));
    couponView_->setBackgroundColor(pf::UIColor::whiteColor());
    couponView_->addSubview(rulesButton());
    couponTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 40, W, H - 40));
    couponTable_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    couponTable_->setDataSource(self<QVKFavourableViewController>());
    couponTable_->setDelegate(self<QVKFavourableViewController>());
    couponView_->addSubview(couponTable_);
    couponView_->setHidden(true);
    view()->addSubview(couponView_);
}

// Only visibility changes here; index_ stays, so looking at the other page does not lose the
// choice.
void QVKFavourableViewController::didClicksegmentedControlAction(std::int64_t segment) {
    pointsView_->setHidden(segment != 0);
    couponView_->setHidden(segment == 0);
}

void QVKFavourableViewController::goToChange() {
    // From -1 the tap goes to -2, no discount; from anything else, say coupon row 3, it goes to -1
    // and the coupon is dropped. The reload below then removes that coupon's border.
    index_ = index_ == -1 ? -2 : -1;
    paintExchange();
    couponTable_->reloadData();
}

std::int64_t QVKFavourableViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(yhjArr_.count());
}

pf::CGFloat QVKFavourableViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return kCouponRowHeight;
}

// A coupon: its id, then its balance and its end date.
pf::Value QVKFavourableViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&,
                                                                           const pf::NSIndexPath& ip) {
    return yhjArr_[static_cast<std::size_t>(ip.row)][0];
}

std::shared_ptr<pf::UITableViewCell> QVKFavourableViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    const Value& entry = yhjArr_[static_cast<std::size_t>(ip.row)];
    auto cell =
        std::make_shared<QVKYouHuiQuanTableViewCell>(Value::dict({{"balance", entry[1]}, {"end_date", entry[2]}}));
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    // The cell is built anew on each call, so a border from an earlier choice cannot linger and
    // unchosen rows need no reset.
    if (ip.row == index_) {
        cell->cardView()->layer()->borderColor = kLightBlue;
        cell->cardView()->layer()->borderWidth = 0.3;
    }
    return cell;
}

void QVKFavourableViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // Tapping the chosen row again clears it: row 2 gives 2, a second tap gives -2, while a tap on
    // row 4 moves the choice to 4.
    index_ = ip.row == index_ ? -2 : static_cast<long>(ip.row);
    paintExchange();
    couponTable_->reloadData();
}

// Reports before going back, and goes back even without a delegate. The index path's row carries
// the choice in index_'s own numbering.
void QVKFavourableViewController::rightNavItemAction() {
    if (auto d = delegate_) {
        if (index_ == -1) {
            d->passValue(Value(""), static_cast<Fen>(dicDetail_["maxPoints"].integerValue()) * 10, "score", Value(""),
                         pf::NSIndexPath::indexPathForRow(-1, 0));
        } else if (index_ >= 0 && static_cast<std::size_t>(index_) < yhjArr_.count()) {
            // setIndex accepts any number, hence the check against the list: with 3 coupons, an
            // index of 5 falls to the last branch and counts as no discount.
            const Value& entry = yhjArr_[static_cast<std::size_t>(index_)];
            d->passValue(Value(""), fenOrZero(entry[1]), "coupon", entry[0],
                         pf::NSIndexPath::indexPathForRow(index_, 0));
        } else {
            // Choosing nothing is reported too, so the delegate hears of a dropped discount; the
            // back button calls nothing.
            d->passValue(Value(""), 0, "", Value(""), pf::NSIndexPath::indexPathForRow(-2, 0));
        }
    }
    doClickBackAction();
}

void QVKFavourableViewController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
