// The text cipher against OpenSSL's own EVP AES-128-CBC on the same sizes,
// measured in one run. The cipher's work on top of EVP: reading the key and
// vector settings, the hexadecimal text (and its parsing when decrypting) and
// the UTF-8 check.
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/NSData+AES256.h"
#include "platform/foundation/Settings.h"

namespace {

// Average time of one call, over at least 300 ms. The clock is checked once per 16 calls, which
// spreads its cost thinly; the last batch may overrun, but the final reading counts that time too.
// A call of 50 ms gives one batch of 800 ms, and 800 / 16 is 50 ms again.
template <class F>
double nanosPerCall(F&& f) {
    using clock = std::chrono::steady_clock;
    long n = 0;
    auto start = clock::now();
    auto until = start + std::chrono::milliseconds(300);
    while (clock::now() < until) {
        for (int i = 0; i < 16; ++i) f();
        n += 16;
    }
    return std::chrono::duration<double, std::nano>(clock::now() - start).count() / static_cast<double>(n);
}

// Volatile, so the compiler must store each result and cannot drop the measured work as unused.
volatile std::size_t sink;

}  // namespace

int main() {
    std::string keyText = pf::Settings::shared().string("cipher.key"),
                ivText = pf::Settings::shared().string("cipher.iv");
    unsigned char key[16] = {}, iv[16] = {};
    std::copy(keyText.begin(), keyText.end(), key);
    std::copy(ivText.begin(), ivText.end(), iv);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Each call sets up the shared context again, so every message starts from the same vector.
    // The length adds both steps: encrypting 16 bytes gives 16 from the update and 16 of padding
    // from the final step, 32 in all.
    auto evp = [&](bool encrypt, const unsigned char* in, int n, unsigned char* out) {
        int a = 0, b = 0;
        EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0);
        EVP_CipherUpdate(ctx, out, &a, in, n);
        EVP_CipherFinal_ex(ctx, out + a, &b);
        return a + b;
    };

    std::printf("%-8s %14s %14s %8s %14s %14s %8s\n", "bytes", "encrypt ns", "EVP ns", "ratio", "decrypt ns", "EVP ns",
                "ratio");
    for (std::size_t size : {16u, 256u, 4096u, 65536u}) {
        std::string plain(size, 'a');
        // Padding adds at most one 16-byte block, so 32 spare bytes are enough.
        std::vector<unsigned char> out(size + 32), back(size + 32);
        std::string hex = *qv::NSData_AES256::AES256EncryptWithPlainText(plain);
        // Leaves the ciphertext in out for the decryption below. The timed encryption overwrites
        // it with identical bytes, as key, vector and text do not change.
        int cipherLen =
            evp(true, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(size), out.data());

        double ours = nanosPerCall([&] { sink = qv::NSData_AES256::AES256EncryptWithPlainText(plain)->size(); });
        double ref = nanosPerCall([&] {
            sink = static_cast<std::size_t>(
                evp(true, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(size), out.data()));
        });
        double oursD = nanosPerCall([&] { sink = qv::NSData_AES256::AES256DecryptWithCiphertext(hex)->size(); });
        double refD =
            nanosPerCall([&] { sink = static_cast<std::size_t>(evp(false, out.data(), cipherLen, back.data())); });
        std::printf("%-8zu %14.0f %14.0f %7.2fx %14.0f %14.0f %7.2fx\n", size, ours, ref, ours / ref, oursD, refD,
                    oursD / refD);
    }
    EVP_CIPHER_CTX_free(ctx);
    return 0;
}
