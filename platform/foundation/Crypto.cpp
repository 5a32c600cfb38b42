/*
 * Wraps OpenSSL's EVP calls and the kernel's random generator in functions that take and return
 * whole buffers. The digests share one helper, and encryption and decryption share another that
 * checks key and vector sizes before it touches the cipher. Undecodable text and cipher errors
 * come back as nullopt, while a failing random source throws. The one piece of shared state is the
 * cipher handle, fetched at first use or ahead of time by prepareAes128Cbc.
 */
#include "platform/foundation/Crypto.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace pf {

std::string base64Encode(std::string_view data) {
    if (data.empty()) return {};
    // Each started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock also writes a
    // closing zero byte. 5 bytes need 4 * (7 / 3) + 1 = 9, of which the n = 8 characters are kept.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string base64Encode(const Bytes& data) {
    return base64Encode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::optional<Bytes> base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean += c;
    // Text of nothing but white space decodes to no bytes and is not an error.
    if (clean.empty()) return Bytes{};
    if (clean.size() % 4 != 0) return std::nullopt;
    for (char c : clean) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
                  c == '=';
        if (!ok) return std::nullopt;
    }
    Bytes out(clean.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                            static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are taken off here: "TQ=="
    // gives n = 3 and pad = 2, which leaves the single byte "M".
    std::size_t pad = 0;
    if (clean.ends_with("==")) pad = 2;
    else if (clean.ends_with("=")) pad = 1;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

namespace {
Bytes digest(const EVP_MD* md, std::string_view data) {
    unsigned char buf[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), buf, &len, md, nullptr);
    return Bytes(buf, buf + len);
}

// The cipher's implementation, looked up once: an implicit look-up on every
// run walks OpenSSL's provider store each time.
const EVP_CIPHER* aes128Cbc() {
    // Threads that arrive during the first call wait for its result. A failed fetch stays null for
    // the rest of the run, and aesRun then answers nullopt.
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    return cipher;
}

std::optional<Bytes> aesRun(bool encrypt, const unsigned char* in, std::size_t n, const Bytes& key, const Bytes& iv) {
    // OpenSSL gets bare pointers and reads 16 bytes from each, so the lengths have to be checked
    // here.
    if (key.size() != 16 || iv.size() != 16 || !aes128Cbc()) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), aes128Cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one extra block is enough: 16 bytes in give 32 out, and 20
    // also give 32.
    Bytes out(n + 16);
    int len1 = 0, len2 = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &len1, in, static_cast<int>(n)) != 1) return std::nullopt;
    // When encrypting, this writes the padded last block; when decrypting, it checks and strips
    // the padding, so a wrong key often shows only here.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + len1, &len2) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(len1 + len2));
    return out;
}
}  // namespace

std::string md5Hex(std::string_view data) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (auto b : digest(EVP_md5(), data)) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

Bytes sha1(std::string_view data) { return digest(EVP_sha1(), data); }

void prepareAes128Cbc() { aes128Cbc(); }

std::optional<Bytes> aes128CbcEncrypt(std::string_view plain, const Bytes& key16, const Bytes& iv16) {
    return aesRun(true, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), key16, iv16);
}

std::optional<Bytes> aes128CbcDecrypt(const Bytes& cipher, const Bytes& key16, const Bytes& iv16) {
    // Padding turns even an empty plaintext into one block, so an empty ciphertext cannot be
    // valid.
    if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
    return aesRun(false, cipher.data(), cipher.size(), key16, iv16);
}

// The kernel's generator, which the TLS library's own draws from too:
// asking it directly needs none of that library's set-up (a launch makes
// its simulator's token while the cipher is still being set up).
Bytes randomBytes(std::size_t n) {
    Bytes out(n);
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from what it has.
    for (std::size_t got = 0; got < n;) {
        ssize_t r = getrandom(out.data() + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) throw std::runtime_error("random source failed");
        got += static_cast<std::size_t>(r);
    }
    return out;
}

std::uint32_t randomUniform(std::uint32_t bound) {
    // Also keeps a bound of 0 out of the modulo below.
    if (bound <= 1) return 0;
    // Rejection sampling keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    while (true) {
        Bytes b = randomBytes(4);
        std::uint32_t v = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
        // For a bound of 10 the limit is 4294967290, a multiple of 10; the few draws from there up
        // would favour the low remainders and are drawn again.
        if (v < limit) return v % bound;
    }
}

}  // namespace pf
