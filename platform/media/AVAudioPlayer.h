// Plays a sound held in memory (an MP3 stream). There is no loudspeaker
// here: playing is a position that moves with the application's clock, and
// the end is reported when the clock reaches the sound's duration, which
// comes from the stream itself. Main thread.
#pragma once

#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/media/MP3Stream.h"

namespace pf {

class AVAudioPlayer;

class AVAudioPlayerDelegate {
public:
    virtual ~AVAudioPlayerDelegate() = default;
    // The sound played to its end (not after stop or pause).
    virtual void audioPlayerDidFinishPlaying(AVAudioPlayer& player, bool successfully) {}
    virtual void audioPlayerDecodeErrorDidOccur(AVAudioPlayer& player, const NSError& error) {}
};

class AVAudioPlayer : public NSObject {
    PF_CLASS(AVAudioPlayer, NSObject)
public:
    // nullptr with *error set when the bytes are not a sound it can play.
    static std::shared_ptr<AVAudioPlayer> initWithData(const Bytes& data, NSError* error);

    bool prepareToPlay() { return true; }
    // Plays from the current position; at the end the position returns to 0
    // and the delegate hears audioPlayerDidFinishPlaying.
    bool play();
    // Stops where it is; play() goes on from there.
    void pause();
    // Stops without telling the delegate; the position stays.
    void stop();

    bool isPlaying() const { return playing_; }
    TimeInterval currentTime() const;
    void setCurrentTime(TimeInterval t);
    TimeInterval duration() const { return info_.duration(); }
    float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v; }
    const Bytes& data() const { return data_; }
    int numberOfChannels() const { return info_.channels; }

    void setDelegate(std::weak_ptr<AVAudioPlayerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<AVAudioPlayerDelegate> delegate() const { return delegate_.lock(); }

    AVAudioPlayer() = default;
    ~AVAudioPlayer() override;

private:
    void finish();

    Bytes data_;
    MP3StreamInfo info_;
    std::weak_ptr<AVAudioPlayerDelegate> delegate_;
    float volume_ = 1.0f;
    bool playing_ = false;
    TimeInterval position_ = 0;   // while paused or stopped
    TimeInterval startedAt_ = 0;  // clock time that corresponds to position 0 while playing
    std::shared_ptr<NSTimer> endTimer_;
};

}  // namespace pf
