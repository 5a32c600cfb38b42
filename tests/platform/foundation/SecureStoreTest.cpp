// The secure store on each of its keepers: the file, and the desktop's
// secret service. The secret-service cases need one: the CTest test
// "platform/foundation/SecureStore on a secret service" runs them under
// tests/support/with-secret-service.sh, which starts a keyring daemon in a
// private D-Bus session and sets QV_SECRET_SERVICE_EXPECTED=1. Elsewhere they
// are skipped, so that no test writes into the keyring of whoever runs it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/foundation/Files.h"
#include "platform/foundation/KeychainFile.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/Text.h"
#include "tests/support/TestSupport.h"

using namespace pf;

namespace {

// An unset variable gives a null pointer, which must be ruled out before the std::string is built
// from it. Nothing but the exact text "1" counts, so an empty value or "true" still skips the
// secret-service cases.
bool secretServiceExpected() {
    const char* e = std::getenv("QV_SECRET_SERVICE_EXPECTED");
    return e && std::string(e) == "1";
}

// The parameter names the keeper, so one test body holds both to the same promises. SetUp turns it
// into a store, and the body uses that store without looking at its kind until the checks that
// concern files.
class SecureStoreTest : public qvtest::AppTest, public ::testing::WithParamInterface<SecureStore::Kind> {
protected:
    // The base fixture is set up first, since the store works within the test's home folder. The
    // file case returns before the environment is looked at and therefore runs everywhere.
    void SetUp() override {
        AppTest::SetUp();
        if (GetParam() == SecureStore::Kind::File) {
            store = SecureStore::onFile();
            return;
        }
        // A skip in SetUp leaves the function at once and keeps the test body from running, so the
        // null store is never used.
        if (!secretServiceExpected()) GTEST_SKIP() << "runs under tests/support/with-secret-service.sh";
        store = SecureStore::onSecretService();
        // A fatal failure here also keeps the body from running. Once the script has promised a
        // service, a missing one is an error and no longer a reason to skip.
        ASSERT_TRUE(store) << "a secret service was started, yet none answers";
    }
    std::unique_ptr<SecureStore> store;
};

// Sets an environment variable (or unsets it, for nullptr) for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because setenv may overwrite or
    // release the text getenv pointed to.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // An empty old_ means the variable was not set at all. It is then unset again, since a
    // variable set to "" is not the same as a missing one.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};


}  // namespace

// Service and account form the key together: the same account under two services, or two accounts
// under one service, are separate items. Setting an existing pair replaces its secret.
TEST_P(SecureStoreTest, KeepsSecretsByServiceAndAccountForEachHome) {
    EXPECT_FALSE(store->get("qwz_password", "13800000000"));
    ASSERT_TRUE(store->set("qwz_password", "13800000000", "s3cret-密码"));
    ASSERT_TRUE(store->set("qwz_password", "13900000000", "other"));
    // The length is given because a string made from the bare literal would end at its leading
    // zero byte. The secret is three bytes, 00 01 FF, and not valid UTF-8, so a keeper must store
    // bytes and not text.
    ASSERT_TRUE(store->set("voip", "13800000000", std::string("\0\x01\xff", 3)));
    ASSERT_TRUE(store->set("qwz_password", "13800000000", "changed"));  // replaces

    EXPECT_EQ(store->get("qwz_password", "13800000000"), "changed");
    EXPECT_EQ(store->get("qwz_password", "13900000000"), "other");
    EXPECT_EQ(store->get("voip", "13800000000"), std::string("\0\x01\xff", 3));
    EXPECT_FALSE(store->get("voip", "13900000000"));

    EXPECT_TRUE(store->remove("qwz_password", "13900000000"));
    // Removing an item that was never there counts as success.
    EXPECT_TRUE(store->remove("qwz_password", "never"));
    EXPECT_FALSE(store->get("qwz_password", "13900000000"));
    EXPECT_EQ(store->get("qwz_password", "13800000000"), "changed");

    // Another home folder has items of its own.
    std::string other = makeTemporaryDirectory("qv-other-home");
    // The same store object is used after the root changes, so a keeper must look up the home at
    // each call and not remember the one it was made under.
    Home::setRoot(other);
    EXPECT_FALSE(store->get("qwz_password", "13800000000"));
    ASSERT_TRUE(store->set("qwz_password", "13800000000", "elsewhere"));
    Home::setRoot(home_);
    EXPECT_EQ(store->get("qwz_password", "13800000000"), "changed");
    removeItem(other);

    if (GetParam() == SecureStore::Kind::File) {
        // Owner-only modes, on the file and on the folder that holds it.
        EXPECT_EQ(qvtest::fileMode(KeychainFile::path()), 0600u);
        EXPECT_EQ(qvtest::fileMode(joinPath(Home::root(), "Library/Keychain")), 0700u);
        EXPECT_TRUE(hasPrefix(KeychainFile::path(), Home::root()));
    } else {
        EXPECT_FALSE(fileExists(KeychainFile::path())) << "nothing of it in the home folder";
    }
    // Nothing of it in user defaults.
    EXPECT_FALSE(contains(readFile(NSUserDefaults::standardUserDefaults().path()).value_or(""), "changed"));
}

// The generator gives each case a readable suffix. GoogleTest wants these names unique and made of
// letters and digits, hence "SecretService" in one word.
INSTANTIATE_TEST_SUITE_P(Keepers, SecureStoreTest,
                         ::testing::Values(SecureStore::Kind::File, SecureStore::Kind::SecretService),
                         [](const auto& info) {
                             return info.param == SecureStore::Kind::File ? "File" : "SecretService";
                         });

class SecureStoreChoiceTest : public qvtest::AppTest {};

TEST_F(SecureStoreChoiceTest, TheFileWhereNoSecretServiceRuns) {
    // Both variables must go: without the address, a D-Bus client can still find the session bus
    // through the runtime directory. They stay unset for the whole loop and come back when the
    // test ends.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr), runtime("XDG_RUNTIME_DIR", nullptr);
    for (const char* setting : {"auto", "secretService", "file"}) {
        ::testing::internal::CaptureStderr();
        // The choice is logged during this call, so the capture is opened just before it and
        // closed just after.
        auto store = SecureStore::choose(setting);
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(store->kind(), SecureStore::Kind::File) << setting;
        EXPECT_TRUE(contains(
            log, "secure store: secrets are kept by a file only this user can read (" + KeychainFile::path() + ")"))
            << log;
        // Compares two truths: the reason is logged for "auto" and "secretService", which looked
        // for a service in vain, and is absent for "file", which asked for none.
        EXPECT_EQ(contains(log, "(no secret service runs)"), std::string(setting) != "file") << log;
    }
}

TEST_F(SecureStoreChoiceTest, TheSecretServiceWhereOneRunsTakesOverWhatTheFileKept) {
    if (!secretServiceExpected()) GTEST_SKIP() << "runs under tests/support/with-secret-service.sh";
    // The file is filled directly, before any store is chosen, so that choose() finds items to
    // take over.
    ASSERT_TRUE(KeychainFile().set("signed-in user", "qwz_password", "kept-before"));
    ASSERT_TRUE(KeychainFile().set("shared device", "identifier", "ID-1"));

    ::testing::internal::CaptureStderr();
    auto store = SecureStore::choose("auto");
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->kind(), SecureStore::Kind::SecretService);
    EXPECT_TRUE(contains(log, "secure store: secrets are kept by the desktop's secret service")) << log;
    EXPECT_FALSE(contains(log, "kept-before")) << log;
    EXPECT_EQ(store->get("signed-in user", "qwz_password"), "kept-before");
    EXPECT_EQ(store->get("shared device", "identifier"), "ID-1");
    // Once its items have moved the file is gone, so no second copy of a secret stays in the home
    // folder.
    EXPECT_FALSE(fileExists(KeychainFile::path()));

    // "file" keeps to the file even here.
    EXPECT_EQ(SecureStore::choose("file")->kind(), SecureStore::Kind::File);
}

TEST_F(SecureStoreChoiceTest, ADamagedFileIsSetAsideAndNoSecretIsLogged) {
    auto store = SecureStore::onFile();
    ASSERT_TRUE(store->set("qwz_password", "13800000000", "first-secret"));
    // The text breaks off inside the key "secr", so it is not valid JSON, yet it still holds the
    // service and the account. Quoting it in the log would be caught below.
    std::string damaged = R"({"items": [{"service": "qwz_password", "account": "13800000000", "secr)";
    ASSERT_TRUE(writeFileAtomically(KeychainFile::path(), damaged, 0600));

    ::testing::internal::CaptureStderr();
    // Reading from a damaged file answers "no such item", and the set after it succeeds. The
    // capture spans both calls, so whichever of them meets the damage, its message is checked.
    EXPECT_FALSE(store->get("qwz_password", "13800000000"));
    EXPECT_TRUE(store->set("qwz_password", "13800000000", "second-secret"));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(contains(log, "damaged"));
    // The account is a phone number, so it must stay out of the log just as the secrets do.
    for (const char* secret : {"first-secret", "second-secret", "13800000000"}) EXPECT_FALSE(contains(log, secret));

    EXPECT_EQ(store->get("qwz_password", "13800000000"), "second-secret");
    // The read and the write together leave exactly one copy set aside, with the damaged bytes
    // unchanged.
    int kept = 0;
    std::string folder = joinPath(Home::root(), "Library/Keychain");
    for (const auto& name : contentsOfDirectory(folder))
        if (contains(name, ".damaged-")) {
            ++kept;
            EXPECT_EQ(readFile(joinPath(folder, name)), damaged);
        }
    EXPECT_EQ(kept, 1);
}
