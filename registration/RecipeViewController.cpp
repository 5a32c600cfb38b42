/*
 * Lists prescriptions in a table below a date search bar. loadView builds the views, viewDidLoad
 * connects them and sends the first request with two empty dates, and a search sends another with
 * the picked range. Both go through getRecipeList, whose answer is appended to recipeList_ before
 * the table reloads. The table methods read that list by row number, so any change to it has to be
 * followed by a reload.
 */
#include "registration/RecipeViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/DoctorAdviceVC.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

void RecipeViewController::loadView() {
    pf::UIViewController::loadView();
    bar_ = std::make_unique<DateSearchBar>(view());
    bar_->search->addTarget(pf::action(*this, "queryClicked:", [this](const auto&) { queryClicked(); }),
                            pf::UIControlEventTouchUpInside);
    const pf::CGFloat top = DateSearchBar::kHeight;
    recipeTableView_ = std::make_shared<pf::UITableView>(
        pf::CGRectMake(0, top, screenWidth(), view()->bounds().size.height - top), pf::UITableViewStyle::Plain);
    recipeTableView_->setBackgroundColor(pf::UIColor::clearColor());
    recipeTableView_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    // Index 0 puts the table beneath the subviews already there, so it cannot cover what the
    // search bar has placed in the view.
    view()->insertSubviewAtIndex(recipeTableView_, 0);
}

void RecipeViewController::viewDidLoad() {
    view()->setBackgroundColor(RGB(247, 247, 247));
    // With no extended edges the view starts below the navigation bar, so the y positions used in
    // loadView count from the visible top.
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setHidesBottomBarWhenPushed(true);
    recipeList_ = Value::array();
    setTitle("我的处方");
    recipeTableView_->setDelegate(self<RecipeViewController>());
    recipeTableView_->setDataSource(self<RecipeViewController>());
    recipeTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    bar_->dates->hideDatePickerWithAnimation(false);
    emptyLabel_ = tableEmptyLabel("没有查询到数据", AllMethod::getFontWithSize(15), RGB(150, 150, 150));
    setTableEmptyView(*recipeTableView_, emptyLabel_);
    // Comes last among the table's steps: getRecipeList hands emptyLabel_ to the call, so the
    // label has to exist by now.
    getRecipeList("", "");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void RecipeViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void RecipeViewController::getRecipeList(const std::string& start, const std::string& end) {
    HospitalCall call = recordCall("20501", "RecipeViewController", "recipe", "信息获取失败",
                                   Value::dict({{"startDate", Value(start)}, {"endDate", Value(end)}}));
    call.status = "正在获取信息...";
    call.refused = HospitalCall::errorDesc();
    // Rows are added to whatever the list holds, not put in its place. A caller that wants a fresh
    // result has to empty recipeList_ first, as queryClicked does; otherwise the new range would
    // appear below the old one.
    call.succeeded = [this](const HospitalAnswer&, const Value& rows) {
        for (const Value& r : rows.arrayValue()) recipeList_.addObject(r);
        recipeTableView_->reloadData();
    };
    tellEmptyList(call, emptyLabel_, "没有查询到数据", "信息获取失败");
    call.start(shared_from_this());
}

void RecipeViewController::queryClicked() {
    auto range = bar_->dates->chosenDates();
    // Without a chosen range nothing is sent, and the rows on screen stay as they are.
    if (!range) return;
    recipeList_ = Value::array();
    // Reloading right after the list is emptied keeps the table's row count equal to the list's
    // while the answer is awaited.
    recipeTableView_->reloadData();
    getRecipeList(range->first, range->second);
}

std::string RecipeViewController::rowMarkup(const Value& r) {
    // Gives three lines: the number, then doctor and department, then the pharmacy. With prescNo
    // "P1", orderDoctor "A", orderLoc "B" and pharmacyLoc "C" they read "P1", "A B" and "C".
    return pf::format(
        "<font size=16 color='#4a4a4a'>%@</font><p><font size=14 color='#9b9b9b'>%@ %@</font></p><p><font size=14 "
        "color='#9cacf2'>%@</font></p>",
        textOrEmpty(r["prescNo"]), textOrEmpty(r["orderDoctor"]), textOrEmpty(r["orderLoc"]),
        textOrEmpty(r["pharmacyLoc"]));
}

std::int64_t RecipeViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(recipeList_.count());
}

std::shared_ptr<pf::UITableViewCell> RecipeViewController::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                          const pf::NSIndexPath& ip) {
    const pf::CGFloat W = screenWidth();
    auto cell = tableView.dequeueReusableCellWithIdentifier("RecipeCell");
    // The card and its label are built only for a new cell. A reused cell already has them, and
    // the label is found again by its tag 1, so the tag set here and the one looked up below must
    // agree.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "RecipeCell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        cell->setBackgroundColor(RGB(239, 239, 247));
        cell->contentView()->setBackgroundColor(RGB(239, 239, 247));
        // The card starts 5 points down and is 90 - 5 = 85 high, so a 5-point strip of the cell's
        // grey shows between one card and the next.
        auto card = std::make_shared<pf::UIView>(pf::CGRectMake(0, 5, W, kRowHeight - 5));
        card->setBackgroundColor(pf::UIColor::whiteColor());
        auto label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 10, W - 20, 0));
        label->setLineSpacing(6.6);
        label->setTag(1);
        card->addSubview(label);
        cell->contentView()->addSubview(card);
    }
    const auto i = static_cast<std::size_t>(ip.row);
    // A row past the end of the list gets the cell without new text instead of an out-of-range
    // read.
    if (i >= recipeList_.count()) return cell;
    auto label = std::dynamic_pointer_cast<pf::RichTextLabel>(cell->contentView()->viewWithTag(1));
    label->setText(rowMarkup(recipeList_[i]));
    // optimumSize depends on the text, so the height is taken after setText. It is set again on
    // each use because a reused label still has the height of its former row.
    label->setFrame(pf::CGRectMake(10, 10, W - 20, label->optimumSize().height));
    return cell;
}

void RecipeViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    const auto i = static_cast<std::size_t>(ip.row);
    if (i >= recipeList_.count()) return;
    auto detail = std::make_shared<DoctorAdviceVC>();
    const Value row = recipeList_[i];
    // Each setter runs only if the record has the key, so the detail screen keeps its own initial
    // value for one that is absent.
    if (row.containsKey("prescNo")) detail->setPrescNo(row["prescNo"]);
    if (row.containsKey("invoiceId")) detail->setInvoiceId(row["invoiceId"]);
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace qv
