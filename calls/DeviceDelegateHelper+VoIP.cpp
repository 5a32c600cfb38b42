// The call side of the messaging delegate object: incoming calls and call
// events.
#include "calls/DemoGlobalClass.h"
#include "calls/DeviceDelegateHelper.h"
#include "calls/VideoViewController.h"
#include "calls/VoipIncomingViewController.h"
#include "core/AppDelegate.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace qv {

namespace {

std::shared_ptr<pf::UINavigationController> mainNav() {
    auto delegate = AppDelegate::shared();
    return delegate ? delegate->mainNav() : nullptr;
}

// Empty for null and for a screen of another class, because dynamic_pointer_cast gives null in
// both cases.
std::string callIDOf(const std::shared_ptr<pf::UIViewController>& screen) {
    if (auto voice = std::dynamic_pointer_cast<VoipIncomingViewController>(screen)) return voice->callID();
    if (auto video = std::dynamic_pointer_cast<VideoViewController>(screen)) return video->callID();
    return {};
}

// A call screen whose call ID is still empty does not count as one.
bool isCallScreen(const std::shared_ptr<pf::UIViewController>& vc) { return vc && !callIDOf(vc).empty(); }

}  // namespace

std::optional<std::string> DeviceDelegateHelper::onIncomingCallReceived(const std::string& callid,
                                                                        const std::string& caller,
                                                                        const std::string& callerphone,
                                                                        const std::string& callername,
                                                                        unsigned callType) {
    auto global = DemoGlobalClass::sharedInstance();
    // A waiting screen counts as busy too. The flag is set only after a screen has shown, so
    // without the second test another call could overwrite the one that waits.
    if (global->isCallBusy() || waiting_) {
        pf::CloudCallDevice::sharedInstance().callManager().rejectCall(callid, kCallBusyReason);
        // A rejected call answers with an empty string, a shown or waiting one with nullopt.
        return std::string();
    }
    std::shared_ptr<pf::UIViewController> screen;
    // Type 1 gets the video screen and every other value the voice screen.
    if (callType == 1) {
        auto video = std::make_shared<VideoViewController>(callername, caller, 1);
        video->setCallID(callid);
        screen = video;
    } else {
        auto voice = std::make_shared<VoipIncomingViewController>(callername, callerphone, callid);
        voice->setContactVoip(caller);
        voice->setStatus(20);
        screen = voice;
    }
    // The previous call's screen is still closing: this one shows when it
    // is gone (presenting now would be refused and the call lost).
    auto nav = mainNav();
    if (nav && isCallScreen(nav->presentedViewController())) {
        // The busy flag is left alone here; callScreenDidClose presents the screen later through
        // showCallScreen, which sets it.
        waiting_ = screen;
        return std::nullopt;
    }
    showCallScreen(screen);
    return std::nullopt;
}

void DeviceDelegateHelper::showCallScreen(const std::shared_ptr<pf::UIViewController>& screen) {
    auto nav = mainNav();
    if (!nav) return;
    nav->presentViewController(screen, true);
    // The controller may decline to present. The flag and currentCallScreen_ then stay as they
    // were, so later calls are not rejected for a screen that never appeared.
    if (nav->presentedViewController() != screen) return;
    // Kept only as an identity for endCallBusy to compare; it is not dereferenced and does not
    // keep the screen alive.
    currentCallScreen_ = screen.get();
    DemoGlobalClass::sharedInstance()->setIsCallBusy(true);
}

void DeviceDelegateHelper::onCallEvents(const std::shared_ptr<pf::CloudCallVoIPCall>& call) {
    if (!call) return;
    // An answered call marks the state busy whether or not its screen came through showCallScreen.
    if (call->callStatus == pf::CloudCallStatusAnswered) DemoGlobalClass::sharedInstance()->setIsCallBusy(true);
    // A waiting call that ends before its screen could show is not shown.
    if (waiting_ && callIDOf(waiting_) == call->callID &&
        (call->callStatus == pf::CloudCallStatusReleased || call->callStatus == pf::CloudCallStatusFailed))
        waiting_.reset();
    // Posted last, so observers find the busy flag and the waiting call already up to date.
    pf::NSNotificationCenter::defaultCenter().postNotificationName(KNOTIFICATION_onCallEvent, pf::Value(call));
}

void DeviceDelegateHelper::endCallBusy(const pf::UIViewController* screen) {
    // If screen A reports its end after screen B has shown, currentCallScreen_ is B and the flag
    // stays set for B's call. While no screen has been recorded, any screen may clear it.
    if (screen != currentCallScreen_ && currentCallScreen_ != nullptr) return;
    DemoGlobalClass::sharedInstance()->setIsCallBusy(false);
}

void DeviceDelegateHelper::callScreenDidClose(const pf::UIViewController* screen) {
    if (!waiting_) return;
    auto nav = mainNav();
    // The closing screen may still be reported as presented and does not block the next one. Any
    // other presented controller does, and the call goes on waiting.
    if (nav && nav->presentedViewController() && nav->presentedViewController().get() != screen) return;
    // waiting_ is emptied before the screen shows, so that calls arriving afterwards are judged by
    // the busy flag alone.
    auto next = std::move(waiting_);
    waiting_.reset();
    showCallScreen(next);
}

}  // namespace qv
