/*
 * Drives two tables from one controller: the landing table under a panel of hot keywords, and the
 * results table that replaces both at the first query. Requests leave through send() and their
 * answers come back to afOperationAndObject(), which sorts them by tag, fills the arrays and
 * reloads the table that reads them. search() empties the result arrays and raises generation_
 * before it sends, so the handler can match an answer to its query. The table callbacks serve both
 * tables and tell them apart by address.
 */
#include "home/QVKSearchViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/NSArray+QVKarray.h"
#include "core/ScreenByName.h"
#include "core/SearchKeyword.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "home/DoctorPageRows.h"
#include "home/SearchRows.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {
constexpr int kHotButton = 1000;
}

void QVKSearchViewController::viewDidLoad() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    view()->setBackgroundColor(grey(241));
    pf::CGFloat W = screenWidth(), H = screenHeight();

    pf::ProgressHUD::show();
    // The handler reloads recommendTable_, which is built further down, so it counts on answers
    // arriving after this method has returned.
    send(pf::format("%@/doctorSearch/getIndexInfo/%@/%@", restBase(), "APP002", "APP003"), kRecommended);
    send(pf::format("%@/doctorSearch/getHotKeyWord", restBase()), kHot);
    buildTitleBar();

    // The top edge at 159 is where the hot keyword panel ends: it starts at 74 and is 85 high.
    recommendTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 159, W, H / 2 + 27));
    recommendTable_->setDelegate(self<QVKSearchViewController>());
    recommendTable_->setDataSource(self<QVKSearchViewController>());
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 44));
    head->setBackgroundColor(pf::UIColor::whiteColor());
    auto title = fittedLabel({15, 0}, "推荐医生", 12, grey(65));
    title->setFrame(pf::CGRectMake(15, (44 - title->frame().size.height) / 2, title->frame().size.width,
                                   title->frame().size.height));
    head->addSubview(title);
    auto mark =
        std::make_shared<pf::UIImageView>(pf::CGRectMake(15 + title->frame().size.width + 5, (44 - 15) / 2, 15, 15));
    mark->setImage(pf::UIImage::imageNamed("未标题-1"));
    head->addSubview(mark);
    recommendTable_->setTableHeaderView(head);
    view()->addSubview(recommendTable_);

    // The results table ends at 74 + th, with two lines of help text below it. On a screen 667
    // high th is 488.5, so the table ends at 562.5 and the lines start at 578.5 and 603.5.
    pf::CGFloat th = H - 178.5;
    kindTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(10, 74, W - 20, th));
    kindTableView_->setBackgroundColor(pf::UIColor::whiteColor());
    kindTableView_->setTableFooterView(std::make_shared<pf::UIView>(pf::CGRectZero));
    kindTableView_->setDelegate(self<QVKSearchViewController>());
    kindTableView_->setDataSource(self<QVKSearchViewController>());
    noneLabel_ = label(pf::CGRectZero, "没有搜到你想要的结果，可以尝试拨打客服", 12, grey(144));
    noneLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    noneLabel_->setFrame(pf::CGRectMake(0, th + 90, W, fittedSize(noneLabel_->text(), 12).height));
    noneLabel_->setHidden(true);
    view()->addSubview(noneLabel_);
    phoneLabel_ =
        label(pf::CGRectMake(0, th + 115, W, 15), pf::Settings::shared().string("service.phone"), 15, appBlue());
    phoneLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    phoneLabel_->setHidden(true);
    view()->addSubview(phoneLabel_);
}

void QVKSearchViewController::buildTitleBar() {
    searchBar_ = addSearchTitleBar(*this, [this] { backAction(); });
    searchBar_->setDelegate(self<QVKSearchViewController>());
}

// Lays out five columns and two rows, the caption first and nine keywords after it. The 12 is six
// gaps of 2 across, the 6 three gaps of 2 down: at width 320 a place is 61.6 by 39.5, and the rows
// start at 2 and 43.5.
void QVKSearchViewController::buildHotKeywords(const Value& words) {
    numArray_ = words.isArray() ? words : Value::array();
    pf::CGFloat W = screenWidth(), w = (W - 12) / 5, h = (85 - 6) / 2.0;
    hotSearchView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 74, W, 85));
    hotSearchView_->setBackgroundColor(pf::UIColor::whiteColor());
    auto caption = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    caption->setFrame(pf::CGRectMake(2, 2, w, h));
    caption->setTitle("热搜", pf::UIControlStateNormal);
    caption->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    caption->setTitleColor(standardGrey(), pf::UIControlStateNormal);
    caption->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
    caption->setContentEdgeInsets({0, 10, 0, 0});
    caption->setEnabled(false);
    hotSearchView_->addSubview(caption);
    for (int i = 0; i < 9; ++i) {
        // The caption holds column 0 of the first row, so words 0 to 3 go to columns 1 to 4 and
        // words 4 to 8 to columns 0 to 4 of the second: word 6 lands in column 2.
        int column = i < 4 ? i + 1 : i - 4, row = i < 4 ? 0 : 1;
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake((w + 2) * column + 2, row == 0 ? 2 : h + 4, w, h));
        b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
        b->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
        b->setContentEdgeInsets({0, 10, 0, 0});
        Value word = NSArray_QVKarray::objectAtAt(numArray_, static_cast<std::size_t>(i));
        if (word.isString()) b->setTitle(word.str(), pf::UIControlStateNormal);
        // A place without a keyword draws nothing and is nothing to press.
        b->setHidden(!word.isString() || word.str().empty());
        b->setTitleColor(i == 0 || i == 6 ? pf::UIColor::greenColor()
                         : i == 7         ? pf::UIColor::orangeColor()
                                          : pf::UIColor::blackColor(),
                         pf::UIControlStateNormal);
        b->setTag(kHotButton + i);
        // The action belongs to the button, so a shared pointer in it would form a cycle and keep
        // the button alive.
        std::weak_ptr<pf::UIButton> weak = b;
        b->addTarget(pf::action(*this, "hotKeyword:",
                                [this, weak](const auto&) {
                                    auto button = weak.lock();
                                    if (!button) return;
                                    // The word goes through the field because search() takes its
                                    // query from there, as do the summary rows and the list pages
                                    // opened from them.
                                    searchBar_->setText(button->titleForState(pf::UIControlStateNormal).value_or(""));
                                    search();
                                }),
                     pf::UIControlEventTouchUpInside);
        hotSearchView_->addSubview(b);
    }
    view()->addSubview(hotSearchView_);
}

void QVKSearchViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

// The bar is hidden again after a return, since the doctor list and the medicine grid show it when
// they load.
void QVKSearchViewController::viewDidAppear(bool) {
    auto nav = navigationController();
    if (!nav) return;
    pf::UIView::animateWithDuration(0.2, [nav] { nav->setNavigationBarHidden(true, false); });
}

void QVKSearchViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

// The page hid both bars for itself, so leaving it has to bring them back for the page beneath.
void QVKSearchViewController::backAction() {
    auto nav = navigationController();
    if (!nav) return;
    nav->popViewControllerAnimated(true);
    nav->setNavigationBarHidden(false, false);
    setRootTabBarHidden(*this, false);
}

bool QVKSearchViewController::textFieldShouldReturn(pf::UITextField&) {
    search();
    return true;
}

// Switches the page from landing to results and sends the four requests. Empty text changes
// nothing, so the results and the generation of an earlier query stay in force.
void QVKSearchViewController::search() {
    std::string typed = searchBar_->text();
    if (typed.empty()) return;
    pf::ProgressHUD::show();
    noneLabel_->setHidden(false);
    phoneLabel_->setHidden(false);
    searchBar_->resignFirstResponder();
    // The recommended rows are gone for good from here on: once generation_ is above 0 the handler
    // drops a late answer for them too.
    dataArray_ = Value::array();
    recommendTable_->reloadData();
    recommendTable_->setHidden(true);
    if (hotSearchView_) hotSearchView_->setHidden(true);
    // The table joins the view with the first query, so it does not cover the landing views
    // before; later queries find it in place.
    if (!kindTableView_->superview()) view()->addSubview(kindTableView_);
    // Both arrays must be emptied here, as the handler appends to them. illArr_ and articalArr_
    // may keep older rows until their own answers replace them; the summary rows that lead to them
    // are gone meanwhile.
    chooseArray_ = Value::array();
    copyArr_ = Value::array();
    kindTableView_->reloadData();

    // Raised before the first send, so the four requests carry the same number and answers still
    // under way for the last query no longer match. The first query gets 1, which leaves 0 to mean
    // that none has started.
    Value query(static_cast<std::int64_t>(++generation_));
    std::string k = searchKeyword(typed), base = restBase();
    send(pf::format("%@/doctorSearch/searchDocList?q=%@&pageNo=1&pageSize=&userId=", base, k), kDoctors, query);
    // The page for diseases and articles shows the rows handed over from here and requests none
    // itself, so this page size of 100 limits what it can list.
    send(pf::format("%@/science/diseaseList?keyWord=%@&pageNo=1&pageSize=100", base, k), kDiseases, query);
    send(pf::format("%@/medicineSearch/medicineList/1/10?keyWord=%@&typeId=&parentTypeId=&departmentId=&minPrice=&"
                    "maxPrice=",
                    base, k),
         kMedicines, query);
    send(pf::format("%@/health/healthInfo/1/100000?typeId=&keyWord=%@", base, k), kArticles, query);
}

void QVKSearchViewController::send(const std::string& url, long tag, const Value& object) {
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, tag, object, true);
}

void QVKSearchViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                   const Value& object) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    if (tag == kRecommended || tag == kHot) {
        // A late answer would otherwise lay the hot keyword panel over the top of the results
        // table, which starts at the same height.
        if (generation_ != 0) return;  // the first query has started
        if (tag == kHot) return buildHotKeywords(answer["data"]);
        if (answer["data"].isNil() || !successIsTrue(answer)) return;
        // The count is tested before each addition: with 0, 1 or 2 rows a doctor is added, with 3
        // no more, so a list of ten gives the first three.
        for (const auto& doctor : answer["data"]["docList"].arrayValue())
            if (dataArray_.count() <= 2) dataArray_.addObject(doctor);
        recommendTable_->reloadData();
        return;
    }
    // An answer of an earlier query.
    if (object.integerValue() != generation_) return;
    // Adds the row that stands for one kind, unless its total reads as zero: "0" adds nothing,
    // "12" adds a row showing 12. The row tap compares goodsName with the same literals, so the
    // wording has to match there.
    auto summary = [&](const std::string& total, const char* kind) {
        if (Value(total).integerValue() != 0)
            chooseArray_.addObject(Value::dict({{"goodsNum", total}, {"goodsName", kind}}));
    };
    // The answers are shaped differently: doctors come in the first element of a list in data,
    // diseases beside data at the top level, medicines and articles directly in data.
    Value d = answer["data"];
    switch (tag) {
        case kDoctors:
            docNo_ = pf::format("%@", d[0]["totals"]);
            if (Value(docNo_).integerValue() != 0) {
                for (const auto& doctor : d[0]["pageData"].arrayValue()) copyArr_.addObject(doctor);
                summary(docNo_, "相关医生");
            }
            break;
        case kDiseases:
            illArr_ = Value::array();
            illNo_ = pf::format("%@", answer["totals"]);
            for (const auto& disease : answer["pageData"].arrayValue()) illArr_.addObject(disease);
            summary(illNo_, "相关疾病");
            break;
        case kMedicines:
            // Just the total is kept, as the medicine grid requests its own rows.
            medicNo_ = pf::format("%@", d["totals"]);
            summary(medicNo_, "相关药品");
            break;
        case kArticles:
            articalArr_ = Value::array();
            for (const auto& article : d["pageData"].arrayValue()) articalArr_.addObject(article);
            articleNo_ = pf::format("%@", d["totals"]);
            summary(articleNo_, "相关文章");
            break;
        default:
            break;
    }
    kindTableView_->reloadData();
}

std::int64_t QVKSearchViewController::numberOfSectionsInTableView(pf::UITableView& tableView) {
    return &tableView == kindTableView_.get() ? 2 : 1;
}

std::int64_t QVKSearchViewController::tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) {
    if (&tableView == recommendTable_.get()) return static_cast<std::int64_t>(dataArray_.count());
    return static_cast<std::int64_t>(section == 0 ? chooseArray_.count() : copyArr_.count());
}

std::shared_ptr<pf::UITableViewCell> QVKSearchViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto row = static_cast<std::size_t>(ip.row);
    if (&tableView == recommendTable_.get()) return QVKRecommendTableCell::initWithDict(dataArray_[row]);
    // Two cell classes share the results table, so they need separate reuse identifiers; a cast
    // that fails gives null and a new cell is made.
    if (ip.section == 0) {
        auto cell =
            std::dynamic_pointer_cast<QVKKindInResultCell>(tableView.dequeueReusableCellWithIdentifier("cellID"));
        if (!cell) cell = std::make_shared<QVKKindInResultCell>("cellID");
        Value entry = chooseArray_[row];
        cell->setLabel1(searchBar_->text(), pf::format("%@", entry["goodsName"]), pf::format("%@", entry["goodsNum"]));
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<QVKKindInDoctorCell>(tableView.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<QVKKindInDoctorCell>("cell");
    cell->setName(copyArr_[row]);
    return cell;
}

pf::CGFloat QVKSearchViewController::tableViewHeightForRowAtIndexPath(pf::UITableView& tableView,
                                                                      const pf::NSIndexPath& ip) {
    if (&tableView == recommendTable_.get()) return 80;
    return ip.section == 0 ? 40 : 56.5;
}

pf::CGFloat QVKSearchViewController::tableViewHeightForHeaderInSection(pf::UITableView& tableView,
                                                                       std::int64_t section) {
    return &tableView == kindTableView_.get() && section == 1 ? 4.5 : 0;
}

std::shared_ptr<pf::UIView> QVKSearchViewController::tableViewViewForHeaderInSection(pf::UITableView&, std::int64_t) {
    return nullptr;
}

void QVKSearchViewController::openDoctor(const Value& doctor) {
    pushScreenNamed(navigationController(), "QVKDoctorInfomationController",
                    {{"docID", doctor["doctor_id"]}, {"chageString", Value("search")}}, true);
}

void QVKSearchViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto row = static_cast<std::size_t>(ip.row);
    if (&tableView == recommendTable_.get()) return openDoctor(dataArray_[row]);
    if (ip.section == 1) return openDoctor(copyArr_[row]);
    // Diseases and articles open the same page, which knows articles by kind being "artical"; the
    // spelling has to match the test there. The article total and rows also travel as illValue and
    // illArray.
    std::string kind = chooseArray_[row]["goodsName"].str();
    Value keyWord(searchBar_->text());
    auto nav = navigationController();
    if (kind == "相关医生")
        pushScreenNamed(nav, "QVKDidSeclectController", {{"keyWord", keyWord}, {"kind", Value("doctor")}}, true);
    else if (kind == "相关药品") pushScreenNamed(nav, "QVKGoodsViewController", {{"keyWord", keyWord}}, true);
    else if (kind == "相关疾病")
        pushScreenNamed(nav, "QVKillViewController",
                        {{"keyWord", keyWord}, {"illValue", Value(illNo_)}, {"illArray", illArr_}}, true);
    else if (kind == "相关文章")
        pushScreenNamed(nav, "QVKillViewController",
                        {{"keyWord", keyWord},
                         {"illValue", Value(articleNo_)},
                         {"illArray", articalArr_},
                         {"kind", Value("artical")}},
                        true);
}

void QVKSearchViewController::scrollViewWillBeginDragging(pf::UIScrollView&) { view()->endEditing(true); }

}  // namespace qv
