/*
 * Shows a doctor and patient message thread and sends replies made of text, a picture or a voice
 * recording. Requests go out through AllMethod with a tag, and afOperation uses that tag to route
 * the answer: a sent reply clears the input and fetches the list again, and the new list refills
 * the table. Attachments are uploaded first under fileId_, and the reply then names that id, so
 * the id has to exist before the upload and last until the send succeeds. The input bar and its
 * menu move as one view whose position follows verticalSpace_. Voice playback shares one player,
 * one timer and one current ring among the rows.
 */
#include "careplan/QVKConversationViewController.h"

#include "careplan/CarePlanKit.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/NSValue.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/kit/CopyableLabel.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "widgets/CAFToMP3.h"
#include "widgets/FFCircularProgressView.h"
#include "widgets/ImageCropperView.h"
#include "widgets/VoiceDownload.h"
#include "widgets/VoiceRecordingOverlay.h"

namespace qv {

using pf::Value;

namespace {

// Request tags: afOperation compares them to learn which request an answer belongs to.
constexpr long kListTag = 1, kSendTag = 2, kPictureTag = 3, kVoiceTag = AllMethod::kVoiceUploadTag;
// View tags, by which fillRow finds the parts of a reused cell. viewWithTag also searches nested
// views, so the ring inside the voice button needs a number that its neighbours in the cell do not
// use.
constexpr std::int64_t kAvatarTag = 1, kContentTag = 2, kPictureViewTag = 3, kTimeTag = 4, kVoiceButtonTag = 5,
                       kRingTag = 1234;
// Heights in points. kBar and kMenu add up to the 165 points of bottomView_, and the scroll sums
// below subtract the same constants, so a change here moves the bar and the list together.
constexpr pf::CGFloat kBar = 55, kMenu = 110, kNavigation = 64;
constexpr double kVoiceTimeout = 30;

// The width must match the text label in fillRow: it starts at x = 60 and leaves 10 points at the
// right, hence 70. Both the row height and the label frame come from this measure, so a different
// font or width in one place would cut off text.
pf::CGSize contentSize(const Value& reply) {
    return pf::TextMetrics::boundingSize(reply["reply_content"].stringValue(), pf::UIFont::systemFontOfSize(15),
                                         {screenWidth() - 70, screenHeight()});
}

bool hasAttachment(const Value& reply) { return !reply["upload_attachment_url"].stringValue().empty(); }

// The recording's path with its extension, and nothing else, made "mp3".
std::string mp3PathFor(const std::string& path) {
    // The match is case-sensitive and looks at the end alone: "a/MySound.caf" gives
    // "a/MySound.mp3", while "a/x.caf.bak" gives "a/x.caf.bak.mp3".
    const std::string ext = ".caf";
    // The length test comes first because the sizes are unsigned: for a path shorter than four
    // characters the subtraction would wrap round to a huge position.
    if (path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
        return path.substr(0, path.size() - ext.size()) + ".mp3";
    return path + ".mp3";
}

// Passes a finished recording on to the screen. The screen owns this object through
// overlayReceiver_, so the pointer back is weak; a strong one would form a cycle and keep both
// alive. If the screen has gone, the recording is dropped.
class OverlayReceiver : public VoiceRecordingOverlayDelegate {
public:
    explicit OverlayReceiver(std::weak_ptr<QVKConversationViewController> s) : screen_(std::move(s)) {}
    void recordingOverlayDidFinish(const std::string& path, double) override {
        if (auto s = screen_.lock()) s->toMp3WithPath(path);
    }

private:
    std::weak_ptr<QVKConversationViewController> screen_;
};

}  // namespace

const PropertyTable<QVKConversationViewController>& QVKConversationViewController::propertyTable() {
    // Built once, on the first call, so the returned reference stays valid. The compiler checks
    // the fields on the right but not the names on the left, which are plain strings.
    static const PropertyTable<QVKConversationViewController> table{
        {"userId", &QVKConversationViewController::userId_},
        {"doctorId", &QVKConversationViewController::doctorId_},
        {"createId", &QVKConversationViewController::createId_},
        {"titleName", &QVKConversationViewController::titleName_},
        {"userType", &QVKConversationViewController::userType_},
    };
    return table;
}

QVKConversationViewController::~QVKConversationViewController() {
    // A repeating timer goes on firing until it is invalidated. Its block holds the screen weakly,
    // so the screen can be destroyed while the timer still runs.
    if (timerPlay_) timerPlay_->invalidate();
}

void QVKConversationViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle(titleName_.stringValue());
    view()->setBackgroundColor(grey(242));
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    auto weak = weakSelf<QVKConversationViewController>();
    // Listening for a frame change rather than just for showing means that the bar also follows a
    // keyboard that changes its height while it is up.
    observers_.add(pf::UIKeyboardWillChangeFrameNotification, [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->keyboardWillShow(n.userInfo);
    });
    observers_.add(pf::UIKeyboardWillHideNotification, [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->keyboardWillHide(n.userInfo);
    });

    mainTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - kNavigation));
    mainTableView_->setDelegate(self<QVKConversationViewController>());
    mainTableView_->setDataSource(self<QVKConversationViewController>());
    mainTableView_->setSeparatorInset(pf::UIEdgeInsetsMake(0, 60, 0, 0));
    mainTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    mainTableView_->setContentInset(pf::UIEdgeInsetsMake(0, 0, 64, 0));
    view()->addSubview(mainTableView_);

    // The bar area: the input bar, the attachment menu directly below it.
    bottomView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, kBar + kMenu));
    bottomView_->setBackgroundColor(pf::UIColor::whiteColor());
    view()->addSubview(bottomView_);
    // The screen owns these buttons and they own the closures, so the closures hold the screen
    // weakly to avoid a cycle. The action runs only if the screen still exists at the tap.
    auto onTap = [weak](const std::shared_ptr<pf::UIButton>& b, const char* selector,
                        std::function<void(QVKConversationViewController&)> action) {
        b->addTarget(
            nullptr, selector,
            [weak, action](const auto&) {
                if (auto s = weak.lock()) action(*s);
            },
            pf::UIControlEventTouchUpInside);
    };
    addFileButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    addFileButton_->setFrame(pf::CGRectMake(8, 10, 35, 35));
    addFileButton_->setAccessibilityIdentifier("addFileButton");
    addFileButton_->setAccessibilityLabel("添加附件");
    addFileButton_->setBackgroundImage(pf::UIImage::imageNamed("message_add"), pf::UIControlStateNormal);
    onTap(addFileButton_, "showBottomMenu:", [](auto& s) { s.showBottomMenu(); });
    bottomView_->addSubview(addFileButton_);
    inputTextField_ = std::make_shared<pf::UITextField>(pf::CGRectMake(50, 10, W - 120, 35));
    inputTextField_->setBorderStyle(pf::UITextBorderStyle::RoundedRect);
    inputTextField_->setTintColor(RGB(255, 146, 104));
    inputTextField_->setLeftView(std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, 5, 35)));
    inputTextField_->setLeftViewMode(pf::UITextFieldViewMode::Always);
    inputTextField_->setDelegate(self<QVKConversationViewController>());
    bottomView_->addSubview(inputTextField_);
    sendButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    sendButton_->setFrame(pf::CGRectMake(W - 62, 10, 54, 35));
    sendButton_->setTitle("发送", pf::UIControlStateNormal);
    sendButton_->setBackgroundColor(RGB(255, 146, 104));
    // The send button and the keyboard's return key both go through the same sendTap_, so the two
    // ways of sending share its state.
    onTap(sendButton_, "sendAction:", [](auto& s) { s.sendTap_.run([&s] { s.sendAction(); }); });
    bottomView_->addSubview(sendButton_);
    auto menuButton = [&](const char* title, const char* image, std::int64_t tag, pf::CGFloat x) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(x, kBar + 15, 80, 80));
        b->setTag(tag);
        b->setTitle(title, pf::UIControlStateNormal);
        b->setTitleColor(grey(140), pf::UIControlStateNormal);
        b->setImage(pf::UIImage::imageNamed(image), pf::UIControlStateNormal);
        bottomView_->addSubview(b);
        return b;
    };
    photoButton_ = menuButton("拍照", "message_camera", 1, 15);
    albumButton_ = menuButton("相册", "message_album", 2, 105);
    voiceButton_ = menuButton("语音", "message_voice", 3, 195);
    onTap(photoButton_, "buttonsOnPressed:", [](auto& s) { s.buttonsOnPressed(1); });
    onTap(albumButton_, "buttonsOnPressed:", [](auto& s) { s.buttonsOnPressed(2); });
    onTap(voiceButton_, "recordVoice:", [](auto& s) { s.recordVoice(); });
    // Starts with the menu pushed out below the visible area, so that just the input bar shows.
    verticalSpace_ = -kMenu;
    applyVerticalSpace();

    // An empty array gives the table zero rows until the first answer arrives.
    replyListArray_ = Value::array();
    showBottomMenu_ = false;
    // Despite its name, this turns true once the first list has been shown. Until then the jump to
    // the last row is made without animation.
    firstLaunched_ = false;
    setBackUpItem(*this, popAction(*this, "backAction"), "back_up.png");
    getReplyList();
}

void QVKConversationViewController::viewWillDisappear(bool animated) {
    pf::UIViewController::viewWillDisappear(animated);
    // Dropping the player means that a later tap on the same voice downloads it again instead of
    // resuming. playingUrl_ may keep its old value, since it is read only while a player exists.
    if (player_) player_->stop(), player_.reset();
    // The progress timer ends with the screen's time on show, so nothing
    // keeps the screen.
    if (timerPlay_) timerPlay_->invalidate(), timerPlay_.reset();
}

// Places the bar area from verticalSpace_, the number of points it is raised above the position
// where bar and menu both just fit. On a 667 point screen, -110 gives y = 667 - 64 - 165 + 110 =
// 548, so the 55 point bar ends at 603, the bottom of the table, and the menu lies below it. 0
// gives y = 438 and shows the menu too. The caller sets verticalSpace_ first; bottomView_ must
// exist.
void QVKConversationViewController::applyVerticalSpace() {
    pf::CGRect f = bottomView_->frame();
    f.origin.y = screenHeight() - kNavigation - (kBar + kMenu) - verticalSpace_;
    bottomView_->setFrame(f);
}

// ---- The thread and the send step ------------------------------------------

void QVKConversationViewController::getReplyList() {
    AllMethod::followUpPostData(Value(), shared_from_this(),
                                pf::format("%@/reply/replyList/%@/%@", carePlanBase(), doctorId_, userId_),
                                AllMethod::GET, kListTag);
}

void QVKConversationViewController::sendAction() { sendReply(); }

bool QVKConversationViewController::textFieldShouldReturn(pf::UITextField&) {
    sendTap_.run([this] { sendReply(); });
    return true;
}

// Sends the typed text with the pending attachment, if there is one. It is called for a tap on
// send, for the return key and, from afOperation, once a voice upload has succeeded; in that last
// case text already typed goes out with the voice.
void QVKConversationViewController::sendReply() {
    const std::string text = inputTextField_->text();
    // Empty text is accepted when fileId_ is set, which is what lets a picture or a voice go out
    // on its own.
    if (text.empty() && fileId_.empty()) {
        AllMethod::showAltMsg(Value("输入内容不能为空"));
        return;
    }
    Value body = Value::dict({{"id", Value::null()},
                              {"doctorId", doctorId_},
                              {"userId", userId_},
                              {"replyContent", text},
                              {"replyType", userType_},
                              {"disabled", "0"},
                              {"createId", createId_},
                              {"createDate", ""}});
    // The uuid ties the reply to the files uploaded under the same id. A reply of text alone
    // carries no such key.
    if (!fileId_.empty()) body.setObject(Value(fileId_), "uuid");
    AllMethod::followUpPostData(body, shared_from_this(), pf::format("%@/reply/sendReply", carePlanBase()),
                                AllMethod::POST, kSendTag);
}

void QVKConversationViewController::afOperation(pf::HTTPRequestOperation&, const std::string& data, long tag) {
    pf::ProgressHUD::dismiss();
    auto answer = successfulAnswer(data);
    if (!answer) return;
    const Value& a = *answer;
    if (tag == kVoiceTag) {
        // A voice is sent as soon as its upload is confirmed by non-null data. A picture's answer
        // has no branch here: the picture waits under fileId_ until the user sends the reply.
        if (a.containsKey("data") && !a["data"].isNull()) sendReply();
        else AllMethod::showAltMsg(Value("失败"));
    } else if (tag == kSendTag) {
        // On a refusal the text and fileId_ are left as they were, so the user can send again
        // without typing or uploading anew.
        if (!successIsTrue(a)) {
            AllMethod::showAltMsg(a["msg"]);
            return;
        }
        inputTextField_->setText("");
        // Clearing the id ends this reply's attachment. Otherwise the next reply would carry the
        // same uuid, and an empty one would pass the check in sendReply.
        fileId_ = "";
        getReplyList();
    } else if (tag == kListTag) {
        if (!successIsTrue(a)) {
            AllMethod::showAltMsg(a["msg"]);
            return;
        }
        // Both values are set before reloadData because the rows read them. Anything but an array
        // becomes an empty list, and a missing doctorUrl becomes "", which makes fillRow use the
        // placeholder.
        replyListArray_ = a["data"]["replyList"].isArray() ? a["data"]["replyList"] : Value::array();
        faceUrlString_ = a["data"]["doctorUrl"].isString() ? a["data"]["doctorUrl"].str() : "";
        mainTableView_->reloadData();
        // With no replies the last row would have the index -1, so the scroll is skipped.
        if (replyListArray_.count() > 0) {
            mainTableView_->scrollToRowAtIndexPath(
                pf::NSIndexPath::indexPathForRow(static_cast<std::int64_t>(replyListArray_.count()) - 1, 0),
                pf::UITableViewScrollPosition::Bottom, firstLaunched_);
        }
        // How far the content reaches below the top edge of the bar. With a content height of 900
        // and the bar at 548, d is 352, and that offset puts the end of the last row right at the
        // bar. It replaces the scroll above when the list is fetched again, while the keyboard or
        // the menu may have raised the bar.
        double d = mainTableView_->contentSize().height - bottomView_->frame().origin.y;
        if (d > 0 && firstLaunched_) mainTableView_->setContentOffset(pf::CGPointMake(0, d));
        firstLaunched_ = true;
    }
}

// ---- Rows -------------------------------------------------------------------

pf::CGFloat QVKConversationViewController::rowHeightForReply(const Value& reply) {
    double h = contentSize(reply).height;
    double height = h > 35 ? h + 45 : 70;
    if (hasAttachment(reply)) height = reply["reply_content"].stringValue().empty() ? 87 : height + 70;
    return height;
}

std::int64_t QVKConversationViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(replyListArray_.count());
}

pf::CGFloat QVKConversationViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                            const pf::NSIndexPath& ip) {
    return rowHeightForReply(replyListArray_[static_cast<std::size_t>(ip.row)]);
}

std::shared_ptr<pf::UITableViewCell> QVKConversationViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cellId");
    // The subviews, tags and handlers are made once per cell and survive its reuse; whatever
    // depends on the reply is set in fillRow. A handler must therefore not remember a row or a
    // reply from this moment.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cellId");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto content = cell->contentView();
        auto avatar = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, 16, 35, 35));
        avatar->setTag(kAvatarTag);
        content->addSubview(avatar);
        auto text = std::make_shared<pf::CopyableLabel>();
        text->enableCopying();
        text->setTag(kContentTag);
        text->setNumberOfLines(0);
        text->setFont(pf::UIFont::systemFontOfSize(15));
        text->setTextColor(grey(51));
        content->addSubview(text);
        auto picture = std::make_shared<pf::UIImageView>();
        picture->setTag(kPictureViewTag);
        picture->setAccessibilityIdentifier("pictureAttachment");
        auto weak = weakSelf<QVKConversationViewController>();
        // The picture owns its recognizer, which owns this closure, so a strong pointer to the
        // picture would be a cycle. The voice button below is captured weakly for the same reason.
        std::weak_ptr<pf::UIImageView> weakPicture = picture;
        picture->addGestureRecognizer(
            std::make_shared<pf::UITapGestureRecognizer>(shared_from_this(), "touchImage:", [weak, weakPicture](auto&) {
                auto s = weak.lock();
                auto p = weakPicture.lock();
                if (s && p) s->touchImage(p);
            }));
        content->addSubview(picture);
        auto voice = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        voice->setTag(kVoiceButtonTag);
        voice->setAccessibilityIdentifier("voiceAttachment");
        voice->setAccessibilityLabel("播放语音");
        voice->setBackgroundColor(RGB(36, 167, 242));
        std::weak_ptr<pf::UIButton> weakVoice = voice;
        voice->addTarget(
            nullptr, "playVoice:",
            [weak, weakVoice](const auto&) {
                auto s = weak.lock();
                auto b = weakVoice.lock();
                if (s && b) s->playVoice(b);
            },
            pf::UIControlEventTouchUpInside);
        content->addSubview(voice);
        auto time = std::make_shared<pf::UILabel>();
        time->setTag(kTimeTag);
        time->setFont(pf::UIFont::systemFontOfSize(14));
        time->setTextColor(RGB(215, 211, 211));
        time->setTextAlignment(pf::NSTextAlignment::Left);
        content->addSubview(time);
    }
    fillRow(*cell, replyListArray_[static_cast<std::size_t>(ip.row)]);
    return cell;
}

// Fills a new or a reused cell from one reply. The cell may still show another reply, so the
// avatar, text, frames and date are set anew on each call, and both attachment views are hidden
// before one of them is shown. The casts are unchecked and rely on the tags given when the cell
// was built.
void QVKConversationViewController::fillRow(pf::UITableViewCell& cell, const Value& r) {
    const pf::CGFloat W = screenWidth();
    auto content = cell.contentView();
    auto avatar = std::static_pointer_cast<pf::UIImageView>(content->viewWithTag(kAvatarTag));
    auto text = std::static_pointer_cast<pf::UILabel>(content->viewWithTag(kContentTag));
    auto picture = std::static_pointer_cast<pf::UIImageView>(content->viewWithTag(kPictureViewTag));
    auto voice = std::static_pointer_cast<pf::UIButton>(content->viewWithTag(kVoiceButtonTag));
    auto time = std::static_pointer_cast<pf::UILabel>(content->viewWithTag(kTimeTag));

    // "D" marks the doctor's replies, which show the downloaded face if there is one; other types
    // get the patient's image.
    if (r["reply_type"] == "D") {
        auto placeholder = pf::UIImage::imageNamed("placeholder_followup_doctor");
        if (!faceUrlString_.empty()) pf::setImageWithURL(avatar, faceUrlString_, placeholder);
        else avatar->setImage(placeholder);
    } else {
        avatar->setImage(pf::UIImage::imageNamed("patient_face"));
    }
    text->setText(r["reply_content"].stringValue());
    pf::CGSize size = contentSize(r);
    text->setFrame(pf::CGRectMake(60, 16, size.width, size.height));

    pf::CGFloat timeY = 16 + size.height + 10;
    // An attachment with text goes below the text (the row is 70 points
    // taller for it), never over it.
    const pf::CGFloat attachmentY = r["reply_content"].stringValue().empty() ? 16 : 16 + size.height + 8;
    picture->setHidden(true);
    voice->setHidden(true);
    if (hasAttachment(r)) {
        const std::string url = r["upload_attachment_url"].stringValue();
        // "I" shows the picture and "A" the voice button. With another type both stay hidden and
        // the date keeps its place right below the text.
        if (r["content_type"] == "I") {
            picture->setHidden(false);
            picture->setFrame(pf::CGRectMake(60, attachmentY, 51, 51));
            pf::setImageWithURL(picture, url, pf::UIImage::imageNamed("attach_placeholder"));
            picture->setUserInteractionEnabled(true);
            timeY = attachmentY + 51 + 5;
        } else if (r["content_type"] == "A") {
            voice->setHidden(false);
            voice->setFrame(pf::CGRectMake(60, attachmentY, 51, 51));
            // A reused button already has its ring, so a second one is not stacked on top. The
            // ring takes no touches, because otherwise it would catch taps meant for the button
            // beneath it.
            if (!voice->viewWithTag(kRingTag)) {
                auto ring = std::make_shared<FFCircularProgressView>(pf::CGRectMake(0, 0, 40, 40), 1);
                ring->setTintColor(pf::UIColor::whiteColor());
                ring->setTag(kRingTag);
                ring->setUserInteractionEnabled(false);
                ring->setCenter(pf::CGPointMake(25, 25));
                voice->addSubview(ring);
            }
            timeY = attachmentY + 51 + 5;
        }
    }
    time->setFrame(pf::CGRectMake(W - 150, timeY, 150, 15));
    time->setText(r["reply_date"].stringValue());
}

// ---- Keyboard, menu and pulling ---------------------------------------------

void QVKConversationViewController::keyboardWillShow(const Value& info) {
    // A value missing from the notification leaves the one from the last notification in force,
    // for the height and the duration alike.
    if (auto rect = info[pf::UIKeyboardFrameEndUserInfoKey].objectAs<pf::NSValue>())
        keyboardRect_ = rect->CGRectValue();
    if (info[pf::UIKeyboardAnimationDurationUserInfoKey].isNumber())
        animateDuration_ = info[pf::UIKeyboardAnimationDurationUserInfoKey].doubleValue();
    const double H = screenHeight(), C = mainTableView_->contentSize().height, K = keyboardRect_.size.height;
    // The part of the list that does not fit above the raised bar. With H = 667, K = 216 and C =
    // 700, the visible height is 667 - 216 - 55 - 64 = 332 and offset_ is 368. A list of 300
    // points gives -32 and is not scrolled. keyboardWillHide reads the same value to decide
    // whether to scroll back.
    offset_ = C - (H - K - kBar - kNavigation);
    // Settles pending layout first, so that the animation covers just the change made inside its
    // block.
    view()->layoutIfNeeded();
    auto weak = weakSelf<QVKConversationViewController>();
    pf::UIView::animateWithDuration(animateDuration_, [weak, K] {
        auto s = weak.lock();
        if (!s) return;
        // The menu stays behind the keyboard, so its height is taken off. With K = 216 the value
        // is 106 and the bar's y is 332; its lower edge, 387 plus 64 for the navigation bar, meets
        // the keyboard's top at 451.
        s->verticalSpace_ = K - kMenu;
        s->applyVerticalSpace();
        if (s->offset_ > 0) s->mainTableView_->setContentOffset(pf::CGPointMake(0, s->offset_));
        s->view()->layoutIfNeeded();
    });
}

void QVKConversationViewController::keyboardWillHide(const Value&) {
    // With the keyboard gone the bar goes down to its lowest place, which counts as a closed menu,
    // so the next tap on the add button opens it.
    showBottomMenu_ = false;
    view()->layoutIfNeeded();
    auto weak = weakSelf<QVKConversationViewController>();
    pf::UIView::animateWithDuration(animateDuration_, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->verticalSpace_ = -kMenu;
        s->applyVerticalSpace();
        const double H = screenHeight(), C = s->mainTableView_->contentSize().height;
        if (s->offset_ > 0) s->mainTableView_->setContentOffset(pf::CGPointMake(0, C - (H - kBar - kNavigation)));
        s->view()->layoutIfNeeded();
    });
}

// Toggles the attachment menu. The keyboard is dismissed first, since it and the menu take up the
// same place at the bottom.
void QVKConversationViewController::showBottomMenu() {
    inputTextField_->resignFirstResponder();
    const double H = screenHeight(), C = mainTableView_->contentSize().height;
    // The overflow of the list with the menu open. With H = 667 and C = 700 it is 700 - 438 = 262,
    // the offset used on opening; closing uses 700 - 548 = 152, as the bar is then 110 points
    // lower.
    const double b = C - (H - kBar - kMenu - kNavigation);
    view()->layoutIfNeeded();
    auto weak = weakSelf<QVKConversationViewController>();
    pf::UIView::animateWithDuration(0.5, [weak, b, C, H] {
        auto s = weak.lock();
        if (!s) return;
        // The flag still holds the state before the tap: true means that the menu is open and now
        // closes.
        if (s->showBottomMenu_) {
            s->addFileButton_->setBackgroundImage(pf::UIImage::imageNamed("message_add"), pf::UIControlStateNormal);
            s->verticalSpace_ = -kMenu;
            if (b > 0) s->mainTableView_->setContentOffset(pf::CGPointMake(0, C - (H - kBar - kNavigation)));
            s->showBottomMenu_ = false;
        } else {
            s->verticalSpace_ = 0;
            s->addFileButton_->setBackgroundImage(pf::UIImage::imageNamed("message_close"), pf::UIControlStateNormal);
            if (b > 0) s->mainTableView_->setContentOffset(pf::CGPointMake(0, b));
            s->showBottomMenu_ = true;
        }
        s->applyVerticalSpace();
        s->view()->layoutIfNeeded();
    });
}

void QVKConversationViewController::scrollViewWillBeginDragging(pf::UIScrollView& scrollView) {
    lastContentOffset_ = static_cast<long>(scrollView.contentOffset().y);
}

void QVKConversationViewController::scrollViewDidScroll(pf::UIScrollView& scrollView) {
    // Dragging back towards older replies lowers the offset. From a start at 200, reaching 196
    // gives 4 and closes the keyboard, while 198 does not. Scrolling towards the end gives a
    // negative difference and leaves it open.
    if (lastContentOffset_ - scrollView.contentOffset().y > 3) inputTextField_->resignFirstResponder();
}

// ---- Attachments -----------------------------------------------------------

void QVKConversationViewController::ensureFileId() {
    if (fileId_.empty()) fileId_ = AllMethod::ret32bitString();
}

void QVKConversationViewController::buttonsOnPressed(std::int64_t tag) {
    if (tag != 1 && tag != 2) return;
    auto source =
        tag == 1 ? pf::UIImagePickerControllerSourceType::Camera : pf::UIImagePickerControllerSourceType::PhotoLibrary;
    // On a device without a camera, for example, the tap has no effect.
    if (!pf::UIImagePickerController::isSourceTypeAvailable(source)) return;
    auto picker = std::make_shared<pf::UIImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(false);
    picker->setDelegate(std::weak_ptr<pf::UIImagePickerControllerDelegate>(self<QVKConversationViewController>()));
    presentViewController(picker, true);
}

void QVKConversationViewController::imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController&,
                                                                                       const pf::Dict& info) {
    const Value* original = info.find(pf::UIImagePickerControllerOriginalImage);
    auto image = original ? original->objectAs<pf::UIImage>() : nullptr;
    auto weak = weakSelf<QVKConversationViewController>();
    // The upload starts once the picker has closed. If the info held no image, the pointer is null
    // and uploadPicture returns at once.
    dismissViewControllerAnimated(true, [weak, image] {
        if (auto s = weak.lock()) s->uploadPicture(image);
    });
}

void QVKConversationViewController::imagePickerControllerDidCancel(pf::UIImagePickerController&) {
    dismissViewControllerAnimated(true);
}

void QVKConversationViewController::uploadPicture(const std::shared_ptr<pf::UIImage>& image) {
    // This check must precede ensureFileId: an id without an attachment would let sendReply send
    // an empty reply.
    if (!image) return;
    ensureFileId();
    AllMethod::postSingleFile(pf::UIImageJPEGRepresentation(image, 0.8), shared_from_this(), kPictureTag,
                              Value(fileId_), "SJ");
}

void QVKConversationViewController::recordVoice() {
    inputTextField_->resignFirstResponder();
    // The overlay and its receiver are built on the first recording and kept for later ones; just
    // the adding to the view and the start are repeated.
    if (!overlay_) {
        overlay_ = std::make_shared<VoiceRecordingOverlay>(view()->bounds(), "开始录音");
        auto receiver = std::make_shared<OverlayReceiver>(weakSelf<QVKConversationViewController>());
        overlay_->setDelegate(receiver);
        overlayReceiver_ = receiver;
    }
    view()->addSubview(overlay_);
    // Each recording goes to the same path, so toMp3WithPath has to be done with the file before
    // the next one starts.
    overlay_->startForFilePath(pf::format("%@/Documents/MySound.caf", pf::Value(pf::Home::root())));
}

// Converts the recording, uploads the result and leaves the sending to afOperation, which acts on
// the upload's answer.
void QVKConversationViewController::toMp3WithPath(const std::string& path) {
    const std::string mp3 = mp3PathFor(path);
    // Removes the result of an earlier recording, which has the same name, so it cannot be taken
    // for this one. The source file goes right after the conversion, whether that succeeded or
    // not.
    pf::removeItem(mp3);
    const bool converted = convertCAFToMP3(path, mp3);
    pf::removeItem(path);
    std::optional<std::string> bytes = converted ? pf::readFile(mp3) : std::nullopt;
    if (!bytes) {
        // A voice that did not convert whole is not sent at all.
        pf::removeItem(mp3);
        AllMethod::showAltMsg(Value("失败"));
        return;
    }
    ensureFileId();
    AllMethod::postSingleFile(pf::Bytes(bytes->begin(), bytes->end()), shared_from_this(), kVoiceTag, Value(fileId_),
                              "SJ");
}

// Starts, pauses or resumes the voice of the tapped row. The row is looked up from the button at
// the time of the tap, through the content view to the cell, because a reused cell may by then
// show another reply. A tap on the voice already loaded switches between pause and play without a
// download; another voice stops and drops the current player first.
void QVKConversationViewController::playVoice(const std::shared_ptr<pf::UIButton>& button) {
    auto content = button->superview();
    auto cellView = content ? content->superview() : nullptr;
    auto row = mainTableView_->indexPathForCell(dynamic_cast<const pf::UITableViewCell*>(cellView.get()));
    if (!row || static_cast<std::size_t>(row->row) >= replyListArray_.count()) return;
    const std::string url = replyListArray_[static_cast<std::size_t>(row->row)]["upload_attachment_url"].stringValue();
    curProgress_ = std::dynamic_pointer_cast<FFCircularProgressView>(button->viewWithTag(kRingTag));
    if (player_) {
        if (playingUrl_ == url) {
            if (player_->isPlaying()) player_->pause();
            else player_->play();
            return;
        }
        player_->stop();
        player_.reset();
    }
    // The download keeps its own pointer to the ring, so the spinning ends on the ring where it
    // began even if a later tap has changed curProgress_.
    auto ring = curProgress_;
    if (ring) ring->startSpinProgressBackgroundLayer();
    auto weak = weakSelf<QVKConversationViewController>();
    pf::DispatchQueue::createSerial("get_audio_data")->async([weak, url, ring] {
        std::optional<pf::Bytes> bytes = downloadVoice(url, kVoiceTimeout);
        // The worker waits here until the main thread has run the block, which is why capturing
        // its local variables by reference is valid. With an asynchronous call, bytes could be
        // gone before it was read.
        pf::dispatchSyncMain([&] {
            if (auto s = weak.lock()) s->playData(bytes ? *bytes : pf::Bytes{}, url, ring);
        });
    });
}

// Runs on the main thread when a download ends. Empty bytes stand for a failed download: nothing
// plays, but the ring still stops spinning.
void QVKConversationViewController::playData(const pf::Bytes& bytes, const std::string& url,
                                             const std::shared_ptr<FFCircularProgressView>& ring) {
    pf::ProgressHUD::dismiss();
    if (!bytes.empty()) {
        // Another download may have finished and started a player since the tap, so that one is
        // stopped before it is replaced.
        if (player_) player_->stop();
        pf::NSError error;
        player_ = pf::AVAudioPlayer::initWithData(bytes, &error);
        if (player_) {
            player_->setDelegate(std::weak_ptr<pf::AVAudioPlayerDelegate>(self<QVKConversationViewController>()));
            playingUrl_ = url;
            player_->prepareToPlay();
            player_->play();
            // One timer serves successive voices, since each tick reads the current player_ and
            // curProgress_. It is made only after a player exists and is dropped when the screen
            // disappears.
            if (!timerPlay_) {
                auto weak = weakSelf<QVKConversationViewController>();
                timerPlay_ = pf::NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weak](pf::NSTimer&) {
                    if (auto s = weak.lock()) s->updatePlayProgress();
                });
            }
        }
    }
    if (ring) ring->stopSpinProgressBackgroundLayer();
}

void QVKConversationViewController::updatePlayProgress() {
    // A duration of zero would mean a division by zero. Otherwise 15 seconds into a voice of 60
    // gives a progress of 0.25.
    if (!player_ || !curProgress_ || player_->duration() <= 0) return;
    curProgress_->setProgress(player_->currentTime() / player_->duration());
}

// Shows the image the row holds at that moment, which may still be the placeholder. The background
// is kept in viewerBackground_ so that dismissImage can take it away with the cropper inside it.
void QVKConversationViewController::touchImage(const std::shared_ptr<pf::UIImageView>& pictureView) {
    auto nav = navigationController();
    if (!nav) return;
    // Over the whole screen, the navigation bar and the input bar too.
    viewerBackground_ = std::make_shared<pf::UIView>(screenBounds());
    viewerBackground_->setBackgroundColor(pf::UIColor::blackColor());
    nav->view()->addSubview(viewerBackground_);
    auto cropper = std::make_shared<ImageCropperView>(screenBounds());
    cropper->setImage(pictureView->image());
    auto weak = weakSelf<QVKConversationViewController>();
    cropper->addGestureRecognizer(
        std::make_shared<pf::UITapGestureRecognizer>(shared_from_this(), "dismissImage:", [weak](auto&) {
            if (auto s = weak.lock()) s->dismissImage();
        }));
    viewerBackground_->addSubview(cropper);
}

void QVKConversationViewController::dismissImage() {
    // A further tap after the viewer has closed finds no background and does nothing.
    if (!viewerBackground_) return;
    for (auto& v : viewerBackground_->subviews()) v->setHidden(true);
    viewerBackground_->setHidden(true);
    viewerBackground_->removeFromSuperview();
    viewerBackground_.reset();
}

}  // namespace qv
