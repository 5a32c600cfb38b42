/*
 * Shows health articles by type, one swipe page per type, kept in step with a segment bar on top.
 * The types are fetched first; selecting one empties the list and scrolls to its page, and the end
 * of that scroll asks for page 1, from the cache or the server. One list, contentArray_, serves
 * every page's table, so just the current table is reloaded and the list is cleared when the type
 * changes. dicAllData_ keeps the articles by type id, and pageNumber_ and totalPage_ decide
 * whether the footer asks for more.
 */
#include "knowledge/QVKEInfomationViewController.h"

#include <cmath>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "knowledge/QVKEINformationDetailCtrl.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/kit/ProgramRefreshHeader.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

using pf::Value;
using textkit::textOf;

namespace {

constexpr long kTypesTag = 1, kPageTag = 2;
// A row is the 90-point card plus the 5 points left free above it.
constexpr pf::CGFloat kRowHeight = 95;

// With no mask the screen stays usable during a load, so the type can change before an answer
// comes; afOperationAndObject allows for that.
void showLoadingOverlay() { pf::ProgressHUD::showWithMaskType(pf::ProgressHUDMaskType::None); }

}  // namespace

void QVKEInfomationViewController::viewDidLoad() {
    setTitle("健康资讯");
    view()->setBackgroundColor(RGB(247, 247, 247));
    if (auto nav = navigationController()) nav->setDelegate(self<QVKEInfomationViewController>());
    buildContentView();
    buildTopTypeView();
    getEInfoType();
    auto weak = weakSelf<QVKEInfomationViewController>();
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "popViewControllerAnimated:", [weak](const auto&) {
            auto s = weak.lock();
            if (auto nav = s ? s->navigationController() : nullptr) nav->popViewControllerAnimated(true);
        })));
}

void QVKEInfomationViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setDelegate(self<QVKEInfomationViewController>());
    setRootTabBarHidden(*this, true);
}

void QVKEInfomationViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKEInfomationViewController::navigationControllerWillShowViewController(pf::UINavigationController&,
                                                                              pf::UIViewController& vc, bool) {
    setRootTabBarHidden(*this, &vc != this);
}

void QVKEInfomationViewController::buildContentView() {
    scrollView_ = std::make_shared<pf::SwipeView>(pf::CGRectMake(0, 50, screenWidth(), screenHeight() - 105));
    scrollView_->setDataSource(self<QVKEInfomationViewController>());
    scrollView_->setDelegate(self<QVKEInfomationViewController>());
    view()->addSubview(scrollView_);
}

void QVKEInfomationViewController::buildTopTypeView() {
    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), 50));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    segView_ = std::make_shared<pf::ScrollSegmentControl>(pf::CGRectMake(0, 5, screenWidth(), 40));
    segView_->setTitleColor(RGB(83, 83, 83), pf::UIControlStateNormal);
    segView_->setTitleColor(RGB(77, 187, 254), pf::UIControlStateSelected);
    segView_->setBackgroundImage(pf::UIImage::imageNamed("seg_bk_unsel.png"), pf::UIControlStateNormal);
    segView_->setBackgroundImage(pf::UIImage::imageNamed("seg_bk_sel.png"), pf::UIControlStateSelected);
    segView_->setEdgeGradientColor(RGB(239, 239, 239));
    segView_->setFont(AllMethod::getFontWithSize(15, false));
    auto weak = weakSelf<QVKEInfomationViewController>();
    segView_->setSelectionCallback([weak](std::size_t index) {
        if (auto s = weak.lock()) s->didSelectItemAtIndex(index);
    });
    bar->addSubview(segView_);
    view()->addSubview(bar);
}

// Null before the swipe view or its current page exists, for example until the types have come, so
// callers check the result.
std::shared_ptr<pf::UITableView> QVKEInfomationViewController::currentTable() const {
    auto page = scrollView_ ? scrollView_->currentItemView() : nullptr;
    return page ? std::dynamic_pointer_cast<pf::UITableView>(page->viewWithTag(kTableTag)) : nullptr;
}

// Reads the type at the current page's index, so typeArray_ must not be empty; each caller checks
// that first.
std::string QVKEInfomationViewController::currentTypeID() const {
    return textOf(typeArray_[scrollView_->currentItemIndex()]["type_id"]);
}

// The table is reloaded in the same step as the list is replaced, so it does not keep rows whose
// articles are gone. The overlay stays until the following getEInfo finds the type cached or its
// answer arrives.
void QVKEInfomationViewController::emptyCurrentList() {
    contentArray_ = Value::array();
    if (auto table = currentTable()) table->reloadData();
    showLoadingOverlay();
}

// ---- Requests and answers

void QVKEInfomationViewController::getEInfoType() {
    showLoadingOverlay();
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/health/healthInfoType", restBase()), AllMethod::GET,
                        kTypesTag, Value(), true);
}

// With first set, contentArray_ must be empty on entry, since the cached articles are appended to
// it; both callers that pass true clear it beforehand. The type argument counts only while there
// are no types; otherwise the current page decides.
void QVKEInfomationViewController::getEInfo(const std::string& type, const std::string& page, bool first) {
    const std::string typeID = typeArray_.count() > 0 ? currentTypeID() : type;
    mainTypeID_ = typeID;
    auto table = currentTable();
    if (first) {
        if (dicAllData_.containsKey(typeID)) {
            for (const auto& article : dicAllData_[typeID].arrayValue()) contentArray_.addObject(article);
            if (table) table->reloadData();
            pf::ProgressHUD::dismiss();  // nothing is asked, so nothing would end the overlay
            return;
        }
        // The header is started without its action, which would call tableMannualRefreshAction and
        // so come back here. After a pull by hand it is already refreshing. pageAnswered takes a
        // refreshing header as the sign of a first page.
        auto header = table ? std::dynamic_pointer_cast<pf::ProgramRefreshHeader>(table->refreshHeader()) : nullptr;
        if (header && !header->isRefreshing()) header->beginRefreshingWithoutAction();
    }
    showLoadingOverlay();
    // The answer carries the type it is for.
    AllMethod::postData(
        Value(), shared_from_this(),
        pf::format("%@/health/healthInfo/%@/%@?typeId=%@", restBase(), page, std::to_string(kPageSize), typeID),
        AllMethod::GET, kPageTag, Value(typeID), true);
}

void QVKEInfomationViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long tag,
                                                        const Value& object) {
    Value answer = pf::parseJSON(text);
    if (tag == kTypesTag) {
        // Ended first, because filling the segment bar selects a type and can put the overlay up
        // again for the next request.
        pf::ProgressHUD::dismiss();
        typesAnswered(answer);
    } else if (tag == kPageTag) {
        // A late answer for a type no longer shown changes nothing.
        if (typeArray_.count() > 0 && object.stringValue() != currentTypeID()) return;
        // Ended only past the check above, so a late answer leaves up the overlay of the request
        // still running.
        pf::ProgressHUD::dismiss();
        pageAnswered(answer, object.stringValue());
    }
}

// The entry put in front shifts the server's types by one, and segments and pages share the
// indexes of typeArray_: with A and B from the server, index 2 is B. A failed answer leaves
// typeArray_ as it was.
void QVKEInfomationViewController::typesAnswered(const Value& answer) {
    if (!successIsTrue(answer)) {
        AllMethod::showAltMsg(Value("网络异常"));
        return;
    }
    for (const auto& type : answer["data"].arrayValue()) typeArray_.addObject(type);
    auto& types = typeArray_.mutableArray();
    types.insert(types.begin(), Value::dict({{"type_id", ""}, {"type_name", "HOT"}}));
    // The pages must exist before setTitles, whose selection scrolls to one of them.
    scrollView_->reloadData();
    std::vector<std::string> names;
    for (const auto& type : typeArray_.arrayValue()) names.push_back(textOf(type["type_name"]));
    segView_->setTitles(names);  // selects "HOT"
    scrollView_->reloadData();
}

// A failed answer keeps the list and the cache but still goes through finishLoading, or the
// refresh header and footer would go on turning.
void QVKEInfomationViewController::pageAnswered(const Value& answer, const std::string& type) {
    if (!successIsTrue(answer)) {
        AllMethod::showAltMsg(Value("网络异常"));
        finishLoading();
        return;
    }
    const Value& data = answer["data"];
    const double size = data["pageSize"].doubleValue();
    // Rounded up so that a part-filled last page counts: 41 articles at 20 a page make 3. A page
    // size of 0 gives 0 pages instead of a division by zero.
    totalPage_ = size > 0 ? static_cast<int>(std::ceil(data["totals"].doubleValue() / size)) : 0;
    auto table = currentTable();
    // A refreshing header means page 1, which replaces the list; a page asked for by the footer is
    // appended.
    if (table && table->refreshHeader() && table->refreshHeader()->isRefreshing()) contentArray_ = Value::array();
    // The cache grows page by page: after two pages of 20 the type holds 40 articles, which
    // getEInfo can later show without a request.
    Value cached = dicAllData_.containsKey(type) ? dicAllData_[type] : Value::array();
    for (const auto& article : data["pageData"].arrayValue()) {
        contentArray_.addObject(article);
        cached.addObject(article);
    }
    dicAllData_.setObject(cached, type);  // made here the first time
    finishLoading();
}

// The table is looked up when the delay ends, so it is the one shown by then. The new articles
// appear with this reload, not at the moment contentArray_ changes.
void QVKEInfomationViewController::finishLoading() {
    auto weak = weakSelf<QVKEInfomationViewController>();
    pf::RunLoop::main().after(0.35, [weak] {
        auto s = weak.lock();
        auto table = s ? s->currentTable() : nullptr;
        if (!table) return;
        if (table->refreshHeader()) table->refreshHeader()->endRefreshing();
        if (table->refreshFooter()) table->refreshFooter()->endRefreshing();
        table->reloadData();
    });
}

// ---- Types and pages

void QVKEInfomationViewController::didSelectItemAtIndex(std::size_t index) {
    emptyCurrentList();
    // shoudRefresh_ marks a scroll begun by the segment bar, so that its end does not select a
    // segment in turn. The first selection just clears isFirst_.
    if (isFirst_) isFirst_ = false;
    else shoudRefresh_ = true;
    scrollView_->scrollToItemAtIndex(index, 0.3);
}

// A tap on segment 2 sets shoudRefresh_ and scrolls; at the end the segment is left alone, the
// flag is cleared for the next move, and refreshAction loads the type.
void QVKEInfomationViewController::swipeViewDidEndScrollingAnimation(pf::SwipeView& swipeView) {
    if (!shoudRefresh_ && segView_->selectedIndex() != swipeView.currentItemIndex())
        segView_->setSelectedIndex(swipeView.currentItemIndex());
    shoudRefresh_ = false;
    refreshAction();
}

// A person's swipe to another type selects its segment; a swipe that ends
// on the type already selected keeps the list as it is.
void QVKEInfomationViewController::swipeViewDidEndDecelerating(pf::SwipeView& swipeView) {
    if (!shoudRefresh_ && segView_->selectedIndex() != swipeView.currentItemIndex()) {
        emptyCurrentList();
        segView_->selectIndex(swipeView.currentItemIndex());
    }
    // Cleared after selectIndex, which can set it through didSelectItemAtIndex; left set, it would
    // make the next swipe skip the check above.
    shoudRefresh_ = false;
}

// A totalPage_ of 0 keeps the footer from asking for more until an answer sets it. The type is
// read after the delay, so it is that of the page shown by then.
void QVKEInfomationViewController::refreshAction() {
    pageNumber_ = 1;
    totalPage_ = 0;
    contentArray_ = Value::array();
    auto weak = weakSelf<QVKEInfomationViewController>();
    pf::RunLoop::main().after(0.3, [weak] {
        if (auto s = weak.lock()) s->getEInfo("", "1", true);
    });
}

void QVKEInfomationViewController::tableMannualRefreshAction() {
    pageNumber_ = 1;
    totalPage_ = 0;
    contentArray_ = Value::array();
    // Without this, getEInfo would find the type cached and not ask the server. The other types
    // keep their articles.
    if (dicAllData_.isDict() && typeArray_.count() > 0) dicAllData_.removeObjectForKey(currentTypeID());
    getEInfo("", "1", true);
}

void QVKEInfomationViewController::tableFootMannulRefreshAction() {
    // With 3 pages the footer asks for page 2, then 3, and after that just stops refreshing.
    if (pageNumber_ < totalPage_) {
        ++pageNumber_;
        getEInfo("", pf::format("%d", pageNumber_), false);
        return;
    }
    if (auto table = currentTable(); table && table->refreshFooter()) table->refreshFooter()->endRefreshing();
}

// ---- The swipe view's pages

std::size_t QVKEInfomationViewController::numberOfItemsInSwipeView(pf::SwipeView&) { return typeArray_.count(); }

std::shared_ptr<pf::UIView> QVKEInfomationViewController::swipeViewViewForItemAtIndex(
    pf::SwipeView& swipeView, std::size_t, std::shared_ptr<pf::UIView> reusing) {
    // Every page is built alike and takes its rows from the shared list, so a reused one needs no
    // change for its new index.
    if (reusing) return reusing;
    auto page = std::make_shared<pf::UIView>(swipeView.bounds());
    auto table = std::make_shared<pf::UITableView>(page->bounds(), pf::UITableViewStyle::Plain);
    table->setTag(kTableTag);
    table->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    table->setBackgroundColor(pf::UIColor::clearColor());
    table->setDataSource(self<QVKEInfomationViewController>());
    table->setDelegate(self<QVKEInfomationViewController>());
    auto weak = weakSelf<QVKEInfomationViewController>();
    auto header = std::make_shared<pf::ProgramRefreshHeader>();
    header->setRefreshingTarget(shared_from_this(), "tableMannualRefreshAction", [weak](const auto&) {
        if (auto s = weak.lock()) s->tableMannualRefreshAction();
    });
    table->setRefreshHeader(header);
    auto footer = std::make_shared<pf::RefreshFooter>();
    footer->setRefreshingTarget(shared_from_this(), "tableFootMannulRefreshAction", [weak](const auto&) {
        if (auto s = weak.lock()) s->tableFootMannulRefreshAction();
    });
    table->setRefreshFooter(footer);
    page->addSubview(table);
    return page;
}

// ---- The article rows

std::int64_t QVKEInfomationViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(contentArray_.count());
}

pf::CGFloat QVKEInfomationViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return kRowHeight;
}

pf::CGFloat QVKEInfomationViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) {
    return 0.1;
}

// The row is laid out from the screen width: at 375 the title spans 118 to 365 and the read count
// also ends at 365, both 10 short of the edge.
std::shared_ptr<pf::UITableViewCell> QVKEInfomationViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    const Value& article = contentArray_[static_cast<std::size_t>(ip.row)];
    const pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "article");
    cell->setBackgroundColor(pf::UIColor::clearColor());
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    auto card = std::make_shared<pf::UIView>(pf::CGRectMake(0, 5, W, 90));
    card->setBackgroundColor(pf::UIColor::whiteColor());
    content->addSubview(card);
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 5, 108, 90));
    picture->setContentMode(pf::UIViewContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    pf::setImageWithURL(picture, textOf(article["upload_attachment_url"]), pf::UIImage::imageNamed("pic_placeholder"));
    content->addSubview(picture);
    auto title = std::make_shared<pf::UILabel>(pf::CGRectMake(118, 5, W - 128, 60));
    title->setNumberOfLines(0);
    title->setFont(pf::UIFont::systemFontOfSize(16));
    title->setTextColor(RGB(74, 74, 74));
    title->setText(textOf(article["article_title"]));
    content->addSubview(title);
    auto date = std::make_shared<pf::UILabel>(pf::CGRectMake(118, 70, 165, 20));
    date->setTextAlignment(pf::NSTextAlignment::Left);
    date->setFont(pf::UIFont::systemFontOfSize(14));
    date->setTextColor(RGB(178, 172, 181));
    date->setText(textOf(article["create_time"]));
    content->addSubview(date);
    auto eye = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 57, 72, 20, 15));
    eye->setImage(pf::UIImage::imageNamed("readCopy"));
    content->addSubview(eye);
    auto reads = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 50, 70, 40, 20));
    reads->setTextAlignment(pf::NSTextAlignment::Right);
    reads->setFont(pf::UIFont::systemFontOfSize(14));
    reads->setText(textOf(article["browsez_num"]));
    content->addSubview(reads);
    return cell;
}

// Just the article's id is passed; with no doctor's id set, the detail screen asks for a health
// article.
void QVKEInfomationViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    auto detail = std::make_shared<QVKEINformationDetailCtrl>();
    detail->setArticleId(contentArray_[static_cast<std::size_t>(ip.row)]["id"]);
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace qv
