/*
 * Pins down the small helpers of AllMethod and the array lookups: checks of phone and number
 * texts, blank tests, replacing of nulls, percent escaping, system version and data folder. Most
 * tests run a table of inputs with the expected answers, and the edge cases in those tables are
 * the rules callers rely on. Several helpers look alike but differ on null, nil or white space, so
 * one cannot stand in for another. The version and folder tests change shared settings or the disk
 * and call the helper again afterwards.
 */
#include <gtest/gtest.h>

#include "core/AllMethod.h"
#include "core/NSArray+QVKarray.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

using pf::Value;
using qv::AllMethod;

class UtilitiesTest : public qvtest::AppTest {};

// A text of eleven characters beginning with 1 passes; ten or twelve do not, and neither null nor
// nil is an error, just not valid.
TEST_F(UtilitiesTest, MobileNumbers) {
    struct Case {
        Value value;
        bool valid;
    } cases[] = {
        {Value("13800138000"), true},  {Value("1abcdefghij"), true},  // only the first character is examined
        {Value("23800138000"), false}, {Value("138001380001"), false},
        {Value("1380013800"), false},  {Value(13800138000LL), false},  // a number is not a text
        {Value::null(), false},        {Value(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(AllMethod::isValidateMobile(c.value), c.valid) << c.value.description();
}

TEST_F(UtilitiesTest, PhoneNumbers) {
    // With a hyphen, three digits go with eight and four with seven, so 0571-12345678 and
    // 010-1234567 both fail. Without one, the text must be eleven digits beginning with 1. Here
    // the later characters do count: 1380013800a fails, though a letter passes in
    // isValidateMobile.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"010-12345678", true},
        {"0571-1234567", true},
        {"13800138000", true},
        {"", false},
        {"0571-12345678", false},
        {"010-1234567", false},
        {"13800138000-", false},
        {"1380013800a", false},
        {"23800138000", false},
        {"1380013800", false},
        {"010-1234567a", false},
        {"010-123-45678", false},
        {"-", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AllMethod::validatePhoneNo(c.text), c.valid) << c.text;
}

TEST_F(UtilitiesTest, BlankAndValueTexts) {
    EXPECT_TRUE(AllMethod::isValidateIDCardNumber(Value("")));
    EXPECT_TRUE(AllMethod::isValidateIDCardNumber(Value("abc")));
    EXPECT_TRUE(AllMethod::isValidateIDCardNumber(Value::null()));

    EXPECT_TRUE(AllMethod::isBlankString(Value()));
    EXPECT_TRUE(AllMethod::isBlankString(Value::null()));
    EXPECT_TRUE(AllMethod::isBlankString(Value(" \n\t ")));
    // These three bytes are the ideographic space U+3000, which counts as white space like the
    // ASCII ones.
    EXPECT_TRUE(AllMethod::isBlankString(Value("\xE3\x80\x80")));
    EXPECT_FALSE(AllMethod::isBlankString(Value(" a ")));
    // A number is never blank here, not even zero.
    EXPECT_FALSE(AllMethod::isBlankString(Value(0)));

    // Only spaces are disregarded here: a lone newline is valid, although isBlankString calls such
    // white space blank.
    EXPECT_FALSE(AllMethod::isValueValid("   "));
    EXPECT_FALSE(AllMethod::isValueValid(""));
    EXPECT_TRUE(AllMethod::isValueValid("\n"));
    EXPECT_TRUE(AllMethod::isValueValid(" a "));
}

TEST_F(UtilitiesTest, PureNumbers) {
    // White space may lead but not follow, so "  -7" passes and "12 " fails. The whole text must
    // be used up, which rules out 12abc, 0x1A and 1,5. A fraction may lack digits on one side of
    // the point but not on both, and an exponent needs at least one digit.
    struct Case {
        const char* text;
        bool isInt, isFloat;
    } cases[] = {
        {"12", true, true},       {"  -7", true, true},    {"\n+3", true, true},   {"12 ", false, false},
        {"1.5", false, true},     {".5", false, true},     {"5.", false, true},    {"1e3", false, true},
        {"-2.5E-2", false, true}, {"1e", false, false},    {"", false, false},     {"-", false, false},
        {".", false, false},      {"12abc", false, false}, {"0x1A", false, false}, {"1,5", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AllMethod::isPureInt(c.text), c.isInt) << c.text;
        EXPECT_EQ(AllMethod::isPureFloat(c.text), c.isFloat) << c.text;
    }
}

TEST_F(UtilitiesTest, NullCleaningReachesNestedDictionariesButNotArrays) {
    Value dic = Value::dict({{"a", Value::null()},
                             {"n", Value(3)},
                             {"inner", Value::dict({{"b", Value::null()}, {"c", Value("x")}})},
                             {"list", Value::array({Value::null()})}});
    // Nulls become empty texts at each dictionary level, but the null inside the list stays, so
    // code reading arrays from a cleaned answer must still expect it.
    Value clean = AllMethod::getRidOfNullInDic(dic);
    EXPECT_EQ(clean["a"], "");
    EXPECT_EQ(clean["n"].integerValue(), 3);
    EXPECT_EQ(clean["inner"]["b"], "");
    EXPECT_EQ(clean["inner"]["c"], "x");
    EXPECT_TRUE(clean["list"][0].isNull());
    // Entries are replaced, not removed: the cleaned dictionary has the same keys as before.
    EXPECT_EQ(clean.dictValue().keys(), dic.dictValue().keys());
    EXPECT_TRUE(dic["a"].isNull());  // the original is untouched

    EXPECT_EQ(AllMethod::trimNullInDic(dic, "a"), "");
    // A missing key and a null both give an empty text here, while getDictinary below does so only
    // for the missing key and hands the null through.
    EXPECT_EQ(AllMethod::trimNullInDic(dic, "missing"), "");
    EXPECT_EQ(AllMethod::trimNullInDic(dic, "n").integerValue(), 3);
    EXPECT_TRUE(AllMethod::getDictinary(dic, "a").isNull());  // null is a value here
    EXPECT_EQ(AllMethod::getDictinary(dic, "missing"), "");
    EXPECT_EQ(AllMethod::getDictinary(Value(), "a"), "");
}

TEST_F(UtilitiesTest, SafeArrayLookups) {
    Value arr = Value::array({Value("a"), Value::dict({{"typeName", Value("t")}})});
    EXPECT_EQ(qv::NSArray_QVKarray::objectAtAt(arr, 0), "a");
    // Index 2 is the first past the end of two elements. The three lookups differ only in what
    // they give there: nil, an empty text, or a dictionary whose typeName is empty.
    EXPECT_TRUE(qv::NSArray_QVKarray::objectAtAt(arr, 2).isNil());
    EXPECT_EQ(qv::NSArray_QVKarray::objectAtAt2(arr, 2), "");
    EXPECT_EQ(qv::NSArray_QVKarray::objectAtAt3(arr, 1)["typeName"], "t");
    Value past = qv::NSArray_QVKarray::objectAtAt3(arr, 5);
    EXPECT_EQ(past, Value::dict({{"typeName", Value("")}}));
    // A nil in place of the array is treated like an index past the end.
    EXPECT_EQ(qv::NSArray_QVKarray::objectAtAt2(Value(), 0), "");
}

TEST_F(UtilitiesTest, PercentEscapingCoversTheReservedCharacters) {
    EXPECT_EQ(AllMethod::encodeToPercentEscapeString("!*'();:@&=+$,/?%#[]"),
              "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
    // Letters, digits and - _ . ~ stay as they are. A space becomes %20, not a plus sign, and a
    // character outside ASCII is escaped byte by byte in UTF-8, three escapes for 头.
    EXPECT_EQ(AllMethod::encodeToPercentEscapeString("a-Z_0.9~ 头"), "a-Z_0.9~%20%E5%A4%B4");
}

TEST_F(UtilitiesTest, SystemVersionAndInsets) {
    // The number is made of the first two parts of the version, so 8.1.2 gives 8.1. The header
    // edge is 64 from 7.0 on and 0 for 6.1; version 10 shows that the comparison is by number,
    // since as text it would sort before 7.
    struct Case {
        const char* version;
        double number, headerEdge;
    } cases[] = {{"8.1.2", 8.1, 64}, {"7.0", 7.0, 64}, {"6.1.4", 6.1, 0}, {"10", 10.0, 64}};
    for (const auto& c : cases) {
        // The helpers must read the setting at each call; a version kept from the first case would
        // fail the second.
        pf::Settings::shared().set("device.systemVersion", Value(c.version));
        EXPECT_DOUBLE_EQ(AllMethod::sysversion(), c.number) << c.version;
        EXPECT_EQ(AllMethod::getHeaderEdge(), c.headerEdge) << c.version;
    }
    EXPECT_EQ(AllMethod::getEdge(), 0);
    EXPECT_EQ(AllMethod::getFontNameWithBold(true), "Arial");
    EXPECT_EQ(AllMethod::getFontNameWithBold(false), "Arial");
}

TEST_F(UtilitiesTest, TheDataFolderIsMadeInsideDocuments) {
    std::string path = AllMethod::applicationDocumentsDirectory();
    EXPECT_EQ(path, pf::joinPath(pf::Home::documents(), "data"));
    EXPECT_TRUE(pf::isDirectory(path));
    // The folder was already made above, so this shows that each call makes it again when it is
    // gone, not just the first.
    pf::removeItem(pf::Home::documents());
    EXPECT_TRUE(pf::isDirectory(AllMethod::applicationDocumentsDirectory()));  // parents too
}

}  // namespace
