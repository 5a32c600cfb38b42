/*
 * Checks the value type that carries loosely typed data, and the formatter, text helpers and JSON
 * reader and writer that work with it. Most tests are tables of inputs and expected results, and
 * there is no fixture or state shared between them. The number texts are compared with a second,
 * slower way of making them, over fixed edges and seeded random numbers. The rules on what a
 * temporary may hand out are partly static assertions, so breaking them stops the build and not
 * just a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"

using pf::Value;

// A text converts by the number it starts with, after leading spaces, and the rest is ignored: "
// -7x" gives -7 and "" gives 0. Fractions are cut off, so 2.5 gives 2. Nil and null both count as
// 0 but describe themselves differently.
TEST(Value, ConversionsAsThePhoneMakesThem) {
    struct Case {
        Value v;
        long long integer;
        const char* described;
    } cases[] = {
        {Value("12abc"), 12, "12abc"}, {Value(), 0, "(null)"}, {Value::null(), 0, "<null>"},
        {Value(12.0), 12, "12"},       {Value(2.5), 2, "2.5"}, {Value(true), 1, "1"},
        {Value(" -7x"), -7, " -7x"},   {Value(""), 0, ""},     {Value(0.1), 0, "0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.integerValue(), c.integer) << c.described;
        EXPECT_EQ(c.v.description(), c.described);
    }
    EXPECT_TRUE(Value("YES").boolValue());
    EXPECT_TRUE(Value("true").boolValue());
    EXPECT_FALSE(Value("0").boolValue());
    EXPECT_DOUBLE_EQ(Value("3.25kg").doubleValue(), 3.25);
}

// A number's text is the least "%.*g" precision that reads back (integers
// below 1e15 whole): checked against printf itself over the layouts' edges
// and random numbers of every magnitude.
TEST(Value, NumbersReadAsTheShortestPrintfTextThatReadsBack) {
    // The slow reference. Whole numbers below 1e15 are written out in full; anything else tries
    // one digit more at a time. So 0.1 stops at the first precision, while 0.30000000000000004
    // needs all 17.
    auto printfText = [](double d) -> std::string {
        char buf[40];
        if (d == std::floor(d) && std::fabs(d) < 1e15) {
            std::snprintf(buf, sizeof buf, "%.0f", d);
            // Negative zero is a whole number too, and printf would keep its sign.
            return std::strcmp(buf, "-0") == 0 ? "0" : buf;
        }
        // Seventeen significant digits always bring a double back exactly, so the loop cannot end
        // without a text that reads back.
        for (int precision = 1; precision <= 17; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*g", precision, d);
            if (std::strtod(buf, nullptr) == d) break;
        }
        return buf;
    };
    // The layouts' edges: plain against exponent, integers written whole.
    std::vector<double> numbers = {1.0 / 3, 2.0 / 3, 1e15 + 1, 1e16 + 2};
    std::istringstream edges(
        "0 -0 0.1 -2.5 1e-4 1.5e-4 9.99e-5 1e-5 0.001 123.456 1e15 -1e15 1.5e20 1e100 1e-300 5e-324 "
        "1.7976931348623157e308 999999999999999.9 0.30000000000000004 12345.678 99.995 0.5 1e21 123456789012345678");
    for (double d; edges >> d;) numbers.push_back(d);
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double bits;
        std::uint64_t r = random();
        // Copying the bits makes any double equally likely, very large and very small ones
        // included. Infinities and NaN are left out, for the reference relies on reading a number
        // back and finding it equal.
        std::memcpy(&bits, &r, sizeof bits);
        if (std::isfinite(bits)) numbers.push_back(bits);
        // Hundredths from -10000.00 to 10000.00, the kind of number that people write.
        numbers.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) / 100);
        // Whole numbers up to 999999 scaled by powers of two from -60 to 59, which gives both long
        // fractions and large integers.
        numbers.push_back(std::ldexp(static_cast<double>(random() % 1000000), static_cast<int>(random() % 120) - 60));
    }
    for (double d : numbers) ASSERT_EQ(pf::describeNumber(d), printfText(d)) << "bits of " << printfText(d);
}

// A missing key, an index past the end, a key asked of nil and an index asked of a number all
// answer nil. Lookups can therefore be chained without a check at each step.
TEST(Value, LookupsNeverFail) {
    Value d = Value::dict({{"a", Value::array({1, "two"})}});
    EXPECT_TRUE(d["missing"].isNil());
    EXPECT_TRUE(d["a"][5].isNil());
    EXPECT_TRUE(Value()["x"]["y"].isNil());
    EXPECT_TRUE(Value(3)[0].isNil());
    EXPECT_EQ(d["a"][1], "two");
}

TEST(Value, ContainersAreCopiedOnWrite) {
    Value a = Value::dict({{"k", 1}});
    Value b = a;
    // Up to here both names may share one payload. The first write must give b its own, or a would
    // change with it.
    b.setObject(2, "k");
    b.setObject("new", "n");
    EXPECT_EQ(a["k"].integerValue(), 1);
    EXPECT_FALSE(a.containsKey("n"));
    EXPECT_EQ(b["k"].integerValue(), 2);
    // Setting nil removes, and the dictionary keeps insertion order.
    b.setObject(Value(), "k");
    // With "k" removed, only the later key is left.
    EXPECT_EQ(b.dictValue().keys(), std::vector<std::string>{"n"});
}

// What a value holds is handed out by reference only while the value lives
// on: a temporary hands out a copy (its own payload moved out when nothing
// else shares it), and lends nothing to change. A loop over a temporary's
// array or a name bound to a temporary's text would otherwise read memory
// freed at the end of the statement.
template <class V>
concept LendsToChange = requires(V&& v) {
    // The cast keeps the kind of expression the type stands for: Value& is tried as a named value,
    // Value as a temporary. The concept is true only if the call compiles.
    static_cast<V&&>(v).mutableArray();
};
// The same question for a dictionary's find, whose result points into the dictionary.
template <class D>
concept LendsAnEntry = requires(D&& d) {
    static_cast<D&&>(d).find("k");
};

TEST(Value, ATemporaryHandsOutCopiesNotReferences) {
    // decltype looks only at the declared return type; nothing here is run.
    static_assert(!std::is_reference_v<decltype(Value().str())>);
    static_assert(!std::is_reference_v<decltype(Value().arrayValue())>);
    static_assert(!std::is_reference_v<decltype(Value().dictValue())>);
    static_assert(!std::is_reference_v<decltype(Value().bytesValue())>);
    static_assert(LendsToChange<Value&> && !LendsToChange<Value>);
    static_assert(LendsAnEntry<const pf::Dict&> && !LendsAnEntry<pf::Dict>);

    // Long enough to live on the heap, so a reference left behind would point into freed memory
    // and not into a buffer that may happen to be intact.
    const std::string text = "a text longer than any text kept inside its string";
    auto make = [&] { return Value::array({Value(text), Value::dict({{"k", Value(text)}})}); };
    std::vector<std::string> seen;
    // The loop keeps the array returned by arrayValue() alive, but not necessarily the value it
    // came from. That is enough only because the array is a copy of its own.
    for (const Value& v : make().arrayValue()) seen.push_back(v.isString() ? v.str() : v["k"].str());
    // A text returned by value lives as long as the reference bound to it.
    const std::string& bound = make()[0].str();
    EXPECT_EQ(seen, (std::vector<std::string>{text, text}));
    EXPECT_EQ(bound, text);

    // A temporary that shares its payload leaves the other holders whole.
    Value kept = make();
    Value shared = kept;
    // The payload belongs to kept as well, so it must be copied here, although the value is given
    // up with std::move.
    pf::Array taken = std::move(shared).arrayValue();
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_EQ(kept.count(), 2u);
    // This temporary shares its text with the array in kept. Moving the text out would leave the
    // entry empty, which the next line would show.
    EXPECT_EQ(Value(kept[0]).str(), text);
    EXPECT_EQ(kept[0].str(), text);
}

// An object answers to its own class name and to that of its parent, and the value returns the
// same pointer that was put in.
TEST(Value, ObjectsKeepTheirIdentityAndClassChain) {
    struct Thing : pf::NSObject {
        PF_CLASS(Thing, pf::NSObject)
    };
    auto t = std::make_shared<Thing>();
    Value v(t);
    EXPECT_EQ(v.object(), t);
    EXPECT_TRUE(v.object()->isKindOfClass("NSObject"));
    EXPECT_TRUE(v.object()->isKindOfClass("Thing"));
    EXPECT_FALSE(v.object()->isKindOfClass("Other"));
}

TEST(Format, CopiesSystemFormatsAsTheyStand) {
    // "%@" writes an argument's description, so nil and null appear as "(null)" and "<null>". A
    // number format converts its argument first: "%d" of the text "12abc" gives 12.
    struct Case {
        std::string got, want;
    } cases[] = {
        {pf::format("%@/register/sendsms/%@?uType=%@", "http://h", "138", 1), "http://h/register/sendsms/138?uType=1"},
        {pf::format("%@|%@|%@", Value(), Value::null(), 2.5), "(null)|<null>|2.5"},
        {pf::format("%.2f", 3.14159), "3.14"},
        {pf::format("%02d:%02d", 5, 7), "05:07"},
        {pf::format("%ld%ld", 1, 22), "122"},
        {pf::format("%lu", 42u), "42"},
        {pf::format("%X", 255), "FF"},
        {pf::format("0%@", "A"), "0A"},
        {pf::format("100%%"), "100%"},
        {pf::format("%.0f%%", 0.456 * 100), "46%"},
        {pf::format("%d", "12abc"), "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Text, CountsUtf16Units) {
    EXPECT_EQ(pf::utf16Length("abc"), 3u);
    EXPECT_EQ(pf::utf16Length("王医生"), 3u);
    EXPECT_EQ(pf::utf16Length("😀"), 2u);  // outside the basic plane: a surrogate pair
    EXPECT_EQ(Value("王医生").count(), 3u);
    // Ranges are a location and a length, both in UTF-16 units: {1, 2} skips one character and
    // takes two.
    EXPECT_EQ(pf::substringWithRange("王医生好", {1, 2}), "医生");
    // A length of zero at location 10, the end of the ten digits, inserts without removing
    // anything.
    EXPECT_EQ(pf::replaceCharactersInRange("1380013800", {10, 0}, "0"), "13800138000");
    EXPECT_EQ(pf::replaceCharactersInRange("王医生", {1, 1}, ""), "王生");
    // The answer is 2, although the letter is at byte 4 of the UTF-8 text.
    EXPECT_EQ(pf::rangeOfString("a王b", "b"), (pf::NSRange{2, 1}));
    EXPECT_EQ(pf::trimWhitespaceAndNewlines(" \n x y\t"), "x y");
}

TEST(JSON, StringLiteralsEscapeEachSetAsItsReadersExpect) {
    using pf::JSONEscapes;
    struct Case {
        std::string text;
        JSONEscapes escapes;
        std::string literal;
    } cases[] = {
        {"", JSONEscapes::Serialiser, R"("")"},
        {"plain 中文 text", JSONEscapes::Serialiser, R"("plain 中文 text")"},
        {"a\"b\\c\nd\re\tf", JSONEscapes::Serialiser, R"("a\"b\\c\nd\re\tf")"},
        {"\b\f\x01\x1f\x7f", JSONEscapes::Serialiser, "\"\\b\\f\\u0001\\u001f\x7f\""},
        {"\b\f\x01\x1f\x7f", JSONEscapes::Parameters, "\"\\u0008\\u000c\\u0001\\u001f\x7f\""},
        {"end\"", JSONEscapes::Parameters, R"("end\"")"},
        {"ok\xff", JSONEscapes::Serialiser, "\"ok\xef\xbf\xbd\""},  // malformed UTF-8 replaced
        {"ok\xff", JSONEscapes::Parameters, "\"ok\xff\""},          // passed on as it is
    };
    for (const auto& c : cases) {
        // The text already in the string shows that the literal is appended and does not replace
        // what is there.
        std::string out = "x";
        pf::appendJSONString(out, c.text, c.escapes);
        EXPECT_EQ(out, "x" + c.literal) << c.text;
    }
}

TEST(JSON, ParsesFragmentsAndRejectsGarbage) {
    EXPECT_EQ(pf::parseJSON("\"text\""), "text");
    EXPECT_EQ(pf::parseJSON("12").integerValue(), 12);
    EXPECT_TRUE(pf::parseJSON("null").isNull());
    // Failure is nil and a JSON null is null, so a caller can tell bad input from a null that was
    // sent.
    EXPECT_TRUE(pf::parseJSON("fail").isNil());
    EXPECT_TRUE(pf::parseJSON("{\"a\":").isNil());
    EXPECT_TRUE(pf::parseJSON("").isNil());
    // Deep nesting must come back as a failure and not exhaust the stack.
    EXPECT_TRUE(pf::parseJSON(std::string(100000, '[')).isNil());
    Value v = pf::parseJSON(R"({"success":"true","data":{"z":1,"a":[1.5,null]}})");
    EXPECT_EQ(v["success"], "true");
    // Keys keep the order of the text, "z" before "a", and are written out again in that order.
    EXPECT_EQ(v["data"].dictValue().keys(), (std::vector<std::string>{"z", "a"}));
    EXPECT_TRUE(v["data"]["a"][1].isNull());
    EXPECT_EQ(pf::toJSONString(v["data"]), R"({"z":1,"a":[1.5,null]})");
}
