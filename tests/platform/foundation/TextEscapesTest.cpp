// Regular-expression matching as a predicate answers it, URL escapes both
// ways, file URLs, and listing a folder without leaving it.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"

using namespace pf;

TEST(TextEscapesTest, APatternMustMatchTheWholeText) {
    // Some text, one white-space character, some text. The full-width space counts as white space.
    // "a\nb" matches because \s takes the line break, which leaves "a" and "b" to the two dots.
    const char* spaces = "^.*\\s.*$";
    struct Case {
        const char* text;
        bool matches;
    } cases[] = {{"abc def", true},        {"abcdef", false}, {" lead", true}, {"tab\tin", true},
                 {"全角\u3000空格", true}, {"", false},       {"a\nb", true}};
    for (const auto& c : cases) EXPECT_EQ(matchesPattern(c.text, spaces), c.matches) << c.text;
    // A 1 and ten digits, eleven characters in all. The same number with an x after it contains a
    // match but is not one.
    EXPECT_TRUE(matchesPattern("13812345678", "1\\d{10}"));
    EXPECT_FALSE(matchesPattern("13812345678x", "1\\d{10}")) << "the whole text, not a part";
    EXPECT_FALSE(matchesPattern("anything", "([unclosed")) << "a broken pattern matches nothing";
}

TEST(TextEscapesTest, PercentEscapesLeaveTheURLsOwnCharacters) {
    std::string url = "http://h:1/message/messageList/1/1?params={\n  \"user_id\" : \"10001\"\n}";
    // The marks that give a URL its shape (: / ? =) stay as they are, while braces, quotes, spaces
    // and line breaks are escaped.
    EXPECT_EQ(addingPercentEscapes(url),
              "http://h:1/message/messageList/1/1?params=%7B%0A%20%20%22user_id%22%20:%20%2210001%22%0A%7D");
    // The percent sign is escaped too, so text that already has escapes would get a second layer.
    // The Chinese character becomes three escapes, one for each UTF-8 byte.
    EXPECT_EQ(addingPercentEscapes("50% 王"), "50%25%20%E7%8E%8B");
    EXPECT_EQ(replacingPercentEscapes(addingPercentEscapes(url)), url);
    // An escape needs two hex digits after its percent sign. "%-%", "%zz" and the cut-off "%4"
    // have none or too few and pass through unchanged.
    EXPECT_EQ(replacingPercentEscapes("100%-%zz%4"), "100%-%zz%4") << "a lone % stays";
}

TEST(TextEscapesTest, APathSegmentKeepsItsSlashesAndMarksAndNothingElseChanges) {
    // Only the four characters that would end the segment or start an escape are changed: slash,
    // question mark, hash and percent.
    EXPECT_EQ(escapingPathSegment("a/b?c#d%e"), "a%2Fb%3Fc%23d%25e");
    // The "%41" in the text goes out as "%2541", so it comes back as "%41" and not as the letter
    // A.
    EXPECT_EQ(replacingPercentEscapes(escapingPathSegment("a/b?c#d%e%41")), "a/b?c#d%e%41");
    for (const char* same : {"qelvora1", " 123456 ", "p+ss=w:rd;é!&@~\"", ""})
        EXPECT_EQ(escapingPathSegment(same), same);
}

TEST(TextEscapesTest, FileURLsRoundTripAndOnlyFileURLsHaveAPath) {
    EXPECT_EQ(fileURLWithPath("/a b/免责.html"), "file:///a%20b/%E5%85%8D%E8%B4%A3.html");
    // The query and the fragment are no part of the path and are dropped before the escapes are
    // undone.
    EXPECT_EQ(pathOfFileURL("file:///a%20b/%E5%85%8D%E8%B4%A3.html?x#y"), "/a b/免责.html");
    EXPECT_EQ(pathOfFileURL("file://localhost/etc/hosts"), "/etc/hosts");
    EXPECT_FALSE(pathOfFileURL("http://h/a"));
    // Only an empty host or localhost means this machine.
    EXPECT_FALSE(pathOfFileURL("file://other/a"));
    // An escaped zero byte is refused, since a C file call would take the path to end there.
    EXPECT_FALSE(pathOfFileURL("file:///a%00b"));
}

TEST(TextEscapesTest, AFolderListingNamesALinkAndNeverWhatItPointsTo) {
    std::string root = makeTemporaryDirectory("qv-list");
    std::string outside = makeTemporaryDirectory("qv-outside");
    createDirectories(joinPath(root, "a/b"));
    writeFileAtomically(joinPath(root, "a/b/c.txt"), "c");
    writeFileAtomically(joinPath(outside, "keep.txt"), "keep");
    std::filesystem::create_directory_symlink(outside, joinPath(root, "link"));

    // A folder is read in no fixed order, so the list is sorted before it is compared.
    auto entries = subpathsOfDirectory(root);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"a", "a/b", "a/b/c.txt", "link"}));
    // In sorted order "a" goes first and takes its contents with it, so the later "a/b" and
    // "a/b/c.txt" name things already gone. Removing "link" must remove the link alone.
    for (const auto& e : entries) removeItem(joinPath(root, e));
    EXPECT_TRUE(subpathsOfDirectory(root).empty());
    EXPECT_TRUE(fileExists(joinPath(outside, "keep.txt")));
    removeItem(root);
    removeItem(outside);
}

// With one folder that cannot be read (root gives up its power to read past
// a mode in a child process first): the listing names that folder and goes
// on, and removing what it lists removes all else.
TEST(TextEscapesTest, ListingAndRemovalGoOnPastAFolderThatCannotBeRead) {
    std::string root = makeTemporaryDirectory("qv-list");
    std::vector<std::string> readable;
    // Eight readable folders, each with one file, give sixteen entries. With so many neighbours,
    // some are likely to be read after the locked one.
    for (char c = 'a'; c <= 'h'; ++c) {
        std::string dir(1, c);
        createDirectories(joinPath(root, dir));
        writeFileAtomically(joinPath(root, dir + "/" + dir + ".txt"), dir);
        readable.insert(readable.end(), {dir, dir + "/" + dir + ".txt"});
    }
    createDirectories(joinPath(root, "locked"));
    // The inner file is written before the mode is taken away.
    writeFileAtomically(joinPath(root, "locked/inner.txt"), "inner");
    ::chmod(joinPath(root, "locked").c_str(), 0);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    // The powers are given up in a child, so the test process keeps its own for the tests that
    // follow. The pipe brings the child's findings back.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        // Without the powers to read and search past a folder's mode.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 of the interface spreads 64 capability bits over two structures, so the kernel
        // needs room for both. The two bits cleared below lie in the first.
        __user_cap_data_struct caps[2]{};
        if (::syscall(SYS_capget, &header, caps) != 0) _exit(2);
        // Starting from the sets just read, only these two effective bits change. For an ordinary
        // user they are clear already and the call alters nothing.
        caps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (::syscall(SYS_capset, &header, caps) != 0) _exit(2);
        std::string report;
        // The report is the listing before the removal, a line "--", and the listing after it.
        for (const auto& e : subpathsOfDirectory(root)) report += e + "\n";
        for (const auto& e : subpathsOfDirectory(root)) removeItem(joinPath(root, e));
        report += "--\n";
        for (const auto& e : subpathsOfDirectory(root)) report += e + "\n";
        (void)!::write(out[1], report.data(), report.size());
        // Leaves without running exit handlers or flushing inherited buffers, which belong to the
        // parent's test run.
        _exit(0);
    }
    ::close(out[1]);
    // The read loop ends when no write end of the pipe is open, so the parent has closed its own
    // copy first.
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not give up its powers";

    // The text after the last line break is an empty piece, which is dropped before sorting.
    auto lines = [](const std::string& text) {
        std::vector<std::string> v = componentsSeparatedByString(text, "\n");
        std::erase(v, std::string());
        std::sort(v.begin(), v.end());
        return v;
    };
    auto cut = report.find("--\n");
    ASSERT_NE(cut, std::string::npos);
    std::vector<std::string> expected = readable;
    expected.push_back("locked");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines(report.substr(0, cut)), expected);
    // Three characters, the "--" and its line break, are skipped to reach the second listing.
    EXPECT_EQ(lines(report.substr(cut + 3)), std::vector<std::string>{"locked"}) << "all else is gone";

    ::chmod(joinPath(root, "locked").c_str(), 0700);
    // The mode was given back first, as an ordinary user could not empty the folder without it.
    removeItem(root);
}
