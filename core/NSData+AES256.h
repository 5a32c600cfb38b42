// The text cipher of the wire: AES-128-CBC with PKCS#7 padding (the names say
// 256, the key has 16 bytes), one key and one vector for every message, both
// from the settings "cipher.key" and "cipher.iv" (their UTF-8 bytes in a
// zero-filled 16-byte buffer; a text of more than 16 bytes is no key).
// Ciphertext travels as upper-case hexadecimal text. Failures are nullopt,
// never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace qv {

struct NSData_AES256 {
    // The ciphertext of the text's UTF-8 bytes as upper-case hexadecimal:
    // 32 x (floor(n / 16) + 1) digits. Nullopt when the cipher fails.
    static std::optional<std::string> AES256EncryptWithPlainText(std::string_view plain);
    // The plain text of hexadecimal ciphertext (either case; a trailing odd
    // digit is ignored). Nullopt for an empty or non-hexadecimal text, a
    // length that is not whole blocks, bad padding or bytes that are not
    // UTF-8.
    static std::optional<std::string> AES256DecryptWithCiphertext(std::string_view ciphertext);

    // Upper-case hexadecimal of the bytes, two digits each.
    static std::string parseByte2HexString(const std::uint8_t* bytes, std::size_t length);
    // The bytes of a hexadecimal text read two digits at a time; nullopt for
    // an empty text or a pair that is not hexadecimal.
    static std::optional<pf::Bytes> hexToBytes(std::string_view hex);
    // "A" plus the number ("A" to "P" for 0 to 15).
    static char bcdToasc(int n);
    // 32 letters: for each of the 16 bytes its high and low four bits, each
    // written by bcdToasc.
    static std::string bytesToHex(const std::uint8_t* sixteenBytes);
};

}  // namespace qv
