/*
 * Fetches the doctors a user follows one page at a time, shows them as rows and opens a doctor's
 * page on a tap. viewWillAppear asks for page 1 and loadMoreData for the page after pageNum_. Both
 * answers come to afOperationAndObject, where the tag decides whether the rows replace dataArray_
 * or pass through takeMorePage. The table methods read dataArray_, so the handler reloads the
 * table after changing it. viewDidLoad has to run before an answer arrives, because the handler
 * uses the table and the note without a null check.
 */
#include "account/centre/QVKMyCollectionViewController.h"

#include "account/centre/CentreLists.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

using pf::Value;

namespace {
// The tag goes out with the request and comes back with its answer, which is how one callback
// tells a first page from a further one.
constexpr long kFirstTag = 1, kMoreTag = 2;
std::string userId() { return SignedInUserRecord::userId().description(); }
}  // namespace

void QVKMyCollectionViewController::viewDidLoad() {
    pageNum_ = 1;
    logo_ = kMoreMayFollow;
    docNumber_ = 0;
    dataArray_ = Value::array();
    setTitle("我的关注");
    setRootTabBarHidden(*this, true);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setBackArrowItem(*this, pf::action(*this, "doClickBackAction", [this](const auto&) { doClickBackAction(); }));

    pf::CGRect screen = screenBounds();
    mainTableView_ =
        std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    mainTableView_->setBackgroundColor(pf::UIColor::colorWithRed(0.941, 0.941, 0.941, 1));
    mainTableView_->setDataSource(self<QVKMyCollectionViewController>());
    mainTableView_->setDelegate(self<QVKMyCollectionViewController>());
    mainTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(mainTableView_);

    auto footer = std::make_shared<pf::RefreshFooter>();
    footer->setRefreshingTarget(pf::action(*this, "loadMoreData", [this](const auto&) { loadMoreData(); }));
    mainTableView_->setRefreshFooter(footer);
    // The note takes the table's frame, so the table has to exist by now. Its action runs
    // viewWillAppear again and so asks for page 1.
    unreadableNote_ = listUnreadableNote(
        mainTableView_->frame(), pf::action(*this, "reloadList", [this](const auto&) { viewWillAppear(false); }));
    // Added after the table, so that it lies over the rows when it is shown.
    view()->addSubview(unreadableNote_);
}

// The counter goes back to 1 at once, but the rows already listed stay on screen until the answer
// replaces them.
void QVKMyCollectionViewController::viewWillAppear(bool) {
    pf::ProgressHUD::showWithShimmeringStatus("正在加载", pf::ProgressHUDMaskType::Clear);
    pageNum_ = 1;
    std::string url = pf::format("%@/attention/getAttDocList/%@/%@/1/10", restBase(), userId(), "AD");
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kFirstTag, Value(1), true);
}

void QVKMyCollectionViewController::loadMoreData() {
    // The counter is not moved here but when the page arrives: with pageNum_ at 2 this asks for
    // page 3 and pageNum_ stays 2.
    int page = pageNum_ + 1;
    std::string url = pf::format("%@/attention/getAttDocList/%@/%@/%d/10", restBase(), userId(), "AD", page);
    // The page number travels as the object and returns with the answer, so the handler knows
    // which page it holds.
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kMoreTag, Value(page), true);
}

void QVKMyCollectionViewController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKMyCollectionViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                         const Value& object) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    auto footer = mainTableView_->refreshFooter();
    // An answer needs both a data key and a reported success; one without the other is handled as
    // a failure.
    bool ok = answer.containsKey("data") && successIsTrue(answer);
    if (tag == kMoreTag && !ok && footer && footer->isRefreshing()) {
        // Nothing arrived: the next pull asks for the same page again.
        footer->endRefreshing();
    }
    if (!ok) {
        // The doctors listed stay; with none, the list says in its place
        // that it was not read.
        if (dataArray_.count() == 0) unreadableNote_->setHidden(false);
        return;
    }
    // ok is true from here on. An empty optional stands for a page that could not be read, which
    // is not the same as a page without rows.
    const std::optional<Value> rows = readPageRows(answer, kFollowedDoctorRowShape);
    if (ok && !rows) {
        // A page that cannot be read leaves no list to show: said in its place.
        dataArray_ = Value::array();
        docNumber_ = 0;
        if (footer && footer->isRefreshing()) footer->endRefreshing();
        unreadableNote_->setHidden(false);
    } else if (tag == kFirstTag && ok) {
        dataArray_ = *rows;
        docNumber_ = static_cast<int>(dataArray_.count());
        unreadableNote_->setHidden(true);
    } else if (tag == kMoreTag && ok) {
        // The larger number wins, so a late answer cannot move the counter back: at 3, an answer
        // for page 2 leaves it at 3.
        pageNum_ = std::max(pageNum_, object.intValue());
        takeMorePage(*rows);
        if (footer) {
            // takeMorePage may have just set logo_, so it has to run before this test.
            if (logo_ == kEndOfList) footer->endRefreshingWithNoMoreData();
            else footer->endRefreshing();
        }
    }
    mainTableView_->reloadData();
}

// Appends rows up to the first doctor already listed and drops the rest of the page. With doctors
// 1 to 10 listed and a page of 11, 12, 3, 13, it adds 11 and 12, sets logo_ to kEndOfList at 3 and
// leaves out 13. Rows just added are in working too, so a repeat within the page also ends the
// list.
void QVKMyCollectionViewController::takeMorePage(const Value& pageData) {
    Value working = dataArray_.isArray() ? dataArray_ : Value::array();
    for (const auto& row : pageData.arrayValue()) {
        // Ids are compared as formatted text, so a number 7 and a string "7" count as the same
        // doctor.
        std::string id = pf::format("%@", row["doctor_id"]);
        for (const auto& listed : working.arrayValue())
            if (pf::format("%@", listed["doctor_id"]) == id) {
                logo_ = kEndOfList;
                break;
            }
        if (logo_ != kEndOfList) working.addObject(row);
    }
    dataArray_ = working;
}

// setDataArray takes a Value of any type, so anything but an array counts as no rows.
std::int64_t QVKMyCollectionViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return dataArray_.isArray() ? static_cast<std::int64_t>(dataArray_.count()) : 0;
}

std::string QVKMyCollectionViewController::tableViewTitleForHeaderInSection(pf::UITableView&, std::int64_t) {
    return pf::format("我关注的医生（%d）", docNumber_);
}

pf::CGFloat QVKMyCollectionViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 35;
}

pf::CGFloat QVKMyCollectionViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 127.5;
}

Value QVKMyCollectionViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return recordKey(dataArray_[static_cast<std::size_t>(ip.row)], kFollowedDoctorRowShape);
}

std::shared_ptr<pf::UITableViewCell> QVKMyCollectionViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    // The doctor row of the doctor search, reached by its class name.
    auto cell = pf::ClassRegistry::createAs<pf::UITableViewCell>("QVKillIntroCell");
    // createAs gives a null pointer when it cannot supply the named cell; a plain cell then takes
    // its place, as the table needs one for the row.
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cellidNN");
    cell->performSelector("initWithDict:", {dataArray_[static_cast<std::size_t>(ip.row)]});
    return cell;
}

void QVKMyCollectionViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    pushScreenNamed(navigationController(), "QVKDoctorInfomationController",
                    {{"docID", dataArray_[static_cast<std::size_t>(ip.row)]["doctor_id"]}}, true);
}

}  // namespace qv
