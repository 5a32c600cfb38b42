/*
 * Shows a paged grid of medicines under four buttons that sort or narrow it, with drop-down panels
 * for a category tree and a list of kinds. The filter fields (search word, three type ids, order,
 * kind) make up the query: handlers change them, then newQuery() empties dataArray_ and asks for
 * page 1. The tree loads in two steps, a category's types and then each type's children, and is
 * stored per category in two caches. Answers meet in afOperationAndObject, which uses the tag and
 * the object sent along to decide where they belong.
 */
#include "shop/QVKChinaAndForeignController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/NSArray+QVKarray.h"
#include "core/ScreenByName.h"
#include "core/SearchKeyword.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "shop/QVKcatagoryCell.h"
#include "widgets/MedicineGrid.h"

namespace qv {

using pf::Value;

namespace {

const pf::UIColor kChosenBlue = RGB(77, 187, 254);

// Nil and null give an empty string, and a number gives its digits, so ids can be compared as text
// whichever JSON type they came in.
std::string text(const Value& v) { return v.isNilOrNull() ? std::string() : pf::format("%@", v); }

}  // namespace

// The category ids as text. categoryRows() shows no more rows than there are ids here, so a longer
// titleArray_ is cut at nine.
const std::array<std::string, 9>& QVKChinaAndForeignController::idArr() {
    static const std::array<std::string, 9> ids{"5", "4", "7", "1", "2", "3", "6", "8", "0"};
    return ids;
}

// Row 0 stands for no restriction. The other texts are also sent as the medicineType value, so
// rewording one changes the request as well as the label.
const std::array<std::string, 4>& QVKChinaAndForeignController::kindkindArray() {
    static const std::array<std::string, 4> kinds{"全部", "非处方药", "处方药", "中药饮片"};
    return kinds;
}

// The values another screen can set by name. viewDidLoad() reads all three, so they have to be in
// place before the view loads. searchKeyWord passes through text(), which makes a null word count
// as no search.
const PropertyTable<QVKChinaAndForeignController>& QVKChinaAndForeignController::propertyTable() {
    static const PropertyTable<QVKChinaAndForeignController> table{
        {"viewTag", [](auto& s, const Value& v) { s.viewTag_ = v.intValue(); },
         [](const auto& s) { return Value(s.viewTag_); }},
        {"titleArray", &QVKChinaAndForeignController::titleArray_},
        {"searchKeyWord", [](auto& s, const Value& v) { s.searchKeyWord_ = text(v); },
         [](const auto& s) { return Value(s.searchKeyWord_); }},
    };
    return table;
}

void QVKChinaAndForeignController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    view()->setUserInteractionEnabled(true);
    // A word given beforehand starts a search and leaves the type filters alone; without one,
    // initData() filters by viewTag_. The answer uses grid_ and footer_, which buildGrid() sets
    // further down.
    if (!searchKeyWord_.empty()) {
        pageNo_ = 1;
        searchMedicine(1);
    } else {
        initData();
    }
    setViewTitle();
    // The order of building is the order of stacking: the grid first, the buttons above it, the
    // panels last so that they cover both the grid and its cells when shown.
    buildGrid();
    buildBars();
    buildPanels();
    mainKindTableView_->selectRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0), false,
                                             pf::UITableViewScrollPosition::None);
    // Needs the tables from buildPanels(). It asks for the first row's tree while the panel is
    // still hidden.
    chooseCategory(0);
}

// The HUD is shown through static calls and does not belong to this view, so leaving with a
// request under way would otherwise leave it on screen.
void QVKChinaAndForeignController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

// viewTag_ is used as a first-level type id, not as a row number: a viewTag of 5 sends
// firstTypeId=5, with the other filters empty.
void QVKChinaAndForeignController::initData() {
    searchKeyWord_.clear();
    firstTypeId_ = pf::format("%d", viewTag_);
    secondTypeId_.clear();
    thirdTypeId_.clear();
    orderType_.clear();
    medicineType_.clear();
    pageNo_ = 1;
    searchMedicine(1);
}

// Without any titles the general title is used, for a search too. With titles, a search leaves the
// title untouched, and so does a viewTag_ that matches no record.
void QVKChinaAndForeignController::setViewTitle() {
    if (!titleArray_.isArray() || titleArray_.count() == 0) {
        setTitle("去买药");
        return;
    }
    // A search's list belongs to no category: viewTag 0 then names none.
    if (!searchKeyWord_.empty()) return;
    for (const auto& record : titleArray_.arrayValue())
        if (Value(text(record["typeId"])).integerValue() == viewTag_) {
            setTitle(text(record["typeName"]));
            return;
        }
}

// Asks for one page under the filters as they are now. minPrice and maxPrice are sent empty, so
// prices can be sorted by but not limited here.
void QVKChinaAndForeignController::searchMedicine(int page) {
    pf::ProgressHUD::show();
    // The word travels as typed but for the characters that would change the query.
    std::string url = pf::format(
        "%@/medicineSearch/medicineList/%@/%@?keyWord=%@&firstTypeId=%@&secondTypeId=%@&thirdTypeId=%@&minPrice=%@&"
        "maxPrice=%@&orderType=%@&medicineType=%@",
        restBase(), pf::format("%d", page), pf::format("%d", kPageSize), searchKeyword(searchKeyWord_), firstTypeId_,
        secondTypeId_, thirdTypeId_, std::string(), std::string(), orderType_, medicineType_);
    // The page number travels as the request's object and comes back with the answer, which is
    // where pageNo_ takes it over.
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kListTag, Value(page), true);
}

// Serves both levels of the tree: kCategoryTag asks for the types of a category, kChildrenTag for
// the children of one type. The object comes back with the answer and says which category, and for
// children which position, it belongs to.
void QVKChinaAndForeignController::loadData(const std::string& typeId, long tag, const Value& object) {
    pf::ProgressHUD::show();
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/medicineSearch/medicineType?typeId=%@", restBase(), typeId), AllMethod::GET, tag,
                        object, true);
}

// ---- layout

void QVKChinaAndForeignController::buildGrid() {
    // The buttons added later are 40 high, so they cover the top 1.5 of the grid.
    grid_ = makeMedicineGrid(pf::CGRectMake(0, 38.5, screenWidth(), screenHeight() - 38.5 - 64));
    grid_->setDataSource(self<QVKChinaAndForeignController>());
    grid_->setDelegate(self<QVKChinaAndForeignController>());
    // Kept as a member because the list answer has to end its refreshing.
    footer_ = std::make_shared<pf::AnimatedRefreshFooter>();
    footer_->setRefreshingTarget(pf::action(*this, "loadMore", [this](const auto&) { loadMore(); }));
    grid_->setRefreshFooter(footer_);
    view()->addSubview(grid_);
}

void QVKChinaAndForeignController::buildBars() {
    pf::CGFloat W = screenWidth();
    auto back = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    back->setFrame(pf::CGRectMake(0, 0, 13, 25));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setAccessibilityLabel("返回");
    back->setAccessibilityLabel("返回");
    back->addTarget(pf::action(*this, "doClickBackAction",
                               [this](const auto&) {
                                   if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
                               }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));
    auto home = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    home->setFrame(pf::CGRectMake(0, 0, 60, 25));
    home->setTitle("首页", pf::UIControlStateNormal);
    home->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    home->titleLabel()->setFont(pf::UIFont::systemFontOfSize(17));
    home->addTarget(pf::action(*this, "ClickBackAction",
                               [this](const auto&) {
                                   if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
                               }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(home));

    // Ties a button's title and action to the member that will hold it and the method that handles
    // it. The loop writes the button through the pointer, and the click handlers use those members
    // without a null check, so buildBars() must have run before them.
    struct Spec {
        const char* title;
        const char* action;
        std::shared_ptr<QVKButton>* button;
        void (QVKChinaAndForeignController::*handler)();
    };
    const Spec specs[4] = {
        {"分类", "catogaryClick:", &catogaryButton_, &QVKChinaAndForeignController::catogaryClick},
        {"价格", "priceClick:", &priceButton_, &QVKChinaAndForeignController::priceClick},
        {"销量", "numClick:", &numButton_, &QVKChinaAndForeignController::numClick},
        {"类型", "chooseClick:", &numButton1_, &QVKChinaAndForeignController::chooseClick},
    };
    for (int i = 0; i < 4; ++i) {
        // Four equal quarters: at a width of 375 each is 93.75 wide, starting at 0, 93.75, 187.5
        // and 281.25.
        auto b = std::make_shared<QVKButton>(pf::CGRectMake(W / 4 * i, 0, W / 4, 40));
        b->setTitle(specs[i].title, pf::UIControlStateNormal);
        b->setTitleColor(grey(140), pf::UIControlStateNormal);
        b->setTitleColor(i == 0 ? RGB(83, 189, 254) : kChosenBlue, pf::UIControlStateSelected);
        // Title colour and triangle both hang on the selected state, so the click handlers need
        // nothing more than setSelected() to change the look.
        b->setImage(pf::UIImage::imageNamed("Triangle 2"), pf::UIControlStateNormal);
        b->setImage(pf::UIImage::imageNamed("Triangle 1"), pf::UIControlStateSelected);
        b->setAdjustsImageWhenHighlighted(false);
        // Copied out of the array because the closure lives on after specs is gone.
        auto handler = specs[i].handler;
        b->addTarget(
            nullptr, specs[i].action, [this, handler](const auto&) { (this->*handler)(); },
            pf::UIControlEventTouchUpInside);
        view()->addSubview(b);
        *specs[i].button = b;
    }
    // Starts at 1 so that separators stand between buttons and none precedes the first.
    for (int i = 1; i < 4; ++i) {
        auto bar = std::make_shared<pf::UILabel>(pf::CGRectMake(W / 4 * i, 0, 5, 40));
        bar->setText("∣");
        bar->setTextColor(pf::UIColor::grayColor());
        bar->setAlpha(0.3);
        view()->addSubview(bar);
    }
}

void QVKChinaAndForeignController::buildPanels() {
    pf::CGFloat W = screenWidth(), H = screenHeight();
    // The dimmed backdrop is added before the tables and so lies beneath them: a tap beside an
    // open table lands here and closes the panels.
    bigButtonView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 40.5, W, H - 41));
    bigButtonView_->setBackgroundColor(pf::UIColor::blackColor());
    bigButtonView_->setAlpha(0.5);
    bigButtonView_->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "bigButtonClick", [this](const auto&) { bigButtonClick(); })));
    view()->addSubview(bigButtonView_);

    mainKindTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 41, 100.5, 355.5));
    mainKindTableView_->setBackgroundColor(grey(242));
    mainKindTableView_->registerClass<QVKcatagoryCell>("cellID");

    // Starts where the category table ends; at a width of 375 it is 274.5 wide.
    allTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(100.5, 41, W - 100.5, 355.5));
    allTableView_->setBackgroundColor(pf::UIColor::whiteColor());
    allTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W - 90.5, 35));
    auto all = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    all->setFrame(pf::CGRectMake(5, 15, 200, 14));
    all->setTitle("全部", pf::UIControlStateNormal);
    all->setTitleColor(kChosenBlue, pf::UIControlStateNormal);
    all->titleLabel()->setFont(pf::UIFont::systemFontOfSize(17));
    all->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
    all->addTarget(pf::action(*this, "allTypeButton", [this](const auto&) { allTypeButton(); }),
                   pf::UIControlEventTouchUpInside);
    header->addSubview(all);
    allTableView_->setTableHeaderView(header);

    goodsKindTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 41, W, 115));
    // All three tables share this controller, and the callbacks tell them apart by comparing the
    // table's address with these members. The members therefore have to be set before the data
    // source is.
    for (const auto& table : {mainKindTableView_, allTableView_, goodsKindTableView_}) {
        table->setDataSource(self<QVKChinaAndForeignController>());
        table->setDelegate(self<QVKChinaAndForeignController>());
        view()->addSubview(table);
    }
    hidePanels();
}

void QVKChinaAndForeignController::hidePanels() {
    // The tables are cast to UIView because the braced list needs a single element type.
    for (const auto& v : {bigButtonView_, std::static_pointer_cast<pf::UIView>(mainKindTableView_),
                          std::static_pointer_cast<pf::UIView>(allTableView_),
                          std::static_pointer_cast<pf::UIView>(goodsKindTableView_)})
        v->setHidden(true);
}

// ---- the order bar and its panels

void QVKChinaAndForeignController::newQuery() {
    // List answers append to dataArray_ and skip ids already in it, so records found under the
    // earlier filters would stay mixed with the new ones unless they are dropped here.
    dataArray_ = Value::array();
    pageNo_ = 1;
    searchMedicine(1);
}

// orderType_ holds a single value, so ordering by price switches off ordering by sales. A second
// tap on the selected button sends an empty order type.
void QVKChinaAndForeignController::priceClick() {
    priceButton_->setSelected(!priceButton_->isSelected());
    numButton_->setSelected(false);
    orderType_ = priceButton_->isSelected() ? "1" : "";
    newQuery();
}

// The counterpart of priceClick() with order type "2". Going straight from price to sales makes
// one query, with no unordered one in between.
void QVKChinaAndForeignController::numClick() {
    numButton_->setSelected(!numButton_->isSelected());
    priceButton_->setSelected(false);
    orderType_ = numButton_->isSelected() ? "2" : "";
    newQuery();
}

// The button's selected state decides whether the panel is open, so the same tap opens and closes
// it. The kind list is closed and its button deselected because both panels share the backdrop. No
// request is sent: the filters change when something in the panel is picked.
void QVKChinaAndForeignController::catogaryClick() {
    catogaryButton_->setSelected(!catogaryButton_->isSelected());
    bool open = catogaryButton_->isSelected();
    bigButtonView_->setHidden(!open);
    mainKindTableView_->setHidden(!open);
    allTableView_->setHidden(!open);
    goodsKindTableView_->setHidden(true);
    numButton1_->setSelected(false);
}

// Works as catogaryClick() does with the roles swapped: the kind list follows its button and the
// two category tables are hidden.
void QVKChinaAndForeignController::chooseClick() {
    numButton1_->setSelected(!numButton1_->isSelected());
    bool open = numButton1_->isSelected();
    bigButtonView_->setHidden(!open);
    goodsKindTableView_->setHidden(!open);
    mainKindTableView_->setHidden(true);
    allTableView_->setHidden(true);
    catogaryButton_->setSelected(false);
}

void QVKChinaAndForeignController::bigButtonClick() { hidePanels(); }

// Moves the check mark to the tapped row and changes medicineType_ alone, so the kind narrows the
// current category or search. Row 2 sends 处方药, row 0 an empty value.
void QVKChinaAndForeignController::chooseKind(std::size_t row) {
    for (std::size_t i = 0; i < flag_.size(); ++i) flag_[i] = i == row;
    goodsKindTableView_->reloadData();
    medicineType_ = row == 0 ? "" : kindkindArray()[row];
    hidePanels();
    numButton1_->setSelected(false);
    newQuery();
}

// Widens the query to the whole chosen category: its id becomes the first-level filter, and the
// word, the lower type ids, the order and the kind are emptied so that they no longer narrow it.
void QVKChinaAndForeignController::allTypeButton() {
    // clickFlag_ is the chosen row of the category table, and titleArray_ is indexed by that same
    // row.
    setTitle(text(titleArray_[static_cast<std::size_t>(clickFlag_)]["typeName"]));
    firstTypeId_ = chosenCategory();
    searchKeyWord_.clear();
    secondTypeId_.clear();
    thirdTypeId_.clear();
    orderType_.clear();
    medicineType_.clear();
    hidePanels();
    catogaryButton_->setSelected(false);
    newQuery();
}

// Filters by a second-level type. Its id is the button's tag, set when the section header was
// built, and the first and third ids are emptied so that one level alone is sent.
void QVKChinaAndForeignController::secondtype(const std::shared_ptr<pf::UIButton>& header) {
    searchKeyWord_.clear();
    firstTypeId_.clear();
    secondTypeId_ = pf::format("%ld", static_cast<long>(header->tag()));
    thirdTypeId_.clear();
    orderType_.clear();
    medicineType_.clear();
    hidePanels();
    catogaryButton_->setSelected(false);
    newQuery();
}

// Called by a QVKchooseCell through its delegate. The tag of the tapped button serves as the
// third-level type id, again with the other two levels emptied.
void QVKChinaAndForeignController::labelClick(QVKchooseCell&, const std::shared_ptr<pf::UIButton>& button) {
    searchKeyWord_.clear();
    firstTypeId_.clear();
    secondTypeId_.clear();
    thirdTypeId_ = pf::format("%ld", static_cast<long>(button->tag()));
    orderType_.clear();
    medicineType_.clear();
    hidePanels();
    catogaryButton_->setSelected(false);
    newQuery();
}

// Asks for the page after the last one that arrived. With page 2 shown it asks for 3; should that
// fail, pageNo_ is still 2 and the next call asks for 3 again.
void QVKChinaAndForeignController::loadMore() { searchMedicine(pageNo_ + 1); }

// ---- the category tree

std::size_t QVKChinaAndForeignController::categoryRows() const {
    // Twelve titles give nine rows and four titles give four, so a row number stays within both
    // titleArray_ and idArr(). Anything but an array gives none.
    return titleArray_.isArray() ? std::min(titleArray_.count(), idArr().size()) : 0;
}

// Lists and headers are stored under one key in one go, because a section number is looked up in
// both; storing one without the other would put headers over the wrong lists.
void QVKChinaAndForeignController::storeTree(const std::string& key) {
    cacheDiction_.setObject(contentArray_, key);
    cacheTitleDiction_.setObject(headerTitleArray_, key);
}

// Makes a row the chosen category: recolours the table, puts the tree being left aside, then shows
// the new tree from memory or asks for it.
void QVKChinaAndForeignController::chooseCategory(std::size_t row) {
    // Cells already on screen are recoloured in place; cells built later take their colours from
    // clickFlag_.
    for (const auto& c : mainKindTableView_->visibleCells()) {
        c->setAccessoryType(pf::UITableViewCellAccessoryType::None);
        c->textLabel()->setTextColor(pf::UIColor::blackColor());
        c->setBackgroundColor(grey(242));
        if (auto category = std::dynamic_pointer_cast<QVKcatagoryCell>(c)) category->setLeftViewcolor(grey(242));
    }
    if (auto tapped = std::dynamic_pointer_cast<QVKcatagoryCell>(mainKindTableView_->cellForRowAtIndexPath(
            pf::NSIndexPath::indexPathForRow(static_cast<std::int64_t>(row), 0)))) {
        tapped->setBackgroundColor(pf::UIColor::whiteColor());
        tapped->setLeftViewcolor(RGB(87, 187, 254));
    }
    // chosenCategory() follows clickFlag_, so it is read on both sides of the assignment: kp is
    // the category being left, k the one being entered.
    std::string kp = chosenCategory();
    clickFlag_ = static_cast<std::int64_t>(row);
    std::string k = chosenCategory();
    // The tree being filled belongs to treeCategory_; leaving it keeps a
    // copy, which later children answers of that category keep current.
    if (kp != k && treeCategory_ == kp) storeTree(kp);
    // A stored tree, or the one being filled now, needs no request. A category that was asked for
    // but not yet answered holds "" here, which is no array, so choosing it again asks again. That
    // is needed, since its first answer is dropped if it arrives while another category is chosen.
    if (cacheDiction_[k].isArray() || treeCategory_ == k) {
        allTableView_->reloadData();
        return;
    }
    loadData(k, kCategoryTag, Value(k));
    // An entry that is no array lets treeLists() fall through to contentArray_ once the tree
    // starts to fill.
    cacheDiction_.setObject(Value(""), k);
    cacheTitleDiction_.setObject(Value(""), k);
    // Draws the new category straight away, empty until its children arrive, so the previous tree
    // does not stay beside the new choice.
    allTableView_->reloadData();
}

// The stored copy comes first, then the tree being filled if it belongs to the chosen category,
// otherwise an empty array. The empty array keeps another category's lists from showing under this
// one.
Value QVKChinaAndForeignController::treeLists() const {
    Value cached = cacheDiction_[chosenCategory()];
    if (cached.isArray()) return cached;
    return treeCategory_ == chosenCategory() ? contentArray_ : Value::array();
}

// Chooses in the same order as treeLists(), so that header and list of a section come from the
// same tree.
Value QVKChinaAndForeignController::treeHeaders() const {
    Value cached = cacheTitleDiction_[chosenCategory()];
    if (cached.isArray()) return cached;
    return treeCategory_ == chosenCategory() ? headerTitleArray_ : Value::array();
}

// The height callback builds a cell here just to ask it for h(), and the cell callback builds the
// one shown. Sharing this method keeps the measured and the displayed content the same.
std::shared_ptr<QVKchooseCell> QVKChinaAndForeignController::chooseCellFor(std::int64_t section) const {
    auto cell = std::make_shared<QVKchooseCell>();
    cell->setDataList(NSArray_QVKarray::objectAtAt(treeLists(), static_cast<std::size_t>(section)));
    return cell;
}

// ---- tables

std::int64_t QVKChinaAndForeignController::numberOfSectionsInTableView(pf::UITableView& tableView) {
    // The tree has a section for each type whose children have arrived; the other two tables have
    // a single section.
    if (&tableView == allTableView_.get()) return static_cast<std::int64_t>(treeLists().count());
    return 1;
}

// In the tree a section has one row, whose cell takes the type's whole list of children.
std::int64_t QVKChinaAndForeignController::tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t) {
    if (&tableView == mainKindTableView_.get()) return static_cast<std::int64_t>(categoryRows());
    if (&tableView == goodsKindTableView_.get()) return static_cast<std::int64_t>(kindkindArray().size());
    return 1;
}

std::shared_ptr<pf::UITableViewCell> QVKChinaAndForeignController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto row = static_cast<std::size_t>(ip.row);
    // Indexing titleArray_ by row relies on categoryRows() having limited the row count.
    if (&tableView == mainKindTableView_.get()) {
        auto cell = std::make_shared<QVKcatagoryCell>();
        cell->textLabel()->setText(text(titleArray_[row]["typeName"]));
        cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(15));
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        bool chosen = static_cast<std::int64_t>(row) == clickFlag_;
        cell->setBackgroundColor(chosen ? pf::UIColor::whiteColor() : grey(242));
        cell->setLeftViewcolor(chosen ? RGB(87, 187, 254) : grey(242));
        return cell;
    }
    if (&tableView == goodsKindTableView_.get()) {
        auto cell = std::make_shared<pf::UITableViewCell>();
        cell->textLabel()->setText(pf::format("%@", Value(kindkindArray()[row])));
        cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(17));
        cell->textLabel()->setTextColor(grey(65));
        cell->setAccessoryType(flag_[row] ? pf::UITableViewCellAccessoryType::Checkmark
                                          : pf::UITableViewCellAccessoryType::None);
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        return cell;
    }
    auto cell = chooseCellFor(ip.section);
    // Lets the cell report a tap to labelClick(). Cells built for measuring go without it, as they
    // are not shown.
    cell->delegate = self<QVKChinaAndForeignController>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

pf::CGFloat QVKChinaAndForeignController::tableViewHeightForRowAtIndexPath(pf::UITableView& tableView,
                                                                           const pf::NSIndexPath& ip) {
    if (&tableView == mainKindTableView_.get()) return 39.5;
    if (&tableView == goodsKindTableView_.get()) return 35;
    return chooseCellFor(ip.section)->h();
}

pf::CGFloat QVKChinaAndForeignController::tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t) {
    return &tableView == allTableView_.get() ? 15 : 0;
}

// Gives the tree's sections a tappable header; the other tables get none.
std::shared_ptr<pf::UIView> QVKChinaAndForeignController::tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                                          std::int64_t section) {
    if (&tableView != allTableView_.get()) return nullptr;
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth() - 91, 15));
    header->setBackgroundColor(pf::UIColor::whiteColor());
    Value record = NSArray_QVKarray::objectAtAt3(treeHeaders(), static_cast<std::size_t>(section));
    auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    b->setFrame(pf::CGRectMake(5, 0, 200, 20));
    b->setTitle(text(record["typeName"]), pf::UIControlStateNormal);
    b->setTitleColor(RGB(98, 188, 121), pf::UIControlStateNormal);
    b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    b->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
    // secondtype() reads the type id back from this tag, so the tag has to be the id and not the
    // section number.
    b->setTag(Value(text(record["typeId"])).integerValue());
    // The button holds its action, so an action holding the button strongly would form a cycle and
    // neither would be freed.
    std::weak_ptr<pf::UIButton> weakButton = b;
    b->addTarget(pf::action(*this, "secondtype:",
                            [this, weakButton](const auto&) {
                                if (auto button = weakButton.lock()) secondtype(button);
                            }),
                 pf::UIControlEventTouchUpInside);
    header->addSubview(b);
    return header;
}

// The tree has no case here: its choices come from the header buttons and from the buttons inside
// its cells.
void QVKChinaAndForeignController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                    const pf::NSIndexPath& ip) {
    if (&tableView == mainKindTableView_.get()) chooseCategory(static_cast<std::size_t>(ip.row));
    else if (&tableView == goodsKindTableView_.get()) chooseKind(static_cast<std::size_t>(ip.row));
}

// ---- the grid

std::shared_ptr<pf::UICollectionViewCell> QVKChinaAndForeignController::collectionViewCellForItemAtIndexPath(
    pf::UICollectionView& cv, const pf::NSIndexPath& ip) {
    return medicineGridCell(cv, ip, dataArray_[static_cast<std::size_t>(ip.row)]);
}

void QVKChinaAndForeignController::collectionViewDidEndDisplayingCell(pf::UICollectionView&,
                                                                      pf::UICollectionViewCell& cell,
                                                                      const pf::NSIndexPath&) {
    clearMedicineGridCell(cell);
}

void QVKChinaAndForeignController::collectionViewDidSelectItemAtIndexPath(pf::UICollectionView&,
                                                                          const pf::NSIndexPath& ip) {
    // A medicine without pictures has no id to open.
    openMedicine(navigationController(), dataArray_[static_cast<std::size_t>(ip.row)]);
}

// ---- answers

void QVKChinaAndForeignController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                        const Value& object) {
    // Runs before the tag is looked at, so an answer that is dropped further down still takes the
    // HUD away. Of several child requests under way, the first answer already does so.
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    if (tag == kListTag) {
        if (successIsTrue(answer)) {
            // The page counts once it has arrived; a repeated id keeps its first record.
            pageNo_ = object.intValue();
            // Ids are compared as integers, against dataArray_ as it grows, so a repeat within the
            // same page is dropped too. With 7 and 8 shown, a page of 8, 9, 9 leaves 7, 8, 9.
            for (const auto& record : answer["data"]["pageData"].arrayValue()) {
                bool known = false;
                for (const auto& shown : dataArray_.arrayValue())
                    if (shown["id"].integerValue() == record["id"].integerValue()) known = true;
                if (!known) dataArray_.addObject(record);
            }
            grid_->reloadData();
        }
        // Stands outside the success check because a failed page must end the footer's refreshing
        // as well, or it would go on showing that it loads.
        footer_->endRefreshing();
        return;
    }
    if (tag == kCategoryTag) {
        // The tree of a category no longer chosen is not drawn.
        if (text(object) != chosenCategory()) return;
        // Set before the loop below, which sends it along with the child requests; their answers
        // are later matched against it.
        treeCategory_ = text(object);
        tableArray_ = Value::array();
        contentArray_ = Value::array();
        headerTitleArray_ = Value::array();
        Value types = answer["data"];
        if (types.isArray() && types.count() > 0) {
            tableArray_ = types;
            // One request goes out per type, and the answers may come in any order. The index sent
            // along finds the matching header again: if type 2 answers before type 0, its list and
            // its header together become the first section.
            for (std::size_t i = 0; i < types.count(); ++i)
                loadData(
                    pf::format("%@", types[i]["typeId"]), kChildrenTag,
                    Value::dict({{"category", Value(treeCategory_)}, {"index", Value(static_cast<std::int64_t>(i))}}));
        } else {
            // With no types there will be no child answer to reload the table, so the empty tree
            // is drawn here.
            allTableView_->reloadData();
        }
        return;
    }
    if (tag == kChildrenTag) {
        // Compares with the tree being filled, not with the chosen category. A tree therefore goes
        // on filling after another row has been tapped, until that row's types arrive and replace
        // it.
        if (text(object["category"]) != treeCategory_) return;
        // A header joins the tree only with its list.
        Value children = answer["data"];
        if (!children.isArray()) return;
        // List and header are appended side by side, so the same position in both arrays belongs
        // to the same type.
        contentArray_.addObject(children);
        headerTitleArray_.addObject(
            NSArray_QVKarray::objectAtAt2(tableArray_, static_cast<std::size_t>(object["index"].integerValue())));
        // A stored array means the category was left while its tree was still filling. treeLists()
        // prefers that copy to contentArray_, so without this refresh the tree would stay cut off
        // at the point where it was left.
        if (cacheDiction_[treeCategory_].isArray()) storeTree(treeCategory_);
        allTableView_->reloadData();
    }
}

}  // namespace qv
