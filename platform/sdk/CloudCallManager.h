// The cloud-communication library's call manager: answer, reject and
// release calls, loudspeaker and microphone mute, DTMF digits, the camera
// list and choice, and the views the library draws the video into.
//
// Requests answer 0 on success, else an error code; a test scripts the code
// of any operation with setAnswer. Every request goes to the CallJournal
// ("CloudCallManager") in order, and, when the device's event channel is
// open, on to the call service. Once a call is accepted, the library draws a
// labelled test picture into the video views it was given.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pf {

class UIView;

struct CloudCallCameraCapability {
    int width = 0;
    int height = 0;
    int maxfps = 0;
};

struct CloudCallCameraInfo {
    long index = 0;
    std::string name;
    std::vector<CloudCallCameraCapability> capability;
};

class CloudCallManager {
public:
    int rejectCall(const std::string& callid, int reason);
    // The plain accept (no call type) and the typed one.
    int acceptCall(const std::string& callid);
    int acceptCall(const std::string& callid, int callType);
    int releaseCall(const std::string& callid);
    int enableLoudsSpeaker(bool on);
    bool getLoudsSpeakerStatus() const;
    int setMute(bool on);
    bool getMuteStatus() const;
    int sendDTMF(const std::string& callid, const std::string& digit);
    std::vector<CloudCallCameraInfo> getCameraInfo() const;
    int selectCamera(long cameraIndex, long capabilityIndex, long fps, long rotate);
    void setVideoView(const std::shared_ptr<UIView>& remoteView, const std::shared_ptr<UIView>& localView);

    // Test side.
    void setAnswer(const std::string& operation, int code);
    void setCameras(std::vector<CloudCallCameraInfo> cameras);
    // Where requests go besides the journal (the event channel): the
    // operation and its arguments.
    using Forward =
        std::function<void(const std::string& operation, const std::string& callid, const std::string& argument)>;
    void setForward(Forward forward);
    void reset();

private:
    int answerFor(const std::string& operation) const;
    // The scripted answer to an accept, and what follows a successful one.
    int accepted(const std::string& callid, const std::string& callType);
    void drawTestPictures();
    void forward(const std::string& operation, const std::string& callid, const std::string& argument);

    mutable std::mutex mutex_;
    std::map<std::string, int> answers_;
    std::vector<CloudCallCameraInfo> cameras_ = defaultCameras();
    bool loudspeaker_ = false;
    bool muted_ = false;
    std::string acceptedCall_;
    std::weak_ptr<UIView> remoteView_, localView_;
    Forward forward_;

    static std::vector<CloudCallCameraInfo> defaultCameras();
};

}  // namespace pf
