/*
 * Shows the survey items in a table and pushes the answer screen for a tapped one. Each appearance
 * empties the list, redraws and requests the items again, so an answer changed on the pushed
 * screen can show on return. The table reads its rows straight from surviceList_, so each change
 * to that list is followed by a reload.
 */
#include "registration/SurviceClassViewController.h"

#include <algorithm>
#include <cstdlib>

#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalScreens.h"
#include "registration/QWZSurviceContentViewController.h"
#include "registration/SurviceClassCell.h"

namespace qv {

using pf::Value;

void SurviceClassViewController::loadView() {
    pf::UIViewController::loadView();
    // Created here because viewDidLoad already needs the table to set its delegate and data
    // source.
    table_ = std::make_shared<pf::UITableView>(view()->bounds(), pf::UITableViewStyle::Plain);
    table_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    table_->setBackgroundColor(pf::UIColor::clearColor());
    table_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    view()->addSubview(table_);
}

void SurviceClassViewController::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    view()->setBackgroundColor(RGB(247, 247, 247));
    setHidesBottomBarWhenPushed(true);
    setTitle("满意度调查");
    surviceList_ = Value::array();
    table_->setDelegate(self<SurviceClassViewController>());
    table_->setDataSource(self<SurviceClassViewController>());
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void SurviceClassViewController::viewWillAppear(bool) { getSurviceItem(); }

void SurviceClassViewController::getSurviceItem() {
    // The old rows go before the request starts, so a failed request leaves an empty table rather
    // than outdated items.
    surviceList_ = Value::array();
    table_->reloadData();
    HospitalCall call = recordCall("20901", "SurviceClassViewController", "surviceClass", "信息获取失败");
    call.status = "正在加载信息...";
    call.refused = HospitalCall::errorDesc();
    call.succeeded = [this](const HospitalAnswer&, const Value& items) {
        // The table was already redrawn empty, so an answer without items needs no second reload.
        if (items.count() == 0) return;
        for (const Value& i : items.arrayValue()) surviceList_.addObject(i);
        table_->reloadData();
    };
    call.start(shared_from_this());
}

std::int64_t SurviceClassViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(surviceList_.count());
}

std::shared_ptr<pf::UITableViewCell> SurviceClassViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell =
        std::dynamic_pointer_cast<SurviceClassCell>(tableView.dequeueReusableCellWithIdentifier("SurviceClassCell"));
    // The fixed looks are set once, on creation; everything that depends on the row is set below
    // for new and reused cells alike.
    if (!cell) {
        cell = std::make_shared<SurviceClassCell>("SurviceClassCell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        cell->contentView()->setBackgroundColor(pf::UIColor::clearColor());
    }
    const auto i = static_cast<std::size_t>(ip.row), n = surviceList_.count();
    // Guards the lookups below; it also means n is at least 1 from here on, so n - 1 can't wrap
    // around.
    if (i >= n) return cell;
    // The single row is tested first because it is both first and last. With three rows, 0 gets
    // the first background, 1 the middle one and 2 the last one.
    if (n == 1) cell->changeCellBg(false);
    else if (i == 0) cell->changeFirstCellBg(false);
    else if (i == n - 1) cell->changeLastCellBg(false);
    else cell->changeCellBg(false);
    const Value item = surviceList_[i];
    cell->surCatLabel->setText(item["surCat"].stringValue());
    cell->locDescLabel->setText(item["locDesc"].stringValue());
    cell->usernameLabel->setText(item["userName"].stringValue());
    cell->userTypeLabel->setText(item["userType"].stringValue());
    cell->dateTimeLabel->setText(pf::format("%@ %@", item["admDate"], item["admTime"]));
    cell->surNoteLabel->setText(item["surNote"].stringValue());
    // The stars of a row used before are taken away first.
    while (auto old = cell->contentView()->viewWithTag(kStarTag)) old->removeFromSuperview();
    // atoi reads leading digits and gives 0 for empty or non-numeric text, and the clamp keeps the
    // count within the five stars: "3" fills three, "7" fills five, "-1" none.
    const int full = std::clamp(std::atoi(item["surClass"].stringValue().c_str()), 0, 5);
    for (int s = 0; s < 5; ++s) {
        auto star = std::make_shared<pf::UIImageView>(
            pf::UIImage::imageNamed(s < full ? "satisfy_full_star" : "satisfy_empty_star"));
        // The stars step by 20 points and are 19 wide, so they start at 160, 180, 200, 220 and
        // 240, right of the category label that ends at 150.
        star->setFrame(pf::CGRectMake(160 + 20 * s, 20, 19, 18));
        // All five share one tag, which is why the removal above loops until no tagged view is
        // left.
        star->setTag(kStarTag);
        cell->contentView()->addSubview(star);
    }
    return cell;
}

void SurviceClassViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    const auto i = static_cast<std::size_t>(ip.row);
    // A row beyond the current list is ignored, since the list is emptied at each reload.
    if (i >= surviceList_.count()) return;
    auto content = std::make_shared<QWZSurviceContentViewController>();
    content->setDic(surviceList_[i]);
    if (auto nav = navigationController()) nav->pushViewController(content, true);
}

}  // namespace qv
