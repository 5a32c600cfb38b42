/*
 * Turns MP3 bytes into a player whose playback is arithmetic on the clock. At rest position_ holds
 * the place; while playing, currentTime() derives it from startedAt_. play() arms a one-shot timer
 * for the remaining time, pause() cancels it and stores the position, and the timer's firing runs
 * finish(), which rewinds and tells the delegate.
 */
#include "platform/media/AVAudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pf {

std::shared_ptr<AVAudioPlayer> AVAudioPlayer::initWithData(const Bytes& data, NSError* error) {
    auto info = MP3StreamInfo::parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!info) {
        // kAudioFileUnsupportedFileTypeError, 'typ?'.
        if (error)
            *error = NSError("NSOSStatusErrorDomain", 1954115647,
                             "The operation couldn’t be completed. (OSStatus error 1954115647.)");
        return nullptr;
    }
    auto player = std::make_shared<AVAudioPlayer>();
    player->data_ = data;
    player->info_ = *info;
    return player;
}

AVAudioPlayer::~AVAudioPlayer() {
    if (endTimer_) endTimer_->invalidate();
}

TimeInterval AVAudioPlayer::currentTime() const {
    if (!playing_) return position_;
    // To the microsecond, the precision of the clock's seconds since 1970.
    return std::clamp(std::round((clockNow() - startedAt_) * 1e6) / 1e6, 0.0, duration());
}

void AVAudioPlayer::setCurrentTime(TimeInterval t) {
    t = std::clamp(t, 0.0, duration());
    if (playing_) {
        pause();
        position_ = t;
        play();
    } else {
        position_ = t;
    }
}

bool AVAudioPlayer::play() {
    if (playing_) return true;
    if (position_ >= duration()) position_ = 0;
    playing_ = true;
    // Backdated so that the clock minus startedAt_ gives the position: resuming at 3 s when the
    // clock reads 100 stores 97, and at 105 currentTime() answers 8.
    startedAt_ = clockNow() - position_;
    // The timer's block holds a weak pointer, so a pending end does not keep a released player
    // alive.
    std::weak_ptr<AVAudioPlayer> weak = self<AVAudioPlayer>();
    // Playback goes on whatever the loop's mode.
    endTimer_ = NSTimer::timerWithTimeInterval(duration() - position_, false, [weak](NSTimer&) {
        if (auto p = weak.lock()) p->finish();
    });
    RunLoop::main().addTimer(endTimer_, NSRunLoopCommonModes);
    return true;
}

void AVAudioPlayer::pause() {
    if (!playing_) return;
    position_ = currentTime();
    playing_ = false;
    if (endTimer_) endTimer_->invalidate();
    endTimer_.reset();
}

void AVAudioPlayer::stop() { pause(); }

void AVAudioPlayer::finish() {
    // Reset before the delegate is called, so that play() from its callback starts again from 0.
    playing_ = false;
    position_ = 0;
    endTimer_.reset();
    auto keep = self<AVAudioPlayer>();
    if (auto d = delegate()) d->audioPlayerDidFinishPlaying(*this, true);
}

}  // namespace pf
