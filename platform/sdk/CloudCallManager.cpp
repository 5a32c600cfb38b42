/*
 * Plays the library's call controls without a real call. An operation is written to the journal,
 * then answered with a scripted code or 0. Only on 0 does it change the state kept here or pass
 * the request to the forward hook, which the event channel sets. Accepting a call and setting the
 * video views may come in either order, as both end in drawTestPictures, which draws once a call
 * is accepted. mutex_ guards the state and is released before the hook or the views are used.
 */
#include "platform/sdk/CloudCallManager.h"

#include "platform/device/CallJournal.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UILabel.h"

namespace pf {

namespace {
constexpr const char* kManagerComponent = "CloudCallManager";
// Marks the labels drawn here, so that a redraw replaces its own picture and leaves the
// application's subviews alone.
constexpr const char* kPictureId = "cloudcall.testPicture";

void recordCall(const char* call, Value args) {
    // Callers record before they look up the answer, so refused operations appear in the journal
    // too.
    CallJournal::shared().record(kManagerComponent, call, std::move(args));
}

// A labelled picture filling the view: what the library would draw from
// the camera or the other side.
void drawPicture(const std::shared_ptr<UIView>& view, const std::string& text, const UIColor& colour) {
    // A view that was not given, or has since gone, is simply skipped.
    if (!view) return;
    for (const auto& sub : view->subviews())
        if (sub->accessibilityIdentifier() == kPictureId) sub->removeFromSuperview();
    auto label = std::make_shared<UILabel>(view->bounds());
    label->setAccessibilityIdentifier(kPictureId);
    // Lets the label follow the view when that is resized; the font size is not fitted again until
    // the next redraw.
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    label->setBackgroundColor(colour);
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    // One line across the picture, smaller where the picture is narrow.
    UIFont font = label->font();
    // Leaves 8 points free in all, so a view 100 wide gives the text 92.
    const CGFloat room = view->bounds().size.width - 8;
    // Goes down one point at a time and stops at 9 even if the text is still too wide: from 12 it
    // tries 11, 10 and 9.
    while (font.pointSize > 9 && TextMetrics::widthOfText(text, font) > room)
        font = font.fontWithSize(font.pointSize - 1);
    label->setFont(font);
    label->setText(text);
    // Index 0 puts the picture behind the view's other subviews, so controls laid over the video
    // stay visible.
    view->insertSubviewAtIndex(label, 0);
}
}  // namespace

// The list that reset puts back after setCameras has replaced it.
std::vector<CloudCallCameraInfo> CloudCallManager::defaultCameras() {
    return {{0, "back", {{640, 480, 15}, {352, 288, 15}}}, {1, "front", {{640, 480, 30}, {352, 288, 15}}}};
}

int CloudCallManager::answerFor(const std::string& operation) const {
    std::lock_guard lock(mutex_);
    auto it = answers_.find(operation);
    // An operation without a scripted answer succeeds. The keys are the method names, so both
    // forms of acceptCall share "acceptCall".
    return it == answers_.end() ? 0 : it->second;
}

void CloudCallManager::forward(const std::string& operation, const std::string& callid, const std::string& argument) {
    Forward f;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the hook runs unlocked; it may call back into this manager, and clearing
        // forward_ meanwhile does not destroy the copy in use.
        f = forward_;
    }
    if (f) f(operation, callid, argument);
}

int CloudCallManager::rejectCall(const std::string& callid, int reason) {
    recordCall("rejectCall", Value::dict({{"callid", Value(callid)}, {"reason", Value(reason)}}));
    int code = answerFor("rejectCall");
    // The short operation name ends up in the request path of CloudCallChannel, which also
    // compares "reject" and "release" to mark a call as ended.
    if (code == 0) forward("reject", callid, std::to_string(reason));
    return code;
}

int CloudCallManager::acceptCall(const std::string& callid) {
    recordCall("acceptCall", Value::dict({{"callid", Value(callid)}}));
    // No call type was given, so the hook gets an empty argument; the other form passes the number
    // as text, 1 as "1".
    return accepted(callid, "");
}

int CloudCallManager::acceptCall(const std::string& callid, int callType) {
    recordCall("acceptCall", Value::dict({{"callid", Value(callid)}, {"callType", Value(callType)}}));
    return accepted(callid, std::to_string(callType));
}

int CloudCallManager::accepted(const std::string& callid, const std::string& callType) {
    int code = answerFor("acceptCall");
    // A refused accept leaves acceptedCall_ as it was, and nothing is forwarded or drawn.
    if (code != 0) return code;
    {
        std::lock_guard lock(mutex_);
        // Must be set before drawTestPictures, which draws nothing while it is empty.
        acceptedCall_ = callid;
    }
    forward("accept", callid, callType);
    drawTestPictures();
    return 0;
}

int CloudCallManager::releaseCall(const std::string& callid) {
    recordCall("releaseCall", Value::dict({{"callid", Value(callid)}}));
    int code = answerFor("releaseCall");
    if (code == 0) {
        {
            std::lock_guard lock(mutex_);
            // Releasing another call, such as a second one that was waiting, leaves the accepted
            // call in place.
            if (acceptedCall_ == callid) acceptedCall_.clear();
        }
        forward("release", callid, "");
    }
    return code;
}

int CloudCallManager::enableLoudsSpeaker(bool on) {
    recordCall("enableLoudsSpeaker", Value::dict({{"enable", Value(on)}}));
    int code = answerFor("enableLoudsSpeaker");
    if (code == 0) {
        std::lock_guard lock(mutex_);
        // getLoudsSpeakerStatus therefore tells the last setting that succeeded, not the last one
        // asked for.
        loudspeaker_ = on;
    }
    return code;
}

bool CloudCallManager::getLoudsSpeakerStatus() const {
    std::lock_guard lock(mutex_);
    return loudspeaker_;
}

int CloudCallManager::setMute(bool on) {
    recordCall("setMute", Value::dict({{"mute", Value(on)}}));
    int code = answerFor("setMute");
    if (code == 0) {
        std::lock_guard lock(mutex_);
        // Changed only on success, like the loudspeaker.
        muted_ = on;
    }
    return code;
}

bool CloudCallManager::getMuteStatus() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

int CloudCallManager::sendDTMF(const std::string& callid, const std::string& digit) {
    recordCall("sendDTMF", Value::dict({{"callid", Value(callid)}, {"digit", Value(digit)}}));
    int code = answerFor("sendDTMF");
    // The digit travels as the argument of the forwarded request.
    if (code == 0) forward("dtmf", callid, digit);
    return code;
}

std::vector<CloudCallCameraInfo> CloudCallManager::getCameraInfo() const {
    recordCall("getCameraInfo", {});
    // Taken after the journal entry, so the lock covers just the copy of the list.
    std::lock_guard lock(mutex_);
    return cameras_;
}

int CloudCallManager::selectCamera(long cameraIndex, long capabilityIndex, long fps, long rotate) {
    recordCall("selectCamera", Value::dict({{"cameraIndex", Value(static_cast<std::int64_t>(cameraIndex))},
                                            {"capabilityIndex", Value(static_cast<std::int64_t>(capabilityIndex))},
                                            {"fps", Value(static_cast<std::int64_t>(fps))},
                                            {"rotate", Value(static_cast<std::int64_t>(rotate))}}));
    // The choice is journalled but not stored, and the indexes are not checked against cameras_.
    return answerFor("selectCamera");
}

void CloudCallManager::setVideoView(const std::shared_ptr<UIView>& remoteView,
                                    const std::shared_ptr<UIView>& localView) {
    recordCall("setVideoView", Value::dict({{"remote", Value(static_cast<bool>(remoteView))},
                                            {"local", Value(static_cast<bool>(localView))}}));
    {
        std::lock_guard lock(mutex_);
        // Held weakly, so the manager does not keep a closed call screen's views alive.
        remoteView_ = remoteView;
        localView_ = localView;
    }
    // Covers views that are set after the call was accepted; before that it draws nothing.
    drawTestPictures();
}

void CloudCallManager::drawTestPictures() {
    std::shared_ptr<UIView> remote, local;
    {
        std::lock_guard lock(mutex_);
        if (acceptedCall_.empty()) return;
        // Strong pointers keep the views alive while they are drawn on outside the lock.
        remote = remoteView_.lock();
        local = localView_.lock();
    }
    drawPicture(remote, "对方画面", UIColor::rgb255(40, 96, 120));
    drawPicture(local, "本机摄像头", UIColor::rgb255(120, 80, 40));
}

void CloudCallManager::setAnswer(const std::string& operation, int code) {
    std::lock_guard lock(mutex_);
    // The code stays in force for later calls until it is replaced or reset clears it.
    answers_[operation] = code;
}

void CloudCallManager::setCameras(std::vector<CloudCallCameraInfo> cameras) {
    std::lock_guard lock(mutex_);
    cameras_ = std::move(cameras);
}

void CloudCallManager::setForward(Forward forward) {
    std::lock_guard lock(mutex_);
    // The manager holds one hook at a time: a new one replaces the old, and nullptr turns
    // forwarding off.
    forward_ = std::move(forward);
}

void CloudCallManager::reset() {
    // Everything goes back under one lock, so no other thread sees a half-reset state. The hook
    // goes as well, so operations are no longer forwarded until a channel starts again.
    std::lock_guard lock(mutex_);
    answers_.clear();
    cameras_ = defaultCameras();
    loudspeaker_ = false;
    muted_ = false;
    acceptedCall_.clear();
    remoteView_.reset();
    localView_.reset();
    forward_ = nullptr;
}

}  // namespace pf
