/*
 * Turns text into hexadecimal ciphertext and back. Both directions fetch the key and vector
 * through parameters at each call, so a changed setting counts from the next message. Encryption
 * ciphers first and then writes digits; decryption reads the digits, deciphers and checks the
 * text. bytesToHex is apart from this path: it writes the letters A to P, which hexToBytes does
 * not read back in general.
 */
#include "core/NSData+AES256.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace qv {

namespace {
// A key or vector text as the cipher takes it: its UTF-8 bytes in a
// zero-filled 16-byte buffer; nullopt for a text longer than that.
std::optional<pf::Bytes> block16(const std::string& text) {
    // This must stay ahead of the copy, which would otherwise write past the 16 bytes of the
    // buffer.
    if (text.size() > 16) return std::nullopt;
    pf::Bytes b(16, 0);
    std::copy(text.begin(), text.end(), b.begin());
    return b;
}

struct CipherParameters {
    pf::Bytes key, iv;
};

std::optional<CipherParameters> parameters() {
    auto key = block16(pf::Settings::shared().string("cipher.key"));
    auto iv = block16(pf::Settings::shared().string("cipher.iv"));
    if (!key || !iv) return std::nullopt;
    return CipherParameters{std::move(*key), std::move(*iv)};
}

// The value of each hexadecimal digit, -1 for any other byte.
struct DigitTable {
    // Signed explicitly, since plain char is unsigned on some platforms and could not hold the -1.
    signed char value[256];
    constexpr DigitTable() : value() {
        for (int c = 0; c < 256; ++c) value[c] = -1;
        for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<signed char>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<signed char>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c) value[c] = static_cast<signed char>(c - 'A' + 10);
    }
};
constexpr DigitTable kDigits;
}  // namespace

std::optional<std::string> NSData_AES256::AES256EncryptWithPlainText(std::string_view plain) {
    auto p = parameters();
    if (!p) return std::nullopt;
    auto out = pf::aes128CbcEncrypt(plain, p->key, p->iv);
    if (!out) return std::nullopt;
    return parseByte2HexString(out->data(), out->size());
}

std::optional<std::string> NSData_AES256::AES256DecryptWithCiphertext(std::string_view ciphertext) {
    auto p = parameters();
    auto bytes = hexToBytes(ciphertext);
    if (!p || !bytes) return std::nullopt;
    auto plain = pf::aes128CbcDecrypt(*bytes, p->key, p->iv);
    if (!plain) return std::nullopt;
    std::string text(plain->begin(), plain->end());
    // Deciphering with another key can by chance leave valid padding, so the bytes are still
    // checked before they pass as text.
    if (!pf::isValidUtf8(text)) return std::nullopt;
    return text;
}

std::string NSData_AES256::parseByte2HexString(const std::uint8_t* bytes, std::size_t length) {
    static const char* digits = "0123456789ABCDEF";
    std::string out(length * 2, '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < length; ++i) {
        *o++ = digits[bytes[i] >> 4];
        *o++ = digits[bytes[i] & 15];
    }
    return out;
}

std::optional<pf::Bytes> NSData_AES256::hexToBytes(std::string_view hex) {
    if (hex.empty()) return std::nullopt;
    // Halving the size drops an odd last digit, so a single digit gives an empty result, not
    // nullopt.
    pf::Bytes out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
        int hi = kDigits.value[static_cast<unsigned char>(hex[2 * i])];
        int lo = kDigits.value[static_cast<unsigned char>(hex[2 * i + 1])];
        // -1 has all its bits set, so the combined value is negative as soon as either digit is
        // bad: for "4G", 4 | -1 is -1.
        if ((hi | lo) < 0) return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return out;
}

char NSData_AES256::bcdToasc(int n) { return static_cast<char>('A' + (n & 15)); }

std::string NSData_AES256::bytesToHex(const std::uint8_t* sixteenBytes) {
    std::string out;
    out.reserve(32);
    for (int i = 0; i < 16; ++i) {
        // High half first: the byte 0x3A has halves 3 and 10 and is written "DK".
        out += bcdToasc(sixteenBytes[i] >> 4);
        out += bcdToasc(sixteenBytes[i] & 15);
    }
    return out;
}

}  // namespace qv
