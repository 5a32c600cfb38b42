// The vertically aligned label and the title runs it builds columns from.
#include <gmock/gmock.h>

#include "platform/ui/TextMetrics.h"
#include "tests/support/ScreenTest.h"
#include "widgets/StringItem.h"
#include "widgets/VerticallyAlignedLabel.h"

using namespace pf;
using namespace qv;
using ::testing::ElementsAre;

namespace {

// Flattens each run into its text and a mark, "中" for Chinese and "-" for the rest, so one matcher
// checks content, kind and order together.
std::vector<std::string> runs(const std::string& title) {
    std::vector<std::string> out;
    for (auto& item : StringItem::splitTitle(title))
        out.push_back(item->content() + (item->isChinese() ? " 中" : " -"));
    return out;
}

using VerticallyAlignedLabelTest = qvtest::ScreenTest;

// A new run begins wherever the kind of character changes, and an empty title gives no run at all,
// not an empty one.
TEST_F(VerticallyAlignedLabelTest, TitlesSplitIntoRunsOfChineseAndOtherCharacters) {
    EXPECT_THAT(runs("ab心脏c"), ElementsAre("ab -", "心脏 中", "c -"));
    EXPECT_THAT(runs("心"), ElementsAre("心 中"));
    EXPECT_TRUE(runs("").empty());
    EXPECT_THAT(runs("CT，😀"), ElementsAre("CT -", "， 中", "😀 -")) << "full-width punctuation counts, an emoji not";
    EXPECT_TRUE(StringItem::isChinese("a心", 1));
    EXPECT_FALSE(StringItem::isChinese("😀", 0)) << "half of a surrogate pair";
}

TEST_F(VerticallyAlignedLabelTest, TextStandsAtTheTopMiddleOrBottom) {
    auto label = std::make_shared<VerticallyAlignedLabel>(CGRectMake(0, 0, 200, 100));
    label->setFont(UIFont::systemFontOfSize(50.0 / 3));
    label->setText("胸痛");
    const double line = label->font().lineHeight();
    std::vector<double> ys;
    // The values are not in visual order: 1 is the top, 0 the middle and 2 the bottom. The free
    // height, 100 minus one line, goes below, is halved, or goes above the text.
    for (int a : {1, 0, 2}) {
        label->setVerticalAlignment(a);
        ys.push_back(label->textRect().origin.y);
    }
    EXPECT_THAT(ys, ElementsAre(0, (100 - line) / 2, 100 - line));
    // The loop ended with alignment 2, so the inspector must report the bottom position; index 1
    // is the y coordinate.
    EXPECT_EQ(Inspector::describeView(*label)["textRect"][1].doubleValue(), 100 - line);
}

// Runs are stacked in title order from y = 30, each centred in the 40-point width. The Latin run
// is laid out horizontally and then turned, so its length becomes its height.
TEST_F(VerticallyAlignedLabelTest, AVerticalTitleStacksUprightChineseAndTurnedLatinRuns) {
    auto label = std::make_shared<VerticallyAlignedLabel>(CGRectMake(0, 0, 40, 100));
    label->generateLabelwithTitle("心脏MRIscan");
    ASSERT_EQ(label->subviews().size(), 2u);
    auto chinese = std::static_pointer_cast<VerticallyAlignedLabel>(label->subviews()[0]);
    auto latin = std::static_pointer_cast<VerticallyAlignedLabel>(label->subviews()[1]);
    // Measured at 14 points; the Latin run is cut to the points left below
    // the Chinese run.
    const UIFont measure = UIFont::systemFontOfSize(14);
    const double wide = TextMetrics::widthOfText("心脏", measure), line = measure.lineHeight();
    // Guards the premise: if the Latin text fitted into the space left, its height would be its
    // own width and the expected 100 - 30 - line would prove nothing.
    ASSERT_GT(TextMetrics::widthOfText("MRIscan", measure), 100 - 30 - line);
    EXPECT_EQ(chinese->frame(), CGRectMake((40 - wide) / 2, 30, wide, line));
    EXPECT_EQ(chinese->verticalAlignment(), 1);
    // The text is drawn at 13 points although its frame was measured at 14, which leaves a little
    // slack around it.
    EXPECT_EQ(chinese->font().pointSize, 13);
    EXPECT_EQ(chinese->numberOfLines(), 0);
    // The frame of a turned view is the box around the rotated bounds, so width and height are
    // swapped. The rotation goes through sine and cosine, hence the tolerances.
    CGRect turned = latin->frame();
    EXPECT_NEAR(turned.origin.x, (40 - line) / 2, 1e-9);
    EXPECT_NEAR(turned.origin.y, 30 + line, 1e-9);
    EXPECT_NEAR(turned.size.width, line, 1e-9);
    EXPECT_NEAR(turned.size.height, 100 - 30 - line, 1e-9);
    // The transform's b is the sine of the angle, 1 at 90 degrees; with y pointing down, that
    // turns clockwise.
    EXPECT_NEAR(latin->transform().b, 1, 1e-12) << "a quarter turn clockwise";
}

}  // namespace
