/*
 * Takes a recording from the microphone to MP3 bytes through two fixed files in the tmp folder.
 * startRecord prepares the audio session and a new recorder; stopRecord ends it and either
 * discards the PCM file or runs the conversion on the calling thread. The delegate is held weakly
 * and locked anew for each call, so an owner that has gone away simply hears nothing.
 */
#include "widgets/Mp3Recorder.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/media/CAFFile.h"
#include "widgets/CAFToMP3.h"

namespace qv {

std::shared_ptr<Mp3Recorder> Mp3Recorder::initWithDelegate(std::weak_ptr<Mp3RecorderDelegate> delegate) {
    auto r = std::make_shared<Mp3Recorder>();
    r->delegate_ = std::move(delegate);
    r->path_ = r->mp3Path();
    return r;
}

pf::Dict Mp3Recorder::recordSettings() {
    return pf::Dict{{pf::AVFormatIDKey, pf::Value(std::int64_t(pf::kAudioFormatLinearPCM))},
                    {pf::AVSampleRateKey, pf::Value(double(kRecordingSampleRate))},
                    {pf::AVNumberOfChannelsKey, pf::Value(kRecordingChannels)},
                    {pf::AVEncoderAudioQualityKey, pf::Value(int(pf::AVAudioQualityMin))}};
}

std::string Mp3Recorder::cafPath() const { return pf::joinPath(pf::Home::tmp(), "tmp.caf"); }
std::string Mp3Recorder::mp3Path() const { return pf::joinPath(pf::Home::tmp(), "mp3.caf"); }

// The session is set up before the recorder is made. A session error is only logged and recording
// is still tried; without a recorder nothing runs, and the owner learns of it from stopRecord,
// which then counts 0 seconds and calls failRecord.
void Mp3Recorder::startRecord() {
    setSesstion();
    setRecorder();
    if (recorder_) recorder_->record();
}

void Mp3Recorder::setSesstion() {
    session_ = pf::AVAudioSession::sharedInstance();
    pf::NSError error;
    if (!session_->setCategory(pf::AVAudioSessionCategoryPlayAndRecord, &error)) {
        pf::logLine(pf::format("Error creating session: %@", pf::Value(error.description())));
        return;
    }
    session_->setActive(true);
}

void Mp3Recorder::setRecorder() {
    recorder_.reset();
    pf::NSError error;
    recorder_ = pf::AVAudioRecorder::initWithURL(cafPath(), recordSettings(), &error);
    if (!recorder_) {
        pf::logLine(pf::format("%@", pf::Value(error.description())));
        return;
    }
    recorder_->setMeteringEnabled(true);
    // Weak, because this object owns the recorder: a strong reference back would keep both alive
    // for good.
    recorder_->setDelegate(std::weak_ptr<pf::AVAudioRecorderDelegate>(self<Mp3Recorder>()));
    recorder_->prepareToRecord();
}

void Mp3Recorder::stopRecord() {
    // Read before stop(), as AVAudioRecorder's currentTime is meaningful only while recording.
    const double recorded = recorder_ ? recorder_->currentTime() : 0.0;
    if (recorder_) recorder_->stop();
    // Exactly 1.0 s still counts as too short; 1.2 s is converted.
    if (recorded > 1.0) {
        audio_PCMtoMP3();
        return;
    }
    deleteCafCache();
    if (auto d = delegate()) d->failRecord();
}

void Mp3Recorder::cancelRecord() {
    if (!recorder_) return;
    recorder_->stop();
    recorder_->deleteRecording();
}

bool Mp3Recorder::convertFile() { return convertCAFToMP3(cafPath(), mp3Path()); }

void Mp3Recorder::audio_PCMtoMP3() {
    // The old MP3 goes first, so that the bytes read below can only come from this conversion.
    deleteMp3Cache();
    pf::logLine("MP3转换开始");
    if (auto d = delegate()) d->beginConvert();

    const bool converted = convertFile();

    // Takes back the play-and-record category that setSesstion chose, whether or not the
    // conversion worked. The PCM file is dropped in both cases too.
    pf::AVAudioSession::sharedInstance()->setCategory(pf::AVAudioSessionCategorySoloAmbient);
    deleteCafCache();
    pf::logLine("MP3转换结束");

    // A failed conversion and an unreadable result share one path, so beginConvert is followed by
    // either failRecord or endConvertWithData.
    std::optional<std::string> bytes = converted ? pf::readFile(mp3Path()) : std::nullopt;
    if (!bytes) {
        // Nothing half-made is handed on.
        deleteMp3Cache();
        if (auto d = delegate()) d->failRecord();
        return;
    }
    if (auto d = delegate()) d->endConvertWithData(pf::Bytes(bytes->begin(), bytes->end()));
}

void Mp3Recorder::deleteCafCache() { deleteFileWithPath(cafPath()); }
void Mp3Recorder::deleteMp3Cache() { deleteFileWithPath(mp3Path()); }

void Mp3Recorder::deleteFileWithPath(const std::string& path) {
    if (pf::fileExists(path) && pf::removeItem(path)) pf::logLine("删除以前的mp3文件");
}

}  // namespace qv
