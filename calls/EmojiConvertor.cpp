/*
 * Translates emoji between two encodings with one table of pairs, Unicode at index 0 and Softbank
 * at index 1. Both directions run the same replacement loop with the two indexes exchanged.
 */
#include "calls/EmojiConvertor.h"

#include "platform/foundation/Text.h"

namespace qv {

EmojiConvertor::EmojiConvertor() { setEmojiMap(makeEmojiMap()); }

std::shared_ptr<EmojiConvertor> EmojiConvertor::sharedInstance() {
    static const auto instance = std::make_shared<EmojiConvertor>();
    return instance;
}

pf::Value EmojiConvertor::convert(const pf::Value& text, std::size_t search, std::size_t put) const {
    if (text.isNil()) return {};
    std::string current = text.stringValue();
    // Each pair works on the result of the pairs before it, so table order matters wherever one
    // pair's output contains a later pair's search text.
    for (const auto& pair : emojiMap_.arrayValue())
        current = pf::replaceAll(current, pair[search].str(), pair[put].str());
    return pf::Value(std::move(current));
}

pf::Value EmojiConvertor::convertEmojiSoftbankToUnicode(const pf::Value& text) const { return convert(text, 1, 0); }

pf::Value EmojiConvertor::convertEmojiUnicodeToSoftbank(const pf::Value& text) const { return convert(text, 0, 1); }

// Entries keep the table's order, so the same position in both lists belongs to one pair.
pf::Value EmojiConvertor::column(std::size_t index) const {
    pf::Value out = pf::Value::array();
    for (const auto& pair : emojiMap_.arrayValue()) out.addObject(pair[index]);
    return out;
}

pf::Value EmojiConvertor::getEmojisOfSoftbank() const { return column(1); }

pf::Value EmojiConvertor::getEmojisOfUnicode() const { return column(0); }

}  // namespace qv
