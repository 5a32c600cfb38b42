/*
 * Runs the screen of one video call, from the invitation to the end. The constructor turns the
 * loudspeaker on and picks a camera, viewDidLoad builds the pictures and the answer bar, and
 * onCallEvents moves the screen on for events that carry callID_. That id comes in through
 * setCallID, so it has to be set before an event can match. Both answer and the Answered event
 * lead to callingViewLayout. Hanging up, a failed call and a released call end in backFront,
 * reached through one-shot timers that hold the screen weakly.
 */
#include "calls/VideoViewController.h"

#include "calls/CallScreenParts.h"
#include "calls/DemoGlobalClass.h"
#include "calls/DeviceDelegateHelper.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIApplication.h"

namespace qv {

namespace {

const pf::UIColor kBarColour = RGB(75, 85, 150);
constexpr double kSmallestTips = 11;  // the in-call text shrinks no further (a longer name is cut)

pf::CloudCallManager& manager() { return pf::CloudCallDevice::sharedInstance().callManager(); }

std::shared_ptr<pf::UILabel> whiteLabel(const pf::CGRect& frame) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setTextColor(pf::UIColor::whiteColor());
    l->setBackgroundColor(pf::UIColor::clearColor());
    return l;
}

}  // namespace

// The camera list must be read before selectCamera, which does nothing on an empty list.
// curCameraIndex_ is still 0, so the first camera is chosen.
VideoViewController::VideoViewController(std::string callerName, std::string voipNo, std::int64_t callStatus)
    : callStatus_(callStatus), callerName_(std::move(callerName)), voipNo_(std::move(voipNo)) {
    manager().enableLoudsSpeaker(true);
    cameraInfoArr_ = manager().getCameraInfo();
    selectCamera();
}

// The clock's timer is stopped here too, because the screen can go without passing through
// backFront.
VideoViewController::~VideoViewController() {
    if (timer_) timer_->invalidate();
    CallScreenParts::endCallBusy(*this);
}

// Codes 175486 and 175603 share the busy text, and a code without a case of its own gets the
// general failure text, so there is a text for every code.
std::string VideoViewController::reasonText(int reason) {
    switch (reason) {
        case 175001:
            return "网络不给力";
        case 175486:
        case 175603:
            return "您拨叫的用户正忙，请稍后再拨";
        case 175404:
            return "对方不在线";
        case 175409:
            return "呼叫超时";
        case 170013:
            return "该版本不支持此功能";
        case 170014:
            return "对方版本不支持音频";
        default:
            return "呼叫失败";
    }
}

// Needs curCameraIndex_ to lie inside the list; switchCamera keeps it there by wrapping.
void VideoViewController::selectCamera() {
    if (cameraInfoArr_.empty()) return;
    const auto& camera = cameraInfoArr_[static_cast<std::size_t>(curCameraIndex_)];
    // The rate is the maximum of the camera's first listed capability, or 0 when it lists none,
    // since front() on an empty list is undefined.
    const int fps = camera.capability.empty() ? 0 : camera.capability.front().maxfps;
    manager().selectCamera(camera.index, 0, fps, 1);
}

void VideoViewController::loadView() {
    CallScreenParts::loadView(*this, bgView_);
    bgView_->setBackgroundColor(RGB(45, 52, 61));
}

std::shared_ptr<pf::UIButton> VideoViewController::barButton(const pf::CGRect& frame, const char* identifier,
                                                             const char* title, const char* normal, const char* on,
                                                             void (VideoViewController::*action)()) {
    auto b = CallScreenParts::button(*this, frame, identifier, action);
    b->setTitle(std::string(title), pf::UIControlStateNormal);
    b->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    b->setBackgroundImage(pf::UIImage::imageNamed(normal), pf::UIControlStateNormal);
    b->setBackgroundImage(pf::UIImage::imageNamed(on), pf::UIControlStateHighlighted);
    return b;
}

void VideoViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    const double W = screenWidth();
    const double Hb = bgView_->frame().size.height;

    // The other side's picture stops 54 points above the bottom, the height of the button bar.
    // With Hb at 460 it is 406 high.
    remoteVideoView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, Hb - 54));
    remoteVideoView_->setBackgroundColor(pf::UIColor::clearColor());
    remoteVideoView_->setAccessibilityIdentifier("remoteVideoView");
    bgView_->addSubview(remoteVideoView_);
    auto icon = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("video_icon.png"));
    icon->setCenter(pf::CGPointMake(160, 213));
    bgView_->addSubview(icon);
    // Added after the remote view, so the user's own picture lies over it. With Hb at 460 it ends
    // at 283 + 107 = 390, clear of the bar that starts at 406.
    localVideoView_ = std::make_shared<pf::UIView>(pf::CGRectMake(15, Hb > 480 ? 330 : 283, 80, 107));
    localVideoView_->setAccessibilityIdentifier("localVideoView");
    bgView_->addSubview(localVideoView_);
    imgViewStatus_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, W, 29));
    imgViewStatus_->setImage(pf::UIImage::imageNamed("point_bg.png"));
    bgView_->addSubview(imgViewStatus_);
    statusLabel_ = whiteLabel(pf::CGRectMake(5, 0, 265, 29));
    statusLabel_->setFont(pf::UIFont::systemFontOfSize(13));
    bgView_->addSubview(statusLabel_);

    // Only status 1 brings the invitation text and the answer bar; with another value the status
    // line waits for a call event.
    if (callStatus_ == 1) {
        statusLabel_->setText(pf::format("%@邀请您进行视频通话", callerName_));
        incomingCallViewLayout();
    }
    auto weak = weakSelf<VideoViewController>();
    observers_.add(KNOTIFICATION_onCallEvent, [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->onCallEvents(n.object);
    });
}

void VideoViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    manager().setVideoView(remoteVideoView_, localVideoView_);
}

void VideoViewController::viewDidAppear(bool animated) {
    pf::UIViewController::viewDidAppear(animated);
    manager().setVideoView(remoteVideoView_, localVideoView_);
}

void VideoViewController::viewDidDisappear(bool animated) {
    pf::UIViewController::viewDidDisappear(animated);
    manager().enableLoudsSpeaker(false);
}

void VideoViewController::incomingCallViewLayout() {
    const double W = screenWidth();
    const double Hb = bgView_->frame().size.height;
    incomingCallView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, Hb - 54, W, 54));
    incomingCallView_->setBackgroundColor(kBarColour);
    bgView_->addSubview(incomingCallView_);
    incomingCallView_->addSubview(barButton(pf::CGRectMake(15, 6, 201, 42), "answer", "开始视频通话",
                                            "video_button_off.png", "video_button_on.png",
                                            &VideoViewController::answer));
    incomingCallView_->addSubview(barButton(pf::CGRectMake(238, 6, 76, 42), "decline", "结束", "video_button1_off.png",
                                            "video_button1_on.png", &VideoViewController::hangup));
}

// Reached from answer and again from the Answered event, so the bar is built once and a later call
// only brings it to the front. Its labels are null until the first run.
void VideoViewController::callingViewLayout() {
    callStatus_ = 1;
    statusLabel_->setHidden(true);
    imgViewStatus_->setHidden(true);
    if (callingView_) {
        bgView_->bringSubviewToFront(callingView_);
        return;
    }
    const double W = screenWidth();
    const double Hb = bgView_->frame().size.height;
    // The same rectangle as the incoming bar and added later, so it covers the answer and decline
    // buttons.
    callingView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, Hb - 54, W, 54));
    callingView_->setBackgroundColor(kBarColour);
    bgView_->addSubview(callingView_);
    tipsLabel_ = whiteLabel(pf::CGRectMake(5, 15, 140, 24));
    tipsLabel_->setText(pf::format("与%@视频通话中", callerName_));
    // The text keeps the label's width whole: it takes the largest size, from
    // the label's own 17 points down, that fits the caller's name. A width
    // grows with the size, so the text is measured once, at one point.
    const double perPoint = pf::TextMetrics::widthOfText(tipsLabel_->text(), pf::UIFont::systemFontOfSize(1));
    // For a text that needs 9 points of width per point of size, 17 gives 153 and 16 gives 144,
    // both over the label's 140, so the size becomes 15 (135 wide). At 14 per point the loop stops
    // at 11, though the text still needs 154.
    double size = 17;
    while (size > kSmallestTips && perPoint * size > tipsLabel_->frame().size.width) --size;
    tipsLabel_->setFont(pf::UIFont::systemFontOfSize(size));
    callingView_->addSubview(tipsLabel_);
    timeLabel_ = whiteLabel(pf::CGRectMake(155, 15, 60, 24));
    timeLabel_->setTextAlignment(pf::NSTextAlignment::Right);
    callingView_->addSubview(timeLabel_);
    callStatusLabel_ = whiteLabel(pf::CGRectMake(5, 2, 200, 13));
    callStatusLabel_->setFont(pf::UIFont::systemFontOfSize(11));
    callingView_->addSubview(callStatusLabel_);
    netStatusLabel_ = whiteLabel(pf::CGRectMake(5, 40, 300, 18));
    netStatusLabel_->setFont(pf::UIFont::systemFontOfSize(8));
    netStatusLabel_->setNumberOfLines(0);
    callingView_->addSubview(netStatusLabel_);
    p2pStatusLabel_ = whiteLabel(pf::CGRectMake(100, 2, 130, 13));
    p2pStatusLabel_->setFont(pf::UIFont::systemFontOfSize(11));
    callingView_->addSubview(p2pStatusLabel_);
    callingView_->addSubview(barButton(pf::CGRectMake(238, 6, 76, 42), "hangup", "结束", "video_button1_off.png",
                                       "video_button1_on.png", &VideoViewController::hangup));
    // With fewer than two cameras there is nothing to switch to, and switchCameraButton_ stays
    // null.
    if (cameraInfoArr_.size() >= 2) {
        switchCameraButton_ = CallScreenParts::button(*this, pf::CGRectMake(230, 50, 70, 35), "switchCamera",
                                                      &VideoViewController::switchCamera);
        switchCameraButton_->setImage(pf::UIImage::imageNamed("camera_switch.png"), pf::UIControlStateNormal);
        switchCameraButton_->setAccessibilityLabel("切换摄像头");
        bgView_->addSubview(switchCameraButton_);
    }
}

// Any result but 0 counts as a failure. The idle timer is disabled before the check, and backFront
// enables it again on the failing path.
void VideoViewController::answer() {
    const int code = manager().acceptCall(callID_, 1);
    pf::UIApplication::sharedApplication()->setIdleTimerDisabled(true);
    if (code != 0) return backFront();
    callingViewLayout();
}

void VideoViewController::accept() {
    auto weak = weakSelf<VideoViewController>();
    pf::RunLoop::main().performAfter(shared_from_this(), "answer", 0.1, [weak] {
        if (auto s = weak.lock()) s->answer();
    });
}

// Steps through the list and wraps: with two cameras the index goes from 0 to 1, then 2 is out of
// range and becomes 0. An empty list leaves it at 0.
void VideoViewController::switchCamera() {
    curCameraIndex_ += 1;
    if (curCameraIndex_ >= static_cast<std::int64_t>(cameraInfoArr_.size())) curCameraIndex_ = 0;
    selectCamera();
}

void VideoViewController::onCallEvents(const pf::Value& object) {
    auto call = object.objectAs<pf::CloudCallVoIPCall>();
    // Drops objects that are not calls and events that belong to another call.
    if (!call || call->callID != callID_) return;
    switch (call->callStatus) {
        case pf::CloudCallStatusCalling:
            statusLabel_->setText("呼叫中...");
            break;
        case pf::CloudCallStatusAlerting:
            statusLabel_->setText("等待对方接听");
            break;
        // The reason stays for 3 seconds; hangup then writes its own text and closes a second
        // later, so the screen goes about 4 seconds after the failure.
        case pf::CloudCallStatusFailed: {
            CallScreenParts::endCallBusy(*this);
            statusLabel_->setText(reasonText(call->reason));
            auto weak = weakSelf<VideoViewController>();
            pf::NSTimer::scheduledTimerWithTimeInterval(3.0, false, [weak](pf::NSTimer&) {
                if (auto s = weak.lock()) s->hangup();
            });
            break;
        }
        case pf::CloudCallStatusAnswered: {
            DemoGlobalClass::sharedInstance()->setIsCallBusy(true);
            // Has to come before the clock starts, because it creates timeLabel_, which is written
            // below and by updateRealtimeLabel.
            callingViewLayout();
            statusLabel_->setText("通话中...");
            timeLabel_->setText("00:00");
            CallClock::start(timer_, [weak = weakSelf<VideoViewController>()] {
                if (auto s = weak.lock()) s->updateRealtimeLabel();
            });
            manager().enableLoudsSpeaker(true);
            break;
        }
        // The call is already over, so the screen closes after a second without going through
        // hangup.
        case pf::CloudCallStatusReleased: {
            CallScreenParts::endCallBusy(*this);
            statusLabel_->setText("正在挂机...");
            auto weak = weakSelf<VideoViewController>();
            pf::NSTimer::scheduledTimerWithTimeInterval(1.0, false, [weak](pf::NSTimer&) {
                if (auto s = weak.lock()) s->backFront();
            });
            break;
        }
        default:
            break;
    }
}

void VideoViewController::updateRealtimeLabel() { timeLabel_->setText(clock_.tick()); }

// timer_ is null when the clock never started. Stopping twice is harmless, as happens when
// backFront follows hangup.
void VideoViewController::stopTimer() {
    if (timer_) timer_->invalidate();
}

// Splits the ending over two one-shot timers. The interval of 0 lets this method return before
// releaseCall runs on a later turn of the run loop; backFront follows after a second, when the
// release has been made.
void VideoViewController::hangup() {
    stopTimer();
    statusLabel_->setText("正在挂机...");
    auto weak = weakSelf<VideoViewController>();
    pf::NSTimer::scheduledTimerWithTimeInterval(1.0, false, [weak](pf::NSTimer&) {
        if (auto s = weak.lock()) s->backFront();
    });
    pf::NSTimer::scheduledTimerWithTimeInterval(0, false, [weak](pf::NSTimer&) {
        if (auto s = weak.lock()) s->releaseCall();
    });
}

void VideoViewController::releaseCall() {
    CallScreenParts::endCallBusy(*this);
    manager().releaseCall(callID_);
}

void VideoViewController::backFront() {
    stopTimer();
    // The screen no longer keeps the device lit once the call is over.
    pf::UIApplication::sharedApplication()->setIdleTimerDisabled(false);
    // The observers go before the screen closes, so no further call event can start new timers on
    // it.
    observers_.remove();
    CallScreenParts::close(*this);
}

// Toggles between orange and white; a colour other than orange becomes orange. There is no label
// before callingViewLayout has run.
void VideoViewController::changeTextColor() {
    if (!tipsLabel_) return;
    const bool isOrange = tipsLabel_->textColor() == pf::UIColor::orangeColor();
    tipsLabel_->setTextColor(isOrange ? pf::UIColor::whiteColor() : pf::UIColor::orangeColor());
}

void VideoViewController::showTipsLabel() {
    if (!tipsLabel_) return;
    tipsLabel_->setTextColor(pf::UIColor::whiteColor());
    tipsLabel_->setFont(pf::UIFont::systemFontOfSize(17));
    tipsLabel_->setText(pf::format("与%@视频通话中", callerName_));
}

void VideoViewController::updateRealTimeStatusLabel() { statusLabel_->setText("正在挂机..."); }

}  // namespace qv
