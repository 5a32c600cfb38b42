// What the chat input bar hands to its chat screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIImage.h"

namespace qv {

class UUInputFunctionView;

class UUInputFunctionViewDelegate {
public:
    virtual ~UUInputFunctionViewDelegate() = default;
    // A text to send; the bar never sends it itself (the screens call this
    // from their own text entry, with no bar).
    virtual void UUInputFunctionViewSendMessage(UUInputFunctionView* bar, const std::string& message) = 0;
    // The edited picture that was taken or picked.
    virtual void UUInputFunctionViewSendPicture(UUInputFunctionView* bar,
                                                const std::shared_ptr<pf::UIImage>& image) = 0;
    // The MP3 bytes of a recording and its length in whole seconds.
    virtual void UUInputFunctionViewSendVoice(UUInputFunctionView* bar, const pf::Bytes& voice,
                                              std::int64_t second) = 0;
    // The text button (the button itself) or the picture button (nil).
    virtual void TextViewBecomeFirstRespose(const pf::Value& sender) = 0;
};

}  // namespace qv
