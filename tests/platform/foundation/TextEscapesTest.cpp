// Regular-expression matching as a predicate answers it, URL escapes both
// ways, file URLs, and listing a folder without leaving it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"

using namespace pf;

TEST(TextEscapesTest, APatternMustMatchTheWholeText) {
    const char* spaces = "^.*\\s.*$";
    struct Case {
        const char* text;
        bool matches;
    } cases[] = {{"abc def", true},        {"abcdef", false}, {" lead", true}, {"tab\tin", true},
                 {"全角\u3000空格", true}, {"", false},       {"a\nb", true}};
    for (const auto& c : cases) EXPECT_EQ(matchesPattern(c.text, spaces), c.matches) << c.text;
    EXPECT_TRUE(matchesPattern("13812345678", "1\\d{10}"));
    EXPECT_FALSE(matchesPattern("13812345678x", "1\\d{10}")) << "the whole text, not a part";
    EXPECT_FALSE(matchesPattern("anything", "([unclosed")) << "a broken pattern matches nothing";
}

TEST(TextEscapesTest, PercentEscapesLeaveTheURLsOwnCharacters) {
    std::string url = "http://h:1/message/messageList/1/1?params={\n  \"user_id\" : \"10001\"\n}";
    EXPECT_EQ(addingPercentEscapes(url),
              "http://h:1/message/messageList/1/1?params=%7B%0A%20%20%22user_id%22%20:%20%2210001%22%0A%7D");
    EXPECT_EQ(addingPercentEscapes("50% 王"), "50%25%20%E7%8E%8B");
    EXPECT_EQ(replacingPercentEscapes(addingPercentEscapes(url)), url);
    EXPECT_EQ(replacingPercentEscapes("100%-%zz%4"), "100%-%zz%4") << "a lone % stays";
}

TEST(TextEscapesTest, FileURLsRoundTripAndOnlyFileURLsHaveAPath) {
    EXPECT_EQ(fileURLWithPath("/a b/免责.html"), "file:///a%20b/%E5%85%8D%E8%B4%A3.html");
    EXPECT_EQ(pathOfFileURL("file:///a%20b/%E5%85%8D%E8%B4%A3.html?x#y"), "/a b/免责.html");
    EXPECT_EQ(pathOfFileURL("file://localhost/etc/hosts"), "/etc/hosts");
    EXPECT_FALSE(pathOfFileURL("http://h/a"));
    EXPECT_FALSE(pathOfFileURL("file://other/a"));
    EXPECT_FALSE(pathOfFileURL("file:///a%00b"));
}

TEST(TextEscapesTest, AFolderListingNamesALinkAndNeverWhatItPointsTo) {
    std::string root = makeTemporaryDirectory("qv-list");
    std::string outside = makeTemporaryDirectory("qv-outside");
    createDirectories(joinPath(root, "a/b"));
    writeFileAtomically(joinPath(root, "a/b/c.txt"), "c");
    writeFileAtomically(joinPath(outside, "keep.txt"), "keep");
    std::filesystem::create_directory_symlink(outside, joinPath(root, "link"));

    auto entries = subpathsOfDirectory(root);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"a", "a/b", "a/b/c.txt", "link"}));
    for (const auto& e : entries) removeItem(joinPath(root, e));
    EXPECT_TRUE(subpathsOfDirectory(root).empty());
    EXPECT_TRUE(fileExists(joinPath(outside, "keep.txt")));
    removeItem(root);
    removeItem(outside);
}
