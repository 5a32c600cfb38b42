// The home folder's layout and the file operations keep what the
// application writes to its user.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/foundation/Files.h"
#include "tests/support/TestSupport.h"

using namespace pf;

namespace {

class FilesTest : public qvtest::AppTest {};

}  // namespace

TEST_F(FilesTest, WhatTheApplicationWritesIsItsUsersAlone) {
    std::string src = joinPath(home_, "open");  // made by someone else, readable by all
    ASSERT_TRUE(createDirectories(src + "/sub"));
    ::chmod(src.c_str(), 0755);
    ::chmod((src + "/sub").c_str(), 0755);
    ASSERT_TRUE(writeFileAtomically(src + "/sub/a.txt", "a", 0644));

    std::string root = joinPath(home_, "app");
    Home::setRoot(root);
    ASSERT_TRUE(createDirectories(joinPath(Home::documents(), "data/deep")));
    ASSERT_TRUE(writeFileAtomically(joinPath(Home::caches(), "cache.bin"), "x"));
    ASSERT_TRUE(copyItem(src, joinPath(Home::documents(), "copy")));
    ASSERT_TRUE(copyItem(src + "/sub/a.txt", joinPath(Home::tmp(), "a.txt")));
    ASSERT_TRUE(writeFileAtomically(joinPath(Home::tmp(), "rec.caf"), "old", 0644));
    std::FILE* f = openFileForWriting(joinPath(Home::tmp(), "rec.caf"));  // over a file readable by all
    ASSERT_TRUE(f);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(readFile(joinPath(Home::tmp(), "rec.caf")), "new");

    std::vector<std::string> all = subpathsOfDirectory(root);
    EXPECT_GE(all.size(), 12u);
    EXPECT_EQ(qvtest::fileMode(root), 0700u);
    for (const auto& sub : all) {
        std::string path = joinPath(root, sub);
        EXPECT_EQ(qvtest::fileMode(path), isDirectory(path) ? 0700u : 0600u) << sub;
    }
}

TEST_F(FilesTest, AnEarlierHomeReadableByOthersIsClosed) {
    std::string root = joinPath(home_, "earlier");
    ASSERT_TRUE(createDirectories(root + "/Library/Caches"));
    for (const char* dir : {"", "/Library", "/Library/Caches"}) ::chmod((root + dir).c_str(), 0755);
    // A folder that holds something else is not ours to close; the layout
    // made in it is.
    std::string foreign = joinPath(home_, "foreign");
    ASSERT_TRUE(createDirectories(foreign));
    ::chmod(foreign.c_str(), 0755);

    Home::setRoot(root);
    for (const char* dir : {"", "/Library", "/Library/Caches", "/Library/Preferences", "/Documents", "/tmp"})
        EXPECT_EQ(qvtest::fileMode(root + dir), 0700u) << dir;
    Home::setRoot(foreign);
    EXPECT_EQ(qvtest::fileMode(foreign), 0755u);
    EXPECT_EQ(qvtest::fileMode(foreign + "/Library"), 0700u);
    Home::setRoot(home_);
}
