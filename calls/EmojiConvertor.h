// Converts between the carrier's private-use emoji codes (U+E001 to U+E536)
// and the standard Unicode emoji. The table is 456 pairs [Unicode, carrier
// code] in code, made once per process; every conversion makes all 456
// replace-all passes in table order. nil gives nil.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace qv {

class EmojiConvertor : public pf::NSObject {
    PF_CLASS(EmojiConvertor, pf::NSObject)
public:
    EmojiConvertor();
    static std::shared_ptr<EmojiConvertor> sharedInstance();

    pf::Value convertEmojiSoftbankToUnicode(const pf::Value& text) const;
    pf::Value convertEmojiUnicodeToSoftbank(const pf::Value& text) const;
    pf::Value getEmojisOfSoftbank() const;
    pf::Value getEmojisOfUnicode() const;

    const pf::Value& emojiMap() const { return emojiMap_; }
    void setEmojiMap(pf::Value map) { emojiMap_ = std::move(map); }

private:
    static pf::Value makeEmojiMap();  // EmojiConvertor+Table.cpp
    pf::Value convert(const pf::Value& text, std::size_t search, std::size_t put) const;
    pf::Value column(std::size_t index) const;

    pf::Value emojiMap_;
};

}  // namespace qv
