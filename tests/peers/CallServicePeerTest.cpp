#include <gtest/gtest.h>

#include <httplib.h>

#include "peers/CallServicePeer.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "tests/support/TestSupport.h"

namespace {

class CallServicePeerTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(peer.start());
    }

    pf::Value post(const std::string& operation, const std::string& stamp, const std::string& sig,
                   const std::string& name) {
        httplib::SSLClient client("127.0.0.1", peer.port());
        client.set_ca_cert_path(pf::resourcePath("certs/test-ca.pem").c_str());
        client.enable_server_certificate_verification(true);
        auto& s = pf::Settings::shared();
        std::string path =
            "/2013-12-26/Accounts/" + s.string("callService.accountSid") + "/" + operation + "?sig=" + sig;
        httplib::Headers headers{{"Authorization", pf::base64Encode(s.string("callService.accountSid") + ":" + stamp)},
                                 {"Accept", "application/json"}};
        std::string body = pf::toJSONString(
            pf::Value::dict({{"appId", pf::Value(s.string("callService.appId"))}, {"friendlyName", pf::Value(name)}}));
        auto res = client.Post(path, headers, body, "application/json;charset=utf-8;");
        // A request that gets no answer yields a default Value, so the caller's status code checks
        // fail.
        return res ? pf::parseJSON(res->body) : pf::Value();
    }

    // The uppercase hex MD5 of account, token and stamp, joined without separators.
    std::string signature(const std::string& stamp) {
        auto& s = pf::Settings::shared();
        return pf::uppercase(
            pf::md5Hex(s.string("callService.accountSid") + s.string("callService.authToken") + stamp));
    }

    peers::CallServicePeer peer;
};

TEST_F(CallServicePeerTest, LooksUpCreatesAndChecksTheSignature) {
    const std::string stamp = "20260105090000";
    pf::Value none = post("QuerySubAccountByName", stamp, signature(stamp), "13800138000");
    EXPECT_EQ(none["statusCode"], "000000");
    EXPECT_TRUE(none["SubAccount"].isString());

    pf::Value made = post("SubAccounts", stamp, signature(stamp), "13800138000");
    EXPECT_EQ(made["statusCode"], "000000");
    EXPECT_EQ(made["SubAccount"]["voipAccount"].str().size(), 14u);
    EXPECT_EQ(post("QuerySubAccountByName", stamp, signature(stamp), "13800138000")["SubAccount"], made["SubAccount"]);
    EXPECT_EQ(post("SubAccounts", stamp, signature(stamp), "13800138000")["statusCode"], "111150");

    // The header carries one stamp and the signature covers one a second later, hence 111102.
    EXPECT_EQ(post("QuerySubAccountByName", stamp, signature("20260105090001"), "13800138000")["statusCode"], "111102");
    EXPECT_EQ(post("QuerySubAccountByName", stamp, signature(stamp), "")["statusCode"], "111104");
    // Refused requests are recorded too: two succeeded before the repeat lookup, and three were
    // refused after it.
    EXPECT_EQ(peer.requests().size(), 6u);
    EXPECT_EQ(peer.requests()[0].sig, signature(stamp));
}

}  // namespace
