// The call-service sub-account flow against the service's stand-in over
// HTTPS on loopback, its certificate signed by the test CA of the settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/CallServiceSubAccount.h"
#include "peers/CallServicePeer.h"
#include "platform/device/CallJournal.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/CurlEngine.h"
#include "platform/sdk/CloudCallDevice.h"
#include "tests/support/TestSupport.h"

namespace {

using peers::CallServicePeer;
using pf::Value;

// Runs the lookup, creation and sign-in of a sub-account and checks them from three sides: the
// requests the peer recorded, the record that was stored and the calls journaled for the call
// library. A test usually starts the peer, puts a phone number in user defaults, calls the flow
// and settles before it looks. A found sub-account is stored and signed in with; an unknown name
// leads to a creation first; a refusal or a failed handshake leaves the stored record as it was.
// This value is both what the peer serves and what must come back from the store.
const Value kSubAccount = Value::dict({{"subAccountSid", Value("aa11")},
                                       {"subToken", Value("bb22")},
                                       {"dateCreated", Value("20260105170000")},
                                       {"voipAccount", Value("80012345678901")},
                                       {"voipPwd", Value("pw1234")}});

class CallServiceSubAccountTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The signature contains a time stamp written in the device's zone, so the zone is fixed
        // to make the expected stamp the same on any machine.
        pf::Settings::shared().set("device.timeZone", Value("Asia/Shanghai"));
        // The device and the journal are shared by the whole process; a sign-in left by an earlier
        // test would upset the checks that no login took place.
        pf::CloudCallDevice::sharedInstance().reset();
        pf::CallJournal::shared().clear();
        flow = std::make_shared<qv::CallServiceSubAccount>();
    }
    void TearDown() override {
        // The peer is null in a test that never calls startPeer.
        if (peer) peer->stop();
        AppTest::TearDown();
    }

    void startPeer(CallServicePeer::Options options = CallServicePeer::defaultOptions()) {
        peer = std::make_unique<CallServicePeer>(options);
        ASSERT_TRUE(peer->start());
        // The flow finds the peer through this setting, so startPeer has to come before any call
        // that sends a request.
        pf::Settings::shared().set("callService.base", Value(peer->baseURL()));
    }
    static void signedInAs(const char* phone) {
        // The flow takes the friendlyName it looks up from this key; without it no request goes
        // out.
        pf::NSUserDefaults::standardUserDefaults().setObject(Value(phone), "qwz_telephone");
    }
    // Runs the loop until every exchange has ended and its answer was handled.
    static void settle() {
        ASSERT_TRUE(qvtest::waitFor([] { return pf::CurlEngine::shared().activeCount() == 0; }));
        // A count of zero says only that the transfers are over; the extra time lets the loop run
        // handlers still waiting.
        pf::RunLoop::main().runFor(0.2);
    }
    // Gives the record with its secrets joined back in, whereas storedRecord gives the bare entry
    // of user defaults.
    static Value stored() { return qv::CallServiceSubAccount::storedSubAccount(); }
    static Value storedRecord() { return pf::NSUserDefaults::standardUserDefaults().objectForKey("voip_subaccount"); }
    // Lists the library's journaled calls without the class name, so a list of just "login" means
    // one sign-in and nothing else.
    static std::vector<std::string> logins() { return pf::CallJournal::shared().calls("CloudCallDevice"); }

    std::shared_ptr<qv::CallServiceSubAccount> flow;
    std::unique_ptr<CallServicePeer> peer;
};

TEST_F(CallServiceSubAccountTest, NothingIsSentWithoutAPhoneNumber) {
    startPeer();
    flow->getVOIPSubAccount();
    settle();
    // The peer is running, so an empty list means that nothing was sent, not that nobody was
    // listening.
    EXPECT_TRUE(peer->requests().empty());
    EXPECT_TRUE(flow->sigString().empty());
}

TEST_F(CallServiceSubAccountTest, TheLookupIsSignedAndAuthorised) {
    startPeer();
    peer->addSubAccount("13800138000", kSubAccount);
    signedInAs("13800138000");
    flow->getVOIPSubAccount();
    settle();

    auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& req = requests[0];
    auto& s = pf::Settings::shared();
    const std::string account = s.string("callService.accountSid");
    const std::string stamp = "20260105170000";  // the virtual clock's now, in the device's zone
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/2013-12-26/Accounts/" + account + "/QuerySubAccountByName");
    // The signature is MD5 over account, token and stamp joined without separators. Its 16 bytes
    // make 32 hexadecimal digits, which must be upper case.
    EXPECT_EQ(req.sig, pf::uppercase(pf::md5Hex(account + s.string("callService.authToken") + stamp)));
    EXPECT_EQ(req.sig.size(), 32u);
    EXPECT_EQ(req.sig.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    auto auth = pf::base64Decode(req.headers.find("Authorization")->str());
    ASSERT_TRUE(auth);
    // The header carries the same stamp as the signature, which the receiver needs to compute the
    // hash again.
    EXPECT_EQ(std::string(auth->begin(), auth->end()), account + ":" + stamp);
    EXPECT_EQ(req.headers.find("Content-Type")->str(), "application/json;charset=utf-8;");
    EXPECT_EQ(req.headers.find("Accept")->str(), "application/json");
    // The body is compared after parsing, so the order of its keys does not matter.
    EXPECT_EQ(pf::parseJSON(req.body),
              Value::dict({{"appId", Value(s.string("callService.appId"))}, {"friendlyName", Value("13800138000")}}));
    // The flow keeps both values after the request, and a creation that follows sends them again.
    EXPECT_EQ(flow->sigString(), req.sig);
    EXPECT_EQ(flow->authorEncoded(), req.headers.find("Authorization")->str());
}

TEST_F(CallServiceSubAccountTest, AFoundSubAccountIsStoredAndTheLibrarySignsIn) {
    startPeer();
    peer->addSubAccount("13800138000", kSubAccount);
    signedInAs("13800138000");
    flow->getVOIPSubAccount();
    settle();

    EXPECT_EQ(peer->requests().size(), 1u);  // no creation
    EXPECT_EQ(stored(), kSubAccount);
    auto login = pf::CloudCallDevice::sharedInstance().lastLoginInfo();
    EXPECT_EQ(login.username, "80012345678901");
    EXPECT_EQ(login.userPassword, "pw1234");
    EXPECT_EQ(login.appKey, pf::Settings::shared().string("callService.appId"));
    EXPECT_EQ(login.authType, 3);
    EXPECT_EQ(login.mode, 1);
    EXPECT_EQ(pf::CloudCallDevice::sharedInstance().signedInAccount(), "80012345678901");
}

TEST_F(CallServiceSubAccountTest, TheSecretsAreKeptInTheSecureStoreTheRestInUserDefaults) {
    startPeer();
    peer->addSubAccount("13800138000", kSubAccount);
    signedInAs("13800138000");
    flow->getVOIPSubAccount();
    settle();
    Value record = kSubAccount;
    // Without the password and the token, subAccountSid, dateCreated and voipAccount are what user
    // defaults may hold.
    record.removeObjectForKey("voipPwd");
    record.removeObjectForKey("subToken");
    EXPECT_EQ(storedRecord(), record);
    // Written out first, so that the checks below read what is really on disk.
    pf::NSUserDefaults::standardUserDefaults().synchronize();
    std::string defaultsFile = pf::readFile(pf::NSUserDefaults::standardUserDefaults().path()).value_or("");
    // Shows that the record did reach the file; a missing file reads as empty text and would pass
    // the search for secrets on its own.
    EXPECT_TRUE(pf::contains(defaultsFile, "80012345678901"));
    for (const char* secret : {"pw1234", "bb22"}) EXPECT_FALSE(pf::contains(defaultsFile, secret)) << secret;
    EXPECT_EQ(stored(), kSubAccount);

    // A record an earlier version kept with its secrets: they move out of
    // user defaults, and the library still signs in with the password.
    pf::NSUserDefaults::standardUserDefaults().setObject(
        Value::dict({{"voipAccount", "8002"}, {"voipPwd", "old-pw"}, {"subToken", "old-token"}}), "voip_subaccount");
    flow->loginYTX();
    pf::RunLoop::main().drain();
    EXPECT_EQ(pf::CloudCallDevice::sharedInstance().lastLoginInfo().userPassword, "old-pw");
    EXPECT_EQ(storedRecord(), Value::dict({{"voipAccount", "8002"}}));
    // The token plays no part in the sign-in, yet it has to move along with the password.
    EXPECT_EQ(stored()["subToken"], "old-token");

    // The secrets kept belong to one voipAccount: another record gets none.
    pf::NSUserDefaults::standardUserDefaults().setObject(Value::dict({{"voipAccount", "8003"}}), "voip_subaccount");
    EXPECT_EQ(stored(), Value::dict({{"voipAccount", "8003"}}));
}

TEST_F(CallServiceSubAccountTest, AMissingSubAccountIsCreatedWithTheLookupsSignature) {
    startPeer();
    signedInAs("13900139000");
    flow->getVOIPSubAccount();
    settle();

    auto requests = peer->requests();
    // The peer knows no sub-account of this name, so the lookup is followed by a creation.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(pf::hasSuffix(requests[1].path, "/SubAccounts"));
    // Equal signatures mean the creation reuses the lookup's stamp instead of taking a new one.
    EXPECT_EQ(requests[1].sig, requests[0].sig);
    EXPECT_EQ(requests[1].headers.find("Authorization")->str(), requests[0].headers.find("Authorization")->str());
    EXPECT_EQ(pf::parseJSON(requests[1].body)["friendlyName"], "13900139000");
    // The peer makes up the new sub-account itself, so the expected value has to be fetched from
    // it.
    Value created = peer->subAccountNamed("13900139000");
    ASSERT_TRUE(created.isDict());
    EXPECT_EQ(stored(), created);
    EXPECT_EQ(logins(), std::vector<std::string>{"login"});
}

TEST_F(CallServiceSubAccountTest, AFailedStatusStoresNothing) {
    startPeer();
    // A record is already in place, so the test can tell one left alone from one overwritten or
    // erased.
    pf::NSUserDefaults::standardUserDefaults().setObject(kSubAccount, "voip_subaccount");
    signedInAs("13900139000");
    // The creation is refused.
    peer->setScript([](const CallServicePeer::Request& r) -> std::optional<CallServicePeer::Answer> {
        if (pf::hasSuffix(r.path, "/SubAccounts")) return CallServicePeer::Answer{200, R"({"statusCode":"112300"})"};
        // An empty answer leaves the request to the peer's usual handling, so the lookup still
        // finds no such name and the creation is reached.
        return std::nullopt;
    });
    flow->getVOIPSubAccount();
    settle();
    EXPECT_EQ(peer->requests().size(), 2u);
    EXPECT_EQ(stored(), kSubAccount);
    EXPECT_TRUE(logins().empty());

    // The lookup is refused: no creation either; a sub-account that is not a
    // dictionary never replaces the one kept.
    peer->setScript([](const CallServicePeer::Request& r) -> std::optional<CallServicePeer::Answer> {
        if (pf::hasSuffix(r.path, "/QuerySubAccountByName"))
            return CallServicePeer::Answer{200, R"({"statusCode":"111102","SubAccount":""})"};
        return CallServicePeer::Answer{200, R"({"statusCode":"000000","SubAccount":[1,2]})"};
    });
    flow->getVOIPSubAccount();
    settle();
    // Two requests came from the first round and one from this lookup; a creation would have made
    // four.
    EXPECT_EQ(peer->requests().size(), 3u);
    // Called directly, since a refused lookup does not lead here. The script answers it with the
    // list [1,2] in place of a dictionary.
    flow->createSubAccount();
    settle();
    EXPECT_EQ(stored(), kSubAccount);
    EXPECT_TRUE(logins().empty());
}

TEST_F(CallServiceSubAccountTest, ACertificateThatDoesNotVerifyFailsTheCall) {
    std::string dir = pf::makeTemporaryDirectory("qv-rogue");
    std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto options = CallServicePeer::defaultOptions();
    options.certFile = cert;
    options.keyFile = key;
    startPeer(options);
    // The account exists on the peer, so an empty store afterwards is due to the handshake and not
    // to an unknown name.
    peer->addSubAccount("13800138000", kSubAccount);
    signedInAs("13800138000");

    flow->getVOIPSubAccount();
    settle();
    EXPECT_TRUE(peer->requests().empty());  // the handshake ended before any request
    EXPECT_TRUE(stored().isNil());
    EXPECT_TRUE(logins().empty());
    pf::removeItem(dir);
}

TEST_F(CallServiceSubAccountTest, SignInNeedsAStoredSubAccount) {
    flow->loginYTX();
    // Queued work runs before the check, or a sign-in still waiting in the loop would go
    // unnoticed.
    pf::RunLoop::main().drain();
    EXPECT_TRUE(logins().empty());
    // The digest itself is lower case; the upper case of the signature is applied on top of it.
    EXPECT_EQ(qv::CallServiceSubAccount::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
