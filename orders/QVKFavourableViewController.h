// The discount chooser: the points usable on an order ("积分") or one of the
// user's coupons ("优惠券"), or none; "保存" hands the choice to the order
// screen and goes back, the back button goes back with nothing.
#pragma once

#include <memory>

#include "orders/PassValueDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKFavourableViewController : public pf::UIViewController,
                                    public pf::UITableViewDataSource,
                                    public pf::UITableViewDelegate {
    PF_CLASS(QVKFavourableViewController, pf::UIViewController)
public:
    static constexpr std::int64_t kExchangeTag = 20001;

    // The order's pay record: points, maxPoints, couponList.
    void setDicDetail(pf::Value record) { dicDetail_ = std::move(record); }
    void setDelegate(std::shared_ptr<PassValueDelegate> d) { delegate_ = std::move(d); }
    // -2 none, -1 points, 0 or more a coupon's row.
    void setIndex(long index) { index_ = index; }
    long index() const { return index_; }

    void viewDidLoad() override;
    void goToChange();
    void didClicksegmentedControlAction(std::int64_t segment);
    void rightNavItemAction();
    void doClickBackAction();


    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    void buildPointsView();
    void buildCouponView();
    void paintExchange();
    std::shared_ptr<pf::UIButton> rulesButton();

    pf::Value dicDetail_;
    pf::Value yhjArr_;
    std::shared_ptr<PassValueDelegate> delegate_;
    long index_ = -2;
    std::shared_ptr<pf::UIView> pointsView_, couponView_;
    std::shared_ptr<pf::UITableView> couponTable_;
    std::shared_ptr<pf::UIButton> exchangeButton_;
};

}  // namespace qv
