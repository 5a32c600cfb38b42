// The incoming video call: who invites, the other side's picture and the
// user's own camera, answer or decline; during the call the running clock,
// a camera switch when the device has two cameras or more, and the end
// button. Explains a failed call by the library's reason code. Presented by
// DeviceDelegateHelper on mainNav; follows its call through
// "KNOTIFICATION_onCallEvent".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calls/CallClock.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sdk/CloudCallDevice.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class VideoViewController : public pf::UIViewController {
    PF_CLASS(VideoViewController, pf::UIViewController)
public:
    VideoViewController(std::string callerName, std::string voipNo, std::int64_t callStatus);
    ~VideoViewController() override;

    // The status line's text for a failed call's reason code.
    static std::string reasonText(int reason);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void answer();
    void hangup();
    void switchCamera();
    void onCallEvents(const pf::Value& call);
    void updateRealtimeLabel();
    void incomingCallViewLayout();
    void callingViewLayout();
    void releaseCall();
    void backFront();
    void accept();
    void changeTextColor();
    void showTipsLabel();
    void updateRealTimeStatusLabel();

    const std::string& callID() const { return callID_; }
    void setCallID(std::string id) { callID_ = std::move(id); }


private:
    std::shared_ptr<pf::UIButton> barButton(const pf::CGRect& frame, const char* identifier, const char* title,
                                            const char* normal, const char* on, void (VideoViewController::*action)());
    void selectCamera();
    void stopTimer();

    CallClock clock_;
    std::shared_ptr<pf::NSTimer> timer_;
    std::int64_t callStatus_ = 1;
    std::int64_t curCameraIndex_ = 0;
    std::string callID_, callerName_, voipNo_;
    std::vector<pf::CloudCallCameraInfo> cameraInfoArr_;

    std::shared_ptr<pf::UIView> bgView_, remoteVideoView_, localVideoView_, incomingCallView_, callingView_;
    std::shared_ptr<pf::UIImageView> imgViewStatus_;
    std::shared_ptr<pf::UILabel> statusLabel_, timeLabel_, tipsLabel_, callStatusLabel_, netStatusLabel_,
        p2pStatusLabel_;
    std::shared_ptr<pf::UIButton> switchCameraButton_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
