// Records the user's voice into "tmp.caf" (linear PCM, 11025 Hz, two
// channels) in the application's tmp folder and, when the recording is
// longer than one second, converts it with LAME into "mp3.caf" and hands the
// MP3 bytes to its delegate, all before stopRecord returns.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/media/AVAudioRecorder.h"
#include "platform/media/AVAudioSession.h"
#include "widgets/Mp3RecorderDelegate.h"

namespace qv {

class Mp3Recorder : public pf::NSObject, public pf::AVAudioRecorderDelegate {
    PF_CLASS(Mp3Recorder, pf::NSObject)
public:
    static std::shared_ptr<Mp3Recorder> initWithDelegate(std::weak_ptr<Mp3RecorderDelegate> delegate);

    void startRecord();
    // Converts a recording of more than 1.0 s (endConvertWithData, or
    // failRecord when the conversion fails); throws a shorter one away
    // (failRecord).
    void stopRecord();
    // Stops and deletes the recording; tells the delegate nothing.
    void cancelRecord();

    void setSesstion();
    void setRecorder();
    // The conversion of "tmp.caf" into "mp3.caf".
    void audio_PCMtoMP3();

    std::string cafPath() const;
    std::string mp3Path() const;
    void deleteCafCache();
    void deleteMp3Cache();
    void deleteFileWithPath(const std::string& path);

    std::shared_ptr<Mp3RecorderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<Mp3RecorderDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<pf::AVAudioSession>& session() const { return session_; }
    const std::string& path() const { return path_; }

    // The recorder's settings.
    static pf::Dict recordSettings();

private:
    // Encodes the PCM after the header into MP3; false when anything failed.
    bool convertFile();

    std::weak_ptr<Mp3RecorderDelegate> delegate_;
    std::shared_ptr<pf::AVAudioSession> session_;
    std::shared_ptr<pf::AVAudioRecorder> recorder_;
    std::string path_;
};

}  // namespace qv
