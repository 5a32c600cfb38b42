/*
 * Encrypts texts to upper-case hexadecimal and back, and checks the result against the openssl
 * command line run with the same key and iv from the settings. Further tests feed the decryption
 * what it must refuse, pin down the two hexadecimal alphabets of the byte helpers, and throw
 * random input at all of them. The last test compares the JSON writer's output byte by byte. The
 * cipher reads its key from the shared settings, so a test that changes the key has to do so after
 * its other checks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "core/AllMethod.h"
#include "core/NSData+AES256.h"
#include "core/NSString+ToJSON.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "tests/support/TestSupport.h"

using qv::AllMethod;
using qv::NSData_AES256;
using qv::NSString_ToJSON;

namespace {

// The settings hold key and iv as plain texts, while openssl takes them as hexadecimal digits, so
// each byte of the text becomes two digits.
std::string hexOf(const std::string& text) {
    return NSData_AES256::parseByte2HexString(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The same encryption by the openssl command line, upper-cased.
std::string opensslEncrypt(const std::string& plain, const std::string& dir) {
    std::string in = dir + "/plain";
    pf::writeFileAtomically(in, plain);
    auto key = pf::Settings::shared().string("cipher.key"), iv = pf::Settings::shared().string("cipher.iv");
    // od prints the ciphertext as spaced lower-case bytes; its -v keeps repeated lines from being
    // folded into an asterisk. The two tr calls then join the digits and raise their case to the
    // form encryContent gives.
    std::string cmd = "openssl enc -aes-128-cbc -K " + hexOf(key) + " -iv " + hexOf(iv) + " -in " + in +
                      " | od -An -tx1 -v | tr -d ' \\n' | tr a-f A-F";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

class TextCipherTest : public qvtest::AppTest {};

}  // namespace

TEST_F(TextCipherTest, MatchesTheOpensslCommandLine) {
    // AES-128-CBC takes exactly 16 bytes for each. With shorter ones openssl fills up with zeros,
    // and the comparison would test the filling rather than the encryption.
    ASSERT_EQ(pf::Settings::shared().string("cipher.key").size(), 16u);
    ASSERT_EQ(pf::Settings::shared().string("cipher.iv").size(), 16u);
    std::string dir = pf::makeTemporaryDirectory("qv-cipher");
    // The padding adds 1 to 16 bytes, so even the empty text fills one block of 16 bytes, 32
    // digits. A text of 16 bytes needs a second block, 64 digits, while 47 bytes take one byte of
    // padding to 48, 96 digits.
    struct Case {
        std::string plain;
        std::size_t digits;
    } cases[] = {
        {"", 32},
        {"0123456789abcdef", 64},
        {"user/login", 32},
        {R"({"name":"王小明","genderCode":"1"})", 96},
        {std::string(47, 'x'), 96},
    };
    for (const auto& c : cases) {
        auto mine = AllMethod::encryContent(c.plain);
        ASSERT_TRUE(mine) << c.plain;
        EXPECT_EQ(mine->size(), c.digits) << c.plain;
        EXPECT_EQ(*mine, opensslEncrypt(c.plain, dir)) << c.plain;
        EXPECT_EQ(mine->find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(AllMethod::dencryContent(*mine), c.plain);
        EXPECT_EQ(AllMethod::dencryContent(pf::lowercase(*mine)), c.plain) << "lower case reads the same";
        EXPECT_EQ(AllMethod::dencryContent(*mine + "7"), c.plain) << "a trailing odd digit is ignored";
    }
    pf::removeItem(dir);
}

TEST_F(TextCipherTest, WhatIsNotCiphertextDecryptsToNothing) {
    std::string good = *AllMethod::encryContent("hello");
    // Each fails for its own reason: nothing at all, characters that are not hexadecimal digits, a
    // space between digits, or, with ABCD, good digits that make only two bytes and no block.
    const char* notCiphertext[] = {"", "{\"success\":\"true\"}", "fail", "0G", "ABCD", "12 4"};
    for (const char* t : notCiphertext) EXPECT_FALSE(AllMethod::dencryContent(t)) << t;
    EXPECT_FALSE(AllMethod::dencryContent(good.substr(0, 30))) << "not whole blocks";
    std::string tampered = good;
    // The last digit is the low half of the only block's last byte. Changing it scrambles the
    // whole decrypted block, so its end no longer reads as padding.
    tampered[31] = tampered[31] == '0' ? '1' : '0';
    EXPECT_FALSE(AllMethod::dencryContent(tampered)) << "bad padding";
    // These bytes encrypt and unpad without trouble; it is the check of the decrypted text that
    // refuses them.
    EXPECT_FALSE(AllMethod::dencryContent(*AllMethod::encryContent("\xff\xfe\xfd"))) << "not UTF-8";

    // Comes last because the checks above, and the making of good, need the 16-byte key. This one
    // has 17 bytes, and it is refused rather than cut.
    pf::Settings::shared().set("cipher.key", pf::Value("0123456789abcdefX"));
    EXPECT_FALSE(AllMethod::encryContent("hello")) << "a key text longer than 16 bytes is no key";
    EXPECT_FALSE(AllMethod::dencryContent(good));
}

TEST_F(TextCipherTest, HexHelpers) {
    const std::uint8_t bytes[16] = {0x00, 0x0f, 0xa5, 0xff, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x7e};
    EXPECT_EQ(NSData_AES256::parseByte2HexString(bytes, 4), "000FA5FF");
    // Another alphabet than above: each half byte becomes a letter from A for 0 to P for 15, so
    // 0xa5 gives KF and 0x7e gives HO. No length is passed; the 16 bytes give 32 letters.
    EXPECT_EQ(NSData_AES256::bytesToHex(bytes), "AAAPKFPPABACADAEAFAGAHAIAJAKALHO");
    EXPECT_EQ(NSData_AES256::bcdToasc(15), 'P');
    // Both cases are read, and the fifth digit, having no partner, is dropped.
    EXPECT_EQ(NSData_AES256::hexToBytes("0fA5f"), (pf::Bytes{0x0f, 0xa5}));
    EXPECT_FALSE(NSData_AES256::hexToBytes(""));
    EXPECT_FALSE(NSData_AES256::hexToBytes("0x"));
}

TEST_F(TextCipherTest, BadInputNeverCrashes) {
    // The fixed seed lets a failing run be repeated.
    std::mt19937 rng(20260105);
    std::string good = *AllMethod::encryContent(R"({"success":"true","data":[1,2,3]})");
    for (int i = 0; i < 3000; ++i) {
        std::string s(rng() % 80, '\0');
        for (auto& c : s) c = static_cast<char>(rng());
        if (i % 3 == 1)  // hexadecimal of random length, sometimes odd
            for (auto& c : s) c = "0123456789ABCDEFabcdef"[rng() % 22];
        // Cuts of real ciphertext get further than noise: good has 96 digits, so a cut at 32 or 64
        // leaves whole blocks and reaches the padding check. Up to two stray bytes may follow.
        if (i % 3 == 2) s = good.substr(0, rng() % good.size()) + s.substr(0, rng() % 3);
        (void)AllMethod::dencryContent(s);
        (void)NSData_AES256::hexToBytes(s);
        (void)AllMethod::encryContent(s);
    }
    std::string json = R"({"success":"true","data":{"list":[{"id":"1","name":"王"},2.5,null,true]}})";
    // The outer brace closes only at the last character, so every shorter piece, the empty one
    // included, must parse to nil.
    for (std::size_t n = 0; n < json.size(); ++n) EXPECT_TRUE(pf::parseJSON(json.substr(0, n)).isNil()) << n;
}

TEST(NSString_ToJSON, WritesTheSystemsOwnJSON) {
    struct Case {
        pf::Value v;
        const char* json;
    } cases[] = {
        {pf::Value("a\"b\\c\nd\re\tf"), R"("a\"b\\c\nd\re\tf")"},
        {pf::Value(std::string("\x01\x1f\x08\x0c/\x7f", 6)), "\"\\u0001\\u001f\\u0008\\u000c/\x7f\""},
        {pf::Value("王小明 ✓"), "\"王小明 ✓\""},
        // Bytes that are not UTF-8 go out as they came, not replaced.
        {pf::Value(std::string("\xFF \xC0\xAF \xE4\xB8", 7)), "\"\xFF \xC0\xAF \xE4\xB8\""},
        {pf::Value(12), "12"},
        {pf::Value(2.5), "2.5"},
        {pf::Value(0), "0"},
        {pf::Value(true), "1"},
        {pf::Value::null(), "\"\""},
        {pf::Value::dict({}), "{}"},
        {pf::Value::array({}), "[]"},
        {pf::Value::dict({{"z", 1}, {"a", pf::Value::array({pf::Value::dict({{"k", "v"}}), "x", pf::Value::null()})}}),
         R"({"z":1,"a":[{"k":"v"},"x",""]})"},
        {pf::Value::dict({{"say \"hi\"", "line\nbreak"}}), R"({"say \"hi\"":"line\nbreak"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(NSString_ToJSON::jsonStringWithObject(c.v), c.json) << c.json;
    EXPECT_FALSE(NSString_ToJSON::jsonStringWithObject(pf::Value()));
    // A nil element is left out of the array, whereas null keeps its place as an empty text.
    EXPECT_EQ(NSString_ToJSON::jsonStringWithArray(pf::Value::array({1, pf::Value(), 2})), "[1,2]");
}
