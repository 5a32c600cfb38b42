/*
 * Fetches the diseases for a symptom id and lists them, one table section of one row per disease,
 * so the section number is the index into dieaseArr_. The id has to be set before the view loads,
 * since viewDidLoad sends the request. Both the row and its height come from makeCell, which keeps
 * the measured and the shown layout the same. Selecting a row pushes the detail screen with the
 * disease's id and name.
 */
#include "knowledge/QVKDiagDieaseCtrl.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/TextKit.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "knowledge/QVKDieaseDetailCtrl.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

using pf::Value;

namespace {
constexpr long kDiseasesTag = 1;
// The height calculation finds the description by these two tags, container first, so makeCell has
// to set both.
constexpr long kContainerTag = 100, kDescriptionTag = 102;
}  // namespace

void QVKDiagDieaseCtrl::getIndictionData() {
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/science/symptom/%@", restBase(), sid_),
                        AllMethod::GET, kDiseasesTag, Value(), true);
}

void QVKDiagDieaseCtrl::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void QVKDiagDieaseCtrl::viewDidLoad() {
    getIndictionData();
    setTitle("疾病介绍");
    setBackUpItem(*this);
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTableView_->setDelegate(self<QVKDiagDieaseCtrl>());
    myTableView_->setDataSource(self<QVKDiagDieaseCtrl>());
    view()->addSubview(myTableView_);
}

void QVKDiagDieaseCtrl::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKDiagDieaseCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                             const Value&) {
    std::string why;
    Value answer = pf::parseJSON(data, &why);
    // Another tag or text that doesn't parse leaves the current list as it was.
    if (tag != kDiseasesTag || !why.empty()) return;
    // An answer without the list, or not an object, empties it.
    dieaseArr_ = answer["possible_diseases"];
    if (myTableView_) myTableView_->reloadData();
}

std::int64_t QVKDiagDieaseCtrl::numberOfSectionsInTableView(pf::UITableView&) {
    // The value is null until the first answer and may be something other than a list afterwards;
    // both give no sections, so the cell code is not asked to index it.
    return dieaseArr_.isArray() ? static_cast<std::int64_t>(dieaseArr_.count()) : 0;
}
std::int64_t QVKDiagDieaseCtrl::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 1; }
pf::CGFloat QVKDiagDieaseCtrl::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return 10; }
pf::CGFloat QVKDiagDieaseCtrl::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) { return 0.1; }

// Builds a new cell each time, without reuse. The description starts 25 down and grows with its
// text, while the container stays 30 high, so the container's frame says nothing about the height
// a row needs.
std::shared_ptr<pf::UITableViewCell> QVKDiagDieaseCtrl::makeCell(const Value& disease) const {
    const pf::CGFloat width = screenWidth() - 21;
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "celld");
    auto container = std::make_shared<pf::UIView>(pf::CGRectMake(10.5, 3, width, 30));
    container->setTag(kContainerTag);
    auto name =
        textkit::label(pf::CGRectMake(0, 0, width, 20), textkit::textOf(disease["name"]), 17, RGB(64, 173, 249));
    name->setFont(pf::UIFont::boldSystemFontOfSize(17));
    container->addSubview(name);
    auto description =
        textkit::label(pf::CGRectMake(0, 25, width, 10), textkit::textOf(disease["desc"]), 15, grey(140));
    description->setTag(kDescriptionTag);
    description->setNumberOfLines(0);
    description->sizeToFit();
    container->addSubview(description);
    cell->contentView()->addSubview(container);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKDiagDieaseCtrl::tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                                       const pf::NSIndexPath& ip) {
    return makeCell(dieaseArr_[static_cast<std::size_t>(ip.section)]);
}

pf::CGFloat QVKDiagDieaseCtrl::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // The description's bottom in the container, plus 10.
    auto cell = makeCell(dieaseArr_[static_cast<std::size_t>(ip.section)]);
    // A description 54 high gives 25 + 54 + 10 = 89. The container itself starts at 3, which
    // leaves 7 points free beneath the text.
    auto description = cell->contentView()->viewWithTag(kContainerTag)->viewWithTag(kDescriptionTag);
    return description->frame().origin.y + description->frame().size.height + 10;
}

void QVKDiagDieaseCtrl::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, false);
    const Value& disease = dieaseArr_[static_cast<std::size_t>(ip.section)];
    auto detail = std::make_shared<QVKDieaseDetailCtrl>();
    // Has to come before the push: the detail screen sends its requests when its view loads, using
    // the id for the text and the name for the doctor search.
    detail->setDiesaeID(pf::format("%@", disease["id"]), textkit::textOf(disease["name"]));
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace qv
