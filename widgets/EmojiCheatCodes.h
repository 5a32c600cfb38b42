// Emoji cheat codes: a short name between colons (":smile:", ":+1:") stands
// for its emoji. The names are the data set's short names of the emoji the
// converter knows (EmojiCheatCodes+Table.cpp, generated with the
// converter's pairs, calls/EmojiConvertor+Table.cpp).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// Short name to emoji, ordered by name.
const std::vector<std::pair<std::string_view, std::string_view>>& emojiCheatCodes();

// The text with each known cheat code replaced by its emoji; an unknown
// name and a lone colon stay as they are.
std::string stringByReplacingEmojiCheatCodesWithUnicode(const std::string& text);

}  // namespace qv
