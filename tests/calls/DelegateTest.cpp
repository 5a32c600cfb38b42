/*
 * Feeds reports to the call device's delegate and checks what it does with them: the notifications
 * it posts, the sounds it starts, and its changes to the message and to the global state. The
 * fixture signs in first, because reports do not get through to a signed-out delegate, and then
 * records each matching notification as it is posted. Some effects come during the report and
 * others only once the main run loop runs, so several tests look both before and after a drain.
 * Sounds and requests are read from the shared call journal, which is cleared wherever a case must
 * be judged alone.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "tests/calls/CallsTestSupport.h"

namespace {

using callstest::CallsTest;

std::shared_ptr<pf::CloudCallMessage> textMessage(const std::string& from, const std::string& text,
                                                  std::optional<std::string> stamp = std::nullopt,
                                                  const std::string& session = "s1") {
    auto m = std::make_shared<pf::CloudCallMessage>();
    m->from = from;
    m->sessionId = session;
    m->timestamp = std::move(stamp);
    m->messageBody = std::make_shared<pf::CloudCallTextBody>(text);
    return m;
}

class DelegateTest : public CallsTest {
protected:
    // The observer is added after the sign-in and the journal cleared last, so what the launch
    // posts or logs meanwhile does not count in a test.
    void SetUp() override {
        CallsTest::SetUp();
        launchSignedIn();
        pf::NSNotificationCenter::defaultCenter().addObserver(this, "", [this](const pf::NSNotification& n) {
            if (n.name.rfind("KNOTIFICATION_", 0) != 0) return;
            posted.push_back(n.name);
            objects.push_back(n.object);
            // The file name is copied during the post because the message is shared: a look at the
            // object afterwards would show a name filled in later. A message without a file body
            // adds an empty text, keeping one entry per message posted.
            if (auto m = n.object.objectAs<pf::CloudCallMessage>()) {
                auto file = std::dynamic_pointer_cast<pf::CloudCallFileBody>(m->messageBody);
                displayNameAtPost.push_back(file ? file->displayName : "");
            }
        });
        pf::CallJournal::shared().clear();
    }
    void TearDown() override {
        pf::NSNotificationCenter::defaultCenter().removeObserver(this);
        CallsTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the calling test, which goes on although it is
    // marked as failed.
    void report(const std::function<void(pf::CloudCallDeviceDelegate&)>& f) { ASSERT_TRUE(device().report(f)); }
    void message(const std::shared_ptr<pf::CloudCallMessage>& m, int form = 0) {
        report([&](pf::CloudCallDeviceDelegate& d) {
            if (form == 0) d.onReceiveMessage(m);
            else if (form == 1) d.onReceiveDeskMessage(m);
            else d.onReceiveOfflineMessage(m);
        });
    }
    std::vector<std::string> posted;
    std::vector<pf::Value> objects;
    std::vector<std::string> displayNameAtPost;
};

// An online message that has a stamp gets the current time instead, and one without stays without.
// An offline message keeps its own stamp and gets the time only if it has none. Offline messages
// make no sound, whichever stamp they carry.
TEST_F(DelegateTest, MessagesArePostedConvertedAndStampedByTheirForm) {
    pf::RunLoop::main().advance(1000.0);  // a clock well past 1970
    // Taken once for all cases, so the comparisons hold only while the clock stands still between
    // the messages.
    const std::string now = pf::format("%lld", static_cast<long long>(pf::wallClockNow() * 1000));
    const struct {
        int form;  // 0 online, 1 desk, 2 offline
        std::optional<std::string> stamp;
        std::optional<std::string> expected;
        bool sounds;
    } cases[] = {
        {0, "123", now, true},    {0, std::nullopt, std::nullopt, true}, {1, "123", now, true},
        {2, "123", "123", false}, {2, std::nullopt, now, false},
    };
    for (const auto& c : cases) {
        posted.clear();
        pf::CallJournal::shared().clear();
        auto m = textMessage("doctor", "好\xEE\x90\x95", c.stamp);  // U+E415
        message(m, c.form);
        EXPECT_EQ(posted, std::vector<std::string>{"KNOTIFICATION_onMesssageChanged"});
        EXPECT_EQ(m->timestamp, c.expected) << c.form;
        // The delegate rewrites the body and the stamp in place, so the test's own pointer shows
        // U+E415 turned into U+1F604.
        EXPECT_EQ(std::dynamic_pointer_cast<pf::CloudCallTextBody>(m->messageBody)->text, "好\xF0\x9F\x98\x84");
        EXPECT_EQ(!soundCalls().empty(), c.sounds) << c.form;
    }
}

TEST_F(DelegateTest, AMessageWithoutSenderIsDroppedAndAFileNameIsSetAfterThePost) {
    message(textMessage("", "hello"));
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(soundCalls().empty());

    auto m = textMessage("doctor", "");
    auto file = std::make_shared<pf::CloudCallFileBody>(pf::CloudCallMessageBodyVoice, "http://files/a/b/voice.amr");
    m->messageBody = file;
    message(m);
    // The copy made during the post is still empty while the body now holds the part after the
    // last slash, which pins the order: post first, name second.
    EXPECT_EQ(displayNameAtPost, std::vector<std::string>{""});
    EXPECT_EQ(file->displayName, "voice.amr");
}

// The count is reported first and the fetch then acts on it, so both calls share one report. The
// answer is -1 for 0 and for 5 alike; the count only decides whether a notification follows from
// the run loop.
TEST_F(DelegateTest, OfflineFetchAnswersMinusOneAndPostsLaterOnlyWithACount) {
    for (unsigned long count : {0ul, 5ul}) {
        posted.clear();
        long answer = 0;
        report([&](pf::CloudCallDeviceDelegate& d) {
            d.onOfflineMessageCount(count);
            answer = d.onGetOfflineMessage();
        });
        EXPECT_EQ(answer, -1);
        EXPECT_TRUE(posted.empty());  // not during the report
        pf::RunLoop::main().drain();
        EXPECT_EQ(posted,
                  count ? std::vector<std::string>{"KNOTIFICATION_haveHistoryMessage"} : std::vector<std::string>{});
    }
    posted.clear();
    report([](pf::CloudCallDeviceDelegate& d) { d.onReceiveOfflineCompletion(true); });
    EXPECT_TRUE(posted.empty());
    // The alert starts inside the report, while the notification waits for the run loop.
    EXPECT_EQ(soundCalls(), (std::vector<std::string>{"create", "play", "vibrate"}));
    pf::RunLoop::main().drain();
    EXPECT_EQ(posted, std::vector<std::string>{"KNOTIFICATION_HistoryMessageCompletion"});
}

TEST_F(DelegateTest, AfterTheBackgroundABurstIsSilentAndTheNextMessageAlerts) {
    auto app = pf::UIApplication::sharedApplication();
    delegate->applicationDidEnterBackground(*app);
    EXPECT_TRUE(helper()->isB2F());
    EXPECT_TRUE(helper()->preDate().isNil());
    message(textMessage("doctor", "1"));
    pf::RunLoop::main().advance(0.5);
    message(textMessage("doctor", "2"));
    EXPECT_TRUE(soundCalls().empty());
    pf::RunLoop::main().advance(2.0);
    message(textMessage("doctor", "3"));
    EXPECT_EQ(soundCalls(), (std::vector<std::string>{"create", "play", "vibrate"}));
    EXPECT_FALSE(helper()->isB2F());

    // The open conversation only vibrates; settings off silence each part.
    pf::CallJournal::shared().clear();
    helper()->setSessionId(pf::Value("s1"));
    message(textMessage("doctor", "4", std::nullopt, "s1"));
    EXPECT_EQ(soundCalls(), std::vector<std::string>{"vibrate"});
    pf::CallJournal::shared().clear();
    global()->setIsMessageShake(false);
    // Messages 5 and 6 go to s2 because s1 is open and would be without sound anyway. Shaking
    // stays off for message 6, so both parts are off by then.
    message(textMessage("doctor", "5", std::nullopt, "s2"));
    EXPECT_EQ(soundCalls(), std::vector<std::string>{"play"});
    pf::CallJournal::shared().clear();
    global()->setIsMessageSound(false);
    message(textMessage("doctor", "6", std::nullopt, "s2"));
    EXPECT_TRUE(soundCalls().empty());
}

TEST_F(DelegateTest, TheProfileCheckAsksOnlyForANewerVersion) {
    global()->setUserName(pf::Value("8001"));
    pf::CloudCallPersonInfo info{3, "1980-01-02", "老李", 1, "sign"};
    device().setPersonInfoAnswer(200, info);
    // Version 0 means no profile at the service: the user is asked for a name at once, without
    // waiting for the run loop.
    report([](pf::CloudCallDeviceDelegate& d) { d.onServicePersonVersion(0); });
    EXPECT_EQ(posted, std::vector<std::string>{"KNOTIFICATION_needInputName"});
    EXPECT_TRUE(global()->isNeedSetData());

    global()->setDataVersion(3);
    report([](pf::CloudCallDeviceDelegate& d) { d.onServicePersonVersion(3); });
    pf::RunLoop::main().drain();
    // The journal has not been cleared since SetUp, so this also shows that the report of version
    // 0 sent no request.
    EXPECT_TRUE(pf::CallJournal::shared().calls("CloudCallDevice").empty());

    global()->setDataVersion(2);
    report([](pf::CloudCallDeviceDelegate& d) { d.onServicePersonVersion(3); });
    pf::RunLoop::main().drain();
    EXPECT_EQ(pf::CallJournal::shared().calls("CloudCallDevice"), std::vector<std::string>{"getPersonInfo"});
    EXPECT_EQ(global()->dataVersion(), 3u);
    EXPECT_EQ(global()->nickName(), "老李");
    EXPECT_EQ(global()->birth(), "1980-01-02");
    EXPECT_EQ(global()->sex(), 1);
    EXPECT_EQ(global()->sign(), "sign");
    // The keys were written in the order version, birth, nick name, sex, sign.
    std::vector<std::string> keys;
    for (const auto& [key, value] : pf::NSUserDefaults::standardUserDefaults().dictionaryRepresentation())
        if (key.rfind("8001_", 0) == 0) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"8001_UserDataVer", "8001_UserBirth", "8001_nickName", "8001_UserSex",
                                              "8001_UserSign"}));

    // A failed request changes nothing.
    global()->setDataVersion(2);
    // The answer carries a complete profile of version 9, so only its code, 520, can be what keeps
    // the old values in place.
    device().setPersonInfoAnswer(520, {9, "x", "y", 2, "z"});
    report([](pf::CloudCallDeviceDelegate& d) { d.onServicePersonVersion(9); });
    pf::RunLoop::main().drain();
    EXPECT_EQ(global()->dataVersion(), 2u);
    EXPECT_EQ(global()->nickName(), "老李");
}

TEST_F(DelegateTest, VersionsCompareAsTextAndConnectionStatesPostTheirCodes) {
    // As text, 5.1.10 sorts before 5.1.5r because '1' is less than '5' in the third part, so it
    // brings no update; 5.1.5s sorts after it and does. The flag is reset each time so that an
    // earlier result cannot show through.
    for (const auto& [version, update] :
         std::vector<std::pair<std::string, bool>>{{"5.1.5r", false}, {"5.1.10", false}, {"5.1.5s", true}}) {
        global()->setIsNeedUpdate(false);
        report([&](pf::CloudCallDeviceDelegate& d) { d.onSoftVersion(version, 1); });
        EXPECT_EQ(global()->isNeedUpdate(), update) << version;
    }
    const struct {
        int loginCode;
        int posted;
    } codes[] = {{200, 200}, {100, 100}, {520, 520}};
    for (const auto& c : codes) {
        objects.clear();
        device().setLoginErrorCode(c.loginCode);
        device().login({}, nullptr);
        pf::RunLoop::main().drain();
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].objectAs<pf::CloudCallErrorObject>()->errorCode, c.posted);
    }
    posted.clear();
    // Calls the device directly, since the fixture's report() would fail the test on the false
    // expected here.
    EXPECT_FALSE(device().report([](pf::CloudCallDeviceDelegate& d) { d.onReachabilityChanged(3); }));
    EXPECT_TRUE(posted.empty());  // signed out by the failed sign-in: nothing reaches the delegate
    // The loop left the code at 520, and the sign-in would fail again without this.
    device().setLoginErrorCode(200);
    signIn();
    report([](pf::CloudCallDeviceDelegate& d) { d.onReachabilityChanged(3); });
    EXPECT_EQ(global()->netType(), 3);
}

// Uses the plain base fixture, as DelegateTest would already be signed in.
TEST_F(CallsTest, NothingReachesTheDelegateBeforeSignIn) {
    delegate = launch();
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::DeviceDelegateHelper>(device().delegate()));
    EXPECT_EQ(device().delegate(), std::static_pointer_cast<pf::CloudCallDeviceDelegate>(helper()));
    EXPECT_FALSE(incoming("c1"));
    EXPECT_FALSE(presented());
    signIn();
    EXPECT_TRUE(incoming("c1"));
}

}  // namespace
