// The rich-text label's markup, and the stand-in cell of a row class that is
// not built yet.
#include <gtest/gtest.h>

#include "platform/ui/PlaceholderTableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "tests/support/ScreenTest.h"

using pf::NSAttributedString;
using pf::RichTextLabel;
using pf::UIColor;
using pf::Value;

namespace {

// Gives the tests one base style to fall back on: a 15-point system font, black and left-aligned.
// Where a test below expects 15, black or Left without the markup naming it, the value comes from
// here.
NSAttributedString parse(const std::string& markup) {
    return RichTextLabel::parse(markup, pf::UIFont::systemFontOfSize(15), UIColor::blackColor(),
                                pf::NSTextAlignment::Left, 3);
}

TEST(AttributedText, AppendedPiecesKeepTheirRunsAndEqualNeighboursJoin) {
    pf::TextAttributes red, blue;
    red.foregroundColor = UIColor::redColor();
    blue.foregroundColor = UIColor::blueColor();
    NSAttributedString text;
    text.appendString("医生", red);
    text.appendString("ab", red);
    // An empty piece adds no characters and leaves no run of its own: the expected list has no
    // entry of length 0.
    text.appendString("", blue);
    NSAttributedString tail("c", blue);
    tail.appendString("d😀", red);
    text.appendAttributedString(tail);
    EXPECT_EQ(text.string(), "医生abcd😀");
    // Ranges count UTF-16 units, so the emoji takes two: 医生ab is {0, 4}, c is {4, 1}, and d with
    // the emoji is {5, 3}. The two red pieces at the front share one run, while the last red stays
    // apart because blue lies between.
    EXPECT_EQ(text.runs(), (std::vector<NSAttributedString::Run>{{{0, 4}, red}, {{4, 1}, blue}, {{5, 3}, red}}));
    EXPECT_EQ(text.attributesAtIndex(6), red);
}

TEST(RichTextLabel, FontRunsTakeSizeColourAndFaceAndNest) {
    // The markup mixes unquoted, single-quoted and double-quoted values and has two spaces after
    // the first tag's name. The spaces before 35岁 are text and stay, which puts 男 at index 0, the
    // spaces at 1 and 2, x at 6 and the p of plain at 7.
    auto text = parse(
        "<font  size=15 color='#8C8C8C'>男</font><font size=12 color=\"#333333\">  35岁"
        "<font face='Arial' size=10>x</font></font>plain");
    EXPECT_EQ(text.string(), "男  35岁xplain");
    auto at = [&](std::size_t i) { return text.attributesAtIndex(i); };
    EXPECT_EQ(at(0).font->pointSize, 15);
    EXPECT_EQ(*at(0).foregroundColor, UIColor::rgb255(140, 140, 140));
    EXPECT_EQ(at(1).font->pointSize, 12);
    EXPECT_EQ(*at(1).foregroundColor, UIColor::rgb255(0x33, 0x33, 0x33));
    EXPECT_EQ(at(6).font->fontName, "Arial");
    EXPECT_EQ(at(6).font->pointSize, 10);
    EXPECT_EQ(*at(6).foregroundColor, UIColor::rgb255(0x33, 0x33, 0x33)) << "the enclosing colour";
    EXPECT_EQ(at(7).font->pointSize, 15) << "back to the label's font after the last </font>";
    EXPECT_EQ(*at(7).foregroundColor, UIColor::blackColor());
}

TEST(RichTextLabel, TagAndAttributeNamesIgnoreCaseAndTheLastOfARepeatedAttributeCounts) {
    // The paragraph starts a new line after the a, so the b it aligns right is at index 2.
    auto text = parse("<FONT SIZE=12 Color='#FF0000' size=13>a</Font><P ALIGN=Right>b</P>");
    EXPECT_EQ(text.string(), "a\nb");
    EXPECT_EQ(text.attributesAtIndex(0).font->pointSize, 13);
    EXPECT_EQ(*text.attributesAtIndex(0).foregroundColor, UIColor::rgb255(255, 0, 0));
    EXPECT_EQ(*text.attributesAtIndex(2).alignment, pf::NSTextAlignment::Right);

    // Sizes read as numbers do: a leading number counts, no number keeps the font.
    struct Case {
        // Put into the tag as it stands, with its quotes if it has them.
        const char* size;
        // What the size comes to: '+14' is 14 points, not 14 more than the label's 15, and a size
        // of 0 keeps the 15 just as an unreadable one does.
        double points;
    } sizes[] = {{"17", 17}, {"012", 12}, {"12.5", 12.5}, {"'+14'", 14}, {"9pt", 9}, {"x", 15}, {"0", 15}, {"''", 15}};
    for (const auto& c : sizes)
        EXPECT_EQ(parse(std::string("<font size=") + c.size + ">a</font>").attributesAtIndex(0).font->pointSize,
                  c.points)
            << c.size;
}

TEST(RichTextLabel, AColourThatDoesNotReadKeepsTheEnclosingOne) {
    // The text is "abc": index 1 is the b whose colour has one # too many.
    auto text = parse("<font color='#FF0000'>a<font color='##8C8C8C'>b</font><font color=red>c</font></font>");
    EXPECT_EQ(*text.attributesAtIndex(1).foregroundColor, UIColor::rgb255(255, 0, 0));
    EXPECT_EQ(*text.attributesAtIndex(2).foregroundColor, UIColor::rgb255(255, 0, 0));
}

TEST(RichTextLabel, ParagraphsBreaksTabsAndOtherTags) {
    // The a and null tags vanish but the text around them stays, and a < that opens no tag is kept
    // as a character.
    auto text = parse(
        "<font size=17>名</font><p><font size=15>卡</font></p><p align=center>中</p>尾<br>下\t<a href='x'>链</a>"
        "<null> 1 < 2");
    EXPECT_EQ(text.string(), "名\n卡\n中\n尾\n下\t链 1 < 2");
    EXPECT_EQ(*text.attributesAtIndex(4).alignment, pf::NSTextAlignment::Center);
    // 尾 follows the centred paragraph's end, so it is back to the label's own alignment.
    EXPECT_EQ(*text.attributesAtIndex(6).alignment, pf::NSTextAlignment::Left);
    EXPECT_EQ(parse("<p>a</p>").string(), "a") << "no empty line before the first paragraph";

    // A break between two paragraphs is an empty line of its own; a break
    // before a paragraph only ends the line.
    struct Case {
        // In the second case the closing </p> ends the line of a and each <br> adds one empty
        // line, which makes three line breaks. In the third the <br> has already ended that line,
        // so the <p> adds nothing.
        const char *markup, *text;
    } breaks[] = {{"<font>科</font><p><font>12-01</font></p><br><p><font>￥5</font></p>", "科\n12-01\n\n￥5"},
                  {"<p>a</p><br><br><p>b</p>", "a\n\n\nb"},
                  {"a<br><p>b</p>", "a\nb"},
                  {"<p>a</p><br>b", "a\n\nb"}};
    for (const auto& c : breaks) EXPECT_EQ(parse(c.markup).string(), c.text) << c.markup;
}

// Adds nothing to ScreenTest. It needs a name of its own because gtest does not let TEST and
// TEST_F share a suite, and RichTextLabel is used with TEST.
class RichTextLinkTest : public qvtest::ScreenTest {};

TEST_F(RichTextLinkTest, ALinksButtonLiesOverItsTextAndTellsTheDelegateItsAddress) {
    struct Taker : pf::RichTextLabelDelegate {
        std::vector<std::string> urls;
        void richTextLabelDidSelectLinkWithURL(RichTextLabel&, const std::string& url) override { urls.push_back(url); }
    };
    auto taker = std::make_shared<Taker>();
    auto root = std::make_shared<pf::UIViewController>();
    show(root);
    auto label = std::make_shared<RichTextLabel>(pf::CGRectMake(0, 100, 300, 60));
    label->setText("<p align=center>您可以：<a href='a'>切换医院</a>\t<a href='b'>添加就诊人</a></p>");
    // Set after the markup that made the links, and still told of their taps.
    label->setDelegate(taker);
    root->view()->addSubview(label);
    EXPECT_EQ(label->plainText(), "您可以：切换医院\t添加就诊人");
    // Stops the test here if a link is missing, since links()[1] is read next.
    ASSERT_EQ(label->links().size(), 2u);
    EXPECT_EQ(label->links()[1].url, "b");
    EXPECT_EQ(label->links()[1].text, "添加就诊人");
    auto a = label->linkButton("a"), b = label->linkButton("b");
    ASSERT_TRUE(a && b);
    // Side by side on the centred line, the second after the first.
    EXPECT_GT(a->frame().origin.x, 0);
    EXPECT_GT(b->frame().origin.x, a->frame().origin.x + a->frame().size.width);
    // Tapped in reverse order, so the recorded list shows that each button reports its own address
    // and not its place in the text.
    EXPECT_TRUE(pf::UIEvents::tap(b));
    EXPECT_TRUE(pf::UIEvents::tap(a));
    EXPECT_EQ(taker->urls, (std::vector<std::string>{"b", "a"}));
    // New markup without links takes the buttons away.
    label->setText("plain");
    EXPECT_TRUE(label->links().empty());
    // An address that no link has any more gives an empty pointer.
    EXPECT_FALSE(label->linkButton("a"));
}

TEST(RichTextLabel, ReportsTheSizeItsLinesNeed) {
    RichTextLabel label(pf::CGRectMake(0, 0, 100, 30));
    label.setLineSpacing(6);
    label.setText("<font size=10>ab</font><br><font size=20>c</font>");
    pf::CGSize s = label.optimumSize();
    // The spacing counts once, between the two lines, and each line is as tall as its own font: 10
    // points, then 20.
    EXPECT_DOUBLE_EQ(s.height,
                     pf::UIFont::systemFontOfSize(10).lineHeight() + 6 + pf::UIFont::systemFontOfSize(20).lineHeight());
    // The widest line decides, here "ab" at 10 points, and not the 100 the frame offers.
    EXPECT_NEAR(s.width, pf::TextMetrics::widthOfText("ab", pf::UIFont::systemFontOfSize(10)), 1e-9);
    EXPECT_EQ(label.visibleText(), "ab\nc");
}

class PlaceholderCellTest : public qvtest::ScreenTest {};

TEST_F(PlaceholderCellTest, StandsForARowClassAndRecordsHowItWasBuilt) {
    // Must come before the lookup below: it is what lets the registry make a cell under this name.
    pf::PlaceholderTableViewCell::registerPlaceholder("LaterRowCell");
    auto cell = pf::ClassRegistry::createAs<pf::UITableViewCell>("LaterRowCell");
    ASSERT_TRUE(cell);
    EXPECT_STREQ(cell->className(), "LaterRowCell");
    EXPECT_TRUE(cell->isKindOfClass("UITableViewCell"));
    // The placeholder notes the call, and the name in the dictionary becomes its detail text.
    cell->performSelector("initWithDict:", {Value::dict({{"name", "张明"}})});
    // The registry was asked for the base type, and the record of calls is only on the
    // placeholder.
    auto placeholder = std::dynamic_pointer_cast<pf::PlaceholderTableViewCell>(cell);
    EXPECT_EQ(placeholder->performedSelectors()[0]["selector"], "initWithDict:");
    EXPECT_EQ(cell->textLabel()->text(), "LaterRowCell not built yet");
    EXPECT_EQ(cell->detailTextLabel()->text(), "张明");
}

TEST_F(PlaceholderCellTest, ShimmeringStatusShowsInTheOverlayState) {
    pf::ProgressHUD::showWithShimmeringStatus("正在删除", pf::ProgressHUDMaskType::Clear);
    EXPECT_TRUE(pf::Inspector::hud().shimmering);
    EXPECT_EQ(pf::Inspector::snapshot()["hud"]["shimmering"], Value(true));
    // A plain status shown over the shimmering one clears the flag, with no dismissal in between.
    pf::ProgressHUD::showWithStatus("x");
    EXPECT_FALSE(pf::Inspector::hud().shimmering);
}

}  // namespace
