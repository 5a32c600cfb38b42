/*
 * Checks the preference store against its file: values come back with the same kind and content,
 * changes reach the disk at once, and a refused value, a failed write, a damaged file or a killed
 * process does not cost what was stored before. The usual course is to set values on the shared
 * store, call reload() to read the file again, and compare. sameValue() makes the strict
 * comparison and damagedFiles() finds the copies set aside when a file can't be used. The last
 * test runs readers against three writers at once.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "tests/support/TestSupport.h"

using namespace pf;

namespace {
// Equal with the same kinds all the way down (Value's own == takes 12 and
// 12.0 as equal; a store that turns one into the other is wrong).
::testing::AssertionResult sameValue(const Value& a, const Value& b) {
    if (a.type() != b.type()) return ::testing::AssertionFailure() << a.description() << " vs " << b.description();
    // NaN is not equal to itself, so two of them would fail the == at the end; this check has to
    // come before it.
    if (a.isDouble() && std::isnan(a.doubleValue()) && std::isnan(b.doubleValue()))
        return ::testing::AssertionSuccess();
    if (a.isArray()) {
        if (a.count() != b.count()) return ::testing::AssertionFailure() << "array sizes differ";
        // Each level adds its index or key on the way out, so a deep mismatch prints its path from
        // the inside outwards, as in "at [1] at cards".
        for (std::size_t i = 0; i < a.count(); ++i)
            if (auto r = sameValue(a[i], b[i]); !r) return r << " at [" << i << "]";
        return ::testing::AssertionSuccess();
    }
    if (a.isDict()) {
        // The keys must match before the loop, which walks a alone: an additional key in b would
        // otherwise go unnoticed.
        if (a.dictValue().keys() != b.dictValue().keys()) return ::testing::AssertionFailure() << "keys differ";
        for (const auto& [k, v] : a.dictValue())
            if (auto r = sameValue(v, b[k]); !r) return r << " at " << k;
        return ::testing::AssertionSuccess();
    }
    if (!(a == b)) return ::testing::AssertionFailure() << a.description() << " vs " << b.description();
    return ::testing::AssertionSuccess();
}

// Gives full paths, and an empty list when nothing was set aside. The marker is looked for inside
// the name because a further part follows it.
std::vector<std::string> damagedFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& name : contentsOfDirectory(dir))
        if (contains(name, ".damaged-")) out.push_back(joinPath(dir, name));
    return out;
}
}  // namespace

class NSUserDefaultsTest : public qvtest::AppTest {
protected:
    // The store is shared, and the first test compares the total number of keys, so a test has to
    // start with an empty one.
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
};

TEST_F(NSUserDefaultsTest, EveryKindOfValueSurvivesARestart) {
    // Values that JSON or a careless conversion would change. 9007199254740993 is 2^53 + 1, which
    // a double can't hold; 12.0 could return as an integer; infinity, NaN, dates, bytes and text
    // that is not UTF-8 have no JSON form of their own. The $date, $dict and $data entries are
    // ordinary dictionaries that look like type tags and must come back as dictionaries. In cards,
    // nil and null have to stay distinct.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"qwz_name", Value("王医生")},
        {"qwz_id", Value(std::int64_t{9007199254740993})},
        {"balance", Value(2.5)},
        {"whole_double", Value(12.0)},
        {"negative_zero", Value(-0.0)},
        {"infinite", Value(INFINITY)},
        {"not_a_number", Value(std::nan(""))},
        {"flag", Value(false)},
        {"nothing", Value::null()},
        {"qwz_birthday", Value(Date{1767603600.25})},
        {"voice", Value(Bytes{0, 1, 0xff, 0, 'x'})},
        {"empty_text", Value("")},
        {"latin1_text", Value(std::string("caf\xe9"))},
        {"looks_like_a_tag", Value::dict({{"$date", 5}})},
        {"looks_like_a_wrapper", Value::dict({{"$dict", Value::dict({{"$data", "AA=="}})}})},
        {"hostipal", Value::dict({{"hospitalId", "H01"},
                                  {"internet", "http://127.0.0.1:9000/"},
                                  {"opened", Date{0}},
                                  {"cards", Value::array({Value(), Value::null(), Bytes{}, Value::dict()})}})},
        {"recentArr", Value::array({"阿莫西林", 3, 1.5, true, Value::array()})},
    };
    for (const auto& [k, v] : cases) defaults.setObject(v, k);
    // Stands for the restart: the comparison below is with what the file gave, not with the
    // objects just set.
    defaults.reload();
    for (const auto& [k, v] : cases) EXPECT_TRUE(sameValue(defaults.objectForKey(k), v)) << k;
    // A stored null counts as a key, unlike nil, which removes one, so the totals match when no
    // key was dropped or added.
    EXPECT_EQ(defaults.dictionaryRepresentation().keys().size(), cases.size());
    // The file stays plain JSON that other tools can read.
    EXPECT_TRUE(parseJSON(*readFile(defaults.path()))["qwz_name"] == "王医生");
}

TEST_F(NSUserDefaultsTest, TypedGettersGiveThePhonesAnswers) {
    defaults.setObject(Value("12abc"), "text");
    defaults.setObject(Value(3.7), "number");
    defaults.setBool(true, "yes");
    defaults.setObject(Value("YES"), "yes_text");
    defaults.setObject(Value::dict({{"a", 1}}), "dict");
    defaults.setObject(Value::array({1}), "array");
    struct Row {
        const char* key;
        std::string str;
        std::int64_t integer;
        double dbl;
        bool boolean;
        bool isDict, isArray;
    };
    // Text gives the number it starts with: "12abc" is 12 and "YES" is 0, yet "YES" is true as a
    // boolean. 3.7 is cut to 3, not rounded. A missing key and the containers answer the scalar
    // getters with empty text, zero or false.
    const Row rows[] = {
        {"missing", "", 0, 0.0, false, false, false},    {"text", "12abc", 12, 12.0, true, false, false},
        {"number", "3.7", 3, 3.7, true, false, false},   {"yes", "1", 1, 1.0, true, false, false},
        {"yes_text", "YES", 0, 0.0, true, false, false}, {"dict", "", 0, 0.0, false, true, false},
        {"array", "", 0, 0.0, false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(defaults.stringForKey(r.key), r.str);
        EXPECT_EQ(defaults.integerForKey(r.key), r.integer);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(r.key), r.dbl);
        EXPECT_EQ(defaults.boolForKey(r.key), r.boolean);
        EXPECT_EQ(defaults.dictionaryForKey(r.key).isDict(), r.isDict);
        EXPECT_EQ(defaults.arrayForKey(r.key).isArray(), r.isArray);
    }
}

TEST_F(NSUserDefaultsTest, EveryChangeIsOnDiskAtOnceAndOnlyTheUserCanReadIt) {
    // Parses the file afresh on each call, so these checks see the disk and not the store's
    // memory.
    auto onDisk = [&] { return parseJSON(readFile(defaults.path()).value_or("")); };
    defaults.setObject(Value("12"), "qwz_id");
    defaults.setObject(Value("13800000000"), "qwz_telephone");
    EXPECT_TRUE(onDisk()["qwz_id"] == "12");

    defaults.setObject(Value(), "qwz_id");  // nil removes
    defaults.removeObjectForKey("qwz_telephone");
    defaults.removeObjectForKey("never_set");
    EXPECT_TRUE(defaults.objectForKey("qwz_id").isNil());
    // With its last key gone the file still holds an empty dictionary; it is neither deleted nor
    // left blank.
    EXPECT_TRUE(onDisk().isDict());
    EXPECT_EQ(onDisk().count(), 0u);
    EXPECT_TRUE(defaults.synchronize());

    struct stat st {};
    ASSERT_EQ(::stat(defaults.path().c_str(), &st), 0);
    // The mask keeps the permission bits alone, as st_mode also carries the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(defaults.path(), Home::preferences() + "/preferences.json");
}

// Setting what is already stored writes nothing (a launch sets several
// values it finds unchanged); a real change still goes to disk at once.
TEST_F(NSUserDefaultsTest, SettingWhatIsStoredLeavesTheFileAlone) {
    auto fileId = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(defaults.path().c_str(), &st), 0);
        return st.st_ino;  // a write puts a new file in place
    };
    defaults.setObject(Value::array({Value("a"), Value(1)}), "tiles");
    defaults.setObject(Value(2), "count");
    // Taken once both keys are stored. The steps up to the next check, among them removing a key
    // that was never set, must leave this number as it is.
    auto written = fileId();
    defaults.setObject(Value::array({Value("a"), Value(1)}), "tiles");
    EXPECT_TRUE(defaults.setValuesInBatch({{"count", Value(2)}, {"never_set", Value()}}));
    // From here the new value is compared with the one read from the file, so the check below also
    // fails if 2 came back as another kind.
    defaults.reload();
    defaults.setObject(Value(2), "count");
    EXPECT_EQ(fileId(), written);

    defaults.setObject(Value(2.0), "count");  // the same number, another kind: stored as such
    EXPECT_NE(fileId(), written);
    defaults.reload();
    EXPECT_TRUE(sameValue(defaults.objectForKey("count"), Value(2.0)));
}

TEST_F(NSUserDefaultsTest, ObjectHandlesAreRefusedNotHalfStored) {
    defaults.setObject(Value("kept"), "user_info");
    ::testing::internal::CaptureStderr();
    // An object has no form in the file even when nested in a dictionary, so the whole value is
    // refused and the message names its key.
    defaults.setObject(Value::dict({{"view", std::make_shared<NSObject>()}}), "user_info");
    EXPECT_TRUE(contains(::testing::internal::GetCapturedStderr(), "user_info"));
    // Reading the file again shows that the old value survived on disk as well as in memory.
    defaults.reload();
    EXPECT_TRUE(defaults.objectForKey("user_info") == "kept");

    // A batch with one such value stores none of its keys.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(defaults.setValuesInBatch(
        {{"qwz_id", Value("7")}, {"user_info", Value::array({std::make_shared<NSObject>()})}}));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(defaults.objectForKey("qwz_id").isNil());
    EXPECT_TRUE(defaults.objectForKey("user_info") == "kept");
}

TEST_F(NSUserDefaultsTest, AFailedWriteIsReportedAndRetried) {
    defaults.setObject(Value("1"), "before");
    // A folder where the file should be makes the rename fail.
    std::string path = defaults.path();
    // This also takes the saved "before" off the disk, which the retry below depends on.
    ASSERT_TRUE(removeItem(path));
    ASSERT_TRUE(createDirectories(path));
    ::testing::internal::CaptureStderr();
    defaults.setObject(Value("2"), "during");
    // The folder is still in the way, so this attempt has to report failure too.
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_TRUE(contains(::testing::internal::GetCapturedStderr(), "could not write"));
    EXPECT_TRUE(defaults.objectForKey("during") == "2");  // still there in memory

    ASSERT_TRUE(removeItem(path));
    // The retry must write the whole store and not just the change that failed: "before" went with
    // the deleted file and is found again after the reload.
    EXPECT_TRUE(defaults.synchronize());
    defaults.reload();
    EXPECT_TRUE(defaults.objectForKey("before") == "1");
    EXPECT_TRUE(defaults.objectForKey("during") == "2");
}

TEST_F(NSUserDefaultsTest, ADamagedFileIsSetAsideKeptAndLogged) {
    // The last entry states its length because it begins with a zero byte; without the 11 it would
    // become an empty string and repeat the case before it.
    const std::string damaged[] = {
        R"({"qwz_id": "12", "qwz_na)",  // cut short
        "[1, 2, 3]",                    // JSON, but not a dictionary
        "",                             // empty
        std::string("\x00\xff\xfe garbage", 11),
    };
    std::string dir = Home::preferences();
    for (const auto& content : damaged) {
        SCOPED_TRACE(content);
        // Clears the copies left by the previous round, so that the single file expected below
        // belongs to this content.
        for (const auto& f : damagedFiles(dir)) removeItem(f);
        ASSERT_TRUE(writeFileAtomically(defaults.path(), content));

        ::testing::internal::CaptureStderr();
        defaults.reload();
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(contains(log, "damaged")) << log;
        // Loading goes on with an empty store instead of keeping the values held before the
        // reload.
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty());

        auto aside = damagedFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(hasPrefix(aside[0], defaults.path() + ".damaged-"));
        EXPECT_EQ(readFile(aside[0]), content);

        // New values go to a new file; the damaged one stays.
        defaults.setObject(Value("1"), "after");
        EXPECT_EQ(readFile(aside[0]), content);
        defaults.reload();
        EXPECT_TRUE(defaults.objectForKey("after") == "1");
    }
}

TEST_F(NSUserDefaultsTest, AProcessKilledWhileWritingLeavesTheOldOrTheNewBatch) {
    // Each batch writes a record and its number under two keys, the record's
    // payload tied to the number, so a torn file or half a batch would show.
    auto batch = [](std::int64_t n) {
        // Size and letter follow from n: for n = 8 the pad is 2000 + 1 * 3000 = 5000 times 'i'.
        // Neighbouring batches thus differ in length and content, and a mix of two can't pass for
        // either.
        Value record =
            Value::dict({{"n", n}, {"pad", std::string(2000 + n % 7 * 3000, static_cast<char>('a' + n % 26))}});
        // An odd n makes "gone" nil, which removes the key, and an even n sets it. Removal is
        // thereby tested as part of the batch.
        return NSUserDefaults::Batch{{"record", record}, {"number", Value(n)}, {"gone", n % 2 ? Value() : Value(n)}};
    };
    ASSERT_TRUE(defaults.setValuesInBatch(batch(0)));
    std::mt19937 random(std::random_device{}());
    std::int64_t last = 0;
    for (int round = 0; round < 8; ++round) {
        int delay = std::uniform_int_distribution<int>(0, 4000)(random);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", killed " << delay << " us after the first write");
        // The kill comes after the child's first batch is on disk, however
        // slowly the child starts.
        ASSERT_TRUE(qvtest::killChildAfterReady(
            [&](const std::function<void()>& ready) {
                // The loop has no end; the child stops by being killed. ready() follows the first
                // batch, so at least last + 1 is on disk by then.
                for (std::int64_t n = last + 1;; ++n) {
                    defaults.setValuesInBatch(batch(n));
                    if (n == last + 1) ready();
                }
            },
            std::chrono::microseconds(delay)))
            << "the child never finished a write, or ended on its own";

        ::testing::internal::CaptureStderr();
        defaults.reload();
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(contains(log, "damaged")) << log;
        // The number tells which batch survived. The expected contents are rebuilt from it,
        // without the nil values, since those are stored as absent keys.
        std::int64_t n = defaults.integerForKey("number");
        EXPECT_GT(n, last) << "the reported write was on disk";
        Dict expected;
        for (const auto& [k, v] : batch(n))
            if (!v.isNil()) expected.set(k, v);
        EXPECT_TRUE(sameValue(Value(defaults.dictionaryRepresentation()), Value(expected)));
        // The next child starts above this number, so the check for a greater n demands new
        // progress in each round.
        last = n;
    }
    EXPECT_TRUE(damagedFiles(Home::preferences()).empty());
    for (const auto& name : contentsOfDirectory(Home::preferences()))
        EXPECT_FALSE(contains(name, ".tmp-")) << name;  // leftovers are cleared at launch
}

TEST_F(NSUserDefaultsTest, ReadersOnOtherThreadsSeeWholeValues) {
    defaults.setObject(Value::dict({{"a", 0}, {"b", 0}}), "pair");
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!done) {
                Value p = defaults.objectForKey("pair");
                Dict all = defaults.dictionaryRepresentation();
                // a and b are written with equal numbers, so a difference means a half-changed
                // value. "pair" is set before the readers start and belongs in every snapshot.
                if (!(p["a"] == p["b"]) || !all.find("pair")) ++torn;
                // "other" counts up from 0 and reads as 0 while absent, so a negative number can't
                // be a stored one.
                if (defaults.integerForKey("other") < 0) ++torn;
                Dict both = defaults.dictionaryRepresentation();  // one look at the whole store
                // One batch writes left and right together, so they have to be compared within one
                // snapshot; two separate reads could fall on either side of a batch. Before the
                // first batch both are absent.
                if (!(Value(both)["left"] == Value(both)["right"])) ++torn;
                ++reads;
            }
        });
    std::thread other([&] {
        for (int i = 0; i < 50; ++i) defaults.setInteger(i, "other");
    });
    std::thread batches([&] {
        for (int i = 0; i < 50; ++i) defaults.setValuesInBatch({{"left", Value(i)}, {"right", Value(i)}});
    });
    for (int i = 1; i <= 50; ++i) defaults.setObject(Value::dict({{"a", i}, {"b", i}}), "pair");
    other.join();
    batches.join();
    // Set after all three writers have finished, so the readers keep going for as long as anything
    // is written.
    done = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
    defaults.reload();
    // The loop for "pair" ends at 50, the other two at 49.
    EXPECT_EQ(defaults.objectForKey("pair")["a"].integerValue(), 50);
    EXPECT_EQ(defaults.integerForKey("other"), 49);
    EXPECT_EQ(defaults.integerForKey("right"), 49);
}
