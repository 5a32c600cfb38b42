/*
 * Fills one table with saved articles, page by page. requestPage sends the page number along as
 * the object that comes back with the answer, so afOperationAndObject knows which page the rows
 * belong to. Three numbers steer the loading: the last page added, the total worked out from the
 * answer, and the page on its way. The handler uses the table and the note without a check, so
 * viewDidLoad has to build both before it asks for anything. The note stands for a list that was
 * not read, the empty view for a list that holds nothing.
 */
#include "account/centre/QVKArticalCollectViewController.h"

#include "account/centre/CentreLists.h"

#include <cmath>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

namespace {
constexpr long kArticleCollectionTag = 1;
}  // namespace

using pf::Value;

void QVKArticalCollectViewController::viewDidLoad() {
    QVKBackBaseViewController::viewDidLoad();
    setTitle("我的收藏");
    pageNumber_ = 1;
    collectArray_ = Value::array();

    pf::CGRect screen = screenBounds();
    mainTableView_ =
        std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    mainTableView_->setDelegate(self<QVKArticalCollectViewController>());
    mainTableView_->setDataSource(self<QVKArticalCollectViewController>());
    mainTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(mainTableView_);
    // The note takes the table's own frame and is added after it, so it lies on top when shown.
    // Its action sets the counter back to 1 first, because getCollection asks for whatever page
    // the counter holds.
    unreadableNote_ = listUnreadableNote(mainTableView_->frame(), pf::action(*this, "readAgain", [this](const auto&) {
                                             pageNumber_ = 1;
                                             getCollection();
                                         }));
    view()->addSubview(unreadableNote_);
    getCollection();
}

// Runs at each appearance, so the tab bar is hidden again on the way back from an article.
void QVKArticalCollectViewController::viewWillAppear(bool animated) {
    QVKBackBaseViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true, false);
}

void QVKArticalCollectViewController::getCollection() { requestPage(pageNumber_); }

void QVKArticalCollectViewController::requestPage(int page) {
    // Marks the page as on its way before the request leaves. While this is not 0, the last row
    // asks for nothing more.
    requestedPage_ = page;
    std::string user = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_id").description();
    // For page 2 the path ends in the user's id, then 2, then 15, the rows wanted per page.
    std::string url =
        pf::format("%@/attention/getAttArticleList/%@/%@/%@", restBase(), user, pf::format("%d", page), "15");
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kArticleCollectionTag, Value(page), true);
}

void QVKArticalCollectViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                           const Value& object) {
    if (tag != kArticleCollectionTag) return;
    pf::ProgressHUD::dismiss();
    int page = object.intValue();
    // Cleared before the answer is judged, so that a failed page can be asked for again. An answer
    // for a page other than the one last asked for leaves the mark alone.
    if (page == requestedPage_) requestedPage_ = 0;
    Value answer = pf::parseJSON(data);
    if (!successIsTrue(answer)) {
        // The articles listed stay; with none, the list says in its place
        // that it was not read.
        AllMethod::showAltMsg(Value("查询失败"));
        if (collectArray_.count() == 0) unreadableNote_->setHidden(false);
        return;
    }
    // An answer without its page of rows is no answer of none; rows that
    // cannot be read leave no list: it says so in its place.
    const std::optional<Value> rows = readPageRows(answer, kSavedArticleRowShape);
    if (!rows) {
        collectArray_ = Value::array();
        // A total of 0 stops further loading while there is no list to add to.
        totalPage_ = 0;
        unreadableNote_->setHidden(false);
        mainTableView_->reloadData();
        return;
    }
    unreadableNote_->setHidden(true);
    Value d = answer["data"];
    double pageSize = d["pageSize"].doubleValue();
    // Rounded up so that a part-filled last page counts: 31 articles at 15 a page give 2.07, so 3
    // pages. A page size of 0 gives 0 pages instead of a division by zero.
    totalPage_ = pageSize > 0 ? static_cast<int>(std::ceil(d["totals"].doubleValue() / pageSize)) : 0;
    // A page that is already listed (an answer that came twice) adds nothing.
    if (page > 1 && page <= pageNumber_) return;
    pageNumber_ = std::max(pageNumber_, page);
    // Page 1 starts the list afresh; a later page goes behind the rows already there.
    if (page == 1) collectArray_ = Value::array();
    collectArray_.addObjectsFromArray(*rows);
    // "None" only once the server has said so: before its answer, or after
    // a failed one, the list is unknown, not empty.
    if (!mainTableView_->emptyDataSet())
        mainTableView_->setEmptyDataSet(
            std::make_shared<pf::EmptyDataSet>(AllMethod::getEmptyShowView("没有收藏文章")));
    mainTableView_->reloadData();
}

std::int64_t QVKArticalCollectViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(collectArray_.count());
}

pf::CGFloat QVKArticalCollectViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                              const pf::NSIndexPath&) {
    return 73;
}

Value QVKArticalCollectViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&,
                                                                           const pf::NSIndexPath& ip) {
    return recordKey(collectArray_[static_cast<std::size_t>(ip.row)], kSavedArticleRowShape);
}

std::shared_ptr<pf::UITableViewCell> QVKArticalCollectViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // A reused cell still shows its former row, so both texts are set again below.
    auto cell = tableView.dequeueReusableCellWithIdentifier("article");
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "article");
    Value row = collectArray_[static_cast<std::size_t>(ip.row)];
    cell->textLabel()->setText(row["title"].stringValue());
    cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    cell->detailTextLabel()->setText(row["add_date"].stringValue());
    cell->detailTextLabel()->setFont(pf::UIFont::systemFontOfSize(13));
    cell->detailTextLabel()->setTextColor(pf::UIColor::colorWithRed(0.608, 0.608, 0.608, 1));
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

void QVKArticalCollectViewController::tableViewWillDisplayCell(pf::UITableView&, pf::UITableViewCell&,
                                                               const pf::NSIndexPath& ip) {
    // The count is made signed before 1 is taken off, so an empty list gives -1 and not a huge
    // number. With 15 rows listed, row 14 is the last; with page 1 of 3 added it asks for page 2.
    // The counter itself moves only when that page arrives.
    bool lastRow = ip.row == static_cast<std::int64_t>(collectArray_.count()) - 1;
    if (lastRow && pageNumber_ < totalPage_ && requestedPage_ == 0) requestPage(pageNumber_ + 1);
}

void QVKArticalCollectViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    Value row = collectArray_[static_cast<std::size_t>(ip.row)];
    // The detail screen is found by its name and takes the two ids under its own keys: doctor_id
    // goes in as doctorId, id as articleId.
    pushScreenNamed(navigationController(), "QWZArticalDetail",
                    {{"doctorId", row["doctor_id"]}, {"articleId", row["id"]}}, true);
}

}  // namespace qv
