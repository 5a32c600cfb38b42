/*
 * Shows the messages of one kind and leads from a tapped message to its order. viewWillAppear
 * calls loadData, whose answer fills dataArray_ with one table section per message. A tap stores
 * orderNo_ and either opens the order through messageDetailReply or first marks the message read,
 * after which the answer handler goes on to messageDetailReply for kind "D". The order's answer
 * then pushes the consultation screen. All three requests end in afOperationAndObject, told apart
 * by tag, so orderNo_ and codeId_ have to keep their values between the steps.
 */
#include "account/centre/QVKSystemMessageController.h"

#include "account/centre/CentreLists.h"

#include "account/centre/QVKmyMessageCell.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/MessageRequests.h"
#include "core/ScreenByName.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace qv {

using pf::Value;

namespace {
constexpr long kSystemListTag = 1, kSystemReadTag = 2, kSystemOrderTag = 3;
}

const PropertyTable<QVKSystemMessageController>& QVKSystemMessageController::propertyTable() {
    // Built once, on the first call, and shared by all instances; it ties the name "code_id" to
    // the member codeId_.
    static const PropertyTable<QVKSystemMessageController> table{{"code_id", &QVKSystemMessageController::codeId_}};
    return table;
}

void QVKSystemMessageController::viewDidLoad() {
    setTitle("消息");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setBackArrowItem(*this, pf::action(*this, "backButtonClick", [this](const auto&) { backButtonClick(); }));
    pf::CGRect screen = screenBounds();
    messageTableView_ =
        std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    messageTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    messageTableView_->setDataSource(self<QVKSystemMessageController>());
    messageTableView_->setDelegate(self<QVKSystemMessageController>());
    view()->addSubview(messageTableView_);
    // Uses the table's frame and is added after it, so it covers the rows when shown; its action
    // sends the list request again.
    unreadableNote_ = listUnreadableNote(messageTableView_->frame(),
                                         pf::action(*this, "loadData", [this](const auto&) { loadData(); }));
    view()->addSubview(unreadableNote_);
}

// The list is fetched anew at each appearance, so a message marked read before leaving comes back
// with the status the server now reports.
void QVKSystemMessageController::viewWillAppear(bool) { loadData(); }

// Takes down a progress display still showing, so that it does not stay over the next screen.
void QVKSystemMessageController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKSystemMessageController::backButtonClick() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKSystemMessageController::loadData() {
    // codeId_ is read at this moment, so it has to be set before the screen appears.
    std::string params = messageListParams(Value::dict({{"code_id", codeId_}}));
    AllMethod::postData(Value(), shared_from_this(), messageListURL(10, 1, params), AllMethod::GET, kSystemListTag,
                        Value(), false);
}

void QVKSystemMessageController::updateMessageStatus(const std::string& messageId) {
    AllMethod::postData(Value(), shared_from_this(), messageReadURL(messageId), AllMethod::GET, kSystemReadTag, Value(),
                        false);
}

// Asks for the order named by orderNo_. The progress display started here is dismissed when the
// answer reaches afOperationAndObject.
void QVKSystemMessageController::messageDetailReply() {
    // A message without an order number has no thread to open.
    if (!orderNo_.isString() || orderNo_.str().empty()) return;
    pf::ProgressHUD::show();
    AllMethod::postData(Value(), shared_from_this(), orderDetailURL(orderNo_), AllMethod::GET, kSystemOrderTag, Value(),
                        true);
}

void QVKSystemMessageController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                      const Value&) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    // Covers a failure of any of the three requests. Returning here also means that a message
    // which could not be marked read does not go on to its order.
    if (!successIsTrueInAnyCase(answer)) {
        if (answer.containsKey("msg")) AllMethod::showAltMsg(Value("获取消息失败"));
        // The messages listed stay; with none, the list says in its place
        // that it was not read.
        if (tag == kSystemListTag && dataArray_.count() == 0) unreadableNote_->setHidden(false);
        return;
    }
    if (tag == kSystemListTag) {
        // No page is no message, but an answer without its data is none;
        // a page of the wrong type is none of them, said in the list's place.
        Value pageData = answer["data"]["pageData"];
        // For example, a null data gives no rows and shows the note; a data without pageData gives
        // an empty list and no note; a pageData that readRows cannot read shows the note again.
        std::optional<Value> rows = answer["data"].isNilOrNull() ? std::nullopt
                                    : pageData.isNilOrNull()     ? std::optional<Value>(Value::array())
                                                                 : readRows(pageData, kMessageRowShape);
        dataArray_ = rows.value_or(Value::array());
        // The note depends on whether the rows were read, not on how many there are, so an empty
        // page hides it.
        unreadableNote_->setHidden(rows.has_value());
        messageTableView_->reloadData();
    } else if (tag == kSystemReadTag) {
        // Second step of a tap on an unread message: other kinds stop here, once marked read.
        if (codeId_ == "D") messageDetailReply();
    } else if (tag == kSystemOrderTag) {
        long total = static_cast<long>(answer["data"]["total_amount"].integerValue());
        pushScreenNamed(navigationController(), "QVKClinicPicturesViewController",
                        {{"orderNo", orderNo_}, {"service_cost", Value(pf::format("%ld", total))}}, false);
    }
}

// Each message is a section of one row, so the methods below index dataArray_ by ip.section, not
// ip.row.
std::int64_t QVKSystemMessageController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(dataArray_.count());
}

std::int64_t QVKSystemMessageController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) { return 1; }

// The footer makes the gap of 10 between one message and the next.
pf::CGFloat QVKSystemMessageController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) { return 10; }

Value QVKSystemMessageController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return recordKey(dataArray_[static_cast<std::size_t>(ip.section)], kMessageRowShape);
}

std::shared_ptr<pf::UITableViewCell> QVKSystemMessageController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    auto cell = std::make_shared<QVKmyMessageCell>();
    cell->initwithDict2(dataArray_[static_cast<std::size_t>(ip.section)]);
    return cell;
}

void QVKSystemMessageController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    Value record = dataArray_[static_cast<std::size_t>(ip.section)];
    // Stored before either branch, because the order request and the push read it later, after
    // this method has returned.
    orderNo_ = record["order_no"];
    // Any status other than 0 counts as read and skips the marking request.
    if (record["status"].integerValue() != 0) messageDetailReply();
    else updateMessageStatus(pf::format("%@", record["id"]));
}

}  // namespace qv
