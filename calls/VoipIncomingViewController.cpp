/*
 * Runs the screen of one incoming voice call, from the ringing to the close. viewDidLoad builds
 * the controls except the keypad and hides those meant for a running call. accept sets status_ to
 * 19, and refreshView then swaps the controls and answers the call 0.1 seconds later. Events that
 * carry callID_ change the text in lblIncoming_, start the clock or end the call. The user's
 * hangup closes the screen at once and a Released event after a second, both through exitView,
 * while dismissView closes it on a notification.
 */
#include "calls/VoipIncomingViewController.h"

#include "calls/CallScreenParts.h"
#include "calls/DeviceDelegateHelper.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIScreen.h"

namespace qv {

namespace {

// Marks a function that is switched on: the titles of the keypad, mute and hands-free buttons turn
// green, and go back to white when it is off.
const pf::UIColor kGreen = RGB(46, 184, 111);

std::shared_ptr<pf::UILabel> label(const pf::CGRect& frame) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setText("");
    l->setTextAlignment(pf::NSTextAlignment::Center);
    l->setTextColor(pf::UIColor::whiteColor());
    l->setBackgroundColor(pf::UIColor::clearColor());
    return l;
}

// The selected state is given a picture of its own, as a button without one falls back to the
// normal picture.
void setPictures(pf::UIButton& button, const char* normal, const char* on) {
    button.setBackgroundImage(pf::UIImage::imageNamed(normal), pf::UIControlStateNormal);
    button.setBackgroundImage(pf::UIImage::imageNamed(on), pf::UIControlStateHighlighted);
    button.setBackgroundImage(pf::UIImage::imageNamed(on), pf::UIControlStateSelected);
}

void setFunction(pf::UIButton& button, const char* image, const char* title) {
    button.setImage(pf::UIImage::imageNamed(image), pf::UIControlStateNormal);
    button.setTitle(std::string(title), pf::UIControlStateNormal);
    button.setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    button.titleLabel()->setFont(pf::UIFont::systemFontOfSize(13));
}

void showEnabled(const std::shared_ptr<pf::UIButton>& b, bool on) {
    b->setEnabled(on);
    b->setHidden(!on);
}

}  // namespace

VoipIncomingViewController::VoipIncomingViewController(std::string name, std::string phoneNO, std::string callID)
    : device_(&pf::CloudCallDevice::sharedInstance()),
      contactName_(std::move(name)),
      contactPhoneNO_(std::move(phoneNO)),
      callID_(std::move(callID)) {}

// dismissView closes the screen without endCallBusy, so the call here covers that way out too.
// timer_ is null if the clock never started.
VoipIncomingViewController::~VoipIncomingViewController() {
    if (timer_) timer_->invalidate();
    CallScreenParts::endCallBusy(*this);
}

void VoipIncomingViewController::loadView() { CallScreenParts::loadView(*this, bgView_); }

std::shared_ptr<pf::UIButton> VoipIncomingViewController::makeButton(const pf::CGRect& frame, const char* identifier,
                                                                     void (VoipIncomingViewController::*action)()) {
    return CallScreenParts::button(*this, frame, identifier, action);
}

void VoipIncomingViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    // Vertical places of the lower controls are counted from the bottom of the application frame,
    // while widths assume 320 points. With H at 460 the function area covers 337 to 387 and the
    // large buttons 405 to 447.
    const double H = pf::UIScreen::mainScreen()->applicationFrame().size.height;
    view()->setBackgroundColor(grey(24));

    backgroundImg_ = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("call_bg02.png"));
    backgroundImg_->setCenter(pf::CGPointMake(160, H / 2));
    bgView_->addSubview(backgroundImg_);

    lblName_ = label(pf::CGRectMake(0, 30, 320, 20));
    lblName_->setText(contactName_);
    bgView_->addSubview(lblName_);
    lblPhoneNO_ = label(pf::CGRectMake(0, 53, 320, 22));
    // Without a phone number the line shows contactVoip_ instead. It is read once here, so a later
    // change does not reach the label.
    lblPhoneNO_->setText(contactPhoneNO_.empty() ? contactVoip_ : contactPhoneNO_);
    bgView_->addSubview(lblPhoneNO_);
    lblIncoming_ = label(pf::CGRectMake(0, 80, 320, 20));
    bgView_->addSubview(lblIncoming_);
    statusLabel_ = label(pf::CGRectMake(10, 106, 300, 16));
    bgView_->addSubview(statusLabel_);
    netStatusLabel_ = label(pf::CGRectMake(10, 126, 300, 28));
    netStatusLabel_->setFont(pf::UIFont::systemFontOfSize(11));
    netStatusLabel_->setNumberOfLines(0);
    bgView_->addSubview(netStatusLabel_);
    p2pStatusLabel_ = label(pf::CGRectMake(10, 156, 300, 16));
    bgView_->addSubview(p2pStatusLabel_);

    functionAreaView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, H - 123, 320, 50));
    // Hiding the area hides its three buttons whatever their own state. showCallControls reveals
    // it when the user accepts or the call is answered.
    functionAreaView_->setHidden(true);
    bgView_->addSubview(functionAreaView_);
    KeyboardButton_ =
        makeButton(pf::CGRectMake(21, 0, 79, 50), "showKeyboardView", &VoipIncomingViewController::showKeyboardView);
    setFunction(*KeyboardButton_, "dial_icon.png", "键盘");
    functionAreaView_->addSubview(KeyboardButton_);
    muteButton_ = makeButton(pf::CGRectMake(111, 0, 79, 50), "mute", &VoipIncomingViewController::mute);
    setFunction(*muteButton_, "mute_icon.png", "静音");
    muteButton_->setEnabled(false);
    functionAreaView_->addSubview(muteButton_);
    handfreeButton_ = makeButton(pf::CGRectMake(201, 0, 79, 50), "handfree", &VoipIncomingViewController::handfree);
    setFunction(*handfreeButton_, "handsfree_icon.png", "免提");
    handfreeButton_->setEnabled(false);
    functionAreaView_->addSubview(handfreeButton_);

    rejectButton_ = makeButton(pf::CGRectMake(24, H - 55, 127, 42), "reject", &VoipIncomingViewController::hangup);
    rejectButton_->setAccessibilityLabel("拒绝");
    setPictures(*rejectButton_, "call_refuse_button.png", "call_refuse_button_on.png");
    bgView_->addSubview(rejectButton_);
    // Spans 24 to 296, the ground of both reject (24 to 151) and answer (165 to 292), so
    // showCallControls hides those two when it shows this one.
    hangUpButton_ = makeButton(pf::CGRectMake(24, H - 55, 272, 42), "hangup", &VoipIncomingViewController::hangup);
    hangUpButton_->setAccessibilityLabel("挂断");
    setPictures(*hangUpButton_, "call_hang_up_button.png", "call_hang_up_button_on.png");
    hangUpButton_->setHidden(true);
    bgView_->addSubview(hangUpButton_);
    answerButton_ = makeButton(pf::CGRectMake(165, H - 55, 127, 42), "accept", &VoipIncomingViewController::accept);
    answerButton_->setAccessibilityLabel("接听");
    setPictures(*answerButton_, "call_answer_button.png", "call_answer_button_on.png");
    bgView_->addSubview(answerButton_);

    // Must follow the building of the controls, since refreshView uses them. It changes nothing
    // here unless status_ is already 19.
    refreshView();
    auto weak = weakSelf<VoipIncomingViewController>();
    observers_.add(KNOTIFICATION_onCallEvent, [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->onCallEvents(n.object);
    });
}

void VoipIncomingViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    auto weak = weakSelf<VoipIncomingViewController>();
    // The screen can appear more than once; removing the observer first keeps a single
    // registration, so one notification gives one dismissView.
    observers_.remove("Notification_DismissModalView");
    observers_.add("Notification_DismissModalView", [weak](const pf::NSNotification&) {
        if (auto s = weak.lock()) s->dismissView();
    });
}

// ---- answering ----

void VoipIncomingViewController::accept() {
    status_ = 19;
    refreshView();
}

// Serves both refreshView and the Answered event. It sets fixed states and toggles nothing, so
// running it twice for one call does no harm.
void VoipIncomingViewController::showCallControls() {
    showEnabled(rejectButton_, false);
    showEnabled(answerButton_, false);
    showEnabled(handfreeButton_, true);
    showEnabled(muteButton_, true);
    showEnabled(hangUpButton_, true);
    functionAreaView_->setHidden(false);
    backgroundImg_->setImage(pf::UIImage::imageNamed("call_bg01.png"));
}

// Each run with status_ at 19 queues another acceptance, and status_ is not reset here, so it
// should run once per answer.
void VoipIncomingViewController::refreshView() {
    if (status_ != 19) return;
    lblIncoming_->setText("正在接听...");
    showCallControls();
    auto weak = weakSelf<VoipIncomingViewController>();
    // The delay lets this method return first, so the run loop can draw the new text and buttons
    // before the call is accepted. The request is tied to this object, which lets exitView cancel
    // it.
    pf::RunLoop::main().performAfter(shared_from_this(), "answers", 0.1, [weak] {
        if (auto s = weak.lock()) s->answers();
    });
}

// The loudspeaker goes on before the call is accepted, and the Answered event turns it off again.
void VoipIncomingViewController::answers() {
    device_->callManager().enableLoudsSpeaker(true);
    device_->callManager().acceptCall(callID_, 1);
}

// Differs from answers in that it leaves the screen when the result is not 0. On success status_
// becomes 21, for which refreshView does nothing.
void VoipIncomingViewController::answer() {
    if (device_->callManager().acceptCall(callID_) != 0) return exitView();
    status_ = 21;
}

// ---- call events ----

void VoipIncomingViewController::onCallEvents(const pf::Value& object) {
    auto call = object.objectAs<pf::CloudCallVoIPCall>();
    if (!call || call->callID != callID_) return;
    switch (call->callStatus) {
        case pf::CloudCallStatusAlerting:
            showEnabled(handfreeButton_, true);
            showEnabled(muteButton_, true);
            showEnabled(hangUpButton_, true);
            break;
        case pf::CloudCallStatusFailed:
            CallScreenParts::endCallBusy(*this);
            break;
        case pf::CloudCallStatusAnswered: {
            device_->callManager().enableLoudsSpeaker(false);
            // The label serves as the clock from here on and also takes the texts of the cases
            // below, so whichever was written last is seen.
            lblIncoming_->setText("00:00");
            CallClock::start(timer_, [weak = weakSelf<VoipIncomingViewController>()] {
                if (auto s = weak.lock()) s->updateRealtimeLabel();
            });
            showCallControls();
            break;
        }
        case pf::CloudCallStatusPaused:
            lblIncoming_->setText("呼叫保持...");
            break;
        case pf::CloudCallStatusPausedByRemote:
            lblIncoming_->setText("呼叫被对方保持...");
            break;
        case pf::CloudCallStatusResumed:
            lblIncoming_->setText("呼叫恢复...");
            break;
        case pf::CloudCallStatusResumedByRemote:
            lblIncoming_->setText("呼叫被对方恢复...");
            break;
        case pf::CloudCallStatusTransfered:
            lblIncoming_->setText("呼叫被转移...");
            break;
        case pf::CloudCallStatusReleased:
            releaseCall();
            break;
        default:
            break;
    }
}

void VoipIncomingViewController::updateRealtimeLabel() { lblIncoming_->setText(clock_.tick()); }

// ---- keypad, mute, hands-free ----

void VoipIncomingViewController::showKeyboardView() {
    // The flag flips first, so the code after the building sees the new state. The keypad is built
    // on first use and then kept; hiding it only sends it behind the other subviews of bgView_.
    isShowKeyboard_ = !isShowKeyboard_;
    if (!keyboardView_) {
        const double H = pf::UIScreen::mainScreen()->applicationFrame().size.height;
        keyboardView_ = std::make_shared<pf::UIView>(pf::CGRectMake(31, H - 329, 258, 184));
        keyboardView_->setBackgroundColor(pf::UIColor::clearColor());
        bgView_->addSubview(keyboardView_);
        auto weak = weakSelf<VoipIncomingViewController>();
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) {
                const int p = 3 * r + c;
                // The keys run 1 to 9, then *, 0 and #. Position p = 4 (r = 1, c = 1) gives n = 5
                // at x 86, y 46; p = 9, 10 and 11 give 10, 0 and 11.
                const long n = p <= 8 ? p + 1 : p == 9 ? 10 : p == 10 ? 0 : 11;
                auto key = std::make_shared<pf::UIButton>(pf::CGRectMake(86 * c, 46 * r, 86, 46));
                // The tag carries n to dtmfNumber, which takes the 1000 off again. The offset
                // keeps key 0 apart from a view's default tag of 0.
                key->setTag(1000 + n);
                // The format pads to two digits, so n = 5 gives keyboard_05 and n = 10 gives
                // keyboard_10; the picture names follow the same pattern.
                key->setAccessibilityIdentifier(pf::format("keyboard_%0.2ld", n));
                key->setAccessibilityLabel(n == 10 ? "*" : n == 11 ? "#" : std::to_string(n));
                key->setImage(pf::UIImage::imageNamed(pf::format("keyboard_%0.2ld.png", n)), pf::UIControlStateNormal);
                key->setImage(pf::UIImage::imageNamed(pf::format("keyboard_%0.2ld_on.png", n)),
                              pf::UIControlStateHighlighted);
                key->addTarget(
                    shared_from_this(), "dtmfNumber:",
                    [weak](const std::shared_ptr<pf::NSObject>& sender) {
                        if (auto s = weak.lock()) s->dtmfNumber(sender);
                    },
                    pf::UIControlEventTouchUpInside);
                keyboardView_->addSubview(key);
            }
        }
    }
    if (isShowKeyboard_) {
        KeyboardButton_->setImage(pf::UIImage::imageNamed("dial_icon_on.png"), pf::UIControlStateNormal);
        KeyboardButton_->setTitleColor(kGreen, pf::UIControlStateNormal);
        bgView_->bringSubviewToFront(keyboardView_);
    } else {
        KeyboardButton_->setImage(pf::UIImage::imageNamed("dial_icon.png"), pf::UIControlStateNormal);
        KeyboardButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
        bgView_->sendSubviewToBack(keyboardView_);
    }
}

// Turns a key's tag back into the tone to send: 1005 gives 5, 1010 gives * and 1011 gives #.
void VoipIncomingViewController::dtmfNumber(const std::shared_ptr<pf::NSObject>& sender) {
    auto key = std::dynamic_pointer_cast<pf::UIView>(sender);
    const std::int64_t tag = key ? key->tag() : 0;
    std::string digit;
    if (tag >= 1000 && tag <= 1009) digit = std::to_string(tag - 1000);
    else if (tag == 1010) digit = "*";
    else digit = "#";
    device_->callManager().sendDTMF(callID_, digit);
}

// The state is asked of the call manager at each press and not kept here, so the toggle starts
// from what the manager reports.
void VoipIncomingViewController::mute() {
    auto& manager = device_->callManager();
    if (manager.getMuteStatus()) {
        manager.setMute(false);
        muteButton_->setImage(pf::UIImage::imageNamed("mute_icon.png"), pf::UIControlStateNormal);
        muteButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    } else {
        manager.setMute(true);
        muteButton_->setImage(pf::UIImage::imageNamed("mute_icon_on.png"), pf::UIControlStateNormal);
        muteButton_->setTitleColor(kGreen, pf::UIControlStateNormal);
    }
}

void VoipIncomingViewController::handfree() {
    // The flag flips only when the manager returns 0. On a failure it keeps its value, and the
    // lines below draw the old state again.
    if (device_->callManager().enableLoudsSpeaker(!isLouder_) == 0) isLouder_ = !isLouder_;
    handfreeButton_->setImage(pf::UIImage::imageNamed(isLouder_ ? "handsfree_icon_on.png" : "handsfree_icon.png"),
                              pf::UIControlStateNormal);
    handfreeButton_->setTitleColor(isLouder_ ? kGreen : pf::UIColor::whiteColor(), pf::UIControlStateNormal);
}

// ---- ending ----

void VoipIncomingViewController::hangup() {
    // Closes at once, unlike releaseCall, which leaves the screen up for a second.
    CallScreenParts::endCallBusy(*this);
    device_->callManager().releaseCall(callID_);
    exitView();
}

// Used for the Released event. The clock is stopped not here but in exitView, a second later.
void VoipIncomingViewController::releaseCall() {
    CallScreenParts::endCallBusy(*this);
    device_->callManager().releaseCall(callID_);
    auto weak = weakSelf<VoipIncomingViewController>();
    pf::NSTimer::scheduledTimerWithTimeInterval(1.0, false, [weak](pf::NSTimer&) {
        if (auto s = weak.lock()) s->exitView();
    });
}

void VoipIncomingViewController::stopTimer() {
    if (timer_) timer_->invalidate();
}

void VoipIncomingViewController::exitView() {
    stopTimer();
    // Drops an acceptance still waiting from refreshView, so a screen closed within 0.1 seconds of
    // accept does not take the call afterwards.
    pf::RunLoop::main().cancelPreviousPerformRequests(this);
    observers_.remove();
    CallScreenParts::close(*this);
}

// The work runs on a later turn of the main run loop, not while the notification is being
// delivered. The screen may be gone by then, so it is looked up again, and only a presented screen
// is dismissed.
void VoipIncomingViewController::dismissView() {
    pf::RunLoop::main().post([weak = weakSelf<VoipIncomingViewController>()] {
        auto s = weak.lock();
        if (!s) return;
        s->stopTimer();
        if (s->presentingViewController()) s->dismissViewControllerAnimated(true);
    });
}

}  // namespace qv
