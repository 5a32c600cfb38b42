/*
 * Lists messages of all kinds, 15 to a request, with pull to refresh and load more, and opens the
 * screen that fits a tapped message. loadMessage sends the list request and listAnswer takes its
 * result, replacing or extending messageTotalArr_ according to isRefresh_. A tap copies the record
 * into currentMessageDic_, codeId_ and orderNo_; an unread message is first marked read, and
 * messageDetailReply then chooses the screen by kind. For some kinds one more request comes in
 * between, which orderDetailAnswer finishes. Answers arrive in afOperationAndObject, sorted by
 * tag.
 */
#include "account/centre/QVKTotalMessageViewController.h"

#include "account/centre/CentreLists.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/MessageRequests.h"
#include "core/ScreenByName.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

using pf::Value;

namespace {
constexpr long kListTag = 1, kReadTag = 2, kOrderTag = 3;
}  // namespace

void QVKTotalMessageViewController::viewDidLoad() {
    setTitle("消息");
    // Only sets the starting state; the first request goes out from viewWillAppear.
    loadData();
    createUI();
}

// Each appearance starts again at page 1, also on the way back from a message, so changed read
// marks are fetched.
void QVKTotalMessageViewController::viewWillAppear(bool) {
    setRootTabBarHidden(*this, true);
    isRefresh_ = true;
    pageNo_ = 1;
    loadMessage();
}

void QVKTotalMessageViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKTotalMessageViewController::loadData() {
    pageNo_ = 1;
    // 0 means that no page has arrived yet, so the page after it is page 1.
    loadedPageNo_ = 0;
    messageTotalArr_ = Value::array();
}

// The order matters: createEmptyView takes the table's frame, and its views have to be added after
// the table to lie over it.
void QVKTotalMessageViewController::createUI() {
    createLeftNav();
    createTableView();
    createEmptyView();
}

void QVKTotalMessageViewController::createLeftNav() {
    setBackArrowItem(*this, pf::action(*this, "clickBack:", [this](const auto&) { clickBack(); }));
}

void QVKTotalMessageViewController::createTableView() {
    pf::CGRect screen = screenBounds();
    messageTableView_ =
        std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
    messageTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    messageTableView_->setDelegate(self<QVKTotalMessageViewController>());
    messageTableView_->setDataSource(self<QVKTotalMessageViewController>());
    view()->addSubview(messageTableView_);

    auto header = std::make_shared<pf::RefreshHeader>();
    header->setRefreshingTarget(pf::action(*this, "refreshMessages", [this](const auto&) { refreshMessages(); }));
    messageTableView_->setRefreshHeader(header);
    auto footer = std::make_shared<pf::RefreshFooter>();
    footer->setRefreshingTarget(pf::action(*this, "loadMoreMessages", [this](const auto&) { loadMoreMessages(); }));
    messageTableView_->setRefreshFooter(footer);
}

void QVKTotalMessageViewController::createEmptyView() {
    // Covers the whole screen and stays hidden until an answer reports a total of 0 or less.
    emptImageView_ = std::make_shared<pf::UIImageView>(screenBounds());
    emptImageView_->setBackgroundColor(pf::UIColor::whiteColor());
    emptImageView_->setImage(pf::UIImage::imageNamed("pic_data_empty"));
    emptImageView_->setContentMode(pf::UIViewContentMode::Center);
    // Image views ignore touches by default, so without this the tap recognizer would get none.
    emptImageView_->setUserInteractionEnabled(true);
    emptImageView_->setHidden(true);
    emptImageView_->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "tapAction:", [this](const auto&) { tapAction(); })));
    view()->addSubview(emptImageView_);
    unreadableNote_ = listUnreadableNote(
        messageTableView_->frame(), pf::action(*this, "refreshMessages", [this](const auto&) { refreshMessages(); }));
    view()->addSubview(unreadableNote_);
}

void QVKTotalMessageViewController::loadMessage() {
    pf::ProgressHUD::show();
    // The page goes into the address and also travels as the object, so listAnswer learns which
    // page was asked for without relying on pageNo_, which may have changed meanwhile.
    std::string url = messageListURL(15, pageNo_, messageListParams());
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kListTag, Value(pageNo_), false);
}

void QVKTotalMessageViewController::refreshMessages() {
    isRefresh_ = true;
    pageNo_ = 1;
    loadMessage();
}

// Asks for the page after the last one that arrived, so a failed page is asked for again.
// pageSize_ acts here as the highest page number: with pageSize_ 3 and page 2 loaded it asks for
// page 3, and with page 3 loaded it sends nothing and just ends the footer's refreshing state.
void QVKTotalMessageViewController::loadMoreMessages() {
    isRefresh_ = false;
    long next = loadedPageNo_ + 1;
    if (next <= pageSize_) {
        pageNo_ = next;
        loadMessage();
        return;
    }
    // The screen may be gone before the 0.2 seconds are over; the weak pointer neither keeps it
    // alive nor lets the block touch a destroyed object.
    std::weak_ptr<QVKTotalMessageViewController> weak = self<QVKTotalMessageViewController>();
    pf::dispatchAfterMain(0.2, [weak] {
        if (auto self = weak.lock()) self->endRefresh();
    });
}

// Ends header and footer alike, since the caller does not know which of them started the request.
void QVKTotalMessageViewController::endRefresh() {
    if (auto header = messageTableView_->refreshHeader()) header->endRefreshing();
    if (auto footer = messageTableView_->refreshFooter()) footer->endRefreshing();
}

// Repeats the request with the page and the refresh mode as they were last set.
void QVKTotalMessageViewController::tapAction() { loadMessage(); }

void QVKTotalMessageViewController::clickBack() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}

void QVKTotalMessageViewController::updateMessageStatus(const std::string& messageId) {
    AllMethod::postData(Value(), shared_from_this(), messageReadURL(messageId), AllMethod::GET, kReadTag, Value(),
                        false);
}

void QVKTotalMessageViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                         const Value& object) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    if (tag == kListTag) {
        listAnswer(answer, object.integerValue());
    } else if (tag == kReadTag) {
        // The message opens only after the server has confirmed the read mark; otherwise the user
        // sees an alert and stays on the list.
        if (successIsTrue(answer)) messageDetailReply();
        else AllMethod::showAltMsg(Value("更新消息状态失败"));
    } else if (tag == kOrderTag) {
        orderDetailAnswer(answer);
    }
}

// Has three outcomes: a success whose rows cannot be read clears the list and shows the note, a
// readable success updates the list, and a failure keeps what is listed. The empty view and the
// note are never both made visible here, as each branch that shows one hides the other.
void QVKTotalMessageViewController::listAnswer(const Value& answer, long page) {
    const std::optional<Value> rows = readPageRows(answer, kMessageRowShape);
    if (successIsTrue(answer) && !rows) {
        // Said in the list's place: no rows made of part of the answer, and
        // no empty list either.
        messageTotalArr_ = Value::array();
        // Makes the next load-more count from page 1 again, as the rows of the earlier pages are
        // gone.
        loadedPageNo_ = 0;
        emptImageView_->setHidden(true);
        unreadableNote_->setHidden(false);
        messageTableView_->reloadData();
    } else if (successIsTrue(answer)) {
        Value data = answer["data"];
        unreadableNote_->setHidden(true);
        pageSize_ = data["pageSize"].integerValue();
        // Recorded only now that the page has been read, which is what lets loadMoreMessages retry
        // after a failure.
        loadedPageNo_ = page;
        if (data["totals"].integerValue() <= 0) {
            emptImageView_->setHidden(false);
        } else {
            emptImageView_->setHidden(true);
            // A refresh drops the old rows first, a further page keeps them: 15 rows listed and a
            // page 2 of 4 rows make 19.
            if (isRefresh_) messageTotalArr_ = Value::array();
            messageTotalArr_.addObjectsFromArray(*rows);
        }
        messageTableView_->reloadData();
    } else {
        // Said; the messages listed stay, and over none the list says in
        // its place that it was not read (a tap asks again), never that it
        // is empty.
        AllMethod::showAltMsg(Value("获取消息失败"));
        if (messageTotalArr_.count() == 0) {
            emptImageView_->setHidden(true);
            unreadableNote_->setHidden(false);
        }
    }
    // Reached by all branches, so that neither refresh control keeps spinning after an answer.
    endRefresh();
}

// Opens what the tapped message is about, chosen by codeId_. It uses the fields stored by the tap,
// so it can run straight from the tap or later, after the read mark is confirmed. A kind without a
// branch opens nothing.
void QVKTotalMessageViewController::messageDetailReply() {
    Value json = currentMessageDic_["json"];
    // The record holds its details as JSON text inside a string, which needs a parse of its own.
    Value payload = json.isString() ? pf::parseJSON(json.str()) : Value();
    // Anything but a dictionary becomes an empty one, so the branches below can look up keys
    // without checking the type.
    if (!payload.isDict()) payload = Value::dict();
    auto nav = navigationController();
    // A code that is not a string becomes empty text and matches no branch.
    std::string code = codeId_.isString() ? codeId_.str() : std::string();
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();

    if (code == "C") {
        pushScreenNamed(nav, "QVKAppointOrderViewController", {{"appoinId", payload["id"]}}, true);
    } else if (code == "D" || code == "O") {
        pf::ProgressHUD::show();
        // With an order number the screen opens later, from orderDetailAnswer; without one there
        // is no order to ask for, and the doctor's page opens at once.
        if (orderNo_.isString()) {
            AllMethod::postData(Value(), shared_from_this(), orderDetailURL(orderNo_), AllMethod::GET, kOrderTag,
                                Value(), true);
        } else {
            pushScreenNamed(nav, "QVKDoctorInfomationController", {{"docID", payload["doctorId"]}}, true);
        }
    } else if (code == "A6") {
        pushScreenNamed(nav, "QVKAdviceDetailViewController", {{"orderNo", orderNo_}}, true);
    } else if (code == "I") {
        AllMethod::showAltMsg(Value(pf::format("%@%@", currentMessageDic_["content"], "\n谢谢您的参与！")));
    } else if (code == "G") {
        AllMethod::showAltMsg(currentMessageDic_["content"]);
    } else if (code == "J") {
        pushScreenNamed(nav, "QVKEINformationDetailCtrl",
                        {{"doctorId", payload["doctorId"]}, {"articleId", payload["articleId"]}}, true);
    } else if (code == "M") {
        Value dic = Value::dict();
        dic.setObject(payload["flag"], "type_flag");  // an absent value leaves its key out
        dic.setObject(payload["link"], "link");
        pushScreenNamed(nav, "QVKFormDetailViewController",
                        {{"planId", payload["id"]}, {"writer", payload["writer"]}, {"dic", dic}}, true);
    } else if (code == "N") {
        // The stored id of the user fills both userId and createId, while the sender of the
        // message becomes the doctor.
        Value me = defaults.objectForKey("qwz_id");
        pushScreenNamed(nav, "QVKConversationViewController",
                        {{"userId", me},
                         {"doctorId", payload["from_user_id"]},
                         {"createId", me},
                         {"titleName", payload["from_user_name"]},
                         {"userType", Value("U")}},
                        true);
    }
}

void QVKTotalMessageViewController::orderDetailAnswer(const Value& answer) {
    if (!successIsTrue(answer)) {
        AllMethod::showAltMsg(Value("查询此订单消息失败"));
        return;
    }
    long total = static_cast<long>(answer["data"]["total_amount"].integerValue());
    // codeId_ is read when the answer arrives, not when the request was sent, so the kind is
    // tested again before the push.
    if (codeId_ == "D" || codeId_ == "O")
        pushScreenNamed(navigationController(), "QVKClinicPicturesViewController",
                        {{"orderNo", orderNo_}, {"service_cost", Value(pf::format("%ld", total))}}, false);
}

// The added line break and space make the measured text one line longer than the real one, which
// leaves room below: a message of one line is measured as two.
pf::CGFloat QVKTotalMessageViewController::heightForString(const Value& text, double fontSize, pf::CGFloat width) {
    std::string measured = pf::format("%@\n ", text);
    return pf::TextMetrics::boundingSize(measured, pf::UIFont::systemFontOfSize(fontSize),
                                         {width, pf::TextMetrics::kUnlimited})
        .height;
}

std::int64_t QVKTotalMessageViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(messageTotalArr_.count());
}

pf::CGFloat QVKTotalMessageViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                            const pf::NSIndexPath& ip) {
    Value record = messageTotalArr_[static_cast<std::size_t>(ip.row)];
    // Font size 15 and width minus 70 have to match the content label in the cell method, or text
    // would be cut off. The 65 covers the 30 above the text and the space below: a text height of
    // 40 gives a row of 105, with the text from 30 to 70 and the line at 75.
    return heightForString(record["content"], 15, screenWidth() - 70) + 65;
}

Value QVKTotalMessageViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return recordKey(messageTotalArr_[static_cast<std::size_t>(ip.row)], kMessageRowShape);
}

std::shared_ptr<pf::UITableViewCell> QVKTotalMessageViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // Section and row joined, so row 12 of section 0 uses "012".
    std::string identifier = pf::format("%ld%ld", ip.section, ip.row);
    pf::CGFloat W = screenWidth();
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    // The subviews are built once per cell and found again by their tags. What depends on the
    // record is set below this block, so a reused cell does not keep the values of an earlier
    // record.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 10, 30, 30));
        icon->setTag(10001);
        cell->contentView()->addSubview(icon);
        auto title = std::make_shared<pf::UILabel>(pf::CGRectMake(50, 10, W - 50, 15));
        title->setTag(10003);
        title->setFont(pf::UIFont::systemFontOfSize(17));
        title->setTextColor(grey(140));
        cell->contentView()->addSubview(title);
        // Sits between icon and title: the icon ends at 40, the dot runs from 43 to 49 and the
        // title begins at 50.
        auto dot = std::make_shared<pf::UIView>(pf::CGRectMake(10 + 30 + 3, 10, 6, 6));
        dot->setTag(10002);
        dot->setBackgroundColor(pf::UIColor::redColor());
        // Half of the side length 6, which turns the square into a circle.
        dot->layer()->cornerRadius = 3;
        dot->setClipsToBounds(true);
        cell->contentView()->addSubview(dot);
        // The height of 0 is a placeholder; the measured height is set below for the record shown.
        auto content = std::make_shared<pf::UILabel>(pf::CGRectMake(50, 30, W - 70, 0));
        content->setTag(10004);
        content->setNumberOfLines(0);
        content->setFont(pf::UIFont::systemFontOfSize(15));
        content->setTextColor(grey(65));
        cell->contentView()->addSubview(content);
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 0.5));
        line->setTag(20000);
        line->setBackgroundColor(grey(200));
        cell->contentView()->addSubview(line);
    }
    Value record = messageTotalArr_[static_cast<std::size_t>(ip.row)];
    Value code = record["code_id"];
    auto icon = std::dynamic_pointer_cast<pf::UIImageView>(cell->contentView()->viewWithTag(10001));
    // Kinds "N" and "M" share one picture, "D" and "A6" another, and all other kinds get the
    // general one.
    icon->setImage(pf::UIImage::imageNamed(code == "N" || code == "M"    ? "visit"
                                           : code == "D" || code == "A6" ? "message2"
                                                                         : "message"));
    std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(10003))
        ->setText(record["title"].stringValue());
    // The red dot stays visible for any status other than 1.
    cell->contentView()->viewWithTag(10002)->setHidden(record["status"].integerValue() == 1);
    auto content = std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(10004));
    content->setText(record["content"].stringValue());
    pf::CGRect f = content->frame();
    f.size.height = heightForString(record["content"], 15, W - 70);
    content->setFrame(f);
    auto line = cell->contentView()->viewWithTag(20000);
    // The line follows the text: its position comes from the frame just computed, so this has to
    // come after the content label is resized.
    line->setFrame(pf::CGRectMake(0, f.origin.y + f.size.height + 5, W, 0.5));
    return cell;
}

void QVKTotalMessageViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // These three fields outlive the tap, because messageDetailReply and orderDetailAnswer may run
    // only after a request has been answered.
    currentMessageDic_ = messageTotalArr_[static_cast<std::size_t>(ip.row)];
    codeId_ = currentMessageDic_["code_id"];
    orderNo_ = currentMessageDic_["order_no"];
    // Status 0 goes by way of the read request, whose answer then calls messageDetailReply; any
    // other status opens the message directly.
    if (currentMessageDic_["status"].integerValue() != 0) messageDetailReply();
    else updateMessageStatus(pf::format("%@", currentMessageDic_["id"]));
}

}  // namespace qv
