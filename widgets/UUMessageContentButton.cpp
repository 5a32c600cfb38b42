/*
 * Draws the inside of a chat bubble: a picture view and a voice view lie over an ordinary button,
 * whose own title carries a text message. The row picks which one shows, calls setIsMyMessage for
 * side and colours, and then steps a voice through benginLoadVoice, didLoadVoice and stopPlay. The
 * button can also become first responder, so that the edit menu can offer copying its title.
 */
#include "widgets/UUMessageContentButton.h"

#include "platform/ui/UIPasteboard.h"

namespace qv {

using pf::CGRectMake;
using pf::UIColor;
using pf::UIImage;

UUMessageContentButton::UUMessageContentButton(const pf::CGRect& frame) : UIButton(frame, pf::UIButtonType::Custom) {
    backImageView_ = std::make_shared<pf::UIImageView>();
    // With interaction off, a touch on the picture falls through to the button; the loop below
    // does the same for the voice views.
    backImageView_->setUserInteractionEnabled(false);
    backImageView_->layer()->cornerRadius = 5;
    backImageView_->setClipsToBounds(true);
    backImageView_->setContentMode(pf::UIViewContentMode::ScaleAspectFill);
    addSubview(backImageView_);

    voiceBackView_ = std::make_shared<pf::UIView>();
    addSubview(voiceBackView_);
    second_ = std::make_shared<pf::UILabel>(CGRectMake(0, 0, 70, 30));
    second_->setTextAlignment(pf::NSTextAlignment::Center);
    second_->setFont(pf::UIFont::systemFontOfSize(14));
    voice_ = std::make_shared<pf::UIImageView>(CGRectMake(80, 5, 20, 20));
    // Needs voice_ to exist already. The white set is only a start, since setIsMyMessage chooses
    // again for each message.
    setVoiceNote("chat_animation_white");
    voice_->setAnimationDuration(1.0);
    // Zero repeats without end, until stopPlay.
    voice_->setAnimationRepeatCount(0);
    indicator_ = std::make_shared<pf::UIActivityIndicatorView>(pf::UIActivityIndicatorViewStyle::White);
    indicator_->setCenter({80, 15});
    voiceBackView_->addSubview(indicator_);
    voiceBackView_->addSubview(voice_);
    voiceBackView_->addSubview(second_);
    for (pf::UIView* v : {static_cast<pf::UIView*>(voiceBackView_.get()), static_cast<pf::UIView*>(second_.get()),
                          static_cast<pf::UIView*>(voice_.get())}) {
        v->setUserInteractionEnabled(false);
        v->setBackgroundColor(UIColor::clearColor());
    }
}

void UUMessageContentButton::setVoiceNote(const std::string& base) {
    // The third picture is also the still one, seen whenever the animation is not running.
    voice_->setImage(UIImage::imageNamed(base + "3"));
    voice_->setAnimationImages(
        {UIImage::imageNamed(base + "1"), UIImage::imageNamed(base + "2"), UIImage::imageNamed(base + "3")});
}

void UUMessageContentButton::setVoiceLength(const std::string& seconds) {
    // "12" is shown as 12\", and an empty length shows nothing, not a lone mark.
    second_->setText(seconds.empty() ? std::string() : seconds + "\"");
}

void UUMessageContentButton::setIsMyMessage(bool mine) {
    isMyMessage_ = mine;
    setVoiceNote(mine ? "chat_animation_white" : "chat_animation");
    // The other side's views sit 10 points further right (15 against 5, 25 against 15), matching
    // the wider left inset that the row gives those bubbles.
    if (mine) {
        backImageView_->setFrame(CGRectMake(5, 5, 220, 220));
        voiceBackView_->setFrame(CGRectMake(15, 10, 130, 35));
        second_->setTextColor(UIColor::whiteColor());
    } else {
        backImageView_->setFrame(CGRectMake(15, 5, 220, 220));
        voiceBackView_->setFrame(CGRectMake(25, 10, 130, 35));
        second_->setTextColor(UIColor::grayColor());
    }
}

void UUMessageContentButton::benginLoadVoice() {
    // The spinner takes the place of the sound icon until didLoadVoice swaps them back and starts
    // the animation.
    voice_->setHidden(true);
    indicator_->startAnimating();
}

void UUMessageContentButton::didLoadVoice() {
    voice_->setHidden(false);
    indicator_->stopAnimating();
    voice_->startAnimating();
}

void UUMessageContentButton::stopPlay() { voice_->stopAnimating(); }

bool UUMessageContentButton::becomeFirstResponder() {
    auto current = currentFirstResponder();
    if (current.get() == this) return true;
    // The present holder must give up the role first; if it refuses, nothing changes and the
    // result is false.
    if (current && !current->resignFirstResponder()) return false;
    setCurrentFirstResponder(this);
    return true;
}

bool UUMessageContentButton::canPerformAction(std::string_view action, const std::shared_ptr<pf::NSObject>&) const {
    // Limits the edit menu to copying, leaving out the other standard actions.
    return action == "copy:";
}

void UUMessageContentButton::copy(const pf::Value&) {
    // Only text messages get a title from the row, so this copies the message's text.
    pf::UIPasteboard::generalPasteboard()->setString(currentTitle());
}

bool UUMessageContentButton::respondsToSelector(std::string_view selector) const {
    // Selectors are matched by name here, so an action added to performSelector must be named here
    // too, or callers that ask first will not find it.
    return selector == "copy:" || UIButton::respondsToSelector(selector);
}

pf::Value UUMessageContentButton::performSelector(std::string_view selector, const std::vector<pf::Value>& args) {
    if (selector == "copy:") {
        // A call without arguments passes an empty sender, which copy ignores.
        copy(args.empty() ? pf::Value() : args[0]);
        return {};
    }
    return UIButton::performSelector(selector, args);
}

}  // namespace qv
