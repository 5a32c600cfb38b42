// The rich-text label's markup: the screens fill it with the servers' texts
// (names, ages, telephone numbers), so any text must lay out without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/kit/RichTextLabel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view markup(reinterpret_cast<const char*>(data), size);
    if (!pf::isValidUtf8(markup)) return 0;
    auto text = pf::RichTextLabel::parse(markup, pf::UIFont::systemFontOfSize(15), pf::UIColor::blackColor(),
                                         pf::NSTextAlignment::Left, 3);
    pf::TextMetrics::sizeOfAttributedText(text, pf::UIFont::systemFontOfSize(15), 100);
    return 0;
}
