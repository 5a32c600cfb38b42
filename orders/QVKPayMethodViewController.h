// "优惠方式", the one-screen discount chooser: the order's points (first
// row) or one of the user's coupons, or nothing when the chosen row is
// tapped again. "确定" hands the choice to the delegate and goes back; the
// back item goes back without an answer. Worth travels in whole fen (ten
// points are one yuan).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "orders/PassValueDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKPayMethodViewController : public pf::UIViewController,
                                   public pf::UITableViewDataSource,
                                   public pf::UITableViewDelegate {
    PF_CLASS(QVKPayMethodViewController, pf::UIViewController)
public:
    static constexpr std::int64_t kCheckTag = 3;

    // maxPoints, points, couponList ([id, amount, expiry] each).
    void setDicDetail(pf::Value detail) { dicDetail_ = std::move(detail); }
    void setDelegate(std::shared_ptr<PassValueDelegate> d) { delegate_ = std::move(d); }
    // Section 0 the points, section 1 row i the coupon i, section 2 nothing.
    void setSelectedIndexPath(std::optional<pf::NSIndexPath> ip) { selectedIndexPath_ = ip; }

    void viewDidLoad() override;
    void okAction();

    const std::string& type() const { return type_; }

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    // The ways to pay, always the same.
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return pf::formRowKey(ip);
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 60; }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 0; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    Fen pointsWorth() const;
    void choosePoints();

    pf::Value dicDetail_;
    std::shared_ptr<PassValueDelegate> delegate_;
    std::optional<pf::NSIndexPath> selectedIndexPath_;
    std::string passString_, type_, couponId_;
    Fen passFee_ = 0;
    std::shared_ptr<pf::UITableView> mainTableView_;
};

}  // namespace qv
