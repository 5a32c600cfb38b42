// Hexadecimal ciphertext from the network: decryption must never crash, and
// whatever decrypts must encrypt back to the same ciphertext.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/NSData+AES256.h"
#include "platform/foundation/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string whole = pf::uppercase(text.substr(0, size - size % 2));

    if (auto bytes = qv::NSData_AES256::hexToBytes(text)) {
        if (qv::NSData_AES256::parseByte2HexString(bytes->data(), bytes->size()) != whole) __builtin_trap();
    }
    if (auto plain = qv::NSData_AES256::AES256DecryptWithCiphertext(text)) {
        auto again = qv::NSData_AES256::AES256EncryptWithPlainText(*plain);
        if (!again || *again != whole) __builtin_trap();
    }
    return 0;
}
