/*
 * Plays one voice at a time and tells a weakly held delegate about loading, start and finish. An
 * address is downloaded on a background queue and its bytes come back to the main queue, while
 * bytes given directly set up the audio session first. Both ways meet in playSoundWithData, which
 * replaces player_.
 */
#include "widgets/UUAVAudioPlayer.h"

#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/UIApplication.h"
#include "widgets/VoiceDownload.h"

namespace qv {

std::shared_ptr<UUAVAudioPlayer> UUAVAudioPlayer::sharedInstance() {
    static std::once_flag once;
    static std::shared_ptr<UUAVAudioPlayer> shared;
    std::call_once(once, [] { shared = std::make_shared<UUAVAudioPlayer>(); });
    return shared;
}

void UUAVAudioPlayer::playSongWithUrl(const std::string& url) {
    if (auto d = delegate()) d->UUAVAudioPlayerBeiginLoadVoice();
    auto self = this->self<UUAVAudioPlayer>();
    // The closures hold the player itself, so it lives until the download has come back, and
    // player_ is replaced on the main queue.
    pf::DispatchQueue::createSerial("playSoundFromUrl")->async([self, url] {
        std::optional<pf::Bytes> bytes = downloadVoice(url);
        pf::dispatchAsyncMain([self, bytes = std::move(bytes)] { self->playSoundWithData(bytes); });
    });
}

void UUAVAudioPlayer::playSongWithData(const pf::Bytes& data) {
    setupPlaySound();
    playSoundWithData(data);
}

void UUAVAudioPlayer::setupPlaySound() {
    // Removing first keeps a single observer however often this runs.
    observers_.remove(pf::UIApplicationWillResignActiveNotification);
    observers_.add(pf::UIApplicationWillResignActiveNotification,
                   [this](const pf::NSNotification&) { applicationWillResignActive(); });
    pf::AVAudioSession::sharedInstance()->setCategory(pf::AVAudioSessionCategoryPlayback);
}

void UUAVAudioPlayer::playSoundWithData(const std::optional<pf::Bytes>& data) {
    if (player_) {
        player_->stop();
        // Detached before it is dropped, so the old sound can no longer report a finish as if it
        // were the new one's.
        player_->setDelegate({});
        player_.reset();
    }
    if (data) player_ = pf::AVAudioPlayer::initWithData(*data, nullptr);
    if (player_) {
        player_->setVolume(1.0f);
        player_->setDelegate(std::weak_ptr<pf::AVAudioPlayerDelegate>(self<UUAVAudioPlayer>()));
        player_->play();
    }
    if (auto d = delegate()) d->UUAVAudioPlayerBeiginPlay();
}

void UUAVAudioPlayer::audioPlayerDidFinishPlaying(pf::AVAudioPlayer&, bool) {
    if (auto d = delegate()) d->UUAVAudioPlayerDidFinishPlay();
}

void UUAVAudioPlayer::applicationWillResignActive() {
    if (auto d = delegate()) d->UUAVAudioPlayerDidFinishPlay();
}

void UUAVAudioPlayer::stopSound() {
    if (player_ && player_->isPlaying()) player_->stop();
}

}  // namespace qv
