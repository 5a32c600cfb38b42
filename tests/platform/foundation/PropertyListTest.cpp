/*
 * Checks the property list reader, which turns XML into a Value and gives nil for what it refuses.
 * Documents are built with plist(), which puts the header and root element around a body, and go
 * to the parser directly or through a file. Reading through a file accepts a dictionary as the
 * root and nothing else.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

TEST(PropertyList, ReadsEveryKindIntoValues) {
    pf::Value v = pf::propertyListFromXML(
        plist("<dict><key>AppKey</key><string>k&amp;1</string><key>n</key><integer> -42 </integer>"
              "<key>r</key><real>2.5</real><key>t</key><true/><key>f</key><false/>"
              "<key>d</key><data>AQID</data><key>when</key><date>2001-01-01T00:00:00Z</date>"
              "<key>list</key><array><string>a</string><dict/></array></dict>"));
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["AppKey"], "k&1");
    EXPECT_EQ(v["n"].integerValue(), -42);
    EXPECT_EQ(v["r"].doubleValue(), 2.5);
    EXPECT_EQ(v["t"], pf::Value(true));
    EXPECT_EQ(v["f"], pf::Value(false));
    // AQID is base64 for the bytes 1, 2, 3.
    EXPECT_EQ(v["d"], pf::Value(pf::Bytes{1, 2, 3}));
    // From 1970 to 2001 there are 11323 days of 86400 s, which makes 978307200.
    EXPECT_EQ(v["when"].dateValue().seconds, 978307200.0);
    EXPECT_EQ(v["list"][0], "a");
    EXPECT_TRUE(v["list"][1].isDict());
    EXPECT_EQ(v.dictValue().keys().front(), "AppKey");  // in file order
}

// The tags are balanced and arrays may be nested, so the depth of 600 is the reason for refusal.
std::string deeplyNested() {
    std::string s;
    for (int i = 0; i < 600; ++i) s += "<array>";
    for (int i = 0; i < 600; ++i) s += "</array>";
    return plist(s);
}

TEST(PropertyList, RefusesWhatIsNotAPropertyList) {
    // Among these are a missing plist root, a key without a value, a value without a key, trailing
    // letters after a number, and bad base64.
    const std::string bad[] = {
        "",
        "not xml",
        "<dict/>",
        plist("<dict><key>a</key></dict>"),
        plist("<dict><string>x</string></dict>"),
        plist("<integer>12abc</integer>"),
        plist("<data>!!</data>"),
        plist("<unknown/>"),
        deeplyNested(),
    };
    for (const auto& text : bad) EXPECT_TRUE(pf::propertyListFromXML(text).isNil()) << text.substr(0, 60);
    // Entities are not substituted and nothing is loaded.
    pf::Value v = pf::propertyListFromXML(
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<plist version=\"1.0\"><dict><key>a</key><string>&e;</string></dict></plist>");
    // "root" would appear in the text if the file named by the entity had been read.
    EXPECT_EQ(v["a"].stringValue().find("root"), std::string::npos);
}

class PropertyListFileTest : public qvtest::AppTest {};

TEST_F(PropertyListFileTest, AFileGivesItsDictionaryOrNil) {
    const std::string path = pf::joinPath(pf::Home::documents(), "x.plist");
    EXPECT_TRUE(pf::dictionaryWithContentsOfFile(path).isNil());
    ASSERT_TRUE(pf::writeFileAtomically(path, plist("<array/>")));
    // A valid property list with an array as its root gives nil, just like the missing file above.
    EXPECT_TRUE(pf::dictionaryWithContentsOfFile(path).isNil());
    ASSERT_TRUE(pf::writeFileAtomically(path, plist("<dict><key>AppToken</key><string>t</string></dict>")));
    EXPECT_EQ(pf::dictionaryWithContentsOfFile(path)["AppToken"], "t");
}

}  // namespace
