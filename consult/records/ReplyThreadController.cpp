/*
 * Runs a chat about one order as a chain of requests: a poll fetches the attachments, their answer
 * starts the fetch of the replies, and that answer rebuilds the bubbles. Answers come back to
 * afOperationAndObject, which goes by the tag of the request. chatArray_ is what the table draws,
 * while sending_ holds the local bubbles that a rebuild has to append again. out_, lost_ and
 * waiting_ follow a reply from its post until its outcome is known. Subclasses supply the
 * addresses, the record keys and the texts of the strip through virtual methods.
 */
#include "consult/records/ReplyThreadController.h"

#include <algorithm>
#include <utility>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/NSValue.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/kit/KeyboardManager.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

using pf::Value;
using textkit::textOf;

namespace {

// Room for the 40 point photo with 11.5 above and below it. The table starts at this height and
// layoutTable takes it off the table's own.
constexpr pf::CGFloat kStripHeight = 63;

// The path extension of an address, upper-cased.
std::string upperExtension(const Value& address) {
    if (!address.isString()) return {};
    std::string path = address.str();
    // Query and fragment are cut before the last slash and dot are looked for, so "a/b.mp3?v=1.2"
    // gives "MP3". A dot in a folder name does not count either: "a.b/file" gives an empty text.
    path = path.substr(0, path.find_first_of("?#"));
    auto slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : pf::uppercase(last.substr(dot + 1));
}

bool hasText(const Value& v) { return v.isString() && !v.str().empty(); }

// Whether two bubbles show the same message: the same local bubble, or the
// same record of the server.
bool sameMessage(const UUMessageFrame& a, const UUMessageFrame& b) {
    // A rebuild makes new frames for the server's records, so identity only matches the local
    // bubbles kept in sending_; the rest are compared field by field.
    if (&a == &b) return true;
    if (!a.message() || !b.message()) return false;
    const UUMessage &m = *a.message(), &n = *b.message();
    return m.type == n.type && m.from == n.from && m.strContent == n.strContent && m.strPhotoUrl == n.strPhotoUrl &&
           m.picture == n.picture && m.voice == n.voice && m.strVoiceTime == n.strVoiceTime && m.strTime == n.strTime &&
           m.strName == n.strName && m.strIcon == n.strIcon;
}

// ... and drawn the same way.
bool sameBubble(const std::shared_ptr<UUMessageFrame>& a, const std::shared_ptr<UUMessageFrame>& b) {
    // The time label is compared too, because a message whose label came or went changes its row
    // although its content is the same.
    return a == b || (a->showTime() == b->showTime() && sameMessage(*a, *b));
}

// The manager is shared by the whole app. viewDidLoad switches it off, as the thread moves its own
// table for the keyboard, and viewWillDisappear switches it on again. Only the enabling and the
// toolbar follow the argument.
void setKeyboardManagerOn(bool on) {
    auto& keyboard = pf::KeyboardManager::sharedManager();
    keyboard.setEnable(on);
    keyboard.setShouldResignOnTouchOutside(true);
    keyboard.setShouldToolbarUsesTextFieldTintColor(true);
    keyboard.setEnableAutoToolbar(on);
}

}  // namespace

ReplyThreadController::~ReplyThreadController() {
    if (timer_) timer_->invalidate();
}

// Views are added from strip to table to input bar, and buildBottom comes after them, so what it
// adds to the view lies on top. The first load is asked for at once, as the timer first fires only
// after kPollInterval.
void ReplyThreadController::viewDidLoad() {
    setTitle("咨询详情");
    view()->setBackgroundColor(grey(242));
    chatArray_.clear();
    loadAttachList();
    const pf::CGFloat W = screenWidth(), H = screenHeight();

    auto home = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    home->setFrame(pf::CGRectMake(0, 0, 50, 50));
    home->setTitle("首页", pf::UIControlStateNormal);
    home->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    home->addTarget(pf::action(*this, "rightNavItemAction", [this](const auto&) { rightNavItemAction(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(home));

    topView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, kStripHeight));
    topView_->setBackgroundColor(pf::UIColor::whiteColor());
    photo_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(10.5, 11.5, 40, 40));
    photo_->setTag(10011);
    photo_->setImage(pf::UIImage::imageNamed("placeholder_image"));
    topView_->addSubview(photo_);
    stripLabel_ = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(62, 11.5, W - 108.5, 40));
    stripLabel_->setLineSpacing(0.5);
    stripLabel_->setTag(10012);
    topView_->addSubview(stripLabel_);
    buildStripRight(*topView_);
    view()->addSubview(topView_);

    chatTableView_ = std::make_shared<pf::UITableView>(pf::CGRectZero);
    chatTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    chatTableView_->setBackgroundColor(grey(242));
    chatTableView_->setDataSource(self<ReplyThreadController>());
    chatTableView_->setDelegate(self<ReplyThreadController>());
    auto notice = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    notice->setFrame(pf::CGRectMake(0, 0, W, 25));
    notice->setTitle("医生的回复仅为建议，具体诊疗前往医院 >", pf::UIControlStateNormal);
    notice->setTitleColor(grey(200), pf::UIControlStateNormal);
    notice->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    // As the table's header the notice scrolls with the messages but is no row, so a row number is
    // directly an index into chatArray_.
    chatTableView_->setTableHeaderView(notice);
    view()->addSubview(chatTableView_);
    layoutTable();

    inputBar_ = UUInputFunctionView::initWithSuperVC(self<pf::UIViewController>());
    inputBar_->setDelegate(self<ReplyThreadController>());
    pf::CGRect bar = inputBar_->frame();
    // layoutTable takes the same 64 off the screen height; the two have to change together, or the
    // list and the bar no longer meet.
    bar.origin.y = H - 64 - bar.size.height;
    inputBar_->setFrame(bar);
    view()->addSubview(inputBar_);
    setKeyboardManagerOn(false);
    // The callbacks are kept by observers_, a member of this screen. A shared pointer in them
    // would make the screen keep itself alive.
    std::weak_ptr<ReplyThreadController> weak = self<ReplyThreadController>();
    observers_.add(pf::UIKeyboardWillShowNotification, [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->keyboardChange(n, true);
    });
    observers_.add(pf::UIKeyboardWillHideNotification, [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->keyboardChange(n, false);
    });
    // Scrolling waits until the keyboard is up; by then the will-show callback has shortened the
    // table, so the last row lands above the keyboard.
    observers_.add(pf::UIKeyboardDidShowNotification, [weak](const pf::NSNotification&) {
        if (auto s = weak.lock()) s->tableViewScrollToBottom();
    });
    KQTCustomKeyBoard::customKeyBoard()->textViewShowView(self<pf::UIViewController>(), self<ReplyThreadController>());

    auto back = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    back->setFrame(pf::CGRectMake(0, 0, 13, 25));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setAccessibilityLabel("返回");
    back->addTarget(pf::action(*this, "clickBack:", [this](const auto&) { clickBack(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));

    buildBottom();

    // One timer for each screen: a second one would double the polls, and the first could no
    // longer be stopped through timer_.
    if (!timer_) {
        // The timer holds the screen weakly: it never keeps a closed thread
        // alive, and it ends with the screen.
        timer_ = pf::NSTimer::scheduledTimerWithTimeInterval(kPollInterval, true, [weak](pf::NSTimer& t) {
            if (auto s = weak.lock()) s->timerAction();
            else t.invalidate();
        });
    }
}

void ReplyThreadController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void ReplyThreadController::viewWillDisappear(bool) { setKeyboardManagerOn(true); }

bool ReplyThreadController::onNavigationStack() const {
    auto nav = navigationController();
    // Without a navigation controller the screen counts as gone, so viewDidDisappear ends the
    // polling in that case too.
    if (!nav) return false;
    const auto& stack = nav->viewControllers();
    return std::any_of(stack.begin(), stack.end(), [this](const auto& vc) { return vc.get() == this; });
}

void ReplyThreadController::viewDidDisappear(bool) {
    // Leaving the stack (back or home) ends the polling; a screen pushed on
    // top of the thread keeps it.
    if (!onNavigationStack() && timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

std::string ReplyThreadController::localNowText() {
    return pf::NSDateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(pf::dateNow());
}

// Gives the table the room between the strip and the bottom distance. On a screen 667 high without
// keyboard that is 667 - 64 - 63 - 50 = 490. The lower limit of 0 keeps the height from turning
// negative when keyboard and bar take more than there is.
void ReplyThreadController::layoutTable() {
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    pf::CGFloat bottom = bottomConstraint_;
    // While the keyboard is up, the text bar rides above it and the input
    // bar and is taller than the room the distance leaves: the list ends at
    // the bar's top edge, however many lines the bar has grown to.
    auto keyBoard = KQTCustomKeyBoard::customKeyBoard();
    // The text bar is shared, so its frame counts only while it belongs to this screen. With H
    // 667, a keyboard of 258 gives a distance of 308; a bar whose top is at 250 needs 667 - 64 -
    // 250 = 353. The larger one wins, and the table ends at 63 + 187 = 250, exactly at the bar.
    if (keyboardShown_ && keyBoard->backViewController().get() == this && keyBoard->backView())
        bottom = std::max(bottom, H - 64 - keyBoard->backView()->frame().origin.y);
    chatTableView_->setFrame(
        pf::CGRectMake(0, kStripHeight, W, std::max<pf::CGFloat>(0, H - 64 - kStripHeight - bottom)));
}

void ReplyThreadController::keyboardChange(const pf::NSNotification& notification, bool showing) {
    // A closing keyboard counts as 0, which brings the distance back to 50, the value it starts
    // with.
    pf::CGFloat keyboard =
        showing ? pf::rectFromValue(notification.userInfo[pf::UIKeyboardFrameEndUserInfoKey]).size.height : 0;
    bottomConstraint_ = keyboard + 50;
    keyboardShown_ = showing;
    layoutTable();
}

bool ReplyThreadController::readToTheEnd() const {
    // Half a point is allowed for rounding: offset 100 and height 490 reach the end of a content
    // 590.4 high. A list shorter than the table counts as read to its end.
    return chatTableView_->contentOffset().y + chatTableView_->bounds().size.height >=
           chatTableView_->contentSize().height - 0.5;
}

void ReplyThreadController::keyBoardFrameChanged(KQTCustomKeyBoard&) {
    if (!chatTableView_) return;
    // A list read to its end stays at its end when the bar takes a line.
    const bool atEnd = readToTheEnd();
    // The position is taken before the new frame is set, since a shortened table would no longer
    // reach the end of its content.
    layoutTable();
    if (atEnd) tableViewScrollToBottom();
}

void ReplyThreadController::timerAction() {
    if (pollInFlight_) return;  // the last poll is still on its way
    loadAttachList();
}

void ReplyThreadController::loadAttachList() {
    // One flag covers both requests of a poll. It is cleared when the thread is answered or when
    // either request fails, and timerAction skips its ticks until then.
    pollInFlight_ = true;
    attachArray_ = Value::array();
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/order/attachment/%@", restBase(), orderNo_),
                        AllMethod::GET, kAttachments, Value(), true);
}

// The second half of a poll, sent once the attachments are in, because createCellContent mixes
// attachArray_ into the replies.
void ReplyThreadController::loadReplyData() {
    AllMethod::postData(Value(), shared_from_this(), pf::addingPercentEscapes(threadAddress()), AllMethod::GET, kThread,
                        Value(), true);
}

void ReplyThreadController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                 const Value& object) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    bool ok = successIsTrueInAnyCase(answer);
    auto frame = object.objectAs<UUMessageFrame>();
    // Replies are dealt with ahead of the general failure branch, since a reply has three
    // outcomes: not known, refused and saved.
    if (tag == kReply) {
        auto out = std::find_if(out_.begin(), out_.end(), [&](const Reply& r) { return r.frame == frame; });
        std::optional<Reply> reply;
        if (out != out_.end()) {
            // Copied before the erase, as replyLost still needs the text and the count. The entry
            // leaves out_ whatever the outcome.
            reply = *out;
            out_.erase(out);
        }
        // Has to come before the test of ok: a lost answer is not a refusal, and taking its bubble
        // out would invite a second send of a question that may already be saved.
        if (outcomeNotKnown(answer)) return replyLost(reply, frame);
        if (!ok) {
            AllMethod::showAltMsg(hasText(answer["msg"]) ? answer["msg"] : Value("上传失败，请重新发送。"));
            takeOut(frame);
            return;
        }
        finishSending(frame);
        return;
    }
    if (!ok) {
        if (tag == kAttachments && alertsFailedAttachments()) attachmentsFailed();
        else pf::ProgressHUD::showErrorWithStatus("获取数据失败");
        // The poll ends here without a rebuild, so the rows stay as they are and the next tick
        // starts again with the attachments.
        if (tag == kAttachments || tag == kThread) pollInFlight_ = false;
        // An upload that failed will never be posted: its bubble goes with
        // the next rebuild.
        if ((tag == kPicture || tag == kVoice) && frame)
            sending_.erase(std::remove(sending_.begin(), sending_.end(), frame), sending_.end());
        return;
    }
    switch (tag) {
        case kAttachments:
            // A success without a list is handled like a failure: the thread is not fetched and
            // the present rows stay.
            if (!answer["data"].isArray()) {
                attachmentsFailed();
                pollInFlight_ = false;
                return;
            }
            // Lets attachmentsFailed speak again, so that a later run of failures is told once
            // more.
            attachFailureShown_ = false;
            attachArray_ = answer["data"];
            loadReplyData();
            return;
        case kThread:
            pollInFlight_ = false;
            // Settling goes before the rebuild. It takes the bubbles of replies now found on the
            // server out of sending_; the other way round, createCellContent would append them
            // next to their own records.
            settleLostReplies(answer["data"]["replyList"]);
            rebuildFrom(answer["data"]);
            // The flag is cleared as it is read, so the wish leads to one further poll and not to
            // an endless row of them.
            if (std::exchange(readAgain_, false)) loadAttachList();
            return;
        case kPicture:
        case kVoice: {
            // The upload is only the first half of a send. The address of the first file is then
            // posted as a reply for the same bubble, with type 1 for pictures and voice alike,
            // which puts it in the attachment field.
            const Value& files = answer["data"];
            if (!files.isArray() || files.count() == 0) {
                AllMethod::showAltMsg(Value("上传失败"));
                takeOut(frame);
                return;
            }
            // The upload service names the stored file's address either way.
            for (const char* key : {"uploadAttachmentUrl", "fileUrl"})
                if (hasText(files[0][key])) return sendText(files[0][key].str(), 1, frame);
            AllMethod::showAltMsg(Value("上传失败"));
            markFailed(frame);
            return;
        }
        default:
            return;
    }
}

void ReplyThreadController::rebuildFrom(const Value& data) {
    // A copy, because createCellContent empties chatArray_ and showRebuilt needs the old rows to
    // compare with and to find the reader's place.
    const auto shown = chatArray_;
    const Value& list = data["replyList"];
    if (list.isArray() && list.count() > 0) {
        Value first = list[0];
        storeThreadAnswer(data, first);
        dicFirstMsg_ = first;
        // Has to be set before createCellContent, as getSpecifiedItem copies this address into
        // bubbles it makes.
        doctorHeaderUrl_ = textOf(first["doctorHeadUrl"]);
        updateDoctorDetail();
        createCellContent(list);
        threadRebuilt();
    } else {
        createCellContent(Value::array());
    }
    showRebuilt(shown);
}

void ReplyThreadController::showRebuilt(const std::vector<std::shared_ptr<UUMessageFrame>>& shown) {
    // Nothing new: the rows stay as they are, so that the reader keeps their
    // place and a tap lands on the bubble it was aimed at.
    if (std::equal(chatArray_.begin(), chatArray_.end(), shown.begin(), shown.end(), sameBubble)) {
        // The old frames go back in place of their equal new ones, so the rows on screen and
        // chatArray_ still share the same objects.
        chatArray_ = shown;
        return;
    }
    // One who had read to the end follows the thread to its new end.
    if (readToTheEnd()) {
        chatTableView_->reloadData();
        tableViewScrollToBottom();
        return;
    }
    // Anyone else keeps the topmost row they see where it was, found again
    // among the rebuilt ones (the same count of its likes before it).
    pf::CGPoint offset = chatTableView_->contentOffset();
    const auto visible = chatTableView_->indexPathsForVisibleRows();
    std::optional<std::size_t> row;
    pf::CGFloat above = 0;
    const auto top =
        std::min_element(visible.begin(), visible.end(), [](const auto& a, const auto& b) { return a.row < b.row; });
    // The table may still count rows from before the last change, so the row is checked against
    // the old list before it is used as an index.
    if (top != visible.end() && top->row >= 0 && static_cast<std::size_t>(top->row) < shown.size()) {
        const auto& read = *shown[top->row];
        // How far the top edge of the view lies below the start of that row. With the row at 300
        // and the offset at 320 this is 20; if the rebuilt row starts at 380, the new offset is
        // 400 and the reader sees the same spot.
        above = offset.y - chatTableView_->rectForRowAtIndexPath(*top).origin.y;
        // Equal messages are told apart by their position among themselves. If the row is the
        // third "ok", likes is 2: the loop below passes two matches and takes the next. likes goes
        // down only on a match, as the comparison is evaluated first.
        auto likes = std::count_if(shown.begin(), shown.begin() + top->row,
                                   [&](const auto& f) { return sameMessage(*f, read); });
        for (std::size_t i = 0; i < chatArray_.size() && !row; ++i)
            if (sameMessage(*chatArray_[i], read) && likes-- == 0) row = i;
    }
    chatTableView_->reloadData();
    // Read after reloadData, so that the position is that of the new layout. When the message is
    // gone, the old offset is kept.
    if (row)
        offset.y = chatTableView_->rectForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(static_cast<long>(*row), 0))
                       .origin.y +
                   above;
    // The new list can be shorter than the old one; the limits keep the offset from pointing past
    // its end.
    offset.y = std::clamp(offset.y, chatTableView_->minimumContentOffset().y, chatTableView_->maximumContentOffset().y);
    chatTableView_->setContentOffset(offset);
}

void ReplyThreadController::attachmentsFailed() {
    if (attachFailureShown_) return;
    attachFailureShown_ = true;
    AllMethod::showAltMsg(Value("获取内容失败"));
}

void ReplyThreadController::updateDoctorDetail() {
    pf::setImageWithURL(photo_, doctorHeaderUrl_, pf::UIImage::imageNamed("placeholder_image"));
    std::string markup = stripMarkup();
    // The search starts from the front after each cut of 6 characters, the length of "<null>", so
    // a mark that only forms when two ends meet goes as well: "<nu<null>ll>" becomes empty.
    for (auto at = markup.find("<null>"); at != std::string::npos; at = markup.find("<null>")) markup.erase(at, 6);
    stripLabel_->setText(markup);
    // The price label is not made in the shared code, so it may be null.
    if (priceLabel_) priceLabel_->setText(stripPrice());
}

// Makes a bubble from one record of the server: type 0 is text, 1 a picture, 2 voice, and text
// wins over an attachment. It reads and moves previousTime_, so the order of the calls decides
// which bubbles get a time label.
std::shared_ptr<UUMessageFrame> ReplyThreadController::getSpecifiedItem(const Value& record) {
    RecordKeys keys = recordKeys();
    Value dict = Value::dict();
    const Value& content = record[keys.content];
    if (hasText(content)) {
        dict.setObject(Value(0), "type");
        dict.setObject(content, "strContent");
    } else if (hasText(record[keys.attachment]) || hasText(record["attachmentURL"])) {
        std::string address;
        for (const char* key : {"attachmentUrl", "attachmentURL", "attachment_url"})
            if (hasText(record[key])) {
                address = record[key].str();
                break;
            }
        // The file extension alone tells voice from pictures, in any case of letters: "a.mp3" is
        // voice, and any other attachment is shown as a picture.
        if (upperExtension(record[keys.attachment]) == "MP3" || upperExtension(record["attachmentURL"]) == "MP3") {
            dict.setObject(Value(2), "type");
            dict.setObject(Value(address), "voice");
            dict.setObject(Value("-"), "strVoiceTime");
        } else {
            dict.setObject(Value(1), "type");
            dict.setObject(Value(address), "picture");
        }
    }
    long from = record[keys.from] == "D" ? 1 : 0;
    dict.setObject(Value(from), "from");
    dict.setObject(Value(from == 1 ? std::string() : doctorHeaderUrl_), "strIcon");
    std::string time = record[keys.date].isString() ? record[keys.date].str() : std::string();
    // Fewer than 9 characters count as no time and take dateString_. A time such as "yyyy-MM-dd
    // HH:mm" has 16 and gets its seconds, which makes the 19 of the full form; longer ones stay
    // unchanged.
    if (time.size() < 9) time = dateString_;
    else if (time.size() <= 18) time += ":00";
    dict.setObject(Value(time), "strTime");
    // Unless dateString_ is already set, the first usable time becomes the stand-by for later
    // records without one.
    if (dateString_.empty()) dateString_ = time;
    if (!record["name"].isNil()) dict.setObject(record["name"], "strName");

    auto message = std::make_shared<UUMessage>();
    message->setWithDict(dict);
    // A picture from the server is an address and is handed on as such, while one just chosen by
    // the user is an image under the same key.
    if (dict["type"] == Value(1)) message->strPhotoUrl = dict["picture"].str();
    message->minuteOffSetStart(previousTime_, time);
    auto frame = std::make_shared<UUMessageFrame>();
    frame->setShowTime(message->showDateLabel);
    frame->setMessage(message);
    // Moves only when a label is shown, so the distance is measured from the last visible time and
    // not from the last message.
    if (message->showDateLabel) previousTime_ = time;
    // A record read from the server has already arrived, so its bubble must not show the sign of a
    // message being sent.
    if (frame->actSend()) frame->actSend()->stopAnimating();
    return frame;
}

void ReplyThreadController::createCellContent(const Value& replyList) {
    chatArray_.clear();
    // Each rebuild starts without an earlier time; otherwise the labels would depend on the
    // rebuild before and equal threads would differ.
    previousTime_.reset();
    for (const Value& record : replyList.arrayValue()) chatArray_.push_back(getSpecifiedItem(record));
    // Each attachment goes in right behind the first bubble, so later ones come before earlier
    // ones: replies r1, r2 and attachments a1, a2 give r1, a2, a1, r2. With no bubble yet the
    // position is 0, which keeps the insert inside the list.
    for (const Value& record : attachArray_.arrayValue())
        chatArray_.insert(chatArray_.begin() + std::min<std::ptrdiff_t>(1, chatArray_.size()),
                          getSpecifiedItem(record));
    // Messages on their way stay until their post is answered; those that
    // could not go stay with their mark.
    for (const auto& frame : sending_) chatArray_.push_back(frame);
}

void ReplyThreadController::addSendSpecifiedItem(const Value& sendDict) {
    Value dict = sendDict;
    dict.setObject(Value(0), "from");
    // 8 * 3600 = 28800 seconds are added before the date is printed, the offset of UTC+8.
    std::string time = pf::format("%@", Value(pf::Date{pf::wallClockNow() + 8 * 3600}));
    dict.setObject(Value(time), "strTime");
    dict.setObject(dicFirstMsg_["name"].isString() ? dicFirstMsg_["name"] : Value(""), "strName");
    auto message = std::make_shared<UUMessage>();
    message->setWithDict(dict);
    message->minuteOffSetStart(previousTime_, time);
    auto frame = std::make_shared<UUMessageFrame>();
    frame->setShowTime(message->showDateLabel);
    frame->setMessage(message);
    if (message->showDateLabel) previousTime_ = time;
    chatArray_.push_back(frame);
    // The bubble is in both lists: chatArray_ shows it now, and sending_ carries it through a
    // rebuild that comes before the post is answered.
    sending_.push_back(frame);
    switch (dict["type"].integerValue()) {
        case 0:
            sendText(dict["strContent"].stringValue(), 0, frame);
            break;
        // Only the file goes out now, as JPEG. The reply itself follows from the kPicture answer,
        // and voice works the same way through kVoice.
        case 1: {
            pf::Bytes jpeg = pf::UIImageJPEGRepresentation(dict["picture"].objectAs<pf::UIImage>(), 0.8);
            AllMethod::postSingleFile(jpeg, shared_from_this(), kPicture,
                                      Value::dict({{"message", Value(frame)}, {"businessId", Value(orderNo_)}}), "A");
            break;
        }
        case 2:
            AllMethod::postSingleFile(dict["voice"].bytesValue(), shared_from_this(), kVoice,
                                      Value::dict({{"message", Value(frame)}, {"businessId", Value(orderNo_)}}), "A");
            break;
        default:
            break;
    }
}

void ReplyThreadController::sendText(const std::string& text, long type, const std::shared_ptr<UUMessageFrame>& frame) {
    Reply reply{frame, type == 0 ? text : std::string(), type == 0 ? std::string() : text, 0};
    // Counts the equal records of the last read before sending. If "ok" was there once, a later
    // read with two of them shows that this one was saved, while one alone does not.
    reply.before = sameRecords(readReplies_, reply);
    // The same text as a reply whose answer was lost waits for the thread:
    // a second send of a saved question would use up a second one.
    if (type == 0 && std::any_of(lost_.begin(), lost_.end(), [&](const Reply& r) { return r.content == text; })) {
        // Nothing is posted here. settleLostReplies decides after the next read whether this text
        // is dropped or sent; until then its bubble stays in sending_.
        waiting_.push_back(reply);
        return readThreadAgain();
    }
    // Entered before the post, so that the answer finds its entry in out_.
    out_.push_back(reply);
    Value body = type == 0 ? replyBody(text, "") : replyBody("", text);
    AllMethod::postData(body, shared_from_this(), pf::addingPercentEscapes(replyAddress()), AllMethod::POST, kReply,
                        Value(frame), true);
}

std::size_t ReplyThreadController::sameRecords(const Value& replies, const Reply& reply) const {
    RecordKeys keys = recordKeys();
    std::size_t n = 0;
    for (const Value& record : replies.arrayValue()) {
        // Records from "D" are left out, so the same words from the other side are not taken for
        // the user's own reply.
        if (record[keys.from] == "D") continue;
        // An empty content means a file, which is compared by address. An empty address matches
        // nothing, as it would otherwise count the records that carry no file.
        if (reply.content.empty() ? textOf(record[keys.attachment]) == reply.attachment && !reply.attachment.empty()
                                  : textOf(record[keys.content]) == reply.content)
            ++n;
    }
    return n;
}

void ReplyThreadController::replyLost(const std::optional<Reply>& reply, const std::shared_ptr<UUMessageFrame>& frame) {
    // It may have been saved: its bubble stays, marked, until the thread
    // shows it; nothing is sent again on its own.
    if (frame) frame->markOutcomeUnknown();
    // Has to be in lost_ before the thread is read again, because that is where settleLostReplies
    // looks. The reply is missing when out_ had no entry for the bubble.
    if (reply) lost_.push_back(*reply);
    chatTableView_->reloadData();
    tableViewScrollToBottom();
    showOutcomeUnknown();
    readThreadAgain();
}

void ReplyThreadController::readThreadAgain() {
    // Keeps a second poll from starting beside the first. The kThread branch picks the wish up,
    // and several wishes made meanwhile lead to a single read.
    if (pollInFlight_) readAgain_ = true;
    else loadAttachList();
}

void ReplyThreadController::settleLostReplies(const Value& replies) {
    // An answer without a list proves nothing, so lost and waiting replies stay for a later read.
    if (!replies.isArray()) return;
    readReplies_ = replies;
    // A lost reply the thread now holds is there: the server's record
    // stands for its bubble from this rebuild on.
    for (auto it = lost_.begin(); it != lost_.end();) {
        // More records than before the send mean that it was saved: with before at 1, a count of 2
        // settles it and a count of 1 leaves it lost.
        if (sameRecords(replies, *it) > it->before) {
            sending_.erase(std::remove(sending_.begin(), sending_.end(), it->frame), sending_.end());
            it = lost_.erase(it);
        } else {
            ++it;
        }
    }
    // A text sent again after such a loss: not sent when the first is
    // there; sent in its place when it is not.
    auto waiting = std::exchange(waiting_, {});
    // Works on the list just taken out of waiting_. If the first "a" was found above, its entry in
    // lost_ is gone and the second bubble is dropped; if not, the first bubble gives way and the
    // second is posted.
    for (Reply& again : waiting) {
        auto first =
            std::find_if(lost_.begin(), lost_.end(), [&](const Reply& r) { return r.content == again.content; });
        if (first == lost_.end()) {
            sending_.erase(std::remove(sending_.begin(), sending_.end(), again.frame), sending_.end());
            continue;
        }
        // Uses first->frame while the entry still exists; the erase that follows makes first
        // invalid.
        sending_.erase(std::remove(sending_.begin(), sending_.end(), first->frame), sending_.end());
        lost_.erase(first);
        // Counted anew from this read, as the number taken when the text began to wait may be out
        // of date.
        again.before = sameRecords(replies, again);
        out_.push_back(again);
        // Posted directly, because sendText would make it wait again if another lost reply had the
        // same text.
        AllMethod::postData(replyBody(again.content, ""), shared_from_this(), pf::addingPercentEscapes(replyAddress()),
                            AllMethod::POST, kReply, Value(again.frame), true);
    }
}

void ReplyThreadController::finishSending(const std::shared_ptr<UUMessageFrame>& frame) {
    if (!frame) return;
    if (frame->actSend()) frame->actSend()->stopAnimating();
    // The bubble stays in chatArray_ and so on screen; at the next rebuild the server's record
    // takes its place.
    sending_.erase(std::remove(sending_.begin(), sending_.end(), frame), sending_.end());
}

void ReplyThreadController::markFailed(const std::shared_ptr<UUMessageFrame>& frame) {
    // It stays among the local bubbles, so that a rebuild keeps it.
    if (frame) frame->markSendFailed();
    chatTableView_->reloadData();
    tableViewScrollToBottom();
}

void ReplyThreadController::takeOut(const std::shared_ptr<UUMessageFrame>& frame) {
    if (frame) {
        // Both lists have to lose it: left in sending_ it would return with the next rebuild, left
        // in chatArray_ it would stay visible until then.
        sending_.erase(std::remove(sending_.begin(), sending_.end(), frame), sending_.end());
        chatArray_.erase(std::remove(chatArray_.begin(), chatArray_.end(), frame), chatArray_.end());
    }
    chatTableView_->reloadData();
    tableViewScrollToBottom();
}

void ReplyThreadController::tableViewScrollToBottom() {
    // Without this, an empty thread would ask the table for row -1.
    if (chatArray_.empty()) return;
    chatTableView_->scrollToRowAtIndexPath(
        pf::NSIndexPath::indexPathForRow(static_cast<long>(chatArray_.size()) - 1, 0),
        pf::UITableViewScrollPosition::Bottom, true);
}

std::int64_t ReplyThreadController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(chatArray_.size());
}

std::shared_ptr<pf::UITableViewCell> ReplyThreadController::tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                                           const pf::NSIndexPath& ip) {
    // A new cell for each request instead of a reused one, so nothing of another bubble can be
    // left in it.
    auto cell = std::make_shared<UUMessageCell>(pf::UITableViewCellStyle::Default, pf::format("chat%ld", ip.row));
    cell->setDelegate(self<ReplyThreadController>());
    // rebuildFrom replaces chatArray_ before the table is reloaded, so a row asked for in between
    // may no longer exist. It gets a cell without a message, and the height method answers 44 for
    // it.
    if (ip.row >= 0 && static_cast<std::size_t>(ip.row) < chatArray_.size()) cell->setMessageFrame(chatArray_[ip.row]);
    return cell;
}

pf::CGFloat ReplyThreadController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.row < 0 || static_cast<std::size_t>(ip.row) >= chatArray_.size()) return 44;
    return chatArray_[ip.row]->cellHeight();
}

void ReplyThreadController::UUInputFunctionViewSendMessage(UUInputFunctionView*, const std::string& message) {
    // Each reply uses up one of the questions left: an empty one is not sent.
    if (message.empty()) return;
    addSendSpecifiedItem(Value::dict({{"strContent", Value(message)}, {"type", Value(0)}, {"replyFrom", "U"}}));
    chatTableView_->reloadData();
    tableViewScrollToBottom();
}

void ReplyThreadController::UUInputFunctionViewSendPicture(UUInputFunctionView*,
                                                           const std::shared_ptr<pf::UIImage>& image) {
    addSendSpecifiedItem(Value::dict({{"picture", Value(image)}, {"type", Value(1)}, {"replyFrom", "U"}}));
    chatTableView_->reloadData();
    tableViewScrollToBottom();
}

void ReplyThreadController::UUInputFunctionViewSendVoice(UUInputFunctionView*, const pf::Bytes& voice,
                                                         std::int64_t second) {
    // The length travels as text, since the bubble's field also holds "-" for voice from the
    // server.
    addSendSpecifiedItem(Value::dict({{"voice", Value(voice)},
                                      {"strVoiceTime", Value(pf::format("%d", static_cast<int>(second)))},
                                      {"type", Value(2)},
                                      {"replyFrom", "U"}}));
    chatTableView_->reloadData();
    tableViewScrollToBottom();
}

void ReplyThreadController::TextViewBecomeFirstRespose(const Value& sender) {
    auto text = KQTCustomKeyBoard::customKeyBoard()->contentTextView();
    if (!text) return;
    // Works as a switch: a sender takes the focus for the text bar if it has none, while a second
    // call, or one without a sender, gives it up.
    if (!sender.isNil() && !text->isFirstResponder()) text->becomeFirstResponder();
    else text->resignFirstResponder();
}

void ReplyThreadController::sendButtonClick(KQTCustomKeyBoard& keyBoard) {
    auto text = keyBoard.contentTextView();
    if (!text) return;
    // Takes the same way as the input bar, so the rule against empty texts holds here too.
    UUInputFunctionViewSendMessage(inputBar_.get(), text->text());
    text->setText("");
    // The bar is told directly of the emptied text instead of relying on the text view to report a
    // change made in code.
    keyBoard.textDidChanged();
}

void ReplyThreadController::evaButtonAction() {
    // Of these fields the shared code fills only orderNo_, through its setter; the others are left
    // to the subclass and are empty until it sets them.
    pushScreenNamed(navigationController(), "QVKEvaluateViewController",
                    {{"dataDic", Value::dict({{"doctorName", Value(doctorName_)},
                                              {"titleName", Value(titleName_)},
                                              {"desc_sub", Value(desc_sub_)},
                                              {"hospitalName", Value(hospitalName_)},
                                              {"orderNo", Value(orderNo_)}})}},
                    true);
}

void ReplyThreadController::clickBack() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ReplyThreadController::rightNavItemAction() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

}  // namespace qv
