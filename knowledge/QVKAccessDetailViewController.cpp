/*
 * Shows one question of the assessment, lets the user pick an option and moves on to the next
 * question or the score. The answer to the request brings all questions, and the depth of the
 * navigation stack picks the one to show. A tap adds the option's points and id to those of the
 * question screen below, keeps the totals in this screen and in user defaults, and pushes the next
 * screen. Screens hand each other no question index, so the stack must hold exactly the expected
 * screens below the first question.
 */
#include "knowledge/QVKAccessDetailViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "knowledge/QVKhealthScoreViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"

namespace qv {

using pf::Value;

namespace {
constexpr long kQuestionsTag = 1;
// The home screen and the assessment list lie below the first question.
constexpr std::size_t kScreensBelowQuestions = 2;
}  // namespace

void QVKAccessDetailViewController::viewDidLoad() {
    setTitle("健康评估");
    // The request leaves before the table exists, which is why the answer's handler checks
    // mytableView_ before using it.
    getDetailData();
    mytableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    mytableView_->setDelegate(self<QVKAccessDetailViewController>());
    mytableView_->setDataSource(self<QVKAccessDetailViewController>());
    view()->addSubview(mytableView_);
    setBackUpItem(*this);
}

void QVKAccessDetailViewController::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKAccessDetailViewController::getDetailData() {
    // The disease is not passed to the screen: its id must be in user defaults before this runs.
    const Value diseaseId = pf::NSUserDefaults::standardUserDefaults().objectForKey("diseaseId");
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/evalute/riskitem/%@", restBase(), diseaseId),
                        AllMethod::GET, kQuestionsTag, Value(), true);
}

void QVKAccessDetailViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                         const Value&) {
    Value answer = pf::parseJSON(data);
    // A failed or foreign answer leaves the screen as it is, with an empty table and no heading.
    if (tag != kQuestionsTag || !answer.containsKey("data") || !successIsTrueInAnyCase(answer)) return;
    assessDetailArr_ = answer["data"].isArray() ? answer["data"] : Value::array();
    auto nav = navigationController();
    if (assessDetailArr_.count() > 0 && nav) {
        // With this screen third on the stack the index is 0, with five screens it is 2. The sum
        // is signed so that a shorter stack gives a negative index, which the next check rejects,
        // and not a huge one.
        const auto depth = static_cast<std::int64_t>(nav->viewControllers().size()) - 3;
        if (depth >= 0 && depth < static_cast<std::int64_t>(assessDetailArr_.count())) {
            assessdic_ = assessDetailArr_[static_cast<std::size_t>(depth)];
            assDetailNumArr_ = assessdic_["lstItemDetail"].isArray() ? assessdic_["lstItemDetail"] : Value::array();
        }
    }
    if (mytableView_) mytableView_->reloadData();
    buildHeadView();
}

void QVKAccessDetailViewController::buildHeadView() {
    const pf::CGFloat W = screenWidth();
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 50));
    // A seq of 2 and an itemName of "Sleep" read "2、Sleep". Without a question for this depth the
    // heading stays blank.
    std::string text = assessdic_.isDict() ? pf::format("%@、%@", assessdic_["seq"], assessdic_["itemName"]) : "";
    head->addSubview(textkit::label(pf::CGRectMake(21.5, 18.5, W - 50, 30), text, 15, RGB(52, 52, 52)));
    if (mytableView_) mytableView_->setTableHeaderView(head);
}

std::int64_t QVKAccessDetailViewController::numberOfSectionsInTableView(pf::UITableView&) {
    // Each option is a section of its own with a single row, so the section number is the option's
    // index and the section header makes the gap between the buttons.
    return static_cast<std::int64_t>(assDetailNumArr_.count());
}
std::int64_t QVKAccessDetailViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 1; }
pf::CGFloat QVKAccessDetailViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 30;
}
pf::CGFloat QVKAccessDetailViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 10;
}
pf::CGFloat QVKAccessDetailViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) {
    return 0.1;
}

// An answer of the question shown: the next question's are others.
pf::Value QVKAccessDetailViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&,
                                                                             const pf::NSIndexPath& ip) {
    return assDetailNumArr_[static_cast<std::size_t>(ip.section)]["id"];
}

std::shared_ptr<pf::UITableViewCell> QVKAccessDetailViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    const Value& option = assDetailNumArr_[static_cast<std::size_t>(ip.section)];
    // The cell is built anew each time and not taken from the pool, so a button from an earlier
    // option can't remain in it.
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "celld");
    // The screen owns the table, and through it the cells, buttons and their handlers. A strong
    // reference here would close that circle and keep the screen alive.
    auto weak = weakSelf<QVKAccessDetailViewController>();
    auto button = assessButton(pf::CGRectMake(17.5, 0, screenWidth() - 35, 30), textkit::textOf(option["detailName"]),
                               kOptionButtonTag, [weak](const pf::UIButton& tapped) {
                                   if (auto s = weak.lock()) s->assessTap(tapped);
                               });
    cell->contentView()->addSubview(button);
    return cell;
}

// Finds the tapped option by climbing from the button to its cell, works out the new totals,
// stores them and then pushes the next screen. Without a navigation controller or a row nothing is
// stored.
void QVKAccessDetailViewController::assessTap(const pf::UIButton& button) {
    auto nav = navigationController();
    if (!nav) return;
    std::optional<pf::NSIndexPath> ip;
    for (auto view = button.superview(); view && !ip; view = view->superview())
        if (auto cell = std::dynamic_pointer_cast<pf::UITableViewCell>(view))
            ip = mytableView_->indexPathForCell(cell.get());
    if (!ip) return;
    const Value& option = assDetailNumArr_[static_cast<std::size_t>(ip->section)];
    const std::int64_t points = option["detailScore"].integerValue();
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    const auto& stack = nav->viewControllers();
    // The first question starts from its own points alone, so totals left in user defaults by an
    // earlier assessment are dropped.
    if (stack.size() == kScreensBelowQuestions + 1) {
        detailScore_ = points;
        detailIds_ = option["id"];
    } else {
        // The earlier questions' answers are those the screen below holds,
        // whatever was answered here before.
        std::int64_t base = defaults.integerForKey("score");
        Value ids = defaults.objectForKey("id");
        if (auto below = std::dynamic_pointer_cast<QVKAccessDetailViewController>(stack[stack.size() - 2]);
            below && !below->detailIds_.isNil()) {
            // If the question below scored 5 and this one 3, the total is 8. Coming back and
            // choosing an option worth 1 gives 5 + 1 = 6, since the base is the lower screen's
            // total and not the stored 8.
            base = below->detailScore_;
            ids = below->detailIds_;
        }
        detailScore_ = base + points;
        // Ids are joined in the order of the questions: "11" followed by 24 becomes "11,24".
        detailIds_ = Value(pf::format("%@,%@", ids, option["id"]));
    }
    // The score and the answers it counts, as one.
    defaults.setValuesInBatch({{"score", Value(detailScore_)}, {"id", detailIds_}});

    // With five questions, the fifth has seven screens on the stack, and 7 - 2 = 5 means that this
    // was the last one.
    if (stack.size() - kScreensBelowQuestions == assessDetailArr_.count()) {
        auto score = std::make_shared<QVKhealthScoreViewController>();
        score->setScore(defaults.integerForKey("score"));
        score->setDetailIds(pf::format("%@", defaults.objectForKey("id")));
        nav->pushViewController(score, true);
    } else {
        // The new screen needs no arguments, as the deeper stack leads it to the next question.
        nav->pushViewController(std::make_shared<QVKAccessDetailViewController>(), true);
    }
}

}  // namespace qv
