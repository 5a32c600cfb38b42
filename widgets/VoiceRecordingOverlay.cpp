/*
 * Puts a small panel over the screen and drives one recording from start to report. The
 * constructor only builds the views; startForFilePath creates the recorder and a repeating timer
 * that feeds the meter bar. finish and cancel both stop the recorder, take the overlay down
 * through stop, and then tell the weakly held delegate. A recorder that is set marks a recording
 * under way, and updateMeter and finish do nothing without one.
 */
#include "widgets/VoiceRecordingOverlay.h"

#include <algorithm>

#include "core/Look.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/CAFFile.h"
#include "platform/ui/KeyScope.h"

namespace qv {

VoiceRecordingOverlay::VoiceRecordingOverlay(const pf::CGRect& frame, const std::string& title) : pf::UIView(frame) {
    setBackgroundColor(pf::UIColor::colorWithWhite(0, 0.6));
    const pf::CGFloat W = frame.size.width, H = frame.size.height;
    // Centred: in a frame of 320 by 480 the box starts at (60, 160).
    auto box = std::make_shared<pf::UIView>(pf::CGRectMake((W - 200) / 2, (H - 160) / 2, 200, 160));
    box->setBackgroundColor(pf::UIColor::whiteColor());
    box->layer()->cornerRadius = 8;
    addSubview(box);
    titleLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 15, 200, 20));
    titleLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    titleLabel_->setText(title);
    box->addSubview(titleLabel_);
    auto track = std::make_shared<pf::UIView>(pf::CGRectMake(20, 60, 160, 8));
    track->setBackgroundColor(grey(220));
    box->addSubview(track);
    // Begins with no width; updateMeter widens it up to the 160 points of the track.
    meter_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, 0, 8));
    meter_->setBackgroundColor(appBlue());
    track->addSubview(meter_);
    auto button = [&](const char* text, pf::CGFloat x, void (VoiceRecordingOverlay::*action)()) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(x, 105, 80, 36));
        b->setTitle(text, pf::UIControlStateNormal);
        b->setTitleColor(appBlue(), pf::UIControlStateNormal);
        // The buttons live inside the overlay, so they never outlive it.
        b->addTarget(pf::action(*this, text, [this, action](const auto&) { (this->*action)(); }),
                     pf::UIControlEventTouchUpInside);
        box->addSubview(b);
        return b;
    };
    doneButton_ = button("完成", 15, &VoiceRecordingOverlay::finish);
    cancelButton_ = button("取消", 105, &VoiceRecordingOverlay::cancel);
}

bool VoiceRecordingOverlay::startForFilePath(const std::string& path) {
    // Over the dimmed screen it is a pop-up for the keys: Escape is 取消.
    pf::KeyScope::panel(self<VoiceRecordingOverlay>(), cancelButton_);
    // Kept for finish, which hands it to the delegate.
    path_ = path;
    auto session = pf::AVAudioSession::sharedInstance();
    session->setCategory(pf::AVAudioSessionCategoryPlayAndRecord);
    session->setActive(true);
    pf::NSError error;
    if (session->isInputAvailable())
        recorder_ = pf::AVAudioRecorder::initWithURL(
            path,
            pf::Dict{{pf::AVFormatIDKey, pf::Value(std::int64_t(pf::kAudioFormatLinearPCM))},
                     {pf::AVSampleRateKey, pf::Value(11025.0)},
                     {pf::AVNumberOfChannelsKey, pf::Value(2)},
                     {pf::AVLinearPCMBitDepthKey, pf::Value(16)},
                     {pf::AVEncoderAudioQualityKey, pf::Value(int(pf::AVAudioQualityMin))}},
            &error);
    // Missing input, a recorder that could not be made and a recording that does not start all end
    // here. The delegate is not called; the caller learns of it only from the false result.
    if (!recorder_ || !recorder_->record()) {
        recorder_.reset();
        removeFromSuperview();
        std::make_shared<pf::UIAlertView>("Warning", "Audio input hardware not available",
                                          std::weak_ptr<pf::UIAlertViewDelegate>(), "OK")
            ->show();
        return false;
    }
    // The levels read in updateMeter are only measured while metering is on.
    recorder_->setMeteringEnabled(true);
    // The timer holds the overlay weakly, so a running meter does not keep it alive.
    auto weak = weakSelf<VoiceRecordingOverlay>();
    meterTimer_ = pf::NSTimer::scheduledTimerWithTimeInterval(0.05, true, [weak](pf::NSTimer&) {
        if (auto s = weak.lock()) s->updateMeter();
    });
    return true;
}

void VoiceRecordingOverlay::updateMeter() {
    if (!recorder_) return;
    recorder_->updateMeters();
    // Maps -60 to 0 decibels of the first channel onto 0 to 1 and clamps what lies outside: -30
    // gives 0.5, a bar 80 points wide.
    level_ = std::clamp((recorder_->averagePowerForChannel(0) + 60.0) / 60.0, 0.0, 1.0);
    meter_->setFrame(pf::CGRectMake(0, 0, 160 * level_, 8));
}

void VoiceRecordingOverlay::stop() {
    if (meterTimer_) meterTimer_->invalidate(), meterTimer_.reset();
    removeFromSuperview();
}

void VoiceRecordingOverlay::finish() {
    // A second tap finds no recorder and so sends no second report.
    if (!recorder_) return;
    // Read before the stop, because the recorder's current time is only meaningful while it
    // records.
    double seconds = recorder_->currentTime();
    recorder_->stop();
    recorder_.reset();
    stop();
    if (auto d = delegate_.lock()) d->recordingOverlayDidFinish(path_, seconds);
}

// Unlike finish this goes on without a recorder and still reports. What has been recorded so far
// is not deleted here.
void VoiceRecordingOverlay::cancel() {
    if (recorder_) recorder_->stop(), recorder_.reset();
    stop();
    if (auto d = delegate_.lock()) d->recordingOverlayDidCancel();
}

}  // namespace qv
