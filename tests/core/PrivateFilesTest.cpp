// Every file the application writes in its home folder, caches and
// recordings included, is its user's alone.
#include <gtest/gtest.h>

#include "core/AllMethod.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SecureStore.h"
#include "platform/media/AVAudioRecorder.h"
#include "platform/media/ImageCache.h"
#include "platform/sdk/SQLiteDatabase.h"
#include "tests/support/TestSupport.h"

using pf::Value;

namespace {

class PrivateFilesTest : public qvtest::AppTest {};

}  // namespace

TEST_F(PrivateFilesTest, EveryFileTheApplicationWritesIsItsUsersAlone) {
    std::string root = pf::joinPath(home_, "app");  // made by the application
    pf::Home::setRoot(root);
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    defaults.reload();
    defaults.setObject(Value("13800000000"), "qwz_telephone");
    ASSERT_TRUE(pf::SecureStore::onFile()->set("signed-in user", "qwz_password", "pw"));

    // A picture in the cache.
    auto png = pf::readFile(pf::resourcePath("images/Chat_record_circle.png"));
    ASSERT_TRUE(png);
    pf::Bytes bytes(png->begin(), png->end());
    pf::ImageCache::sharedImageCache().storeImage(pf::UIImage::imageWithData(bytes), bytes, "http://127.0.0.1/a.png");
    ASSERT_TRUE(pf::fileExists(pf::ImageCache::sharedImageCache().diskPathForKey("http://127.0.0.1/a.png")));

    // A recording.
    pf::NSError error;
    pf::Dict voice{{pf::AVFormatIDKey, Value(std::int64_t(pf::kAudioFormatLinearPCM))},
                   {pf::AVSampleRateKey, Value(11025.0)},
                   {pf::AVNumberOfChannelsKey, Value(2)}};
    auto recorder = pf::AVAudioRecorder::initWithURL(pf::joinPath(pf::Home::tmp(), "rec.caf"), voice, &error);
    ASSERT_TRUE(recorder && recorder->record());
    pf::RunLoop::main().advance(0.5);
    recorder->stop();

    // The symptom database copied on first use, and a database made here.
    ASSERT_TRUE(qv::AllMethod::openDatabaseWithName("symptom_sqlite3.db"));
    pf::SQLiteDatabase made(pf::joinPath(qv::AllMethod::applicationDocumentsDirectory(), "QVKMain.db"));
    ASSERT_TRUE(made.open());
    ASSERT_TRUE(made.executeUpdate("create table TBL_NAV_IMAGE (id integer)"));
    made.close();

    std::vector<std::string> written = pf::subpathsOfDirectory(root);
    EXPECT_GE(written.size(), 14u);
    EXPECT_EQ(qvtest::fileMode(root), 0700u);
    for (const auto& sub : written) {
        std::string path = pf::joinPath(root, sub);
        EXPECT_EQ(qvtest::fileMode(path), pf::isDirectory(path) ? 0700u : 0600u) << sub;
    }
    pf::Home::setRoot(home_);
}
