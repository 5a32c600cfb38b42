#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/Text.h"
#include "tests/support/TestSupport.h"

using namespace pf;

class SecureStoreTest : public qvtest::AppTest {
protected:
    SecureStore& store = SecureStore::shared();
};

TEST_F(SecureStoreTest, KeepsSecretsByServiceAndAccountOnlyForTheUser) {
    EXPECT_FALSE(store.get("qwz_password", "13800000000"));
    ASSERT_TRUE(store.set("qwz_password", "13800000000", "s3cret-密码"));
    ASSERT_TRUE(store.set("qwz_password", "13900000000", "other"));
    ASSERT_TRUE(store.set("voip", "13800000000", std::string("\0\x01\xff", 3)));
    ASSERT_TRUE(store.set("qwz_password", "13800000000", "changed"));  // replaces

    EXPECT_EQ(store.get("qwz_password", "13800000000"), "changed");
    EXPECT_EQ(store.get("qwz_password", "13900000000"), "other");
    EXPECT_EQ(store.get("voip", "13800000000"), std::string("\0\x01\xff", 3));
    EXPECT_FALSE(store.get("voip", "13900000000"));

    EXPECT_TRUE(store.remove("qwz_password", "13900000000"));
    EXPECT_TRUE(store.remove("qwz_password", "never"));
    EXPECT_FALSE(store.get("qwz_password", "13900000000"));
    EXPECT_EQ(store.get("qwz_password", "13800000000"), "changed");

    struct stat st {};
    ASSERT_EQ(::stat(store.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(joinPath(Home::root(), "Library/Keychain").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(hasPrefix(store.path(), Home::root()));
    // Nothing of it in user defaults.
    EXPECT_FALSE(contains(readFile(NSUserDefaults::standardUserDefaults().path()).value_or(""), "changed"));
}

TEST_F(SecureStoreTest, ADamagedFileIsSetAsideAndNoSecretIsLogged) {
    ASSERT_TRUE(store.set("qwz_password", "13800000000", "first-secret"));
    std::string damaged = R"({"items": [{"service": "qwz_password", "account": "13800000000", "secr)";
    ASSERT_TRUE(writeFileAtomically(store.path(), damaged, 0600));

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.get("qwz_password", "13800000000"));
    EXPECT_TRUE(store.set("qwz_password", "13800000000", "second-secret"));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(contains(log, "damaged"));
    for (const char* secret : {"first-secret", "second-secret", "13800000000"}) EXPECT_FALSE(contains(log, secret));

    EXPECT_EQ(store.get("qwz_password", "13800000000"), "second-secret");
    int kept = 0;
    for (const auto& name : contentsOfDirectory(joinPath(Home::root(), "Library/Keychain")))
        if (contains(name, ".damaged-")) {
            ++kept;
            EXPECT_EQ(readFile(joinPath(joinPath(Home::root(), "Library/Keychain"), name)), damaged);
        }
    EXPECT_EQ(kept, 1);
}
