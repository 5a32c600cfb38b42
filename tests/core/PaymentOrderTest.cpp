// The hospital payment's order string and its RSA-SHA1 signature.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/AllMethod.h"
#include "core/Order.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "tests/support/ShellSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using qv::AllMethod;

class PaymentOrderTest : public qvtest::AppTest {};

TEST_F(PaymentOrderTest, OrderStringByteForByte) {
    std::string s =
        AllMethod::getOrderInfoWithPid("2088101568358171", "pay@hospital.example", "REG20260105001", "挂号费",
                                       "内科 王医生", "http://127.0.0.1:8702/notify_url.jsp", "0.01");
    EXPECT_EQ(s,
              "partner=\"2088101568358171\"&seller_id=\"pay@hospital.example\"&out_trade_no=\"REG20260105001\""
              "&subject=\"挂号费\"&body=\"内科 王医生\"&total_fee=\"0.01\""
              "&notify_url=\"http://127.0.0.1:8702/notify_url.jsp\"&service=\"mobile.securitypay.pay\""
              "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");

    // A nil description leaves the body entry out; values stand as given.
    std::string noBody = AllMethod::getOrderInfoWithPid("P", "S", "N", "挂号费", pf::Value(), "U&x=1", "12.50");
    EXPECT_EQ(noBody,
              "partner=\"P\"&seller_id=\"S\"&out_trade_no=\"N\"&subject=\"挂号费\"&total_fee=\"12.50\""
              "&notify_url=\"U&x=1\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\""
              "&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");
}

TEST_F(PaymentOrderTest, OrderRecordWritesEveryFieldInItsOrder) {
    qv::Order o;
    o.setAppID("A");
    o.setRsaDate("2026-01-05 09:00:00");
    o.setSeller("");
    o.setAmount("0.01");
    EXPECT_EQ(o.description(), "&seller_id=\"\"&total_fee=\"0.01\"&sign_date=\"2026-01-05 09:00:00\"&app_id=\"A\"");
    o.setPartner("P");
    EXPECT_TRUE(pf::hasPrefix(o.description(), "partner=\"P\"&seller_id"));
}

using qvtest::percentUnescape;
std::string run(const std::string& command) { return qvtest::runCommand(command); }

// A fresh key pair made with the openssl command line: the private key as
// PKCS#8 Base64 text (with the PEM file's line breaks) and the public key file.
struct KeyPair {
    std::string dir, base64, publicPem;
};
KeyPair makeKeyPair(const std::string& genpkeyArgs) {
    KeyPair k;
    k.dir = pf::makeTemporaryDirectory("qv-rsa");
    const std::string keyPem = k.dir + "/key.pem";
    k.publicPem = k.dir + "/pub.pem";
    if (std::system(("openssl genpkey " + genpkeyArgs + " -out " + keyPem + " >/dev/null 2>&1 && openssl pkey -in " +
                     keyPem + " -pubout -out " + k.publicPem + " >/dev/null 2>&1")
                        .c_str()) != 0)
        return k;
    std::string pem = pf::readFile(keyPem).value_or("");
    k.base64 =
        pf::replaceAll(pf::replaceAll(pem, "-----BEGIN PRIVATE KEY-----\n", ""), "-----END PRIVATE KEY-----\n", "");
    return k;
}

TEST_F(PaymentOrderTest, SignatureThatOpensslVerifies) {
    KeyPair k = makeKeyPair("-algorithm RSA -pkeyopt rsa_keygen_bits:1024");
    ASSERT_NE(k.base64.find('\n'), std::string::npos);

    const std::string order =
        AllMethod::getOrderInfoWithPid("P", "S", "N", "挂号费", "门诊", "http://n/notify_url.jsp", "0.01");
    auto signature = AllMethod::doRsa(order, k.base64);
    ASSERT_TRUE(signature);
    for (char c : *signature) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '%') << *signature;

    // The same key on one line, and with carriage returns, signs the same;
    // PKCS #1 v1.5 signs the same text the same way every time.
    EXPECT_EQ(AllMethod::doRsa(order, pf::replaceAll(k.base64, "\n", "")), signature);
    EXPECT_EQ(AllMethod::doRsa(order, pf::replaceAll(k.base64, "\n", "\r\n")), signature);

    auto raw = pf::base64Decode(percentUnescape(*signature));
    ASSERT_TRUE(raw);
    ASSERT_TRUE(pf::writeFileAtomically(k.dir + "/sig.bin", std::string(raw->begin(), raw->end())));
    ASSERT_TRUE(pf::writeFileAtomically(k.dir + "/order.txt", order));
    EXPECT_NE(
        run("openssl dgst -sha1 -verify " + k.publicPem + " -signature " + k.dir + "/sig.bin " + k.dir + "/order.txt")
            .find("Verified OK"),
        std::string::npos);
    pf::removeItem(k.dir);
}

TEST_F(PaymentOrderTest, UnreadableKeyGivesNoSignature) {
    KeyPair ec = makeKeyPair("-algorithm EC -pkeyopt ec_paramgen_curve:P-256");
    ASSERT_FALSE(ec.base64.empty());
    pf::removeItem(ec.dir);
    // Empty, not Base64, not a key, a PKCS#8 key that cannot sign RSA.
    for (std::string key :
         {std::string(), std::string("not base64!"), pf::base64Encode(std::string("not a key")), ec.base64})
        EXPECT_FALSE(AllMethod::doRsa("partner=\"P\"", key)) << key;
}

}  // namespace
