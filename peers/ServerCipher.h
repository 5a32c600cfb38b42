// The product server's side of the text cipher: AES-128-CBC with PKCS#7
// padding, key and vector from the settings "cipher.key" and "cipher.iv"
// (the texts' UTF-8 bytes in zero-filled 16-byte buffers), ciphertext as
// hexadecimal text. Written apart from the application's cipher so that a
// fault on one side shows up against the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace peers {

class ServerCipher {
public:
    // Reads the key and vector texts from the settings now.
    ServerCipher();

    // Upper-case hexadecimal ciphertext of the text.
    std::string encrypt(std::string_view plain) const;
    // The plain text of hexadecimal ciphertext (either case); nullopt for
    // anything that is not whole ciphertext of UTF-8 text under this key.
    std::optional<std::string> decrypt(std::string_view hex) const;

private:
    std::string key_, iv_;
};

}  // namespace peers
