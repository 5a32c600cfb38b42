/*
 * Holds four pages a search leads to: a doctor list, a medicine grid, a list of diseases or
 * articles, and a disease detail with doctors under it. The opening page passes values by name,
 * which each propertyTable() maps to fields; viewDidLoad() reads them, so they have to be set
 * before it runs. Three of the pages send their requests through request() and tell the answers
 * apart by tag in afOperationAndObject(), while the disease or article list shows rows it was
 * given. The doctor list and the medicine grid load further pages as the user pulls, but count
 * pages differently.
 */
#include "home/SearchLists.h"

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
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"
#include "widgets/MedicineGrid.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

// The tag and object come back with the answer; the object can carry data of the request, such as
// its page number.
void request(const std::shared_ptr<pf::NSObject>& delegate, const std::string& url, long tag,
             const Value& object = Value()) {
    AllMethod::postData(Value(), delegate, url, AllMethod::GET, tag, object, true);
}

// The back arrow (the given size) and "首页", which pops to the root.
void setBarButtons(pf::UIViewController& screen, pf::CGSize arrow, std::function<void()> back) {
    setBackArrowItem(screen, pf::action(screen, "backAction", std::move(back)), arrow)->setAccessibilityLabel("返回");
    setHomeItem(screen, popToRootAction(screen, "homeAction"), {30, 25}, pf::UIFont::systemFontOfSize(15));
}

// Leaves the bar hidden for a page beneath that draws its own title bar, as the search pages do.
// hideFirst sets whether that happens before the pop or after it, and the controller is fetched
// ahead of both.
void hideBarAndPop(pf::UIViewController& screen, bool hideFirst) {
    auto nav = screen.navigationController();
    if (!nav) return;
    if (hideFirst) nav->setNavigationBarHidden(true, false);
    nav->popViewControllerAnimated(true);
    if (!hideFirst) nav->setNavigationBarHidden(true, false);
}

}  // namespace

// ---- the doctor list

const PropertyTable<QVKDidSeclectController>& QVKDidSeclectController::propertyTable() {
    // The names must match those QVKSearchViewController passes. textOf() makes text of the
    // values, as keyWord_ goes into the URL and kind_ is compared with a literal.
    static const PropertyTable<QVKDidSeclectController> table{
        {"keyWord", [](auto& s, const Value& v) { s.keyWord_ = textOf(v); }},
        {"kind", [](auto& s, const Value& v) { s.kind_ = textOf(v); }},
    };
    return table;
}

void QVKDidSeclectController::viewDidLoad() {
    setTitle("相关医生");
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setBarButtons(*this, {13, 25}, [this] { backAction(); });
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    table_->setDelegate(self<QVKDidSeclectController>());
    table_->setDataSource(self<QVKDidSeclectController>());
    view()->addSubview(table_);
    // Creates spinner_ and the label before the first drag can use them; the table has no rows
    // yet, so the label stays blank.
    rebuildFooter("");
    // pageNo_ is the page to ask for next. The first page is requested below with a literal 1.
    pageNo_ = 2;
    if (kind_ == "doctor") {
        pf::ProgressHUD::show();
        request(shared_from_this(),
                pf::format("%@/doctorSearch/searchDocList?q=%@&pageNo=1&pageSize=&userId=", restBase(),
                           searchKeyword(keyWord_)),
                kDoctors);
    }
}

void QVKDidSeclectController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKDidSeclectController::backAction() { hideBarAndPop(*this, true); }

// Replaces the whole footer, spinner included, so a rebuild after an answer also does away with
// the spinner that was turning. The text is dropped while the list is empty, so a search without
// hits shows no invitation to pull.
void QVKDidSeclectController::rebuildFooter(const std::string& text) {
    auto footer = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), 40));
    footerLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake((screenWidth() - 116) / 2, 0, 116, 40));
    footerLabel_->setFont(pf::UIFont::fontWithName("Helvetica Neue", 14));
    footerLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    footerLabel_->setText(dataArray_.count() == 0 ? "" : text);
    footer->addSubview(footerLabel_);
    spinner_ = std::make_shared<pf::UIActivityIndicatorView>(pf::UIActivityIndicatorViewStyle::Gray);
    spinner_->setFrame(pf::CGRectMake(75, 10, 20, 20));
    spinner_->setHidesWhenStopped(true);
    footer->addSubview(spinner_);
    table_->setTableFooterView(footer);
}

// Loads the next page when the drag ends past the bottom: with content 800 high in a table of 500
// the offset has to exceed 300. Nothing is sent while a page is still on its way or when the last
// answer added no doctor.
void QVKDidSeclectController::scrollViewDidEndDragging(pf::UIScrollView& sv, bool) {
    if (loadingMore_) return;
    if (sv.contentOffset().y <= sv.contentSize().height - sv.frame().size.height) return;
    // tableArrayCount_ is the count before the last answer was added. After a first page of 20 it
    // is 0 against 20, so loading goes on; a page without new doctors makes both 20 and ends it.
    if (tableArrayCount_ == dataArray_.count()) return;
    loadingMore_ = true;
    spinner_->startAnimating();
    // The page number travels along as the object, so the answer itself tells which page it is
    // for.
    request(shared_from_this(),
            pf::format("%@/doctorSearch/searchDocList?q=%@&pageNo=%d&pageSize=&userId=", restBase(),
                       searchKeyword(keyWord_), static_cast<int>(pageNo_)),
            kMoreDoctors, Value(static_cast<std::int64_t>(pageNo_)));
}

void QVKDidSeclectController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                   const Value& object) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    Value rows = answer["data"][0]["pageData"];
    if (tag == kDoctors) {
        tableArrayCount_ = dataArray_.count();
        for (const auto& r : rows.arrayValue()) dataArray_.addObject(r);
        table_->reloadData();
        rebuildFooter("上拉显示更多数据");
        return;
    }
    if (tag != kMoreDoctors) return;
    // Cleared ahead of the success test, since a failed answer must also let the next pull
    // through.
    loadingMore_ = false;
    if (!successIsTrue(answer)) {
        // The same page is asked again by the next pull.
        spinner_->stopAnimating();
        return;
    }
    // Advances after a successful answer: page 2 sets it to 3, while a failed page 2 leaves it at
    // 2.
    pageNo_ = object.integerValue() + 1;
    tableArrayCount_ = dataArray_.count();
    // A doctor whose doctor_id is already listed is skipped, and rows added from this page count
    // as listed too. With 20 listed and a page of 10 holding 3 known ones, the list grows to 27.
    for (const auto& r : rows.arrayValue()) {
        bool known = false;
        for (const auto& listed : dataArray_.arrayValue())
            if (listed["doctor_id"].stringValue() == r["doctor_id"].stringValue()) known = true;
        if (!known) dataArray_.addObject(r);
    }
    table_->reloadData();
    rebuildFooter(dataArray_.count() == tableArrayCount_ ? "没有更多" : "上拉显示更多数据");
}

std::shared_ptr<pf::UITableViewCell> QVKDidSeclectController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    return QVKRecommendTableCell::initWithDict(dataArray_[static_cast<std::size_t>(ip.row)]);
}

void QVKDidSeclectController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    pushScreenNamed(navigationController(), "QVKDoctorInfomationController",
                    {{"docID", dataArray_[static_cast<std::size_t>(ip.row)]["doctor_id"]}}, true);
}

// ---- the medicine grid

const PropertyTable<QVKGoodsViewController>& QVKGoodsViewController::propertyTable() {
    // chooseWord matters to backAction() alone: the value 1 keeps the navigation bar in view for
    // the page beneath.
    static const PropertyTable<QVKGoodsViewController> table{
        {"keyWord", [](auto& s, const Value& v) { s.keyWord_ = textOf(v); }},
        {"chooseWord", [](auto& s, const Value& v) { s.chooseWord_ = textOf(v); }},
    };
    return table;
}

void QVKGoodsViewController::viewDidLoad() {
    setTitle("相关药品");
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setBarButtons(*this, {18, 30}, [this] { backAction(); });
    pf::ProgressHUD::show();
    // Here pageNo_ is the last page asked for, unlike in the doctor list, where it is the next.
    pageNo_ = 1;
    request(shared_from_this(),
            pf::format("%@/medicineSearch/medicineList/1/10?keyWord=%@&typeId=&parentTypeId=&departmentId=&minPrice=&"
                       "maxPrice=",
                       restBase(), searchKeyword(keyWord_)),
            kMedicines);
}

void QVKGoodsViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKGoodsViewController::backAction() {
    auto nav = navigationController();
    if (!nav) return;
    nav->popViewControllerAnimated(true);
    if (chooseWord_ != "1") nav->setNavigationBarHidden(true, false);
}

// Called with the first answer, after totals_ is set, so the footer cannot call loadMore() before
// there is a total to compare with.
void QVKGoodsViewController::buildGrid() {
    grid_ = makeMedicineGrid(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    grid_->setDataSource(self<QVKGoodsViewController>());
    grid_->setDelegate(self<QVKGoodsViewController>());
    footer_ = std::make_shared<pf::AnimatedRefreshFooter>();
    footer_->setRefreshingTarget(pf::action(*this, "loadMore", [this](const auto&) { loadMore(); }));
    grid_->setRefreshFooter(footer_);
    view()->addSubview(grid_);
}

void QVKGoodsViewController::loadMore() {
    // pageNo_ * 10 is the number of rows asked for so far. With a total of 25 the pages 2 and 3
    // follow, as 10 and 20 are not above it; at 30 loading ends.
    if (pageNo_ * 10 <= totals_) {
        ++pageNo_;
        request(shared_from_this(),
                pf::format("%@/medicineSearch/medicineList/%d/10?keyWord=%@&typeId=&parentTypeId=&departmentId=&"
                           "minPrice=&maxPrice=",
                           restBase(), static_cast<int>(pageNo_), searchKeyword(keyWord_)),
                kMoreMedicines);
        return;
    }
    // No answer will come to end the refreshing, so a timer does it. It holds the footer weakly
    // because the page may be gone before the 0.2 seconds are over.
    std::weak_ptr<pf::AnimatedRefreshFooter> weak = footer_;
    pf::RunLoop::main().after(0.2, [weak] {
        if (auto f = weak.lock()) f->endRefreshing();
    });
}

void QVKGoodsViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                  const Value&) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    if (tag == kMedicines) {
        for (const auto& m : answer["data"]["pageData"].arrayValue()) dataArray_.addObject(m);
        totals_ = answer["data"]["totals"].integerValue();
        if (!grid_) buildGrid();
        grid_->reloadData();
        return;
    }
    if (tag != kMoreMedicines) return;
    if (successIsTrue(answer))
        for (const auto& m : answer["data"]["pageData"].arrayValue()) dataArray_.addObject(m);
    // Runs after a failed answer too, so the footer does not go on turning. footer_ exists by now,
    // because this tag is sent from loadMore(), which the footer calls.
    footer_->endRefreshing();
    grid_->reloadData();
}

std::shared_ptr<pf::UICollectionViewCell> QVKGoodsViewController::collectionViewCellForItemAtIndexPath(
    pf::UICollectionView& cv, const pf::NSIndexPath& ip) {
    return medicineGridCell(cv, ip, dataArray_[static_cast<std::size_t>(ip.row)]);
}

void QVKGoodsViewController::collectionViewDidEndDisplayingCell(pf::UICollectionView&, pf::UICollectionViewCell& cell,
                                                                const pf::NSIndexPath&) {
    clearMedicineGridCell(cell);
}

void QVKGoodsViewController::collectionViewDidSelectItemAtIndexPath(pf::UICollectionView&, const pf::NSIndexPath& ip) {
    openMedicine(navigationController(), dataArray_[static_cast<std::size_t>(ip.row)]);
}

// ---- the disease or article list

const PropertyTable<QVKillViewController>& QVKillViewController::propertyTable() {
    // illValue_ takes the value as it comes, for display. illArray_ accepts nothing but an array,
    // as the rows index into it; anything else becomes an empty list.
    static const PropertyTable<QVKillViewController> table{
        {"keyWord", [](auto& s, const Value& v) { s.keyWord_ = textOf(v); }},
        {"kind", [](auto& s, const Value& v) { s.kind_ = textOf(v); }},
        {"illValue", &QVKillViewController::illValue_},
        {"illArray", [](auto& s, const Value& v) { s.illArray_ = v.isArray() ? v : Value::array(); }},
    };
    return table;
}

void QVKillViewController::viewDidLoad() {
    view()->setBackgroundColor(grey(242));
    pf::CGFloat W = screenWidth();
    // The field has no search action here.
    field_ = addSearchTitleBar(*this, [this] { backAction(); });
    field_->setText(pf::format("%@", Value(keyWord_)));

    // The three labels form one line of text, each starting where the last one ends. From x 10, a
    // first label 132 wide puts the count at 142, and a count 18 wide puts the last at 160.
    pf::CGFloat x = 10;
    for (auto [text, colour] : {std::pair<std::string, pf::UIColor>{
                                    kind_ == "artical" ? "小Qel为您找到相关文章" : "小Qel为您找到相关疾病", grey(140)},
                                {pf::format("%@", illValue_), pf::UIColor::redColor()},
                                {"个", grey(140)}}) {
        auto l = fittedLabel({x, 74.5}, text, 11, colour);
        view()->addSubview(l);
        x += l->frame().size.width;
    }
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(10, 94.5, W - 20, screenHeight() - 235));
    table_->setTableFooterView(std::make_shared<pf::UIView>(pf::CGRectZero));
    table_->setDelegate(self<QVKillViewController>());
    table_->setDataSource(self<QVKillViewController>());
    view()->addSubview(table_);
}

void QVKillViewController::viewDidAppear(bool) {
    auto nav = navigationController();
    if (!nav) return;
    pf::UIView::animateWithDuration(0.2, [nav] { nav->setNavigationBarHidden(true, false); });
}

// Builds the row's text and the range to colour in it; {0, 0} means none. A disease row looks for
// the word in the field, an article row for the fixed word 文章. The search runs over the fixed
// ending as well as the name, and an absent or empty word leaves the range empty.
std::pair<std::string, pf::NSRange> QVKillViewController::rowText(std::size_t row) const {
    Value record = illArray_[row];
    bool articles = kind_ == "artical";
    std::string text = pf::format("%@——Qelvora词条", articles ? record["article_title"] : record["name"]);
    std::string word = articles ? std::string("文章") : field_->text();
    pf::NSRange range{0, 0};
    if (!word.empty()) {
        pf::NSRange found = pf::rangeOfString(text, word);
        if (found.location != pf::NSNotFound) range = found;
    }
    return {text, range};
}

std::shared_ptr<pf::UITableViewCell> QVKillViewController::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                          const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cellID");
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cellID");
    auto [text, range] = rowText(static_cast<std::size_t>(ip.row));
    pf::NSAttributedString attributed(text);
    if (range.length > 0) {
        pf::TextAttributes keyword;
        keyword.foregroundColor = appBlue();
        attributed.addAttributes(keyword, range);
    }
    // Font and colour come before the attributed text, because in UIKit setting them later would
    // override the keyword's colour.
    cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    cell->textLabel()->setTextColor(grey(65));
    cell->textLabel()->setAttributedText(attributed);
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void QVKillViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    Value record = illArray_[static_cast<std::size_t>(ip.row)];
    auto nav = navigationController();
    if (!nav) return;
    if (kind_ == "artical") {
        // The bar is shown here for the article page; the disease page does so in its own
        // viewDidLoad().
        nav->setNavigationBarHidden(false, false);
        pushScreenNamed(nav, "QVKEINformationDetailCtrl", {{"articleId", record["id"]}, {"lastView", Value("2")}},
                        true);
    } else {
        pushScreenNamed(nav, "QVKillIntroController", {{"illID", record["diseaseId"]}}, true);
    }
}

void QVKillViewController::backAction() {
    auto nav = navigationController();
    if (!nav) return;
    nav->setNavigationBarHidden(true, false);
    nav->popViewControllerAnimated(true);
    field_->setText("");
}

// ---- the disease detail

const PropertyTable<QVKillIntroController>& QVKillIntroController::propertyTable() {
    static const PropertyTable<QVKillIntroController> table{
        {"illID", &QVKillIntroController::illID_},
    };
    return table;
}

void QVKillIntroController::viewDidLoad() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    setTitle("查疾病");
    setBarButtons(*this, {18, 30}, [this] { backAction(); });
    pf::ProgressHUD::show();
    // Both requests go out before table_ is built, and the handler uses it without a test, so the
    // answers have to arrive after this method has returned. They may come in either order: the
    // sections fill the table's header, the doctors its rows.
    request(shared_from_this(), pf::format("%@/health/diseaseDetail/%@", restBase(), illID_), kDisease);
    request(shared_from_this(), pf::format("%@/doctorSearch/getIndexInfo/%@/%@", restBase(), "APP002", "APP003"),
            kDoctors);
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    table_->setDelegate(self<QVKillIntroController>());
    table_->setDataSource(self<QVKillIntroController>());
    view()->addSubview(table_);
}

void QVKillIntroController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKillIntroController::backAction() { hideBarAndPop(*this, false); }

void QVKillIntroController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                 const Value&) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    if (tag == kDisease) {
        for (const auto& section : answer["data"]["diseaseContent"].arrayValue()) dataArray_.addObject(section);
        if (dataArray_.count() == 0) {
            AllMethod::showAltMsg(Value("查无数据"));
            if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
            return;
        }
        table_->reloadData();
        buildHead();
    } else if (tag == kDoctors) {
        for (const auto& doctor : answer["data"]["docList"].arrayValue()) docArray_.addObject(doctor);
        table_->reloadData();
    }
}

// Stacks up to five sections, title over text, with y as the running position. With a title 18
// high and a text 40 high, the title is at 13, the text at 46 and the next title at 101. The 41
// off the width leaves 20 on the left and 21 on the right.
void QVKillIntroController::buildHead() {
    pf::CGFloat W = screenWidth(), width = W - 41, y = 13;
    headView_ = std::make_shared<pf::UIView>(pf::CGRectZero);
    headView_->setBackgroundColor(grey(242));
    for (std::size_t i = 0; i < 5; ++i) {
        // The loop runs to five whatever the answer holds. An empty theme or content gets height
        // 0, but the gaps of 15 remain, so an empty section before the last still takes 30.
        Value section = NSArray_QVKarray::objectAtAt(dataArray_, i);
        std::string theme = textOf(section["scienceTheme"]);
        std::string content = section["scienceContent"].isString() ? section["scienceContent"].str() : "";
        auto title = label(pf::CGRectZero, theme, 15, appBlue());
        title->setNumberOfLines(0);
        pf::CGSize ts = pf::TextMetrics::boundingSize(theme, pf::UIFont::systemFontOfSize(15),
                                                      {width, pf::TextMetrics::kUnlimited});
        title->setFrame(pf::CGRectMake(20, y, ts.width, theme.empty() ? 0 : ts.height));
        headView_->addSubview(title);
        y = title->frame().origin.y + title->frame().size.height + 15;
        auto text = label(pf::CGRectZero, "", 12, grey(65));
        text->setNumberOfLines(0);
        pf::TextAttributes spaced;
        // The same 6 goes into the measurement below; if the two differed, the frame would not fit
        // the spaced lines.
        spaced.lineSpacing = 6;
        pf::NSAttributedString body(content, spaced);
        text->setAttributedText(body);
        pf::CGSize cs = pf::TextMetrics::boundingSize(content, pf::UIFont::systemFontOfSize(12),
                                                      {width, pf::TextMetrics::kUnlimited}, 6);
        text->setFrame(pf::CGRectMake(20, y, cs.width, content.empty() ? 0 : cs.height));
        headView_->addSubview(text);
        y = text->frame().origin.y + text->frame().size.height + (i < 4 ? 15 : 0);
    }
    // The frame is set before the view becomes the header, because in UIKit the table takes the
    // header's height from it at that moment.
    headView_->setFrame(pf::CGRectMake(0, 0, W, y + 15));
    table_->setTableHeaderView(headView_);
}

std::shared_ptr<pf::UITableViewCell> QVKillIntroController::tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                                           const pf::NSIndexPath& ip) {
    return QVKillIntroCell::initWithDict(docArray_[static_cast<std::size_t>(ip.row)]);
}

void QVKillIntroController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    pushScreenNamed(navigationController(), "QVKDoctorInfomationController",
                    {{"docID", docArray_[static_cast<std::size_t>(ip.row)]["doctor_id"]}}, true);
}

}  // namespace qv
