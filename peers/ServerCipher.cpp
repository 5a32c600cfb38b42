/*
 * Converts between UTF-8 text and hexadecimal AES-128-CBC ciphertext. The key and vector texts are
 * read once, at construction, and fitted to 16 bytes on each call, so a later change of the
 * settings reaches only newly made objects.
 */
#include "peers/ServerCipher.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace peers {

namespace {
// Bytes past the sixteenth are ignored and a shorter text is followed by zeros: 3 bytes of text
// give those 3 and 13 zeros.
pf::Bytes block16(const std::string& text) {
    pf::Bytes b(16, 0);
    for (std::size_t i = 0; i < text.size() && i < 16; ++i) b[i] = static_cast<std::uint8_t>(text[i]);
    return b;
}

int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

ServerCipher::ServerCipher()
    : key_(pf::Settings::shared().string("cipher.key")), iv_(pf::Settings::shared().string("cipher.iv")) {}

std::string ServerCipher::encrypt(std::string_view plain) const {
    auto out = pf::aes128CbcEncrypt(plain, block16(key_), block16(iv_));
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    if (!out) return hex;
    hex.reserve(out->size() * 2);
    for (auto b : *out) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::optional<std::string> ServerCipher::decrypt(std::string_view hex) const {
    // A 16-byte block is 32 digits, and padding gives even an empty text one full block.
    if (hex.empty() || hex.size() % 32 != 0) return std::nullopt;
    pf::Bytes bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    auto plain = pf::aes128CbcDecrypt(bytes, block16(key_), block16(iv_));
    if (!plain) return std::nullopt;
    std::string text(plain->begin(), plain->end());
    // A wrong key can by chance leave valid padding; this check catches most such results.
    if (!pf::isValidUtf8(text)) return std::nullopt;
    return text;
}

}  // namespace peers
