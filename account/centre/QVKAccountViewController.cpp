/*
 * Runs the account screen as three lists, each a Kind with its own panel, table, request tags,
 * records and page counter. viewDidLoad builds them and createPanel asks for each first page at
 * once, so changing tabs only moves views. Answers arrive in afOperationAndObject, which finds the
 * kind by its tag, updates the records and reloads the table, whose callbacks read those same
 * records. Load-more pages are joined on by takeMorePage. A shared_ptr must own the controller
 * before viewDidLoad, because requests and footers take shared_from_this().
 */
#include "account/centre/QVKAccountViewController.h"

#include "account/centre/CentreLists.h"
#include "account/centre/QVKAccountTableViewCell.h"
#include "account/centre/QVKUseRulesViewController.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/TextMetrics.h"
#include "widgets/QVKYouHuiQuanTableViewCell.h"

namespace qv {

using pf::Value;

// dataDict is tied straight to its member; index goes through its setter and getter because the
// member is a std::string while the table deals in Values.
const PropertyTable<QVKAccountViewController>& QVKAccountViewController::propertyTable() {
    static const PropertyTable<QVKAccountViewController> table{
        {"dataDict", &QVKAccountViewController::dataDict_},
        {"index", [](QVKAccountViewController& s, const Value& v) { s.setIndex(v.stringValue()); },
         [](const QVKAccountViewController& s) { return Value(s.index()); }},
    };
    return table;
}

pf::CGSize QVKAccountViewController::sizeWithString(const std::string& text, int fontSize, pf::CGFloat maxSizeX,
                                                    pf::CGFloat maxSizeY) {
    return QVKAccountTableViewCell::sizeWithString(text, fontSize, maxSizeX, maxSizeY);
}

void QVKAccountViewController::viewDidLoad() {
    // Must come before the panels are created, since createPanel already sends the first request.
    for (auto& k : kinds_) k.pageNum = 1, k.logo = kMoreMayFollow;

    setRootTabBarHidden(*this, true);
    setBackArrowItem(*this, pf::action(*this, "backBtnClicked", [this](const auto&) { backBtnClicked(); }));
    setTitle("账户");

    pf::CGFloat W = screenWidth();
    chickView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 40));
    chickView_->setBackgroundColor(pf::UIColor::whiteColor());
    view()->addSubview(chickView_);

    // The 90 points taken off are two margins of 15 and two gaps of 30. At a width of 375 a button
    // is 285 * 0.33 = 94.05 wide, and the three start at 15, 139.05 and 263.1. place() uses the
    // same formula for the underline.
    buttonWidth_ = (W - 90) * 0.33;
    for (int i = 0; i < 3; ++i) {
        // The member is overwritten on each pass and ends as the coupon button; chickView_ keeps
        // all three as subviews.
        accountKindBtn_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        accountKindBtn_->setFrame(pf::CGRectMake(i * (buttonWidth_ + 30) + 15, 0, buttonWidth_, 37));
        accountKindBtn_->setTitle(kinds_[i].title, pf::UIControlStateNormal);
        accountKindBtn_->setTintColor(appBlue());
        accountKindBtn_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
        accountKindBtn_->setTitleColor(grey(65), pf::UIControlStateNormal);
        accountKindBtn_->addTarget(
            pf::action(
                *this, "accountKindBtnClicked:",
                [this](const auto& sender) { accountKindBtnClicked(std::dynamic_pointer_cast<pf::UIButton>(sender)); }),
            pf::UIControlEventTouchUpInside);
        chickView_->addSubview(accountKindBtn_);
    }

    lineLable_ = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 37, buttonWidth_, 3));
    lineLable_->setBackgroundColor(appBlue());
    view()->addSubview(lineLable_);

    createLbView();
    createJfView();
    createYhjView();

    // Loaders and selectors stand in the order of kinds_, as one index picks from all three. The
    // footers need the tables, so this follows the create calls.
    void (QVKAccountViewController::*loaders[])() = {&QVKAccountViewController::loadMoreLBData,
                                                     &QVKAccountViewController::loadMoreJFData,
                                                     &QVKAccountViewController::loadMoreYHQData};
    const char* selectors[] = {"loadMoreLBData", "loadMoreJFData", "loadMoreYHQData"};
    for (int i = 0; i < 3; ++i) {
        auto footer = std::make_shared<pf::RefreshFooter>();
        footer->setRefreshingTarget(shared_from_this(), selectors[i],
                                    [this, load = loaders[i]](const auto&) { (this->*load)(); });
        kinds_[i].table->setRefreshFooter(footer);
    }
    // Needs the underline, buttonWidth_ and all the panels, so it runs last. It puts the tab
    // chosen by index_ in view whatever x the panels were created with.
    move();
}

// Builds one kind's panel, with its table and the hidden-or-shown note over the same frame, then
// requests page 1. The kind must be an element of kinds_: its address is compared here and in the
// table callbacks to tell the tabs apart.
void QVKAccountViewController::createPanel(Kind& kind, pf::CGFloat x) {
    pf::CGRect screen = screenBounds();
    pf::CGFloat W = screen.size.width, H = screen.size.height;
    kind.panel = std::make_shared<pf::UIView>(pf::CGRectMake(x, 40, W, H - 104));
    kind.panel->setBackgroundColor(grey(240));
    view()->addSubview(kind.panel);

    kind.table = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 104));
    kind.table->setBackgroundColor(grey(240));
    kind.table->setShowsVerticalScrollIndicator(false);
    kind.table->setTableFooterView(std::make_shared<pf::UIView>());
    if (&kind == &kinds_[2]) kind.table->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    kind.table->setDataSource(self<QVKAccountViewController>());
    kind.table->setDelegate(self<QVKAccountViewController>());
    kind.panel->addSubview(kind.table);
    // The action keeps a pointer to the kind, which holds as long as the controller does because
    // kinds_ is an array member that never moves its elements.
    kind.unreadableNote =
        listUnreadableNote(kind.table->frame(), pf::action(*this, "reloadKind", [this, k = &kind](const auto&) {
                               // Read again from the first page.
                               k->pageNum = 1;
                               // Without this a list that had reached its end would refuse every
                               // record of later pages, as takeMorePage adds only while more may
                               // follow.
                               k->logo = kMoreMayFollow;
                               requestPage(*k, 1, k->firstTag);
                           }));
    kind.panel->addSubview(kind.unreadableNote);

    requestPage(kind, 1, kind.firstTag);
}

void QVKAccountViewController::createLbView() { createPanel(kinds_[0], 0); }
void QVKAccountViewController::createJfView() { createPanel(kinds_[1], screenWidth()); }
void QVKAccountViewController::createYhjView() { createPanel(kinds_[2], screenWidth()); }

// The tag tells the answer's handler both the kind and whether the page replaces or extends the
// list. Page 2 of the points gives a path ending in "/2/10/J", with tag 5.
void QVKAccountViewController::requestPage(const Kind& kind, int page, long tag) {
    std::string user = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_unifiedUserId").description();
    std::string url = page == 1 && tag == kind.firstTag
                          ? pf::format("%@/user/accountDetail/%@/1/10/%@", restBase(), user, kind.letter)
                          : pf::format("%@/user/accountDetail/%@/%d/10/%@", restBase(), user, page, kind.letter);
    // The page travels with the request, so that its answer can tell which
    // page arrived.
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, tag, Value(page), true);
}

// Leaves pageNum alone; only an answer with readable rows moves it on.
void QVKAccountViewController::loadMore(Kind& kind) { requestPage(kind, kind.pageNum + 1, kind.moreTag); }
void QVKAccountViewController::loadMoreLBData() { loadMore(kinds_[0]); }
void QVKAccountViewController::loadMoreJFData() { loadMore(kinds_[1]); }
void QVKAccountViewController::loadMoreYHQData() { loadMore(kinds_[2]); }

// Handles the answers of all three kinds. Three outcomes are kept apart: a failed request leaves
// the records alone, an answer with unreadable rows empties them, and readable rows replace or
// extend them.
void QVKAccountViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                    const Value& object) {
    Kind* kind = nullptr;
    bool more = false;
    for (auto& k : kinds_) {
        if (tag == k.firstTag) kind = &k;
        if (tag == k.moreTag) kind = &k, more = true;
    }
    // A tag that belongs to no kind is ignored.
    if (!kind) return;
    Value answer = pf::parseJSON(data);
    bool ok = successIsTrue(answer);
    // A page that did not come is said once (the three kinds load together);
    // what the kind listed stays.
    if (!ok) AllMethod::showAltMsg(Value("查询失败"));
    // A page whose records are of the wrong type is none of them: the list
    // says it cannot be read in its place.
    std::optional<Value> rows =
        ok ? readPageRows(answer, kind == &kinds_[2] ? kCouponRowShape : kAccountRecordRowShape) : std::nullopt;
    // Not read with none listed, it says so in their place.
    if (!ok && kind->records.count() == 0) kind->unreadableNote->setHidden(false);
    // rows is empty after a failure too, so ok is what marks an answer that came but could not be
    // read. That clears the list even on a load-more page, since the note takes the table's place.
    if (ok) {
        kind->unreadableNote->setHidden(rows.has_value());
        if (!rows) {
            kind->records = Value::array();
            kind->table->reloadData();
        }
    }
    // A first page replaces the list. The table is reloaded after a failure as well, with the
    // records it had.
    if (!more) {
        if (rows) kind->records = *rows;
        kind->table->reloadData();
        return;
    }
    auto footer = kind->table->refreshFooter();
    if (!rows) {
        // Nothing arrived: the counter stays, and the next pull asks for the
        // same page again.
        if (footer && footer->state() == pf::RefreshState::Refreshing) footer->endRefreshing();
        return;
    }
    // object is the page number requestPage sent along. Taking the larger keeps a late answer from
    // turning the counter back: with 3 reached, an answer for page 2 leaves 3.
    kind->pageNum = std::max(kind->pageNum, object.intValue());
    takeMorePage(*kind, *rows);
    // takeMorePage has just set logo, so it must run before this choice. A repeated record closes
    // the footer for good instead of readying it for another pull.
    if (footer) {
        if (kind->logo == kMoreMayFollow && kind->records.count() > 0) footer->endRefreshing();
        else footer->endRefreshingWithNoMoreData();
    }
    kind->table->reloadData();
}

// Appends records until one's id is already listed, then stops for the rest of the page. With 1 to
// 10 listed, a page of 11, 10, 12 adds 11, ends the list at 10 and leaves 12 out. Records added
// from this page count as listed too.
void QVKAccountViewController::takeMorePage(Kind& kind, const Value& pageData) {
    // The records start from the {} in the kinds_ initialiser, which overrides the array default,
    // so they may not be an array yet.
    Value working = kind.records.isArray() ? kind.records : Value::array();
    for (const auto& record : pageData.arrayValue()) {
        // Ids are compared as formatted text, so a number 7 and a text "7" are the same record.
        std::string id = pf::format("%@", record["id"]);
        for (const auto& listed : working.arrayValue())
            if (pf::format("%@", listed["id"]) == id) kind.logo = kEndOfList;
        if (kind.logo == kMoreMayFollow) working.addObject(record);
    }
    kind.records = working;
}

QVKAccountViewController::Kind* QVKAccountViewController::kindOfTable(const pf::UITableView& table) {
    for (auto& k : kinds_)
        if (k.table.get() == &table) return &k;
    return nullptr;
}

// Coupons have one section; the other two kinds have a balance section and a records section.
std::int64_t QVKAccountViewController::numberOfSectionsInTableView(pf::UITableView& tableView) {
    Kind* k = kindOfTable(tableView);
    return k == &kinds_[2] ? 1 : 2;
}

std::int64_t QVKAccountViewController::tableViewNumberOfRowsInSection(pf::UITableView& tableView,
                                                                      std::int64_t section) {
    Kind* k = kindOfTable(tableView);
    if (!k) return 0;
    auto count = static_cast<std::int64_t>(k->records.isArray() ? k->records.count() : 0);
    // Row 0 of the coupons holds the rules button, so three coupons make four rows and coupon n
    // sits at row n + 1.
    if (k == &kinds_[2]) return count + 1;
    return section == 0 ? 1 : count;
}

pf::CGFloat QVKAccountViewController::tableViewHeightForRowAtIndexPath(pf::UITableView& tableView,
                                                                       const pf::NSIndexPath& ip) {
    if (kindOfTable(tableView) == &kinds_[2]) return ip.row == 0 ? 40 : 77.5;
    return ip.section == 0 ? 85 : 53.5;
}

pf::CGFloat QVKAccountViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return 10; }

std::shared_ptr<pf::UITableViewCell> QVKAccountViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // The row-to-record mapping must agree with the row counts above: coupons are shifted by one,
    // records in section 1 are not. Cells are built anew each time, as their contents are set in
    // the constructor.
    Kind* k = kindOfTable(tableView);
    if (k == &kinds_[2]) {
        if (ip.row == 0) return rulesCell();
        auto cell = std::make_shared<QVKYouHuiQuanTableViewCell>(k->records[static_cast<std::size_t>(ip.row - 1)]);
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        return cell;
    }
    if (ip.section == 0) return balanceCell(*k);
    return std::make_shared<QVKAccountTableViewCell>(k->records[static_cast<std::size_t>(ip.row)]);
}

std::shared_ptr<pf::UIButton> QVKAccountViewController::rulesButton(const pf::UIColor& color) {
    pf::CGFloat W = screenWidth();
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setTitle("使用规则", pf::UIControlStateNormal);
    button->setTitleColor(color, pf::UIControlStateNormal);
    button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    // The size depends on title and font, so both are set before this; the fitted width then
    // places the button 14 points from the right edge.
    button->sizeToFit();
    pf::CGSize s = button->frame().size;
    button->setFrame(pf::CGRectMake(W - 14 - s.width, 14, s.width, s.height));
    button->addTarget(pf::action(*this, "useInfoBtnClicked", [this](const auto&) { useInfoBtnClicked(); }),
                      pf::UIControlEventTouchUpInside);
    return button;
}

std::shared_ptr<pf::UITableViewCell> QVKAccountViewController::balanceCell(const Kind& kind) {
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default);
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    bool lb = &kind == &kinds_[0];
    cell->contentView()->setBackgroundColor(lb ? RGB(82, 178, 101) : RGB(65, 171, 254));
    // The balance comes from dataDict_, not from the list answers, so loading pages does not
    // change it. Qel币 is shown to one decimal, 12.34 as "￥12.3"; points are shown as they came.
    std::string text = lb ? pf::format("￥%.1f", dataDict_["lb"]["balance"].doubleValue())
                          : pf::format("%@个", dataDict_["jf"]["balance"]);
    pf::CGFloat W = screenWidth();
    pf::CGFloat textW = sizeWithString(text, 30, W, 85).width;
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake((W - textW) / 2, 0, textW, 85));
    label->setText(text);
    label->setFont(pf::UIFont::systemFontOfSize(30));
    label->setTextColor(pf::UIColor::whiteColor());
    label->setTextAlignment(pf::NSTextAlignment::Center);
    cell->contentView()->addSubview(label);
    cell->contentView()->addSubview(rulesButton(pf::UIColor::whiteColor()));
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKAccountViewController::rulesCell() {
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default);
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    cell->contentView()->addSubview(rulesButton(grey(140)));
    return cell;
}

// Panels before the chosen tab go one screen left, those after it one screen right. Tab 1 at a
// width of 375 gives x of -375, 0 and 375, with the underline at 139.05.
void QVKAccountViewController::place(int tab) {
    pf::CGFloat W = screenWidth();
    lineLable_->setFrame(pf::CGRectMake(tab * (buttonWidth_ + 30) + 15, lineLable_->frame().origin.y, buttonWidth_, 3));
    for (int i = 0; i < 3; ++i) {
        pf::CGRect f = kinds_[i].panel->frame();
        f.origin.x = i < tab ? -W : i == tab ? 0 : W;
        kinds_[i].panel->setFrame(f);
    }
}

void QVKAccountViewController::accountKindBtnClicked(const std::shared_ptr<pf::UIButton>& button) {
    if (!button) return;
    for (const auto& v : chickView_->subviews())
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v)) b->setTitleColor(grey(65), pf::UIControlStateNormal);
    button->setTitleColor(appBlue(), pf::UIControlStateNormal);
    std::string title = button->currentTitle();
    // The tab is found by the button's title, so these texts must equal the titles in kinds_; any
    // other title means coupons.
    int tab = title == "Qel币" ? 0 : title == "积分" ? 1 : 2;
    // Only frames change inside the block, so underline and panels slide together for 0.3 seconds.
    pf::UIView::animateWithDuration(0.3, [this, tab] { place(tab); });
}

void QVKAccountViewController::move() { place(index_ == "1" ? 0 : index_ == "2" ? 1 : 2); }

void QVKAccountViewController::useInfoBtnClicked() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<QVKUseRulesViewController>(), true);
}

void QVKAccountViewController::backBtnClicked() {
    pf::CGFloat H = screenHeight();
    // Moves the panels below the screen's lower edge before the screen is popped.
    for (auto& k : kinds_) {
        pf::CGRect f = k.panel->frame();
        k.panel->setFrame(pf::CGRectMake(0, H, f.size.width, f.size.height));
    }
    // Fetched before the pop, while this controller is still on the navigation stack; the tab bar
    // hidden in viewDidLoad is then shown again.
    auto tabs = customTabBarController();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    if (tabs) tabs->setTabBarHidden(false, true);
}

}  // namespace qv
