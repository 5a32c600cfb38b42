/*
 * Shows the conditions as a table with one section per condition and a single row in each. The
 * answer replaces healthAssessArr_ and reloads the table, and both the cells and the button taps
 * use the section number as the index into that array. A tap stores the condition's id in user
 * defaults before the next screen is pushed.
 */
#include "knowledge/QVKhealthAssessViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "knowledge/QVKAccessDetailViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

using pf::Value;

namespace {
constexpr long kListTag = 1;
}

void QVKhealthAssessViewController::viewDidLoad() {
    setTitle("健康评估");
    // Sent before the table exists, which is why the answer handler tests mytableView_. An answer
    // arriving that early would still be kept in healthAssessArr_ for the table to read later.
    getHeathAssessData();
    setBackUpItem(*this);
    mytableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    mytableView_->setDelegate(self<QVKhealthAssessViewController>());
    mytableView_->setDataSource(self<QVKhealthAssessViewController>());
    view()->addSubview(mytableView_);
}

// Runs on each appearance, so the tab bar is hidden again after coming back from a pushed screen.
void QVKhealthAssessViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void QVKhealthAssessViewController::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKhealthAssessViewController::getHeathAssessData() {
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/evalute/disease/%d/%d", restBase(), 1, 1000),
                        AllMethod::GET, kListTag, Value(), true);
}

void QVKhealthAssessViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                         const Value&) {
    Value answer = pf::parseJSON(data);
    if (tag != kListTag || !answer.containsKey("data") || !successIsTrueInAnyCase(answer)) return;
    // Anything but an array becomes an empty one, so the table methods can count and index it
    // without checks, and the table then has no sections.
    healthAssessArr_ = answer["data"]["pageData"].isArray() ? answer["data"]["pageData"] : Value::array();
    if (mytableView_) mytableView_->reloadData();
}

std::int64_t QVKhealthAssessViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(healthAssessArr_.count());
}
std::int64_t QVKhealthAssessViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 1; }
pf::CGFloat QVKhealthAssessViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 101.5;
}
pf::CGFloat QVKhealthAssessViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 5.5;
}
pf::CGFloat QVKhealthAssessViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) {
    return 0.1;
}

std::shared_ptr<pf::UITableViewCell> QVKhealthAssessViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    const Value& condition = healthAssessArr_[static_cast<std::size_t>(ip.section)];
    const pf::CGFloat W = screenWidth();
    // A new cell is made for each call instead of reusing one, so no subviews from another
    // condition have to be cleared first.
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "celld");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    // The picture ends at x = 9.5 + 135 = 144.5, and the text column starts 14 further on, at
    // 158.5. The button below ends at y = 61.5 + 30 = 91.5, which leaves 10 of the row's 101.5.
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(9.5, 10, 135, 80));
    pf::setImageWithURL(picture, textkit::textOf(condition["upload_attachment_url"]),
                        pf::UIImage::imageNamed("pic_placeholder_jk"));
    content->addSubview(picture);
    content->addSubview(textkit::label(pf::CGRectMake(158.5, 11.5, W, 14), textkit::textOf(condition["name"]), 17,
                                       pf::UIColor::blackColor()));
    content->addSubview(
        textkit::label(pf::CGRectMake(158.5, 35.5, W, 14), pf::format("%@参加", condition["nums"]), 14, grey(140)));
    // The screen holds the table, which holds the cell and its button. A strong pointer in the
    // button's handler would close that circle and keep the screen alive.
    auto weak = weakSelf<QVKhealthAssessViewController>();
    auto start = assessButton(pf::CGRectMake(158.5, 61.5, 115, 30), "开始评测", kStartButtonTag,
                              [weak](const pf::UIButton& button) {
                                  if (auto s = weak.lock()) s->assessTap(button);
                              });
    content->addSubview(start);
    return cell;
}

// Finds the condition from the row the button sits in at the time of the tap, so the handler
// carries no index. A button in no row does nothing.
void QVKhealthAssessViewController::assessTap(const pf::UIButton& button) {
    auto ip = rowHolding(*mytableView_, button);
    if (!ip) return;
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    // Must be stored before the push: the score screen later reads diseaseId from user defaults
    // for its risk request.
    defaults.setObject(healthAssessArr_[static_cast<std::size_t>(ip->section)]["id"], "diseaseId");
    defaults.synchronize();
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<QVKAccessDetailViewController>(), true);
}

}  // namespace qv
