#include <gtest/gtest.h>

#include <httplib.h>

#include "peers/CallServicePeer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/SharedState.h"
#include "platform/net/CurlEngine.h"
#include "tests/calls/CallsTestSupport.h"

namespace {

using callstest::CallsTest;

constexpr const char* kAccount = "80012345678901";
constexpr const char* kPassword = "5e3b9f01";

peers::CallServicePeer::Options quickPolls() {
    auto o = peers::CallServicePeer::defaultOptions();
    o.eventWait = 0.2;
    return o;
}

// The device signed in to the call service's stand-in over HTTPS, with its
// event channel open; the doctor is played through the demo controls.
class DemoCallTest : public CallsTest {
protected:
    void SetUp() override {
        CallsTest::SetUp();
        ASSERT_TRUE(peer.start());
        pf::Settings::shared().set("callService.base", pf::Value(peer.baseURL()));
        peer.addSubAccount("13800000000", pf::Value::dict({{"subAccountSid", pf::Value("a1")},
                                                           {"subToken", pf::Value("t0k3n")},
                                                           {"voipAccount", pf::Value(kAccount)},
                                                           {"voipPwd", pf::Value(kPassword)}}));
        device().setEventChannelEnabled(true);
        delegate = launch();
    }
    void TearDown() override {
        pf::SharedState::resetAll();  // the device's event channel closes
        qvtest::waitFor([] { return pf::CurlEngine::shared().activeCount() == 0; });
        peer.stop();
        CallsTest::TearDown();
    }
    void signInWith(const std::string& password) {
        pf::CloudCallLoginInfo info;
        info.username = kAccount;
        info.userPassword = password;
        device().login(info, nullptr);
        pf::RunLoop::main().drain();
    }
    // The demo control, as scripts/demo-call.sh sends it.
    int control(const std::string& path, const std::string& body = "{}") {
        httplib::SSLClient client("127.0.0.1", peer.port());
        client.set_ca_cert_path(pf::resourcePath("certs/test-ca.pem").c_str());
        client.enable_server_certificate_verification(true);
        auto res = client.Post(path, body, "application/json");
        return res ? res->status : 0;
    }
    peers::CallServicePeer::DemoCall lastCall() const {
        auto all = peer.calls();
        return all.empty() ? peers::CallServicePeer::DemoCall{} : all.back();
    }

    peers::CallServicePeer peer{quickPolls()};
};

TEST_F(DemoCallTest, ADoctorsCallReachesTheDeviceAndTheServiceSeesWhatBecameOfIt) {
    EXPECT_EQ(control("/demo/calls", R"({"type":"voice","name":"李明华","phone":"0571-80000001"})"), 409);
    signInWith(kPassword);
    ASSERT_TRUE(qvtest::waitFor([&] { return peer.connectedAccount() == kAccount; }));

    ASSERT_EQ(control("/demo/calls", R"({"type":"voice","name":"李明华","phone":"0571-80000001"})"), 200);
    ASSERT_TRUE(qvtest::waitFor([&] { return presentedAs<qv::VoipIncomingViewController>() != nullptr; }));
    auto screen = presentedAs<qv::VoipIncomingViewController>();
    EXPECT_TRUE(seen("李明华"));
    EXPECT_TRUE(seen("0571-80000001"));
    EXPECT_EQ(screen->callID(), lastCall().callid);

    // Answer: the accept goes to the service, which answers with status 4.
    finishAnimations();
    ASSERT_TRUE(tapControl("accept"));
    pf::RunLoop::main().advance(0.1);
    ASSERT_TRUE(qvtest::waitFor([&] { return pf::Inspector::viewWithText("00:01") != nullptr; }));
    EXPECT_EQ(lastCall().state, "answered");

    // A second call while busy is turned away with the busy reason.
    ASSERT_EQ(control("/demo/calls", R"({"type":"video","name":"张晓燕","phone":""})"), 200);
    ASSERT_TRUE(qvtest::waitFor([&] { return lastCall().state == "rejected"; }));
    EXPECT_EQ(lastCall().reason, 175486);
    EXPECT_EQ(presented(), screen);

    // The user hangs up: a release at the service.
    ASSERT_TRUE(tapControl("hangup"));
    const std::string first = screen->callID();
    ASSERT_TRUE(qvtest::waitFor([&] { return peer.calls().front().state == "released"; }));
    EXPECT_FALSE(presented());

    // The doctor hangs up a call: status 11 closes the screen a second later.
    ASSERT_EQ(control("/demo/calls", R"({"type":"voice","name":"王建国","phone":"0571-80000003"})"), 200);
    ASSERT_TRUE(qvtest::waitFor([&] { return presentedAs<qv::VoipIncomingViewController>() != nullptr; }));
    finishAnimations();
    ASSERT_EQ(control("/demo/hangup"), 200);
    ASSERT_TRUE(qvtest::waitFor([&] { return lastCall().state == "released"; }));
    pf::RunLoop::main().advance(1.0);
    finishAnimations();
    EXPECT_FALSE(presented());
    EXPECT_EQ(control("/demo/hangup"), 409);

    // Neither the password nor the sub-account's token went to the journal
    // or into a recorded request.
    for (const auto& e : pf::CallJournal::shared().entries()) {
        EXPECT_EQ(pf::toJSONString(e.args).find(kPassword), std::string::npos) << e.call;
        EXPECT_EQ(pf::toJSONString(e.args).find("t0k3n"), std::string::npos) << e.call;
    }
    for (const auto& r : peer.requests()) EXPECT_EQ(pf::toJSONString(r.headers).find("Basic"), std::string::npos);
}

TEST_F(DemoCallTest, AChannelWithTheWrongPasswordHearsNothing) {
    signInWith("wrong");
    ASSERT_TRUE(qvtest::waitFor([&] {
        for (const auto& r : peer.requests())
            if (pf::hasSuffix(r.path, "/events")) return true;
        return false;
    }));
    pf::RunLoop::main().drain();
    EXPECT_EQ(peer.connectedAccount(), "");
    EXPECT_EQ(control("/demo/calls", R"({"type":"voice","name":"李明华","phone":"1"})"), 409);
}

}  // namespace
