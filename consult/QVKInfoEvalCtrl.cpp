/*
 * Shows one doctor's ratings in a two-section table with a comment field fixed below it, and sends
 * and fetches through the server. The doctor record has to be set before the view loads, because
 * viewDidLoad requests the list straight away with the id found in it. Both requests answer to
 * afOperationAndObject, which tells them apart by tag: a list answer replaces infoEvalArry_ and
 * reloads the table, while an accepted comment leads to another list request. A new comment is
 * thus never added locally; it shows up only when the server returns it.
 */
#include "consult/QVKInfoEvalCtrl.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "widgets/DoctorSummaryRow.h"

namespace qv {

using namespace textkit;
using pf::Value;

// Built on the first call and then shared by all instances, so the setter is handed the screen it
// works on as its first argument.
const PropertyTable<QVKInfoEvalCtrl>& QVKInfoEvalCtrl::propertyTable() {
    static const PropertyTable<QVKInfoEvalCtrl> table{
        {"curItemDic", [](auto& s, const Value& v) { s.setCurItemDic(v); }},
    };
    return table;
}

// Without the escape an "&" in a comment would end the result parameter of the address, and a "#"
// would cut off the rest.
std::string QVKInfoEvalCtrl::escapedComment(const std::string& text) {
    // What may stand in an address, less "!'();:@&+=$,/?%#[]".
    return pf::percentEscapeExcept(text, "*-._~");
}

void QVKInfoEvalCtrl::viewDidLoad() {
    setTitle("就医评价");
    setDoctorScreenBarItems(*this);
    // The answer reloads myTableView_, which is created further down, so it must not be delivered
    // before this method has built the table.
    requestList();
    pf::CGFloat W = screenWidth(), H = screenHeight();
    // With H = 667 the table ends at 557 and the comment bar starts at 561, so the last row is not
    // hidden behind the bar.
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 64 - 46));
    myTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTableView_->setDelegate(self<QVKInfoEvalCtrl>());
    myTableView_->setDataSource(self<QVKInfoEvalCtrl>());
    view()->addSubview(myTableView_);

    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, H - 106, W, 46));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    searchBar_ = std::make_shared<pf::UITextField>(pf::CGRectMake(15, 10, W - 20, 25));
    searchBar_->setPlaceholder("我也来评论");
    searchBar_->setFont(pf::UIFont::systemFontOfSize(12));
    searchBar_->setBackgroundColor(grey(240));
    searchBar_->setClearButtonMode(pf::UITextFieldViewMode::WhileEditing);
    searchBar_->setReturnKeyType(pf::UIReturnKeyType::Send);
    searchBar_->layer()->cornerRadius = 5;
    searchBar_->layer()->borderWidth = 0.8;
    searchBar_->layer()->borderColor = grey(210);
    searchBar_->setDelegate(self<QVKInfoEvalCtrl>());
    bar->addSubview(searchBar_);
    view()->addSubview(bar);
}

// Page number and size are fixed, so one answer stands for the whole list and can replace the old
// rows instead of being appended to them.
void QVKInfoEvalCtrl::requestList() {
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/orderEvaluate/evaluation/%@?pageNo=%@&pageSize=%@", restBase(),
                                   textOf(dicItem_["doctor"]["doctor_id"]), "1", "1000"),
                        AllMethod::GET, kList, Value(), true);
}

bool QVKInfoEvalCtrl::textFieldShouldReturn(pf::UITextField& field) {
    std::string text = field.text();
    if (text.empty()) return true;
    // A stored qwz_id is what counts as signed in. Without one nothing is sent, and the field
    // keeps its text so that return can be pressed again after signing in.
    Value me = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_id");
    if (me.isNil() || me.isNull()) {
        field.resignFirstResponder();
        pushScreenNamed(navigationController(), "QVKLoginCtrl");
        return true;
    }
    field.resignFirstResponder();
    // The closure refers to the local text, so it is valid only while this method is running.
    commentTap_.run([&] {
        // The address carries the escaped comment, while the plain text goes along as the
        // request's object and comes back to afOperationAndObject for comparison with the field.
        AllMethod::postData(
            Value(), shared_from_this(),
            pf::format("%@/adv/evaluteOrder/%@/%@?result=%@&items=", restBase(), SignedInUserRecord::userIdText(),
                       textOf(dicItem_["doctor"]["doctor_id"]), escapedComment(text)),
            AllMethod::POST, kComment, Value(text), true);
    });
    return true;
}

void QVKInfoEvalCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                           const Value& object) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    bool accepted = !answer["data"].isNil() && successIsTrue(answer);
    if (tag == kComment) {
        if (!accepted) {
            AllMethod::showAltMsg(answer["msg"]);
            return;
        }
        // The field empties only if it still holds the comment sent.
        if (searchBar_->text() == object.stringValue()) searchBar_->setText("");
        requestList();
        return;
    }
    // A refused list shows no alert and leaves the rows already on screen as they are.
    if (!accepted) return;
    // Anything but an array becomes an empty one, so counting and indexing rows keep working.
    infoEvalArry_ = answer["data"]["pageData"].isArray() ? answer["data"]["pageData"] : Value::array();
    myTableView_->reloadData();
}

std::int64_t QVKInfoEvalCtrl::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    // Three ratings give four rows, the first being the heading; with no ratings the heading still
    // stands.
    return section == 0 ? 1 : static_cast<std::int64_t>(infoEvalArry_.count()) + 1;
}

pf::CGFloat QVKInfoEvalCtrl::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section == 0) return kDoctorSummaryRowHeight;
    return ip.row == 0 ? 40 : 80;
}

std::shared_ptr<pf::UITableViewCell> QVKInfoEvalCtrl::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                     const pf::NSIndexPath& ip) {
    if (ip.section == 0) return doctorSummaryRow(tableView, dicItem_);
    pf::CGFloat W = screenWidth();
    if (ip.row == 0) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("cellf");
        if (cell) return cell;
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cellf");
        // The rule runs across the full row; the heading is added after it with a white
        // background, which covers the middle and leaves a line on either side.
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(25, 14.5, W - 50, 1));
        line->setBackgroundColor(grey(140));
        cell->contentView()->addSubview(line);
        auto heading = label(pf::CGRectMake(W / 2 - 50, 5, 100, 20), "就医评价", 12, appBlue());
        heading->setFont(AllMethod::getFontWithSize(12));
        heading->setBackgroundColor(pf::UIColor::whiteColor());
        heading->setTextAlignment(pf::NSTextAlignment::Center);
        cell->contentView()->addSubview(heading);
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier("cellS");
    // Labels are made only for a new cell. A reused one still holds old text, so all three are
    // found by tag and filled again below.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cellS");
        auto area = std::make_shared<pf::UIView>(pf::CGRectMake(10, 10, 43, 45));
        area->layer()->cornerRadius = 6;
        cell->contentView()->addSubview(area);
        auto name = label(pf::CGRectMake(58, 10, W, 20), "", 12, grey(140));
        name->setTag(1);
        auto text = label(pf::CGRectMake(58, 30, W - 73, 20), "", 12, pf::UIColor::blackColor());
        text->setNumberOfLines(0);
        text->setTag(2);
        auto date = label(pf::CGRectMake(58, 50, W, 20), "", 12, grey(140));
        date->setTag(3);
        for (const auto& l : {name, text, date}) cell->contentView()->addSubview(l);
    }
    // Row 0 is the heading, so row 1 shows rating 0.
    Value rating = infoEvalArry_[static_cast<std::size_t>(ip.row - 1)];
    const char* keys[] = {"username", "evaluate_result", "add_date"};
    // The order of keys must match the tags: index 0 fills tag 1, the name, and index 2 fills tag
    // 3, the date.
    for (int i = 0; i < 3; ++i)
        std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(i + 1))
            ->setText(textOf(rating[keys[i]]));
    return cell;
}

}  // namespace qv
