// The one object the cloud-communication library reports to. It re-posts
// each report as a "KNOTIFICATION_" notification of the default centre,
// plays the new-message sound and vibration by the alert rule, keeps the
// network type, profile and update flags in DemoGlobalClass, and routes
// incoming calls (DeviceDelegateHelper+VoIP.cpp): the voice or video call
// screen presented on mainNav, or a rejection while a call is in progress.
//
// Its sharedInstance is the object qv::sharedInstanceNamed answers, so the
// application delegate (which knows it only by name) sets isB2F and preDate
// on the same object by key-value coding.
//
// The busy flag belongs to the newest call screen: a screen clears it only
// while no newer call screen has been shown (endCallBusy), and a call that
// comes while mainNav still closes the previous call's screen is shown once
// that screen is gone (callScreenDidClose).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/KeyedProperties.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"
#include "platform/media/AudioServices.h"
#include "platform/sdk/CloudCallDevice.h"

namespace pf {
class UIViewController;
}

namespace qv {

inline constexpr const char* KNOTIFICATION_onNetworkChanged = "KNOTIFICATION_onNetworkChanged";
inline constexpr const char* KNOTIFICATION_onConnected = "KNOTIFICATION_onConnected";
inline constexpr const char* KNOTIFICATION_needInputName = "KNOTIFICATION_needInputName";
inline constexpr const char* KNOTIFICATION_onMesssageChanged = "KNOTIFICATION_onMesssageChanged";
inline constexpr const char* KNOTIFICATION_haveHistoryMessage = "KNOTIFICATION_haveHistoryMessage";
inline constexpr const char* KNOTIFICATION_HistoryMessageCompletion = "KNOTIFICATION_HistoryMessageCompletion";
inline constexpr const char* KNOTIFICATION_onRecordingAmplitude = "KNOTIFICATION_onRecordingAmplitude";
inline constexpr const char* KNOTIFICATION_onReceivedGroupNotice = "KNOTIFICATION_onReceivedGroupNotice";
inline constexpr const char* KNOTIFICATION_onCallEvent = "KNOTIFICATION_onCallEvent";

// The reason a call is turned away while another is in progress.
inline constexpr int kCallBusyReason = 175486;

class DeviceDelegateHelper : public KeyedProperties<DeviceDelegateHelper, pf::NSObject>,
                             public pf::CloudCallDeviceDelegate {
    PF_CLASS(DeviceDelegateHelper, pf::NSObject)
public:
    ~DeviceDelegateHelper() override;
    static std::shared_ptr<DeviceDelegateHelper> sharedInstance();

    void playRecMsgSound(const pf::Value& sessionId);

    void setSessionId(pf::Value s) { sessionId_ = std::move(s); }
    // nil (no value) or a date.
    const pf::Value& preDate() const { return preDate_; }
    void setPreDate(pf::Value d) { preDate_ = std::move(d); }
    bool isB2F() const { return isB2F_; }
    void setIsB2F(bool on) { isB2F_ = on; }
    unsigned long offlineCount() const { return offlineCount_; }
    void setOfflineCount(unsigned long n) { offlineCount_ = n; }

    // Set and read by name: isB2F, preDate, sessionId, offlineCount.
    static const PropertyTable<DeviceDelegateHelper>& propertyTable();

    // The library's reports.
    void onReachabilityChanged(long state) override;
    void onConnectState(unsigned state, const std::shared_ptr<pf::CloudCallErrorObject>& error) override;
    void onServicePersonVersion(std::uint64_t version) override;
    void onSoftVersion(const std::string& version, long mode) override;
    void onReceiveMessage(const std::shared_ptr<pf::CloudCallMessage>& message) override;
    void onReceiveDeskMessage(const std::shared_ptr<pf::CloudCallMessage>& message) override;
    void onReceiveOfflineMessage(const std::shared_ptr<pf::CloudCallMessage>& message) override;
    void onOfflineMessageCount(unsigned long count) override;
    long onGetOfflineMessage() override;
    void onReceiveOfflineCompletion(bool completed) override;
    void onRecordingAmplitude(double amplitude) override;
    void onReceiveGroupNoticeMessage(const std::shared_ptr<pf::CloudCallGroupNotice>& notice) override;
    // DeviceDelegateHelper+VoIP.cpp
    std::optional<std::string> onIncomingCallReceived(const std::string& callid, const std::string& caller,
                                                      const std::string& callerphone, const std::string& callername,
                                                      unsigned callType) override;
    void onCallEvents(const std::shared_ptr<pf::CloudCallVoIPCall>& call) override;
    void onReceiveDtmf(const std::string&, const std::string&) override {}
    void onRemoteVideoRatioChanged(const std::string&, const std::string&, bool, int, int) override {}

    // Call screens: the busy flag goes to NO only for the newest screen; a
    // closed screen lets a waiting call's screen show.
    void endCallBusy(const pf::UIViewController* screen);
    void callScreenDidClose(const pf::UIViewController* screen);

private:
    enum class Form { Online, Desk, Offline };
    void handleMessage(const std::shared_ptr<pf::CloudCallMessage>& message, Form form);
    void showCallScreen(const std::shared_ptr<pf::UIViewController>& screen);

    pf::SystemSoundID receiveSound_ = 0;
    bool hasReceiveSound_ = false;
    unsigned long offlineCount_ = 0;
    pf::Value sessionId_;
    pf::Value preDate_;
    bool isB2F_ = false;

    const pf::UIViewController* currentCallScreen_ = nullptr;
    std::shared_ptr<pf::UIViewController> waiting_;
};

}  // namespace qv
