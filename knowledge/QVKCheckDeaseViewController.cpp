/*
 * Shows categories on the left and the selected category's diseases on the right, and opens the
 * detail of a tapped disease. One object serves both tables and all three requests: the table's
 * address tells the tables apart, and the tag tells the answers apart. The disease list is
 * requested while the selected category's cell is being built, not by the tap itself, so loading
 * the categories or reloading the left table is what fills the right one. A tapped disease is
 * fetched first, and its screen is pushed only once the content has arrived.
 */
#include "knowledge/QVKCheckDeaseViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "knowledge/QVKDeaseDetailViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

using pf::Value;

namespace {
// Each request carries one of these tags and its answer comes back with it, so they must stay
// distinct.
constexpr long kCategoriesTag = 90, kCheckDiseasesTag = 91, kCheckDetailTag = 92;
constexpr pf::CGFloat kCategoryWidth = 130;

void showOverlay() { pf::ProgressHUD::showWithMaskType(pf::ProgressHUDMaskType::None); }

// The answer's `data` when the answer is a success that has one.
std::optional<Value> successData(const std::string& text) {
    // A missing `data` and a reported failure both end as nullopt, so the caller can't tell them
    // apart and shows no message for either.
    Value answer = pf::parseJSON(text);
    if (!answer["data"].isDict() && !answer["data"].isArray()) return std::nullopt;
    if (!successIsTrue(answer)) return std::nullopt;
    return answer["data"];
}
}  // namespace

QVKDeaseDetailModel QVKDeaseDetailModel::fromEntry(const Value& entry) {
    QVKDeaseDetailModel model;
    model.id = entry["id"].integerValue();
    model.scienceTheme = textkit::textOf(entry["scienceTheme"]);
    model.scienceContent = textkit::textOf(entry["scienceContent"]);
    return model;
}

void QVKCheckDeaseViewController::viewDidLoad() {
    setTitle("查疾病");
    auto weak = weakSelf<QVKCheckDeaseViewController>();
    setBackArrowItem(*this,
                     pf::action(*this, "clickBack",
                                [weak] {
                                    // The weak reference keeps the bar item, which belongs to this
                                    // screen, from holding the screen alive.
                                    if (auto s = weak.lock()) s->clickBack();
                                }),
                     pf::CGSizeMake(13, 25));
    const pf::CGFloat height = screenHeight() - 70;
    departmentListTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, kCategoryWidth, height));
    departmentListTable_->setBackgroundColor(grey(242));
    deaseListTable_ =
        std::make_shared<pf::UITableView>(pf::CGRectMake(kCategoryWidth, 0, screenWidth() - kCategoryWidth, height));
    // An empty footer keeps a plain table from drawing separator lines for rows that don't exist.
    deaseListTable_->setTableFooterView(std::make_shared<pf::UIView>());
    for (const auto& table : {departmentListTable_, deaseListTable_}) {
        table->setDelegate(self<QVKCheckDeaseViewController>());
        table->setDataSource(self<QVKCheckDeaseViewController>());
        view()->addSubview(table);
    }
    // The first category counts as selected from the start, so its diseases load without a tap as
    // soon as the categories are shown.
    selectedDepartmentRow_ = 0;
    initData();
}

void QVKCheckDeaseViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

// Takes the overlay down when the user leaves while a request is still running.
void QVKCheckDeaseViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKCheckDeaseViewController::clickBack() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKCheckDeaseViewController::initData() {
    showOverlay();
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/health/diseaseCategory", restBase()),
                        AllMethod::GET, kCategoriesTag, Value(), true);
}

void QVKCheckDeaseViewController::initDeaseArrayDataWithID(const std::string& categoryId, long tag) {
    showOverlay();
    // The category travels with the request, so that its answer is applied
    // only while that category is still the selected one.
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/health/findDiseaseList/1/100?name=&caId=%@", restBase(), categoryId),
                        AllMethod::GET, tag, Value(categoryId), true);
}

void QVKCheckDeaseViewController::initDeaseDetailDataWithId(const std::string& diseaseId, long tag) {
    showOverlay();
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/health/diseaseDetail/%@", restBase(), diseaseId),
                        AllMethod::GET, tag, Value(), true);
}

void QVKCheckDeaseViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long tag,
                                                       const Value& object) {
    // Comes before the checks, so that a failed answer also removes the overlay.
    pf::ProgressHUD::dismiss();
    auto data = successData(text);
    if (!data) return;
    if (tag == kCategoriesTag) {
        // The entries are appended, which suits the single request sent from viewDidLoad. A second
        // request for the categories would have to empty the array first.
        departmentArray_.addObjectsFromArray((*data).isArray() ? *data : Value::array());
        if (departmentListTable_) departmentListTable_->reloadData();
    } else if (tag == kCheckDiseasesTag) {
        // If category 7 was asked for and the selected row now holds category 9, "7" and "9"
        // differ and the answer is dropped. Both ids are compared as text, so it doesn't matter
        // whether the server sends a number or a string.
        const auto row = static_cast<std::size_t>(selectedDepartmentRow_);
        if (row >= departmentArray_.count() || pf::format("%@", departmentArray_[row]["id"]) != object.stringValue())
            return;
        // Emptied before the new entries are looked for, so that a category without `pageData`
        // shows the no-data row and not the previous category's diseases.
        deaseArray_ = Value::array();
        if ((*data)["pageData"].isArray()) deaseArray_.addObjectsFromArray((*data)["pageData"]);
        if (deaseListTable_) deaseListTable_->reloadData();
    } else if (tag == kCheckDetailTag) {
        // The sections of the disease opened before are removed, or they would appear in front of
        // the new ones.
        deaseDetailArray_.clear();
        for (const auto& entry : (*data)["diseaseContent"].arrayValue())
            deaseDetailArray_.push_back(QVKDeaseDetailModel::fromEntry(entry));
        auto detail = std::make_shared<QVKDeaseDetailViewController>();
        detailDelegate_ = detail;
        // The sections are handed over before the push, so the detail screen has them when it
        // comes up.
        detailDelegate_->deaseDetailWithArray(deaseDetailArray_);
        if (auto nav = navigationController()) nav->pushViewController(detail, true);
        pf::NSNotificationCenter::defaultCenter().postNotificationName(
            kDeaseIDNotification, Value(),
            Value::dict({{"deaseId", deaseArray_[static_cast<std::size_t>(selectedDeaseRow_)]["diseaseId"]}}));
    }
}

std::int64_t QVKCheckDeaseViewController::tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t) {
    if (&tableView == departmentListTable_.get()) return static_cast<std::int64_t>(departmentArray_.count());
    // An empty list still reports one row, which carries the "没有数据" text. Code that takes a row as
    // an index into deaseArray_ has to allow for this.
    return deaseArray_.count() == 0 ? 1 : static_cast<std::int64_t>(deaseArray_.count());
}

pf::CGFloat QVKCheckDeaseViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 47;
}

pf::Value QVKCheckDeaseViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                                           const pf::NSIndexPath& ip) {
    const auto row = static_cast<std::size_t>(ip.row);
    if (&tableView == departmentListTable_.get()) return departmentArray_[row]["id"];
    return deaseArray_[row]["id"];
}

std::shared_ptr<pf::UITableViewCell> QVKCheckDeaseViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    const auto row = static_cast<std::size_t>(ip.row);
    if (&tableView == departmentListTable_.get()) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("department");
        // The marker is added only to a new cell, as a reused one already has it. Its top of 15
        // and height of 17 leave 15 below in the 47-point row, which centres it.
        if (!cell) {
            cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "department");
            auto marker = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 15, 3, 17));
            marker->setTag(kMarkerTag);
            cell->contentView()->addSubview(marker);
        }
        cell->textLabel()->setText(textkit::textOf(departmentArray_[row]["description"]));
        cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(17));
        cell->textLabel()->setTextColor(grey(65));
        // Both colours are set for either state, because a reused cell may come from a row that
        // was selected.
        const bool selected = ip.row == selectedDepartmentRow_;
        cell->setBackgroundColor(selected ? pf::UIColor::whiteColor() : grey(242));
        cell->contentView()->viewWithTag(kMarkerTag)->setBackgroundColor(selected ? RGB(87, 187, 254) : grey(242));
        // Showing the selected category's row asks for its diseases.
        if (selected) initDeaseArrayDataWithID(pf::format("%@", departmentArray_[row]["id"]), kCheckDiseasesTag);
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier("disease");
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "disease");
    // The count is checked before the array is read, since row 0 has no entry while the list is
    // empty.
    cell->textLabel()->setText(deaseArray_.count() == 0 ? "没有数据" : textkit::textOf(deaseArray_[row]["name"]));
    cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    cell->textLabel()->setTextColor(grey(140));
    return cell;
}

void QVKCheckDeaseViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                   const pf::NSIndexPath& ip) {
    if (&tableView == departmentListTable_.get()) {
        selectedDepartmentRow_ = ip.row;
        // The reload moves the highlight and also rebuilds the selected row's cell, which sends
        // the request for its diseases. A direct request here would ask twice.
        departmentListTable_->reloadData();
        return;
    }
    // The only row of an empty list is the no-data text, so a tap on it does nothing.
    if (deaseArray_.count() == 0) return;
    // Remembered because the detail's answer doesn't bring the row back, and the notification sent
    // after the push reads the disease's id from it.
    selectedDeaseRow_ = ip.row;
    initDeaseDetailDataWithId(pf::format("%@", deaseArray_[static_cast<std::size_t>(ip.row)]["diseaseId"]),
                              kCheckDetailTag);
    // Reloading also clears the table's own highlight of the tapped row.
    deaseListTable_->reloadData();
}

}  // namespace qv
