/*
 * Checks where the global state keeps its values and what it answers when nothing is stored.
 * Settings and profile values go to the user defaults, the profile under keys that begin with the
 * current user name; the password goes to the secure store, and the configuration is read from a
 * copy in Documents. Many tests compare the getters with the raw store, which pins the keys and
 * value types too. The last test covers the start values of the plain record types.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calls/ECSession.h"
#include "calls/IMGroupInfo.h"
#include "calls/IMGroupNotice.h"
#include "calls/IMMessageObj.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/SharedState.h"
#include "tests/calls/CallsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using callstest::CallsTest;

pf::NSUserDefaults& defaults() { return pf::NSUserDefaults::standardUserDefaults(); }

TEST_F(CallsTest, GlobalStateReadsDefaultsWhenNothingIsStored) {
    auto g = global();
    EXPECT_TRUE(g->isMessageSound());
    EXPECT_TRUE(g->isMessageShake());
    EXPECT_FALSE(g->isPlayEar());
    EXPECT_EQ(g->loginAuthType(), 1u);
    g->setLoginAuthType(0);
    EXPECT_EQ(g->loginAuthType(), 1u);  // a stored 0 also reads 1
    g->setLoginAuthType(3);
    EXPECT_EQ(g->loginAuthType(), 3u);
    g->setIsMessageSound(false);
    // The false is really stored, not just removed: a missing key reads as true, so removing it
    // would turn the sound back on.
    EXPECT_EQ(defaults().objectForKey("message_sound"), pf::Value(false));
    EXPECT_FALSE(g->isMessageSound());
    EXPECT_FALSE(g->isCallBusy());
    EXPECT_EQ(g->netType(), 0);
}

TEST_F(CallsTest, ProfileValuesLiveUnderKeysOfTheCurrentUserName) {
    auto g = global();
    // Without a user name the keys still form, with the text for nil.
    g->setNickName(pf::Value("小王"));
    EXPECT_EQ(defaults().objectForKey("(null)_nickName"), "小王");

    g->setUserName(pf::Value("8001"));
    // Setting the user name switches to another set of keys, so the nick name saved under "(null)"
    // is no longer seen.
    EXPECT_TRUE(g->nickName().isNil());
    g->setNickName(pf::Value("老李"));
    g->setSex(2);
    g->setSign(pf::Value("hi"));
    g->setBirth(pf::Value("1980-01-02"));
    g->setDataVersion(7);
    const struct {
        const char* key;
        pf::Value value;
    } stored[] = {{"8001_nickName", pf::Value("老李")},
                  {"8001_UserSex", pf::Value(2)},
                  {"8001_UserSign", pf::Value("hi")},
                  {"8001_UserBirth", pf::Value("1980-01-02")},
                  {"8001_UserDataVer", pf::Value(7)}};
    // The sex and the version are stored as numbers, the other values as texts.
    for (const auto& s : stored) EXPECT_EQ(defaults().objectForKey(s.key), s.value) << s.key;

    // Getters read the store each time: a change behind the object shows.
    defaults().setObject(pf::Value(9), "8001_UserDataVer");
    EXPECT_EQ(g->dataVersion(), 9u);
    g->setNickName(pf::Value());
    EXPECT_TRUE(defaults().objectForKey("8001_nickName").isNil());
    g->setUserName(pf::Value());
    EXPECT_EQ(g->nickName(), "小王");  // back to the shared "(null)" set
}

// The profile's version marks its values as current: a kill between them
// would leave a new version over old values, never fetched again.
TEST_F(CallsTest, AKillWhileTheProfileIsSavedLeavesOneWholeProfile) {
    auto g = global();
    g->setUserName(pf::Value("8001"));
    const std::string note(1500, 'n');  // a file long enough to be caught mid-write
    // Each step saves a complete profile whose values differ from the others, so a mixture of two
    // would match none of them. The third has no birth and no sign, so the set of keys changes as
    // well.
    const std::vector<std::function<void()>> cycle = {
        [&] { g->setProfile(4, pf::Value("1980-01-02"), pf::Value("老李"), 1, pf::Value("a" + note)); },
        [&] { g->setProfile(5, pf::Value("1991-03-04"), pf::Value("小王"), 2, pf::Value("b" + note)); },
        [&] { g->setProfile(6, pf::Value(), pf::Value("老张"), 1, pf::Value()); },
    };
    auto found = [&] {
        // Reloads first, so that the state compared is the one on the disk and not the one still
        // in memory.
        defaults().reload();
        qvtest::DiskState keys;
        for (const auto& [k, v] : defaults().dictionaryRepresentation())
            if (k.rfind("8001_", 0) == 0) keys[k] = pf::toJSONString(v);
        return keys;
    };
    auto outcomes = qvtest::killAcrossCycle(cycle, found);
    int total = 0;
    // Where the kills land depends on timing, so only the sum of the counts is checked, not their
    // spread.
    for (const auto& [step, times] : outcomes) total += times;
    EXPECT_EQ(total, 100);

    // A nil text removes its key; the rest reads back from the disk.
    cycle[2]();
    defaults().reload();
    EXPECT_EQ(g->dataVersion(), 6u);
    EXPECT_EQ(g->nickName(), "老张");
    EXPECT_EQ(g->sex(), 1);
    EXPECT_TRUE(g->birth().isNil());
    EXPECT_TRUE(g->sign().isNil());
}

TEST_F(CallsTest, ThePasswordIsKeptInTheSecureStoreNotInUserDefaults) {
    auto g = global();
    g->setUserPassword(pf::Value("s3cret"));
    EXPECT_EQ(g->userPassword(), "s3cret");
    EXPECT_TRUE(defaults().objectForKey("UserDefault_UserPwd").isNil());
    // Searches the raw file, so the password would be found under whatever key it was written. A
    // missing file counts as empty and passes.
    auto prefs = pf::readFile(pf::joinPath(pf::Home::preferences(), "preferences.json"));
    EXPECT_EQ(prefs.value_or("").find("s3cret"), std::string::npos);
    g->setUserPassword(pf::Value());
    EXPECT_TRUE(g->userPassword().isNil());
}

TEST_F(CallsTest, TheConfigurationIsCopiedOnceAndReadFromDocuments) {
    const std::string copy = pf::joinPath(pf::Home::documents(), "AppConfig.plist");
    // If a copy were already there, the check after the first use would prove nothing.
    ASSERT_FALSE(pf::fileExists(copy));
    // Capturing starts before the first use, so lines logged while the object is made are caught
    // along with those from the getters.
    testing::internal::CaptureStderr();
    auto g = global();
    EXPECT_TRUE(pf::fileExists(copy));
    const std::string key = g->appKey().str();
    const std::string token = g->appToken().str();
    const std::string log = testing::internal::GetCapturedStderr();
    // The searches below need real values: an empty text is found at position 0 of every log.
    EXPECT_FALSE(key.empty());
    EXPECT_FALSE(token.empty());
    // The log lines are there, the values are not.
    EXPECT_NE(log.find("appconfig appkey="), std::string::npos);
    EXPECT_NE(log.find("appconfig apptoken="), std::string::npos);
    EXPECT_EQ(log.find(key), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);

    // A copy already in Documents wins and is never refreshed.
    pf::SharedState::resetAll();  // the next first use makes it anew
    // This copy has an AppKey but no token. The nil token below shows that a gap in the copy is
    // not filled from the configuration it was first made from.
    ASSERT_TRUE(pf::writeFileAtomically(
        copy,
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>AppKey</key><string>mine</string></dict>"
        "</plist>"));
    EXPECT_EQ(global()->appKey(), "mine");
    EXPECT_TRUE(global()->appToken().isNil());
    EXPECT_EQ(global(), global());
}

TEST_F(CallsTest, OtherNamesForTheSystemAndServiceAccounts) {
    auto g = global();
    EXPECT_EQ(g->getOtherNameWithPhone(""), "");
    EXPECT_EQ(g->getOtherNameWithPhone("10089"), "系统通知");
    // The account comes from the settings, so the test holds whatever number is configured.
    EXPECT_EQ(g->getOtherNameWithPhone(pf::Settings::shared().string("messaging.customerServiceAccount")), "在线客服");
    EXPECT_EQ(g->getOtherNameWithPhone("13800000000"), "13800000000");
    // The two ids differ only in the leading g, which is what decides the answer.
    EXPECT_TRUE(g->getOtherImageWithPhone("g100"));
    EXPECT_FALSE(g->getOtherImageWithPhone("100"));
}

TEST_F(CallsTest, RecordsStartWithTheirStartValues) {
    EXPECT_EQ(qv::IMGroupNotice().messageId, -1);
    EXPECT_EQ(qv::IMGroupInfo().declared, "");  // a text, not nil
    EXPECT_FALSE(qv::IMMessageObj().isChunk);
    qv::ECSession session;
    EXPECT_TRUE(session.sessionId.isNil());
    std::string text = "abc";
    session.text = pf::Value(text);
    text += "d";
    // The session holds its own copy of the text, so the "d" appended to the local string
    // afterwards does not reach it.
    EXPECT_EQ(session.text, "abc");
    // Each can be made by name.
    for (const char* name : {"ECSession", "IMConversation", "IMMessageObj", "IMGroupNotice", "IMGroupInfo"})
        EXPECT_TRUE(pf::ClassRegistry::create(name)) << name;
}

}  // namespace
