// The one voice player of the chat kit, shared by every bubble cell. A voice
// given by address is loaded first (on a serial queue of its own, only over
// http or https); bytes play at once. Its delegate is the cell whose voice
// was started last.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/foundation/Value.h"
#include "platform/media/AVAudioPlayer.h"

namespace qv {

class UUAVAudioPlayerDelegate {
public:
    virtual ~UUAVAudioPlayerDelegate() = default;
    virtual void UUAVAudioPlayerBeiginLoadVoice() = 0;
    virtual void UUAVAudioPlayerBeiginPlay() = 0;
    virtual void UUAVAudioPlayerDidFinishPlay() = 0;
};

class UUAVAudioPlayer : public pf::NSObject, public pf::AVAudioPlayerDelegate {
    PF_CLASS(UUAVAudioPlayer, pf::NSObject)
public:
    static std::shared_ptr<UUAVAudioPlayer> sharedInstance();

    void playSongWithUrl(const std::string& url);
    void playSongWithData(const pf::Bytes& data);
    void setupPlaySound();
    // Replaces the current sound with these bytes and starts it; without
    // bytes (a failed load) or with bytes that are no sound there is nothing
    // to hear, but the delegate still hears UUAVAudioPlayerBeiginPlay.
    void playSoundWithData(const std::optional<pf::Bytes>& data);
    void applicationWillResignActive();
    void stopSound();

    void audioPlayerDidFinishPlaying(pf::AVAudioPlayer& player, bool successfully) override;

    const std::shared_ptr<pf::AVAudioPlayer>& player() const { return player_; }
    std::shared_ptr<UUAVAudioPlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UUAVAudioPlayerDelegate> d) { delegate_ = std::move(d); }

private:
    std::shared_ptr<pf::AVAudioPlayer> player_;
    std::weak_ptr<UUAVAudioPlayerDelegate> delegate_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
