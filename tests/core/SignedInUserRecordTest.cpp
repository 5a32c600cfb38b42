// The signed-in user record written from a login answer and removed at
// sign-out: nulls, missing members, the two logins' differences, and a
// process killed in the middle; the user id read back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "core/SignedInUserRecord.h"
#include "core/UserSecrets.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "tests/support/TestSupport.h"

namespace {

using pf::Value;
using qv::SignedInUserRecord;
using Login = SignedInUserRecord::Login;

// The fixture binds to the process-wide standard defaults, the store that the record itself writes
// to, so a test can seed a key before a login and read it back afterwards. The last test expects a
// nil user id before it stores anything, so a test must start from a store without a record.
class SignedInUserRecordTest : public qvtest::AppTest {
protected:
    pf::NSUserDefaults& defaults = pf::NSUserDefaults::standardUserDefaults();
    // Gives a nil Value for a key that is not there. The tests keep this apart from an empty
    // string: a null card number is stored as "", a missing one leaves the key nil.
    Value get(const char* key) const { return defaults.objectForKey(key); }

    // A complete answer, built anew on each call so that a test can change its own copy. The null
    // sits one level down, under "extra", to show that cleaning reaches nested dictionaries.
    static Value answerData() {
        return Value::dict({{"id", "7"},
                            {"unifiedUserId", "U7"},
                            {"name", "李雷"},
                            {"telephone", "13900000007"},
                            {"genderCode", "2"},
                            {"birthDate", "1990-05-06"},
                            {"identityCardValue", "110105199005060023"},
                            {"maritalCode", "0"},
                            {"extra", Value::dict({{"note", Value::null()}})}});
    }
};

TEST_F(SignedInUserRecordTest, BothLoginsStoreTheTableAndDifferOnlyWhereTheyShould) {
    struct Case {
        Login login;
        const char* userName;
        const char* marryValue;
    } cases[] = {{Login::SMSCode, "李雷", "未婚"}, {Login::Password, "13900000007", "0"}};
    // There is no sign-out between the two passes, so the second also shows a login overwriting
    // the record before it: user_name goes from 李雷 to the typed number, and marryValue from 未婚 to
    // the bare code "0".
    for (const Case& c : cases) {
        SignedInUserRecord::storeLoginAnswer(answerData(), "13900000007", "secret", c.login);
        EXPECT_EQ(get("qwz_id"), "7");
        EXPECT_EQ(get("user_id"), "7");
        EXPECT_EQ(get("qwz_unifiedUserId"), "U7");
        EXPECT_EQ(get("qwz_name"), "李雷");
        EXPECT_EQ(get("user_name"), c.userName);
        EXPECT_EQ(get("qwz_user_name"), "13900000007");
        EXPECT_EQ(get("qwz_telephone"), "13900000007");
        EXPECT_EQ(get("telephone"), "13900000007");
        EXPECT_EQ(get("genderCode"), "2");
        EXPECT_EQ(get("birthDate"), "1990-05-06");
        EXPECT_EQ(get("identityCardValue"), "110105199005060023");
        EXPECT_EQ(get("marryValue"), c.marryValue);
        EXPECT_EQ(get("user_info")["extra"]["note"], "") << "nulls cleaned, nested ones too";
        // The password must not appear in the defaults under this key; it is read back through
        // UserSecrets instead.
        EXPECT_TRUE(get("qwz_password").isNil());
        EXPECT_EQ(qv::UserSecrets::password(), "secret");
        EXPECT_TRUE(SignedInUserRecord::isSignedIn());
    }
}

TEST_F(SignedInUserRecordTest, NullsTakeTheirFallbackOrKeepTheKeyAndMissingMembersRemoveIt) {
    // Old values go in first, because only then can a key that was kept be told from one that was
    // overwritten or removed.
    defaults.setObject("旧名字", "user_name");
    defaults.setObject("1", "genderCode");
    defaults.setObject("已婚", "marryValue");
    defaults.setObject("1980-01-01", "birthDate");
    Value data = answerData();
    data.setObject(Value::null(), "name");
    data.setObject(Value::null(), "identityCardValue");
    data.setObject(Value::null(), "genderCode");
    data.setObject(Value::null(), "maritalCode");
    data.removeObjectForKey("birthDate");
    SignedInUserRecord::storeLoginAnswer(data, "13900000007", "246810", Login::SMSCode);
    EXPECT_EQ(get("qwz_name"), "13900000007") << "null name: the typed number";
    EXPECT_EQ(get("user_name"), "旧名字") << "no fallback: the key keeps its value";
    EXPECT_EQ(get("identityCardValue"), "");
    // Null does not act alike on all members: a null card number is stored as "", while a null
    // gender or marital code leaves the seeded "1" and 已婚 in place.
    EXPECT_EQ(get("genderCode"), "1");
    EXPECT_EQ(get("marryValue"), "已婚");
    EXPECT_TRUE(get("birthDate").isNil()) << "a missing member removes its key";

    // The second store reuses the same data, still with its null name and gender. Marital code "1"
    // is stored as it is after this login, where "0" turns into 未婚, and the "" left by the null
    // card number goes once the member is missing.
    data.setObject("1", "maritalCode");
    data.removeObjectForKey("identityCardValue");
    SignedInUserRecord::storeLoginAnswer(data, "13900000007", "246810", Login::SMSCode);
    EXPECT_EQ(get("marryValue"), "1");
    EXPECT_TRUE(get("identityCardValue").isNil());
}

TEST_F(SignedInUserRecordTest, SignOutRemovesTheWholeRecordAndThePassword) {
    SignedInUserRecord::storeLoginAnswer(answerData(), "13900000007", "secret", Login::Password);
    defaults.setObject("还没发出的问题", "ziXun");
    // A login leaves this key nil, so its removal would prove nothing unless a value were put
    // there by hand.
    defaults.setObject("legacy", "qwz_password");
    SignedInUserRecord::signOut();

    for (const char* gone :
         {"qwz_password", "qwz_id", "qwz_user_name", "qwz_name", "user_id", "user_name", "qwz_unifiedUserId", "ziXun",
          "telephone", "marryValue", "identityCardValue", "qwz_telephone", "genderCode", "birthDate", "user_info"})
        EXPECT_TRUE(get(gone).isNil()) << gone;
    EXPECT_TRUE(qv::UserSecrets::password().isNil());
    EXPECT_FALSE(SignedInUserRecord::isSignedIn());

    // Reads the store again, so that the nil below comes from what was saved and not from values
    // still held in memory.
    defaults.reload();
    EXPECT_TRUE(get("qwz_id").isNil()) << "saved at once";
}

// Two users, each with a value of their own under every key, switched back
// and forth with a log-out between, in a process killed at random moments:
// what the next launch finds is one user's whole record with that user's
// password, or the signed-out record, never keys of two users or an id
// without its password.
TEST_F(SignedInUserRecordTest, AKillAtAnyMomentLeavesOneWholeRecord) {
    struct Step {
        const char* name;
        Value data;
        const char* phone;
        const char* secret;
        Login login;
    };
    // Members that could reveal a mixture differ between the two users, down to the gender code,
    // which is "2" for id "7" and "1" for id "8". The note repeats the id's digit 1500 times,
    // which makes each record large and recognisable as one user's.
    auto user = [](const char* id, const char* name, const char* phone, const char* birth, const char* card,
                   const char* marital) {
        return Value::dict({{"id", id},
                            {"unifiedUserId", std::string("U") + id},
                            {"name", name},
                            {"telephone", phone},
                            {"genderCode", id[0] == '7' ? "2" : "1"},
                            {"birthDate", birth},
                            {"identityCardValue", card},
                            {"maritalCode", marital},
                            {"note", std::string(1500, id[0])}});
    };
    // An empty name marks the log-out.
    const std::vector<Step> cycle = {
        {"7", user("7", "李雷", "13900000007", "1990-05-06", "110105199005060023", "0"), "13900000007", "246810",
         Login::SMSCode},
        {"8", user("8", "韩梅梅", "13900000008", "1988-11-30", "110105198811300021", "1"), "13900000008", "pw-8/x",
         Login::Password},
        {"", Value(), "", "", Login::Password},
    };
    auto run = [&](const Step& step) {
        if (*step.name) SignedInUserRecord::storeLoginAnswer(step.data, step.phone, step.secret, step.login);
        else SignedInUserRecord::signOut();
    };
    // The record as the next launch finds it: every key but the slot's
    // name, which alternates, and the password.
    auto found = [&] {
        // Without the reload, the values still in memory would be compared instead of those a new
        // launch would read.
        defaults.reload();
        qvtest::DiskState keys;
        for (const auto& [k, v] : defaults.dictionaryRepresentation())
            if (k != qv::UserSecrets::kSlotKey) keys[k] = pf::toJSONString(v);
        // The password joins the compared keys, so one user's id beside the other's password
        // counts as a state of its own and cannot pass for a whole record.
        Value password = qv::UserSecrets::password();
        keys["(password)"] = password.isNil() ? "(none)" : password.str();
        return keys;
    };
    // Shows first that found() notices a stored and a removed password; if it did not, the kill
    // run could pass without checking either. It also leaves the signed-out state behind, which is
    // where the cycle ends.
    run(cycle[0]);
    ASSERT_EQ(found().at("(password)"), "246810");
    run(cycle[2]);
    ASSERT_EQ(found().at("(password)"), "(none)");

    std::vector<std::function<void()>> steps;
    // The lambdas hold references to run and to the elements of cycle, so both must outlive steps
    // and cycle must not be resized.
    for (const Step& step : cycle) steps.push_back([&run, &step] { run(step); });
    auto outcomes = qvtest::killAcrossCycle(steps, found);
    // The three counts must add up to 100, however the kills are spread among them.
    EXPECT_EQ(outcomes[0] + outcomes[1] + outcomes[2], 100);
}

// Walks user_id through missing, null, number and stored text. The text form turns the first two
// into "" and 42 into "42", so its callers need no null check, while userId() hands back the value
// itself.
TEST_F(SignedInUserRecordTest, TheUserIdReadsAsStoredAndAsTextWithoutNull) {
    EXPECT_TRUE(SignedInUserRecord::userId().isNil());
    EXPECT_EQ(SignedInUserRecord::userIdText(), "");
    defaults.setObject(Value::null(), "user_id");
    EXPECT_EQ(SignedInUserRecord::userIdText(), "");
    defaults.setObject(Value(42), "user_id");
    EXPECT_EQ(SignedInUserRecord::userIdText(), "42");
    ASSERT_TRUE(SignedInUserRecord::storeLoginAnswer(answerData(), "13800000000", "secret",
                                                     SignedInUserRecord::Login::Password));
    EXPECT_EQ(SignedInUserRecord::userId(), Value("7"));
    EXPECT_EQ(SignedInUserRecord::userIdText(), "7");
}

}  // namespace
