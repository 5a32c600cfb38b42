// The incoming voice call: who calls, answer or reject; during the call the
// running clock, a keypad that sends DTMF digits, mute, hands-free and hang
// up. Presented by DeviceDelegateHelper on mainNav; follows its own call
// through "KNOTIFICATION_onCallEvent" and closes when the call ends.
//
// status: 20 ringing, 19 answering (the accept goes 0.1 s later), 21
// accepted by answer().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "calls/CallClock.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sdk/CloudCallDevice.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class VoipIncomingViewController : public pf::UIViewController {
    PF_CLASS(VoipIncomingViewController, pf::UIViewController)
public:
    VoipIncomingViewController(std::string name, std::string phoneNO, std::string callID);
    ~VoipIncomingViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    pf::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
        return pf::UIInterfaceOrientationMaskPortrait;
    }

    // Control actions.
    void accept();
    void hangup();
    void showKeyboardView();
    void dtmfNumber(const std::shared_ptr<pf::NSObject>& sender);
    void mute();
    void handfree();

    void onCallEvents(const pf::Value& call);
    void updateRealtimeLabel();
    void refreshView();
    void answers();
    void answer();
    void releaseCall();
    void exitView();
    void dismissView();

    void setContactVoip(std::string v) { contactVoip_ = std::move(v); }
    void setStatus(std::int32_t s) { status_ = s; }
    const std::string& callID() const { return callID_; }


private:
    std::shared_ptr<pf::UIButton> makeButton(const pf::CGRect& frame, const char* identifier,
                                             void (VoipIncomingViewController::*action)());
    void showCallControls();
    void stopTimer();

    CallClock clock_;
    std::shared_ptr<pf::NSTimer> timer_;
    bool isLouder_ = false;
    bool isShowKeyboard_ = false;
    pf::CloudCallDevice* device_ = nullptr;
    std::int32_t status_ = 20;
    std::string contactName_, contactPhoneNO_, contactVoip_, callID_;

    std::shared_ptr<pf::UIImageView> backgroundImg_;
    std::shared_ptr<pf::UIView> bgView_, functionAreaView_, keyboardView_;
    std::shared_ptr<pf::UILabel> lblIncoming_, lblName_, lblPhoneNO_, statusLabel_, netStatusLabel_, p2pStatusLabel_;
    std::shared_ptr<pf::UIButton> hangUpButton_, rejectButton_, answerButton_, KeyboardButton_, handfreeButton_,
        muteButton_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
