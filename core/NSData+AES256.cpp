#include "core/NSData+AES256.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace qv {

namespace {
// A key or vector text as the cipher takes it: its UTF-8 bytes in a
// zero-filled 16-byte buffer; nullopt for a text longer than that.
std::optional<pf::Bytes> block16(const std::string& text) {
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

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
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
    if (!pf::isValidUtf8(text)) return std::nullopt;
    return text;
}

std::string NSData_AES256::parseByte2HexString(const std::uint8_t* bytes, std::size_t length) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::optional<pf::Bytes> NSData_AES256::hexToBytes(std::string_view hex) {
    if (hex.empty()) return std::nullopt;
    pf::Bytes out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return out;
}

char NSData_AES256::bcdToasc(int n) { return static_cast<char>('A' + (n & 15)); }

std::string NSData_AES256::bytesToHex(const std::uint8_t* sixteenBytes) {
    std::string out;
    out.reserve(32);
    for (int i = 0; i < 16; ++i) {
        out += bcdToasc(sixteenBytes[i] >> 4);
        out += bcdToasc(sixteenBytes[i] & 15);
    }
    return out;
}

}  // namespace qv
