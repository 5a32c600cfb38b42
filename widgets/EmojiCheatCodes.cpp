/*
 * Replaces emoji names between colons in a single pass from left to right. Each colon is tried as
 * the start of a code, and the text between codes is copied unchanged.
 */
#include "widgets/EmojiCheatCodes.h"

#include <algorithm>

namespace qv {

namespace {

std::string_view emojiNamed(std::string_view name) {
    const auto& codes = emojiCheatCodes();
    // The binary search relies on the table being ordered by name.
    auto found = std::lower_bound(codes.begin(), codes.end(), name,
                                  [](const auto& entry, std::string_view n) { return entry.first < n; });
    return found != codes.end() && found->first == name ? found->second : std::string_view();
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-';
}

}  // namespace

std::string stringByReplacingEmojiCheatCodesWithUnicode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find(':', i);
        if (open == std::string::npos) break;
        std::size_t end = open + 1;
        while (end < text.size() && isNameCharacter(text[end])) ++end;
        // The text before the colon is copied whether or not a code follows.
        out.append(text, i, open - i);
        // The last test rules out an empty name, as in "::".
        if (end < text.size() && text[end] == ':' && end > open + 1) {
            const std::string_view emoji = emojiNamed(std::string_view(text).substr(open + 1, end - open - 1));
            if (!emoji.empty()) {
                out.append(emoji);
                i = end + 1;
                continue;
            }
        }
        // Not a known code: the colon stays, and the scan goes on from the
        // next character (a closing colon may open the next code).
        out.push_back(':');
        // With ":x:smile:" and no code x, the second colon, first taken as a closing one, is tried
        // again and opens ":smile:".
        i = open + 1;
    }
    if (i < text.size()) out.append(text, i, std::string::npos);
    return out;
}

}  // namespace qv
