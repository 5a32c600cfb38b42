// The bubble of a chat row: a button that holds the text as its title, a
// picture view, or the voice control (the voice's length, note image,
// turning indicator). The note is white in one's own bubble and grey in the
// other side's white one. A text bubble offers "copy" on the edit menu.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace qv {

class UUMessageContentButton : public pf::UIButton {
    PF_CLASS(UUMessageContentButton, pf::UIButton)
public:
    explicit UUMessageContentButton(const pf::CGRect& frame = pf::CGRectZero);

    const std::shared_ptr<pf::UIImageView>& backImageView() const { return backImageView_; }
    const std::shared_ptr<pf::UIView>& voiceBackView() const { return voiceBackView_; }

    bool isMyMessage() const { return isMyMessage_; }
    void setIsMyMessage(bool mine);
    // The voice's length in whole seconds, shown as 8"; empty shows none.
    void setVoiceLength(const std::string& seconds);

    void benginLoadVoice();
    void didLoadVoice();
    void stopPlay();

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool canPerformAction(std::string_view action, const std::shared_ptr<pf::NSObject>& sender) const override;
    // Puts the bubble's text on the general pasteboard.
    void copy(const pf::Value& sender);

    bool respondsToSelector(std::string_view selector) const override;
    pf::Value performSelector(std::string_view selector, const std::vector<pf::Value>& args = {}) override;

private:
    // The still note and its animation: base + "1" ... base + "3".
    void setVoiceNote(const std::string& base);

    std::shared_ptr<pf::UIImageView> backImageView_;
    std::shared_ptr<pf::UIView> voiceBackView_;
    std::shared_ptr<pf::UILabel> second_;
    std::shared_ptr<pf::UIImageView> voice_;
    std::shared_ptr<pf::UIActivityIndicatorView> indicator_;
    bool isMyMessage_ = false;
};

}  // namespace qv
