// Crypto helpers on OpenSSL: digests, Base64, AES-128-CBC and a
// cryptographic random source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace pf {

std::string base64Encode(const Bytes& data);
std::string base64Encode(std::string_view data);
// Decoded bytes; nullopt for text that is not Base64. Line breaks are ignored.
std::optional<Bytes> base64Decode(std::string_view text);

// Digest of the bytes as lower-case hexadecimal.
std::string md5Hex(std::string_view data);
Bytes sha1(std::string_view data);

// AES-128-CBC with PKCS#7 padding; nullopt when the cipher reports an error
// (wrong key or vector size, ciphertext not a multiple of the block, bad
// padding).
std::optional<Bytes> aes128CbcEncrypt(std::string_view plain, const Bytes& key16, const Bytes& iv16);
std::optional<Bytes> aes128CbcDecrypt(const Bytes& cipher, const Bytes& key16, const Bytes& iv16);
// Sets the cipher up (the library's own set-up and its look-up of the
// algorithm), which the first call above otherwise pays for. Any thread;
// a call while another runs waits for it.
void prepareAes128Cbc();

// Bytes from the operating system's cryptographic random source.
Bytes randomBytes(std::size_t n);
// A uniformly drawn integer in [0, bound).
std::uint32_t randomUniform(std::uint32_t bound);

}  // namespace pf
