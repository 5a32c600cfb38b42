/*
 * Drives two tables side by side from one data source: body parts on the left, symptoms of the
 * chosen part on the right, told apart by the address of the table. setMutableArr stores the parts
 * and requests the first one's symptoms, so the sex has to be set before it. Choosing a part
 * replaces bid_ and sends a new numbered request, and just the answer to the latest one is taken.
 * Choosing a symptom pushes the screen of its possible diseases.
 */
#include "knowledge/QVKDiagTabelView.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/TextKit.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "knowledge/QVKDiagDieaseCtrl.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

using pf::Value;

namespace {
constexpr pf::CGFloat kLeftWidth = 114.5;
}  // namespace

void QVKDiagTabelView::setMutableArr(const Value& records) {
    arrList_ = Value::array();
    if (records.isArray()) arrList_.addObjectsFromArray(records);
    // The first part is the chosen one at the start, matching rowOfTableView1_, which begins at 0
    // and decides the highlighted row.
    bid_ = pf::format("%@", arrList_[0]["bid"]);
    getSymptomData();
}

void QVKDiagTabelView::getSymptomData() {
    // Each request is tagged with its own number, so that the answer of a part
    // chosen earlier, arriving late, cannot replace the chosen part's symptoms.
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/science/findSymptomTerm/%@?sexType=%d", restBase(), bid_, sexType_),
                        AllMethod::GET, ++symptomRequest_, Value(), true);
}

void QVKDiagTabelView::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void QVKDiagTabelView::viewDidLoad() {
    setTitle("查疾病");
    setBackUpItem(*this);
    const pf::CGFloat W = screenWidth(), height = screenHeight() - 64;
    // The left column has a fixed width and the right one takes the rest: on a screen 320 wide,
    // 114.5 and 205.5.
    leftTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, kLeftWidth, height));
    rightTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(kLeftWidth, 0, W - kLeftWidth, height));
    for (const auto& table : {leftTableView_, rightTableView_}) {
        table->setBackgroundColor(grey(240));
        table->setDelegate(self<QVKDiagTabelView>());
        table->setDataSource(self<QVKDiagTabelView>());
        view()->addSubview(table);
    }
}

void QVKDiagTabelView::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    rowOfTableView1_ = 0;
}

void QVKDiagTabelView::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                            const Value&) {
    // If part A was request 1 and part B request 2, symptomRequest_ is 2, so A's late answer with
    // tag 1 is dropped.
    if (tag != symptomRequest_) return;
    arrRes_ = pf::parseJSON(data);
    if (!arrRes_.isArray()) return;
    // The left table is reloaded too because choosing a part just records its row; this repaints
    // the highlight.
    if (leftTableView_) leftTableView_->reloadData();
    if (rightTableView_) rightTableView_->reloadData();
}

std::int64_t QVKDiagTabelView::tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t) {
    // A result that is not a list counts as no symptoms.
    if (&tableView == leftTableView_.get()) return static_cast<std::int64_t>(arrList_.count());
    return arrRes_.isArray() ? static_cast<std::int64_t>(arrRes_.count()) : 0;
}

std::shared_ptr<pf::UITableViewCell> QVKDiagTabelView::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                      const pf::NSIndexPath& ip) {
    const bool left = &tableView == leftTableView_.get();
    // Separate identifiers keep the left rows' white or grey background from turning up in reused
    // right rows, which set no colour of their own.
    const std::string identifier = left ? "celldThr" : "celld";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, identifier);
    const auto row = static_cast<std::size_t>(ip.row);
    if (left) {
        cell->textLabel()->setText(textkit::textOf(arrList_[row]["name"]));
        // Set for both cases, since a reused cell keeps the colour of the row it showed before.
        cell->setBackgroundColor(ip.row == rowOfTableView1_ ? pf::UIColor::whiteColor() : grey(240));
    } else {
        cell->textLabel()->setText(textkit::textOf(arrRes_[row]["name"]));
    }
    return cell;
}

pf::CGFloat QVKDiagTabelView::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 44.5;
}
pf::CGFloat QVKDiagTabelView::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return 10; }
pf::CGFloat QVKDiagTabelView::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) { return 0.1; }

void QVKDiagTabelView::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    const auto row = static_cast<std::size_t>(ip.row);
    if (&tableView == leftTableView_.get()) {
        // Recorded before the request, so that the reload on its answer highlights this row.
        rowOfTableView1_ = ip.row;
        bid_ = pf::format("%@", arrList_[row]["bid"]);
        getSymptomData();
        return;
    }
    auto diseases = std::make_shared<QVKDiagDieaseCtrl>();
    // Given before the push, as the next screen sends its request with this id when its view
    // loads.
    diseases->setDiagId(pf::format("%@", arrRes_[row]["id"]));
    if (auto nav = navigationController()) nav->pushViewController(diseases, true);
}

}  // namespace qv
