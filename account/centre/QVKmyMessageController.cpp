/*
 * Asks for the first messages each time the screen appears and sorts the answer into two groups by
 * code. The groups that hold something are then turned into two parallel arrays, one with the
 * records and one with the row to draw, and the table is reloaded from them. A table section is an
 * index into both arrays, so they must be filled together and in the same order. A tap hands the
 * group's code to the list it opens.
 */
#include "account/centre/QVKmyMessageController.h"

#include "account/centre/QVKSystemMessageController.h"
#include "account/centre/QVKmyMessageCell.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/MessageRequests.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/JSON.h"

namespace qv {

namespace {
// Sent with the list request and compared when the answer comes back; an answer with another tag
// is ignored.
constexpr long kMessageListTag = 2;
}  // namespace

using pf::Value;

void QVKmyMessageController::viewDidLoad() {
    setTitle("消息");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    xtArray_ = Value::array();
    hfArray_ = Value::array();
    totalArr_ = Value::array();
    messageArray_ = Value::array();
    // With a back item of its own in place of the system's, the swipe back stops under the
    // gesture's default delegate; this screen takes over as delegate to keep it.
    if (auto nav = navigationController())
        nav->interactivePopGestureRecognizer()->setDelegate(self<QVKmyMessageController>());
    creatNavagitionBarItem();
    creatTableview();
}

void QVKmyMessageController::viewWillAppear(bool) {
    setRootTabBarHidden(*this, true);
    // Runs again on return from a group's list, so the rows are brought up to date. The table
    // already exists, since viewDidLoad comes first.
    loadMessage();
}

void QVKmyMessageController::loadMessage() {
    std::string params = messageListParams();
    AllMethod::postData(Value(), shared_from_this(), messageListURL(10, 1, params), AllMethod::GET, kMessageListTag,
                        Value(), false);
}

void QVKmyMessageController::creatNavagitionBarItem() {
    setBackArrowItem(*this, pf::action(*this, "backButtonClick", [this](const auto&) { backButtonClick(); }));
}

void QVKmyMessageController::backButtonClick() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKmyMessageController::creatTableview() {
    pf::CGRect screen = screenBounds();
    messageTableView_ =
        std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    messageTableView_->setBackgroundColor(grey(242));
    messageTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    messageTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    messageTableView_->setDataSource(self<QVKmyMessageController>());
    messageTableView_->setDelegate(self<QVKmyMessageController>());
    view()->addSubview(messageTableView_);
}

void QVKmyMessageController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                  const Value&) {
    if (tag != kMessageListTag) return;
    Value answer = pf::parseJSON(data);
    // A failed answer leaves here before anything is emptied, so the rows of the last good one
    // stay.
    if (!answer.containsKey("data") || !successIsTrue(answer)) return;
    xtArray_ = Value::array();
    hfArray_ = Value::array();
    // A record with any other code joins no group. Codes K, D, G give the groups [K, G] and [D],
    // hence two sections.
    for (const auto& record : answer["data"]["pageData"].arrayValue()) {
        Value code = record["code_id"];
        if (code == "G" || code == "K" || code == "L" || code == "O") xtArray_.addObject(record);
        else if (code == "D") hfArray_.addObject(record);
    }
    // Must come before the reload, which takes its section count and rows from the arrays rebuilt
    // here.
    creatNSArray();
    messageTableView_->reloadData();
}

// An empty group is left out of both arrays, so reading a group's first record is sound here and
// in the tap. With consultation messages alone, their group becomes section 0.
void QVKmyMessageController::creatNSArray() {
    messageArray_ = Value::array();
    totalArr_ = Value::array();
    if (xtArray_.count() > 0) {
        totalArr_.addObject(xtArray_);
        messageArray_.addObject(
            Value::dict({{"image", "mesage"}, {"title", "系统消息"}, {"label", xtArray_[0]["content"]}}));
    }
    if (hfArray_.count() > 0) {
        totalArr_.addObject(hfArray_);
        messageArray_.addObject(
            Value::dict({{"image", "message2"}, {"title", "消息"}, {"label", hfArray_[0]["content"]}}));
    }
}

std::int64_t QVKmyMessageController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(messageArray_.count());
}

std::int64_t QVKmyMessageController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 1; }

pf::CGFloat QVKmyMessageController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 50;
}

// Ten points between the groups and nothing above the first.
pf::CGFloat QVKmyMessageController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? 0 : 10;
}

std::shared_ptr<pf::UITableViewCell> QVKmyMessageController::tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                                            const pf::NSIndexPath& ip) {
    auto cell = std::make_shared<QVKmyMessageCell>();
    cell->initwithDict(messageArray_[static_cast<std::size_t>(ip.section)]);
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

void QVKmyMessageController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    auto list = std::make_shared<QVKSystemMessageController>();
    // The group is passed on as the code of its first record: for [K, G] that is K.
    list->setCode_id(totalArr_[static_cast<std::size_t>(ip.section)][0]["code_id"]);
    if (auto nav = navigationController()) nav->pushViewController(list, true);
}

}  // namespace qv
