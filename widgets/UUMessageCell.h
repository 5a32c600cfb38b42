// A chat row: time label, the other side's round avatar, and the bubble.
// Tapping the bubble copies a text (edit menu), opens a picture full
// screen, or plays and stops a voice through the shared player; only one
// voice plays at a time ("VoicePlayHasInterrupt"). While a voice plays, the
// proximity sensor moves the sound between loudspeaker and earpiece.
#pragma once

#include <memory>

#include "platform/foundation/NotificationObservers.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "widgets/UUAVAudioPlayer.h"
#include "widgets/UUMessageCellDelegate.h"
#include "widgets/UUMessageContentButton.h"
#include "widgets/UUMessageFrame.h"

namespace qv {

inline constexpr const char* kVoicePlayHasInterrupt = "VoicePlayHasInterrupt";

class UUMessageCell : public pf::UITableViewCell, public UUAVAudioPlayerDelegate {
    PF_CLASS(UUMessageCell, pf::UITableViewCell)
public:
    // initWithStyle:reuseIdentifier:
    UUMessageCell(pf::UITableViewCellStyle style, std::string reuseIdentifier);
    ~UUMessageCell() override;

    const std::shared_ptr<pf::UILabel>& labelTime() const { return labelTime_; }
    const std::shared_ptr<pf::UILabel>& labelNum() const { return labelNum_; }
    const std::shared_ptr<UUMessageFrame>& messageFrame() const { return messageFrame_; }
    // The red "!" beside a bubble that could not be sent.
    const std::shared_ptr<pf::UILabel>& failMark() const { return failMark_; }
    void setMessageFrame(std::shared_ptr<UUMessageFrame> frame);
    std::shared_ptr<UUMessageCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UUMessageCellDelegate> d) { delegate_ = std::move(d); }
    const pf::Value& songData() const { return songData_; }
    const std::shared_ptr<UUAVAudioPlayer>& audio() const { return audio_; }

    void btnHeadImageClick();
    void btnContentClick();
    void sensorStateChange();

    void UUAVAudioPlayerBeiginLoadVoice() override;
    void UUAVAudioPlayerBeiginPlay() override;
    void UUAVAudioPlayerDidFinishPlay() override;

private:
    std::shared_ptr<pf::UILabel> labelTime_, labelNum_, failMark_;
    std::shared_ptr<pf::UIButton> btnHeadImage_;
    std::shared_ptr<pf::UIView> headImageBackView_;
    std::shared_ptr<UUMessageContentButton> btnContent_;
    std::shared_ptr<UUMessageFrame> messageFrame_;
    std::weak_ptr<UUMessageCellDelegate> delegate_;
    pf::Value songData_;
    std::shared_ptr<UUAVAudioPlayer> audio_;
    bool contentVoiceIsPlaying_ = false;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
