/*
 * Takes a system sound through its life: created from a file, played by its identifier, disposed.
 * The call journal then shows the whole sequence, failed calls included.
 */
#include <gtest/gtest.h>

#include "platform/device/CallJournal.h"
#include "platform/foundation/Files.h"
#include "platform/media/AudioServices.h"
#include "tests/support/TestSupport.h"

namespace {

class SystemSoundTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The journal is shared, so entries from before would spoil the exact list compared below.
        pf::CallJournal::shared().clear();
    }
};

TEST_F(SystemSoundTest, ASoundFromAFilePlaysByItsIdentifierUntilDisposed) {
    pf::SystemSoundID id = 0;
    EXPECT_EQ(pf::AudioServicesCreateSystemSoundID(pf::joinPath(pf::Home::tmp(), "missing.wav"), &id), -1);
    // This file exists, so the failure must come from its content and not from the path.
    ASSERT_TRUE(pf::writeFileAtomically(pf::joinPath(pf::Home::tmp(), "text.wav"), "not a sound at all"));
    EXPECT_EQ(pf::AudioServicesCreateSystemSoundID(pf::joinPath(pf::Home::tmp(), "text.wav"), &id), -1);
    EXPECT_EQ(id, 0u);

    ASSERT_EQ(pf::AudioServicesCreateSystemSoundID(pf::resourcePath("sounds/message.wav"), &id), 0);
    EXPECT_NE(id, 0u);
    pf::AudioServicesPlaySystemSound(id);
    pf::AudioServicesPlaySystemSound(pf::kSystemSoundID_Vibrate);
    EXPECT_EQ(pf::AudioServicesDisposeSystemSoundID(id), 0);
    EXPECT_EQ(pf::AudioServicesDisposeSystemSoundID(id), -1);
    // Two of the three creates failed and so did the second dispose, yet all are listed. Vibration
    // is started by the same play call but has its own entry.
    EXPECT_EQ(pf::CallJournal::shared().calls("SystemSound"),
              (std::vector<std::string>{"create", "create", "create", "play", "vibrate", "dispose", "dispose"}));
    EXPECT_EQ(pf::CallJournal::shared().last("SystemSound", "play").args["file"], "message.wav");
}

}  // namespace
