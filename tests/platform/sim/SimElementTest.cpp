// The JSON the page receives is written straight from the drawn tree; it
// must be the very text the tree's value gives, whatever the texts hold.
#include <gtest/gtest.h>

#include "platform/foundation/JSON.h"
#include "platform/sim/SimElement.h"

using namespace pf;

TEST(SimElementTest, TheJSONTextIsTheTreeValuesText) {
    const std::string texts[] = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        "controls \b\f\n\r\t \x01\x1f \x7f" + std::string(" and a nul \0 inside", 19),
        "中文 ✓ 😀",
        "\xC0\xAF overlong",
        "\xED\xA0\x80 surrogate",
        "\xF4\x90\x80\x80 past the last code point",
        "cut short \xE4\xB8",
        "\xFF stray",
    };
    for (const auto& text : texts) {
        SimElement e;
        e.key = text;
        e.text = text;
        // A name given twice keeps its first place and takes its last value.
        e.attr("title", text).attr(text, "v").attr("title", "again");
        e.css("color", text).css("color", "red");
        SimElement picture;
        picture.tag = "img";
        picture.attr("src", "/img/" + text);
        SimElement row;
        row.children.push_back(picture);
        e.children.push_back(row);
        e.children.push_back(SimElement{});
        EXPECT_EQ(e.json(), toJSONString(e.toValue())) << text;
    }
}
