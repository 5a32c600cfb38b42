#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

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
    // The number of event polls the service has answered or holds.
    int polls(const peers::CallServicePeer& service) const {
        int n = 0;
        for (const auto& r : service.requests())
            if (pf::hasSuffix(r.path, "/events")) ++n;
        return n;
    }
    // Signs in again and waits until the new channel's first poll has been
    // answered (its second one is asked).
    void signInAgainAndListen(const peers::CallServicePeer& service) {
        const int before = polls(service);
        signInWith(kPassword);
        ASSERT_TRUE(qvtest::waitFor([&] {
            pf::RunLoop::main().drain();
            return polls(service) >= before + 2;
        }));
        pf::RunLoop::main().drain();
        finishAnimations();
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

TEST_F(DemoCallTest, AnAnsweredAndEndedCallStaysEndedAfterASignInAndARestartedService) {
    signInWith(kPassword);
    ASSERT_TRUE(qvtest::waitFor([&] { return peer.connectedAccount() == kAccount; }));
    ASSERT_EQ(control("/demo/calls", R"({"type":"video","name":"李明华","phone":""})"), 200);
    ASSERT_TRUE(qvtest::waitFor([&] { return presentedAs<qv::VideoViewController>() != nullptr; }));
    finishAnimations();
    ASSERT_TRUE(tapControl("answer"));
    ASSERT_TRUE(qvtest::waitFor([&] { return lastCall().state == "answered" && global()->isCallBusy(); }));
    ASSERT_TRUE(tapControl("hangup"));
    ASSERT_TRUE(qvtest::waitFor([&] { return lastCall().state == "released"; }));
    pf::RunLoop::main().advance(1.0);
    finishAnimations();
    ASSERT_FALSE(presented());

    // Each sign-in opens a new channel: the call neither rings nor connects.
    for (int i = 0; i < 2; ++i) {
        signInAgainAndListen(peer);
        EXPECT_FALSE(presented()) << i;
        EXPECT_FALSE(seen("与李明华视频通话中")) << i;
        EXPECT_FALSE(global()->isCallBusy()) << i;
    }
    // A device that reads from the start hears nothing of it either.
    httplib::SSLClient client("127.0.0.1", peer.port());
    client.set_ca_cert_path(pf::resourcePath("certs/test-ca.pem").c_str());
    client.set_basic_auth(kAccount, kPassword);
    auto res = client.Get(std::string("/2013-12-26/SubAccounts/") + kAccount + "/events?after=0");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body.find(lastCall().callid), std::string::npos) << res->body;

    // A service that has started over numbers its events afresh: its calls
    // still ring.
    peers::CallServicePeer restarted{quickPolls()};
    ASSERT_TRUE(restarted.start());
    restarted.addSubAccount("13800000000", peer.subAccountNamed("13800000000"));
    pf::Settings::shared().set("callService.base", pf::Value(restarted.baseURL()));
    signInAgainAndListen(restarted);
    EXPECT_FALSE(presented());
    const std::string callid = restarted.placeCall(false, "王建国", "0571-80000003");
    ASSERT_TRUE(qvtest::waitFor([&] { return presentedAs<qv::VoipIncomingViewController>() != nullptr; }));
    EXPECT_EQ(presentedAs<qv::VoipIncomingViewController>()->callID(), callid);
    pf::SharedState::resetAll();
    qvtest::waitFor([] { return pf::CurlEngine::shared().activeCount() == 0; });
    restarted.stop();
}

// A service that gives an ended call's events out again: the device acts on
// none of them.
TEST_F(DemoCallTest, TheDeviceDoesNotActOnEventsOfACallThatHasEnded) {
    auto event = [](long seq, const char* callid, const char* kind, int statusOrType) {
        pf::Value e = pf::Value::dict({{"seq", pf::Value(static_cast<std::int64_t>(seq))},
                                       {"kind", pf::Value(kind)},
                                       {"callid", pf::Value(callid)}});
        if (std::string(kind) == "incoming") {
            e.setObject(pf::Value(statusOrType), "callType");
            e.setObject(pf::Value(std::string(statusOrType ? "李明华" : "王建国")), "name");
        } else {
            e.setObject(pf::Value(statusOrType), "status");
        }
        return e;
    };
    // Shared with the service's thread, which may answer after the test.
    struct Replay {
        std::mutex mutex;
        std::vector<pf::Value> batches;
        std::size_t next = 0;
        bool gone = false;    // the device released D2
        int polls = 0;        // event polls seen
        int lastGivenAt = 0;  // the poll that took the last batch
    };
    auto replay = std::make_shared<Replay>();
    replay->batches = {
        // Answered and hung up before this device heard of it; then a new call.
        pf::Value::array({event(1, "D1", "incoming", 1), event(2, "D1", "callEvent", 4),
                          event(3, "D1", "callEvent", 11), event(4, "D2", "incoming", 0)}),
        // The new call, turned down here, reported answered.
        pf::Value::array({event(5, "D2", "callEvent", 4)}),
    };
    peer.setScript([replay](const peers::CallServicePeer::Request& r) -> std::optional<peers::CallServicePeer::Answer> {
        std::unique_lock lock(replay->mutex);
        if (pf::hasSuffix(r.path, "/release")) replay->gone = true;
        if (!pf::hasSuffix(r.path, "/events")) return std::nullopt;
        ++replay->polls;
        // This service has given out five events: a poll with nothing new
        // is held a moment and answered empty, never as from a service
        // that started over.
        pf::Value batch = pf::Value::array();
        if (replay->next < replay->batches.size() && (replay->next != 1 || replay->gone)) {
            if (replay->next + 1 == replay->batches.size()) replay->lastGivenAt = replay->polls;
            batch = replay->batches[replay->next++];
        } else {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return peers::CallServicePeer::Answer{
            200, pf::toJSONString(pf::Value::dict({{"events", batch}, {"last", pf::Value(5)}}))};
    });
    // Every batch given out, and the last one handled: the channel has asked
    // again after it.
    auto handled = [replay] {
        std::lock_guard lock(replay->mutex);
        return replay->next == replay->batches.size() && replay->polls > replay->lastGivenAt;
    };
    signInWith(kPassword);
    ASSERT_TRUE(qvtest::waitFor([&] { return presentedAs<qv::VoipIncomingViewController>() != nullptr; }));
    EXPECT_EQ(presentedAs<qv::VoipIncomingViewController>()->callID(), "D2");
    EXPECT_FALSE(presentedAs<qv::VideoViewController>());
    finishAnimations();
    ASSERT_TRUE(tapControl("reject"));
    ASSERT_TRUE(qvtest::waitFor([&] {
        pf::RunLoop::main().drain();
        return handled();
    }));
    pf::RunLoop::main().advance(1.0);
    finishAnimations();
    EXPECT_FALSE(presented());
    EXPECT_FALSE(global()->isCallBusy());

    // A new sign-in (as after a restart) reads on from where the device had
    // read: the service giving everything out again rings nothing.
    {
        std::lock_guard lock(replay->mutex);
        replay->batches = {replay->batches[0], replay->batches[1]};
        replay->next = 0;
    }
    signInWith(kPassword);
    ASSERT_TRUE(qvtest::waitFor([&] {
        pf::RunLoop::main().drain();
        return handled();
    }));
    pf::RunLoop::main().drain();
    finishAnimations();
    EXPECT_FALSE(presented());
    EXPECT_FALSE(global()->isCallBusy());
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
