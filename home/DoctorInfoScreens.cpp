/*
 * Runs three screens that show details of one doctor. The introduction draws from the record it
 * was handed and sends no request. The articles and clinic times screens send a GET from
 * viewDidLoad, and the answer comes back to afOperationAndObject, which takes its data through
 * acceptedData, stores the rows in dataArr_ and then reloads or builds the table. The values set
 * by name have to be there before viewDidLoad, since the requests are put together from them.
 */
#include "home/DoctorInfoScreens.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "home/DoctorPageRows.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "widgets/DoctorSummaryRow.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {
// The answer's `data` when it has one and `success` is "true", else nil.
Value acceptedData(const std::string& text) {
    // A refused answer and an accepted one without data both come out as nil, so callers need a
    // single test.
    Value answer = pf::parseJSON(text);
    return successIsTrue(answer) ? answer["data"] : Value();
}
}  // namespace

// ---- Introduction

const PropertyTable<QVKGoodDieaseCtrl>& QVKGoodDieaseCtrl::propertyTable() {
    // Built once, at the first call, and shared by all instances; the setter gets the instance as
    // its first argument.
    static const PropertyTable<QVKGoodDieaseCtrl> table{
        {"curItemDic", [](auto& s, const Value& v) { s.setCurItemDic(v); }},
    };
    return table;
}

void QVKGoodDieaseCtrl::viewDidLoad() {
    setTitle("医生简介");
    setDoctorScreenBarItems(*this);
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTableView_->setDelegate(self<QVKGoodDieaseCtrl>());
    myTableView_->setDataSource(self<QVKGoodDieaseCtrl>());
    view()->addSubview(myTableView_);
}

// Stacks two headings and two texts, each placed from the bottom of the one above. The first
// heading ends at 37, so its text starts at 42; if that text is 30 high it ends at 72, the second
// heading starts at 92 and its text at 117.
std::shared_ptr<pf::UITableViewCell> QVKGoodDieaseCtrl::speciality() {
    pf::CGFloat W = screenWidth();
    Value doctor = dicItem_["doctor"];
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cellf");
    pf::UIColor blue = appBlue();
    auto content = cell->contentView();
    auto good = label(pf::CGRectMake(25, 17, W - 50, 20), "擅长", 12, blue);
    content->addSubview(good);
    auto goodText = label(pf::CGRectMake(25, pf::CGRectGetMaxY(good->frame()) + 5, W - 50, 50),
                          textOf(doctor["good_disease"]), 12, grey(140));
    // Zero lines means no limit. It has to be set before sizeToFit, which then gives the height
    // the wrapped text needs, and the next label's position is taken from that height.
    goodText->setNumberOfLines(0);
    goodText->sizeToFit();
    content->addSubview(goodText);
    auto intro = label(pf::CGRectMake(25, pf::CGRectGetMaxY(goodText->frame()) + 20, W - 50, 20), "简介", 12, blue);
    content->addSubview(intro);
    auto introText = label(pf::CGRectMake(25, pf::CGRectGetMaxY(intro->frame()) + 5, W - 50, 50),
                           textOf(doctor["simple_desc"]), 12, grey(140));
    introText->setNumberOfLines(0);
    introText->sizeToFit();
    // The tag by which the row height method finds the lowest label.
    introText->setTag(2);
    content->addSubview(introText);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKGoodDieaseCtrl::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                       const pf::NSIndexPath& ip) {
    if (ip.section == 0) return doctorSummaryRow(tableView, dicItem_);
    return speciality();
}

// The second section's height is found by building its cell and reading where the last text ends,
// so it follows changes in the layout by itself. A last text that starts at 117 and is 30 high
// gives 147 + 10 = 157.
pf::CGFloat QVKGoodDieaseCtrl::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section == 0) return kDoctorSummaryRowHeight;
    return pf::CGRectGetMaxY(speciality()->contentView()->viewWithTag(2)->frame()) + 10;
}

// ---- Articles

const PropertyTable<QVKDocTextViewController>& QVKDocTextViewController::propertyTable() {
    static const PropertyTable<QVKDocTextViewController> table{
        {"doctorID", [](auto& s, const Value& v) { s.setDoctorID(v); }},
    };
    return table;
}

void QVKDocTextViewController::viewDidLoad() {
    setTitle("医生文章");
    setArrowAndHomeBarItems(*this);
    // List, page counter and end mark start afresh here, before the first page is asked for.
    dataArr_ = Value::array();
    pageNo_ = 1;
    logo_ = 0;
    view()->setBackgroundColor(grey(242));
    request(kArticles, 1);
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 5, screenWidth(), screenHeight() - 64));
    myTableView_->setBackgroundColor(grey(242));
    // An empty footer view keeps the table from drawing separator lines below the last row.
    myTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    myTableView_->setDelegate(self<QVKDocTextViewController>());
    myTableView_->setDataSource(self<QVKDocTextViewController>());
    auto footer = std::make_shared<pf::RefreshFooter>();
    footer->setRefreshingTarget(pf::action(*this, "loadMore", [this](const auto&) { loadMore(); }));
    myTableView_->setRefreshFooter(footer);
    view()->addSubview(myTableView_);
}

// Asks for one page of ten articles. The page number goes into the address and also along as the
// request's object, so the answer handler learns which page it holds without relying on pageNo_.
void QVKDocTextViewController::request(long tag, long page) {
    AllMethod::postData(
        Value(), shared_from_this(),
        pf::format("%@/article/articleList/%@/%@/%d/10?acId=", restBase(), textOf(doctorID_), "0", page),
        AllMethod::GET, tag, Value(static_cast<std::int64_t>(page)), true);
}

void QVKDocTextViewController::loadMore() {
    // One page at a time; the counter moves on only when a page arrived.
    if (moreInFlight_) return;
    // Set before the request goes out; the answer to kMoreArticles clears it.
    moreInFlight_ = true;
    request(kMoreArticles, pageNo_ + 1);
}

// The tag decides what happens to the articles: the first page replaces the list, a later one is
// added to it. With nil data the list stays as it was, and the table is reloaded in either case.
void QVKDocTextViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long tag,
                                                    const Value& object) {
    Value data = acceptedData(text);
    if (tag == kArticles) {
        // If pageData is not an array, an empty one takes its place, so the table falls back to
        // the row that says there are no articles.
        if (!data.isNil())
            dataArr_ = data["articleList"]["pageData"].isArray() ? data["articleList"]["pageData"] : Value::array();
    } else if (tag == kMoreArticles) {
        // Cleared before the data is looked at, so that a refused answer does not block further
        // loading. pageNo_ is then unchanged and the next pull asks for the same page again.
        moreInFlight_ = false;
        if (!data.isNil()) {
            pageNo_ = static_cast<long>(object.integerValue());
            // Articles are added until one turns up whose id is already listed; logo_ then becomes
            // 11 and stays so, which drops that article and the ones after it. With 1 to 10 listed
            // and a page of 11, 12, 5, 13, the list gains 11 and 12 only. The append comes after
            // the inner loop, so the list does not change while it is walked.
            for (const auto& article : data["articleList"]["pageData"].arrayValue()) {
                for (const auto& listed : dataArr_.arrayValue())
                    if (listed["id"] == article["id"]) logo_ = 11;
                if (logo_ != 11) dataArr_.addObject(article);
            }
        }
        auto footer = myTableView_->refreshFooter();
        // The end mark outlives this answer: once a repeat was found, later answers also end the
        // footer with no more data.
        if (logo_ == 11) footer->endRefreshingWithNoMoreData();
        else footer->endRefreshing();
    }
    myTableView_->reloadData();
}

std::int64_t QVKDocTextViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    // An empty list still has one row, for the message. The cell and selection methods make the
    // same test on the count, as row 0 has no article behind it then.
    return dataArr_.count() == 0 ? 1 : static_cast<std::int64_t>(dataArr_.count());
}

std::shared_ptr<pf::UITableViewCell> QVKDocTextViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    if (dataArr_.count() == 0) {
        auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "empty");
        cell->textLabel()->setText("该医生暂时还木有文章");
        return cell;
    }
    return std::make_shared<QVKDocTextTableViewCell>(dataArr_[static_cast<std::size_t>(ip.row)]);
}

void QVKDocTextViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // The tapped row is the message, not an article.
    if (dataArr_.count() == 0) {
        pf::logLine("没有文章数据");
        return;
    }
    Value article = dataArr_[static_cast<std::size_t>(ip.row)];
    pushScreenNamed(navigationController(), "QVKEInfoDetailViewController",
                    {{"doctorId", article["doctor_id"]}, {"articleId", article["id"]}}, true);
}

// ---- Clinic times

const PropertyTable<QVKDocTimeViewController>& QVKDocTimeViewController::propertyTable() {
    static const PropertyTable<QVKDocTimeViewController> table{
        {"dataDict", [](auto& s, const Value& v) { s.setDataDict(v); }},
        {"docID", [](auto& s, const Value& v) { s.setDocID(v); }},
    };
    return table;
}

// Only the request is sent here; the table is made when its answer arrives, and until then the
// view is plain white.
void QVKDocTimeViewController::viewDidLoad() {
    setTitle("门诊时间");
    setArrowAndHomeBarItems(*this);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/doctorSearch/doctorDetail/%@?userId=", restBase(), textOf(docID_)),
                        AllMethod::GET, kDetail, Value(), true);
}

// The table is built whether or not the answer was accepted, because the doctor row comes from
// dataDict_ and can be shown without clinic times.
void QVKDocTimeViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long,
                                                    const Value&) {
    Value data = acceptedData(text);
    // Anything but an array leaves dataArr_ as it is, so the row count and the header can rely on
    // an array.
    if (!data.isNil() && data["yuyue"].isArray()) dataArr_ = data["yuyue"];
    // A table from an earlier answer is taken away first, or the new one would be laid on top of
    // it.
    if (myTableView_) myTableView_->removeFromSuperview();
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTableView_->setBackgroundColor(grey(242));
    myTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    myTableView_->setDelegate(self<QVKDocTimeViewController>());
    myTableView_->setDataSource(self<QVKDocTimeViewController>());
    view()->addSubview(myTableView_);
}

// Each year is compared with the first one, not with the one before it. Dates in 2016, 2016 and
// 2017 give "    2016-2017", and so do dates in 2016, 2017 and 2016. Without clinic times the text
// is empty.
std::string QVKDocTimeViewController::yearsHeader(const Value& times) {
    if (!times.isArray() || times.count() == 0) return {};
    // A date shorter than four characters gives what it has.
    auto yearOf = [](const Value& t) { return textOf(t["schedule_date"]).substr(0, 4); };
    std::string first = yearOf(times[0]);
    std::string header = pf::format("    %@", first);
    for (std::size_t i = 1; i < times.count(); ++i) {
        std::string year = yearOf(times[i]);
        if (year != first) header = pf::format("%@-%@", header, year);
    }
    return header;
}

std::int64_t QVKDocTimeViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    // The doctor row is there even when there are no clinic times.
    return section == 0 ? 1 : static_cast<std::int64_t>(dataArr_.count());
}

std::shared_ptr<pf::UITableViewCell> QVKDocTimeViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    std::shared_ptr<pf::UITableViewCell> cell;
    // Section 0 shows the record handed to the screen, section 1 the times from the answer.
    if (ip.section == 0) cell = std::make_shared<QVKRecommendTableCell>(dataDict_["doctor"]);
    else cell = std::make_shared<QVKDocTimeTableViewCell>(dataArr_[static_cast<std::size_t>(ip.row)]);
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<pf::UIView> QVKDocTimeViewController::tableViewViewForHeaderInSection(pf::UITableView&,
                                                                                      std::int64_t section) {
    if (section == 0) return nullptr;
    // The label is 34 high, the height the table is told for this header, and its years are worked
    // out anew each time the header is asked for.
    auto header = label(pf::CGRectMake(10, 0, screenWidth() - 10, 34), yearsHeader(dataArr_), 12, grey(140));
    header->setTextAlignment(pf::NSTextAlignment::Left);
    header->setBackgroundColor(grey(242));
    return header;
}

}  // namespace qv
