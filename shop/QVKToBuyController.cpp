/*
 * Builds the shop home and feeds it from two GET requests, whose answers meet again in
 * afOperationAndObject and are told apart by their tag. viewDidLoad sets up the search bar, table
 * and footer before it sends either request, because the answer handler uses the table and footer
 * directly. kindArray_ fills the grid in section 0 and is also handed to the catalogue as
 * titleArray; dataArray_ fills section 1. A pull on the footer goes through loadMore to
 * loadListArr, and the answer then moves pageNo_ and totals_, which decide whether the next pull
 * sends anything.
 */
#include "shop/QVKToBuyController.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/NSArray+QVKarray.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UISearchBar+Background.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "shop/QVKBuyMedicineTableViewCell2.h"
#include "shop/QVKToBuySearchViewController.h"
#include "shop/ShopColour.h"
#include "widgets/MedicineGrid.h"

namespace qv {

using pf::Value;

// Lets the title be set and read by key. A value that is not a string sets an empty title.
const PropertyTable<QVKToBuyController>& QVKToBuyController::propertyTable() {
    static const PropertyTable<QVKToBuyController> table{
        {"title", [](auto& s, const Value& v) { s.setTitle(v.isString() ? v.stringValue() : std::string()); },
         [](const auto& s) { return Value(s.title()); }},
    };
    return table;
}

void QVKToBuyController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    pageNo_ = 1;
    auto back = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    back->setFrame(pf::CGRectMake(0, 0, 15, 30));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setAccessibilityLabel("返回");
    back->setAccessibilityLabel("返回");
    back->addTarget(pf::action(*this, "doClickBackAction:", [this](const auto&) { doClickBackAction(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));

    pf::CGFloat W = screenWidth();
    view()->setBackgroundColor(hexColour("F2F2F2"));
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 44));
    header->setBackgroundColor(pf::UIColor::whiteColor());
    // Centred in the 44-point header: on a 375-point screen x is (375 - 280) / 2 = 47.5, and 8
    // points stay free above and below the 28-point bar.
    searchText_ = std::make_shared<pf::UISearchBar>(pf::CGRectMake((W - 280) / 2, 8, 280, 28));
    searchText_->setPlaceholder("搜索");
    // A clear picture of the bar's own size stands in for its background, so the white header
    // shows through and the bar's outline comes from the layer border set next.
    pf::UISearchBar_Background::setBackgroundImage(
        *searchText_, imageWithColor(pf::UIColor::clearColor(), searchText_->frame().size));
    searchText_->layer()->borderWidth = 0.5;
    searchText_->layer()->borderColor = hexColour("979797");
    searchText_->layer()->cornerRadius = 5;
    searchText_->searchField()->setTextColor(pf::UIColor::blackColor());
    searchText_->searchField()->setPlaceholderColor(hexColour("C8C8C8"));
    searchText_->setDelegate(self<QVKToBuyController>());
    header->addSubview(searchText_);
    view()->addSubview(header);

    pf::CGFloat top = header->frame().origin.y + header->frame().size.height;
    // The table starts 10 points under the header, at 54. On a 667-point screen its height is 667
    // - 44 - 64 - 10 = 549, so it ends at 603, which is 64 less than the screen height.
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, top + 10, W, screenHeight() - top - 64 - 10));
    table_->setDataSource(self<QVKToBuyController>());
    table_->setDelegate(self<QVKToBuyController>());
    footer_ = std::make_shared<pf::RefreshFooter>();
    footer_->setRefreshingTarget(pf::action(*this, "loadMore", [this](const auto&) { loadMore(); }));
    table_->setRefreshFooter(footer_);
    view()->addSubview(table_);

    loadListArr(pageNo_);
    loadMedinceType();
}

// Runs on every appearance, so the tab bar is hidden again after coming back from a pushed screen.
void QVKToBuyController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void QVKToBuyController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

// Fills a bitmap with one colour, four bytes a pixel in the order red, green, blue, alpha. Sizes
// are cut to whole points and raised to at least 1, so an empty size still gives a 1 by 1 picture.
std::shared_ptr<pf::UIImage> QVKToBuyController::imageWithColor(const pf::UIColor& colour, pf::CGSize size) {
    int w = std::max(1, static_cast<int>(size.width)), h = std::max(1, static_cast<int>(size.height));
    // Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and 1.0
    // becomes 255.
    auto byte = [](double c) { return static_cast<std::uint8_t>(std::clamp(c, 0.0, 1.0) * 255 + 0.5); };
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = byte(colour.red);
        pixels[i + 1] = byte(colour.green);
        pixels[i + 2] = byte(colour.blue);
        pixels[i + 3] = byte(colour.alpha);
    }
    return pf::UIImage::imageWithPixels(w, h, std::move(pixels));
}

// The page number travels along as the request's object and comes back with the answer, which is
// how the handler knows which page arrived. The 10 in the path is the page size and has to agree
// with kPageSize, or loadMore's sum goes wrong.
void QVKToBuyController::loadListArr(std::int64_t page) {
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/medicineSearch/medicineList/%ld/10?keyWord=&firstTypeId=3&secondTypeId=&"
                                   "thirdTypeId=&minPrice=&maxPrice=&orderType=&medicineType=",
                                   restBase(), static_cast<long>(page)),
                        AllMethod::GET, kListTag, Value(page), true);
}

void QVKToBuyController::loadMedinceType() {
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/medicineSearch/medicineType?typeId=", restBase()),
                        AllMethod::GET, kTypeTag, Value(), true);
}

// Asks for the next page without moving pageNo_ itself. With a total of 25, pages 2 and 3 are
// asked for (25 >= 10, 25 >= 20), and after page 3 the pull ends at once because 25 < 30.
void QVKToBuyController::loadMore() {
    if (totals_ >= pageNo_ * kPageSize) {
        loadListArr(pageNo_ + 1);
        return;
    }
    // With nothing to load, no answer will come to stop the footer, so it is stopped here after
    // 0.2 seconds. The weak pointer keeps the delayed task from holding the footer once the page
    // is gone.
    std::weak_ptr<pf::RefreshFooter> weak = footer_;
    pf::RunLoop::main().after(0.2, [weak] {
        if (auto f = weak.lock()) f->endRefreshing();
    });
}

// Also called by the search page's word handler, where the pop-up is still up and so only the
// pop-up closes.
void QVKToBuyController::doClickBackAction() {
    auto me = self<QVKToBuyController>();
    if (pf::UIViewController_Popup::popupViewController(*this)) {
        pf::UIViewController_Popup::dismissPopupViewControllerAnimated(me, true, [] {});
        return;
    }
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Returning false keeps this bar from taking the keyboard; typing happens in the bar of the page
// that is presented instead.
bool QVKToBuyController::searchBarShouldBeginEditing(pf::UISearchBar&) {
    auto page = std::make_shared<QVKToBuySearchViewController>();
    // The search page owns the handler, so the handler holds this controller weakly and does
    // nothing if it has gone.
    std::weak_ptr<QVKToBuyController> weak = self<QVKToBuyController>();
    page->setTransBlock([weak](const std::string& word) {
        auto s = weak.lock();
        if (!s) return;
        // The pop-up has to be closed before the push: doClickBackAction sees it, dismisses it and
        // returns without popping this controller from the navigation stack.
        s->doClickBackAction();
        pushScreenNamed(s->navigationController(), "QVKChinaAndForeignController",
                        {{"titleArray", s->kindArray_}, {"searchKeyWord", Value(word)}}, true);
    });
    pf::UIViewController_Popup::presentPopupViewController(self<QVKToBuyController>(), page, true, [] {});
    return false;
}

// A tile opens the catalogue by its tag, where a searched word opens it by searchKeyWord; both
// pass the types loaded so far.
void QVKToBuyController::view1Click(QVKBuyMedicineTableViewCell&, const std::shared_ptr<pf::UIView>& tile) {
    pushScreenNamed(navigationController(), "QVKChinaAndForeignController",
                    {{"viewTag", Value(tile->tag())}, {"titleArray", kindArray_}}, true);
}

std::shared_ptr<pf::UITableViewCell> QVKToBuyController::tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                                        const pf::NSIndexPath& ip) {
    if (ip.section == 0) {
        // The grid gets the types when it is built, so types that arrive later show only after the
        // table is reloaded.
        auto grid = std::make_shared<QVKBuyMedicineTableViewCell>(kindArray_);
        grid->QVKdelegate = self<QVKToBuyController>();
        grid->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        return grid;
    }
    return std::make_shared<QVKBuyMedicineTableViewCell2>(dataArray_[static_cast<std::size_t>(ip.row)]);
}

// Row heights come from the same record the cell is built from; the grid's row is a fixed 300.
pf::CGFloat QVKToBuyController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section == 0) return 300;
    // The height is the built row's (its specification's bottom + 8),
    // measured without building the row.
    return QVKBuyMedicineTableViewCell2::heightFor(dataArray_[static_cast<std::size_t>(ip.row)]);
}

void QVKToBuyController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // The grid's row is ignored here because its tiles report their own taps through view1Click.
    if (ip.section != 1) return;
    // A medicine without pictures has no id to open.
    openMedicine(navigationController(), dataArray_[static_cast<std::size_t>(ip.row)]);
}

void QVKToBuyController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                              const Value& object) {
    Value answer = pf::parseJSON(data);
    if (!successIsTrueInAnyCase(answer)) {
        AllMethod::showAltMsg(Value("加载数据失败"));
        // Only a list request is tied to the footer. pageNo_ and dataArray_ stay as they were, so
        // the rows already loaded remain.
        if (tag == kListTag) footer_->endRefreshing();
        return;
    }
    if (tag == kTypeTag) {
        kindArray_.addObjectsFromArray(answer["data"]);
        table_->reloadData();
        return;
    }
    // Past this point pageNo_, totals_ and dataArray_ change together. Records are appended, so
    // the list's order is the order in which pages arrive.
    if (tag != kListTag) return;
    // The page counts once it has arrived, so a failed one is asked for again.
    pageNo_ = object.integerValue();
    totals_ = answer["data"]["totals"].integerValue();
    dataArray_.addObjectsFromArray(answer["data"]["pageData"]);
    footer_->endRefreshing();
    table_->reloadData();
}

}  // namespace qv
