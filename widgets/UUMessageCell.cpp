/*
 * Builds a chat row once and refills it for each message it is given. setMessageFrame lays out the
 * subviews from the frame object and shows the one content view that fits the message's type;
 * btnContentClick later acts on that same type. For a voice, the row makes itself the delegate of
 * the shared player, whose callbacks then drive the bubble's loading and playing looks. Rows share
 * that one player, so a row about to play first posts kVoicePlayHasInterrupt, which resets the
 * others.
 */
#include "widgets/UUMessageCell.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIViewController.h"
#include "widgets/UUImageAvatarBrowser.h"

namespace qv {

using pf::CGRectMake;
using pf::UIColor;
using pf::UIControlStateHighlighted;
using pf::UIControlStateNormal;

UUMessageCell::UUMessageCell(pf::UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(UIColor::clearColor());
    setSelectionStyle(pf::UITableViewCellSelectionStyle::None);

    labelTime_ = std::make_shared<pf::UILabel>();
    labelTime_->setTextAlignment(pf::NSTextAlignment::Center);
    labelTime_->setTextColor(UIColor::whiteColor());
    labelTime_->setBackgroundColor(grey(200));
    labelTime_->setFont(pf::UIFont::systemFontOfSize(11));
    contentView()->addSubview(labelTime_);

    headImageBackView_ = std::make_shared<pf::UIView>();
    headImageBackView_->layer()->cornerRadius = 22;
    headImageBackView_->setClipsToBounds(true);
    headImageBackView_->setBackgroundColor(UIColor::grayColor().colorWithAlphaComponent(0.4));
    contentView()->addSubview(headImageBackView_);
    btnHeadImage_ = std::make_shared<pf::UIButton>(pf::CGRectZero, pf::UIButtonType::Custom);
    btnHeadImage_->layer()->cornerRadius = 20;
    btnHeadImage_->setClipsToBounds(true);
    btnHeadImage_->setAccessibilityLabel("头像");
    btnHeadImage_->addTarget(pf::action(*this, "btnHeadImageClick:", [this](auto&) { btnHeadImageClick(); }),
                             pf::UIControlEventTouchUpInside);
    headImageBackView_->addSubview(btnHeadImage_);

    labelNum_ = std::make_shared<pf::UILabel>();
    labelNum_->setTextAlignment(pf::NSTextAlignment::Center);
    labelNum_->setTextColor(UIColor::grayColor());
    labelNum_->setFont(pf::UIFont::systemFontOfSize(11));
    contentView()->addSubview(labelNum_);

    btnContent_ = std::make_shared<UUMessageContentButton>();
    btnContent_->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    btnContent_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(14));
    // Zero lines means no limit, so a long text wraps over as many lines as the bubble holds.
    btnContent_->titleLabel()->setNumberOfLines(0);
    btnContent_->addTarget(pf::action(*this, "btnContentClick", [this](auto&) { btnContentClick(); }),
                           pf::UIControlEventTouchUpInside);
    contentView()->addSubview(btnContent_);

    failMark_ = std::make_shared<pf::UILabel>();
    failMark_->setText("!");
    failMark_->setTextAlignment(pf::NSTextAlignment::Center);
    failMark_->setTextColor(UIColor::whiteColor());
    failMark_->setFont(pf::UIFont::boldSystemFontOfSize(14));
    failMark_->setBackgroundColor(RGB(246, 60, 88));
    failMark_->layer()->cornerRadius = 10;
    failMark_->setClipsToBounds(true);
    // Hidden until setMessageFrame finds a failed or unknown outcome.
    failMark_->setHidden(true);
    contentView()->addSubview(failMark_);
    // Each row listens, the posting one included, so the handler also runs in rows that are not
    // playing and must do no harm there.
    observers_.add(kVoicePlayHasInterrupt, [this](const pf::NSNotification&) { UUAVAudioPlayerDidFinishPlay(); });
    observers_.add(pf::UIDeviceProximityStateDidChangeNotification,
                   [this](const pf::NSNotification&) { sensorStateChange(); });
}

namespace {
// The length when it is a count of seconds ("-" stands for a length not told).
std::string wholeSeconds(const std::string& length) {
    // The empty test is needed because all_of is true for an empty range. The cast keeps isdigit
    // defined for bytes above 127, which a signed char would pass as negative. "12" comes back as
    // it is; "-" and "3.5" give an empty text.
    bool digits = !length.empty() && std::all_of(length.begin(), length.end(),
                                                 [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    return digits ? length : std::string();
}
}  // namespace

UUMessageCell::~UUMessageCell() = default;

void UUMessageCell::setMessageFrame(std::shared_ptr<UUMessageFrame> frame) {
    messageFrame_ = std::move(frame);
    // The new frame is already stored here, so without a message the row keeps its old look but
    // taps on it do nothing.
    if (!messageFrame_ || !messageFrame_->message()) return;
    const UUMessage& m = *messageFrame_->message();

    labelTime_->setText(m.strTime);
    labelTime_->setFrame(messageFrame_->timeF());

    if (m.from == UUMessageFromOther) {
        headImageBackView_->setFrame(messageFrame_->iconF());
        // At 40 points wide, the corner radius of 20 makes the button a full circle; the 2-point
        // inset lets the grey view behind show as a rim.
        btnHeadImage_->setFrame(CGRectMake(2, 2, 40, 40));
        pf::setBackgroundImageWithURL(btnHeadImage_, m.strIcon, UIControlStateNormal,
                                      pf::UIImage::imageNamed("placeholder_image"));
    }

    labelNum_->setText("");
    const pf::CGRect nameF = messageFrame_->nameF();
    // The name's position tells the side. A name at x = 250 gets a right-aligned label from 200 to
    // 300; one at x = 10 gets a left-aligned label from 10 to 90.
    if (nameF.origin.x > 160) {
        labelNum_->setFrame(CGRectMake(nameF.origin.x - 50, nameF.origin.y + 3, 100, nameF.size.height));
        labelNum_->setTextAlignment(pf::NSTextAlignment::Right);
    } else {
        labelNum_->setFrame(CGRectMake(nameF.origin.x, nameF.origin.y + 3, 80, nameF.size.height));
        labelNum_->setTextAlignment(pf::NSTextAlignment::Left);
    }

    // Rows are reused, so the title, the voice view and the picture view of the last message are
    // cleared first; the switch below brings back just the one that is needed.
    btnContent_->setTitle("", UIControlStateNormal);
    // A text bubble is named by its text; a voice or a picture by what a
    // press on it does.
    btnContent_->setAccessibilityLabel(m.type == UUMessageTypeVoice     ? "播放语音"
                                       : m.type == UUMessageTypePicture ? "查看图片"
                                                                        : "");
    btnContent_->voiceBackView()->setHidden(true);
    btnContent_->backImageView()->setHidden(true);
    btnContent_->setFrame(messageFrame_->contentF());
    const bool mine = m.from == UUMessageFromMe;
    btnContent_->setIsMyMessage(mine);

    // The cap insets keep the bubble's edges unstretched, with the wide 22-point cap on the right
    // for own messages and on the left for the other side's. The content insets below follow it:
    // 25 points on that side, 15 on the others.
    auto bubble = pf::UIImage::imageNamed(mine ? "chatto_bg_normal" : "chatfrom_bg_normal");
    bubble =
        bubble->resizableImageWithCapInsets(mine ? pf::UIEdgeInsets{35, 10, 10, 22} : pf::UIEdgeInsets{35, 22, 10, 10});
    btnContent_->setTitleColor(mine ? UIColor::whiteColor() : UIColor::grayColor(), UIControlStateNormal);
    btnContent_->setContentEdgeInsets(mine ? pf::UIEdgeInsets{15, 15, 15, 25} : pf::UIEdgeInsets{15, 25, 15, 15});
    btnContent_->setBackgroundImage(bubble, UIControlStateNormal);
    // Set for the highlighted state too, so that the bubble keeps its image while pressed.
    btnContent_->setBackgroundImage(bubble, UIControlStateHighlighted);
    failMark_->setFrame(messageFrame_->failF());
    // A known failure wins over an unknown outcome: failed shows a red "!", unknown alone a grey
    // "?", and neither hides the mark.
    bool unknown = messageFrame_->outcomeUnknown() && !messageFrame_->sendFailed();
    failMark_->setText(unknown ? "?" : "!");
    failMark_->setBackgroundColor(unknown ? RGB(150, 150, 150) : RGB(246, 60, 88));
    failMark_->setHidden(!messageFrame_->sendFailed() && !unknown);

    switch (m.type) {
        case UUMessageTypeVoice:
            btnContent_->voiceBackView()->setHidden(false);
            btnContent_->setVoiceLength(wholeSeconds(m.strVoiceTime));
            // Kept for btnContentClick, which reads it only when the current message is a voice,
            // so a value left from an earlier message is not played.
            songData_ = m.voice;
            break;
        case UUMessageTypePicture:
            btnContent_->backImageView()->setHidden(false);
            if (m.strPhotoUrl) {
                // m.picture serves as the placeholder while the address loads.
                pf::setImageWithURL(btnContent_->backImageView(), *m.strPhotoUrl, m.picture,
                                    pf::ImageDownloadContinueInBackground);
            } else {
                btnContent_->backImageView()->setImage(m.picture);
            }
            break;
        case UUMessageTypeText:
            btnContent_->setTitle(m.strContent, UIControlStateNormal);
            break;
        default:
            break;
    }
}

void UUMessageCell::btnHeadImageClick() {
    if (auto d = delegate(); d && messageFrame_ && messageFrame_->message())
        d->headImageDidClick(*this, messageFrame_->message()->strId);
}

void UUMessageCell::btnContentClick() {
    if (!messageFrame_ || !messageFrame_->message()) return;
    // Holds a strong reference, so the row outlives the handler even if something called from it
    // drops the row.
    auto keep = self<UUMessageCell>();
    switch (messageFrame_->message()->type) {
        case UUMessageTypeVoice: {
            // A second tap on the playing bubble stops it and starts nothing new.
            if (contentVoiceIsPlaying_) {
                UUAVAudioPlayerDidFinishPlay();
                return;
            }
            // Must come before the flag is set and the player is taken. The notification also
            // reaches this row, whose handler clears contentVoiceIsPlaying_ and stops the shared
            // player; posted later, it would end the voice just started.
            pf::NSNotificationCenter::defaultCenter().postNotificationName(kVoicePlayHasInterrupt);
            contentVoiceIsPlaying_ = true;
            audio_ = UUAVAudioPlayer::sharedInstance();
            audio_->setDelegate(std::weak_ptr<UUAVAudioPlayerDelegate>(self<UUMessageCell>()));
            // A string is the address of the MP3; anything else is taken as the bytes of a fresh
            // recording.
            if (songData_.isString()) {
                audio_->playSongWithUrl(songData_.str());
            } else {
                audio_->playSongWithData(songData_.bytesValue());
            }
            break;
        }
        case UUMessageTypePicture:
            UUImageAvatarBrowser::showImage(btnContent_->backImageView());
            // The cast finds the screen when the delegate is a view controller, and ending its
            // editing puts the keyboard away. With another delegate, or none, nothing happens.
            if (auto vc = std::dynamic_pointer_cast<pf::UIViewController>(delegate())) vc->view()->endEditing(true);
            break;
        case UUMessageTypeText: {
            // The edit menu asks the first responder which actions it offers, so the button must
            // take that role before the menu shows. The target rectangle is the button's frame,
            // hence given in its superview's coordinates.
            btnContent_->becomeFirstResponder();
            auto menu = pf::UIMenuController::sharedMenuController();
            menu->setTargetRect(btnContent_->frame(), btnContent_->superview());
            menu->setMenuVisible(true, true);
            break;
        }
        default:
            break;
    }
}

void UUMessageCell::UUAVAudioPlayerBeiginLoadVoice() { btnContent_->benginLoadVoice(); }

void UUMessageCell::UUAVAudioPlayerBeiginPlay() {
    // Proximity changes are reported only while monitoring is on, so it runs from here until
    // UUAVAudioPlayerDidFinishPlay.
    pf::UIDevice::currentDevice()->setProximityMonitoringEnabled(true);
    btnContent_->didLoadVoice();
    // A voice from the server comes without its length: the sound tells it.
    const auto& player = UUAVAudioPlayer::sharedInstance()->player();
    if (messageFrame_ && messageFrame_->message() && wholeSeconds(messageFrame_->message()->strVoiceTime).empty() &&
        player && player->duration() > 0) {
        // Rounds to whole seconds but never below 1: 3.6 s gives "4", 0.3 s gives "1". Stored in
        // the message, the length survives reuse of the row and is not measured again.
        messageFrame_->message()->strVoiceTime = pf::format("%ld", std::max(1L, std::lround(player->duration())));
        btnContent_->setVoiceLength(messageFrame_->message()->strVoiceTime);
    }
}

// Reached in three ways: from the player at the end of a sound, from a tap on the playing bubble,
// and from the notification of a row about to play.
void UUMessageCell::UUAVAudioPlayerDidFinishPlay() {
    pf::UIDevice::currentDevice()->setProximityMonitoringEnabled(false);
    contentVoiceIsPlaying_ = false;
    btnContent_->stopPlay();
    UUAVAudioPlayer::sharedInstance()->stopSound();
}

void UUMessageCell::sensorStateChange() {
    auto session = pf::AVAudioSession::sharedInstance();
    // The state is true while something is close to the sensor, as when the phone is at the ear.
    // PlayAndRecord sends sound to the earpiece by default, Playback to the loudspeaker.
    if (pf::UIDevice::currentDevice()->proximityState()) {
        session->setCategory(pf::AVAudioSessionCategoryPlayAndRecord);
    } else {
        session->setCategory(pf::AVAudioSessionCategoryPlayback);
    }
}

}  // namespace qv
