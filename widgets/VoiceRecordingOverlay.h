// The voice-recording overlay: a title, a level meter and the buttons "完成"
// and "取消" over the screen. startForFilePath records linear PCM (11025 Hz,
// two channels, 16-bit, the lowest encoder quality, metering every 0.05 s)
// into a CAF file; "完成" stops and reports the path and the length in
// seconds, "取消" stops and reports the cancellation; either takes the
// overlay away. Without audio input it shows the alert "Warning" / "Audio
// input hardware not available" / "OK" and records nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioRecorder.h"
#include "platform/ui/UIKit.h"

namespace qv {

class VoiceRecordingOverlayDelegate {
public:
    virtual ~VoiceRecordingOverlayDelegate() = default;
    virtual void recordingOverlayDidFinish(const std::string& path, double seconds) = 0;
    virtual void recordingOverlayDidCancel() {}
};

class VoiceRecordingOverlay : public pf::UIView {
    PF_CLASS(VoiceRecordingOverlay, pf::UIView)
public:
    VoiceRecordingOverlay(const pf::CGRect& frame, const std::string& title);

    void setDelegate(std::weak_ptr<VoiceRecordingOverlayDelegate> d) { delegate_ = std::move(d); }
    // Starts recording into the file; false (after the alert) without audio input.
    bool startForFilePath(const std::string& path);
    void finish();
    void cancel();

    bool isRecording() const { return recorder_ && recorder_->isRecording(); }
    const std::shared_ptr<pf::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::UIButton>& cancelButton() const { return cancelButton_; }
    // The meter's level, 0 (silence) to 1 (full scale).
    double level() const { return level_; }

private:
    void stop();
    void updateMeter();

    std::weak_ptr<VoiceRecordingOverlayDelegate> delegate_;
    std::shared_ptr<pf::UILabel> titleLabel_;
    std::shared_ptr<pf::UIView> meter_;
    std::shared_ptr<pf::UIButton> doneButton_, cancelButton_;
    std::shared_ptr<pf::AVAudioRecorder> recorder_;
    std::shared_ptr<pf::NSTimer> meterTimer_;
    std::string path_;
    double level_ = 0;
};

}  // namespace qv
