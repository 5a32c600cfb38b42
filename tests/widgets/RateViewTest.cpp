// The star rating: where the five stars stand, how much of each is filled
// and how the fill is drawn, and ratings taken from touches.
#include <gmock/gmock.h>

#include "tests/support/ScreenTest.h"
#include "widgets/RateView.h"

using namespace pf;
using namespace qv;
using ::testing::ElementsAre;

namespace {

struct Listener : RateViewDelegate {
    std::vector<float> ratings;
    void rateViewDidUpdateRating(RateView&, float rating) override { ratings.push_back(rating); }
};

class RateViewTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    void SetUp() override {
        ScreenTest::SetUp();
        show(root);
    }
    // Configured the way the doctor rows do it.
    std::shared_ptr<RateView> rowStars(float rating, std::int64_t mode = 1) {
        // The width of 100 is only a request: the view sets its own from the star size. The rating
        // goes in last, after colours, size and fill mode.
        auto view = std::make_shared<RateView>(CGRectMake(100, 40, 100, 15));
        view->setCanRate(false);
        view->setStarBorderColor(UIColor::whiteColor());
        view->setStarFillColor(UIColor::orangeColor());
        view->setStarNormalColor(UIColor::lightGrayColor());
        view->setStarSize(15);
        view->setStarFillMode(mode);
        view->setRating(rating);
        root->view()->addSubview(view);
        UIEvents::settle();
        return view;
    }
    // The share of each star that is filled, from 0 to 1, left to right.
    static std::vector<double> values(const RateView& v) {
        std::vector<double> out;
        for (int i = 0; i < 5; ++i) out.push_back(v.star(i)->currentValue());
        return out;
    }
    // The line that paints the filled part: the last thing a star draws.
    static const CGDrawingOp& fillStroke(const Star& star) { return star.drawing().back(); }
};

TEST_F(RateViewTest, ThreeAndAHalfFillsThreeStarsAndTheLeftHalfOfTheFourth) {
    auto stars = rowStars(3.5);
    EXPECT_EQ(stars->frame(), CGRectMake(100, 40, 85, 15)) << "five stars and four gaps of 2.5";
    std::vector<double> xs;
    for (int i = 0; i < 5; ++i) {
        xs.push_back(stars->star(i)->frame().origin.x);
        EXPECT_EQ(stars->star(i)->tag(), 10001 + i);
        EXPECT_EQ(stars->star(i)->frame().size, CGSizeMake(15, 15));
    }
    // Each star starts 15 + 2.5 = 17.5 after the one before, and the last ends at 70 + 15 = 85. A
    // star's value is the rating less its index, held between 0 and 1: for the fourth 3.5 - 3 =
    // 0.5, for the fifth 0.
    EXPECT_THAT(xs, ElementsAre(0, 17.5, 35, 52.5, 70));
    EXPECT_THAT(values(*stars), ElementsAre(1, 1, 1, 0.5, 0));

    // The fourth star: outline in the border colour, the empty colour inside
    // it, then a line 30 wide over the left half, kept inside the outline.
    const CGDrawing& d = stars->star(3)->drawing();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].kind, CGDrawingOp::Clear);
    EXPECT_EQ(d[1].stroke, UIColor::whiteColor());
    EXPECT_EQ(d[1].path.elements().size(), 11u) << "ten corners, closed";
    EXPECT_EQ(d[1].path.elements()[2].point, (CGPoint{7.5, 0})) << "the top point";
    EXPECT_EQ(d[2].fill, UIColor::lightGrayColor());
    const CGDrawingOp& fill = d[3];
    EXPECT_EQ(fill.stroke, UIColor::orangeColor());
    // At twice the star's size the line covers the full height from its middle at y = 7.5, and the
    // clip trims it to the outline. The butt cap ends it exactly at x = 0.5 × 15 = 7.5. The
    // bounding box is that of the bare path, hence its height of 0.
    EXPECT_EQ(fill.lineWidth, 30);
    EXPECT_EQ(fill.lineCap, CGLineCap::Butt);
    EXPECT_EQ(fill.path.boundingBox(), CGRectMake(0, 7.5, 7.5, 0));
    ASSERT_EQ(fill.clips.size(), 1u);
    EXPECT_EQ(fill.clips[0], d[1].path);
    // An empty star still draws its fill line, only with no length, so the number of drawing steps
    // does not depend on the value.
    EXPECT_EQ(fillStroke(*stars->star(4)).path.boundingBox().size.width, 0) << "the fifth is empty";

    // The simulator sees the same.
    Value node = Inspector::describeView(*stars->star(3));
    EXPECT_EQ(node["drawing"].count(), 4u);
    EXPECT_EQ(node["drawing"][3]["clip"].count(), 1u);
}

TEST_F(RateViewTest, RatingsAndFillModesAtTheEdges) {
    auto frameAsked = rowStars(0);
    frameAsked->setFrame(CGRectMake(0, 0, 100, 15));
    EXPECT_EQ(frameAsked->frame().size.width, 85) << "the width follows the star size";
    EXPECT_THAT(values(*frameAsked), ElementsAre(0, 0, 0, 0, 0));
    // A rating below zero leaves all stars empty.
    frameAsked->setRating(-2);
    EXPECT_THAT(values(*frameAsked), ElementsAre(0, 0, 0, 0, 0));

    // Mode 2 fills upwards with a vertical line at the star's middle: a quarter of 15 is 3.75, so
    // it runs from y = 15 up to 11.25.
    auto fromBelow = rowStars(4.25, 2);
    EXPECT_EQ(fillStroke(*fromBelow->star(4)).path.boundingBox(), CGRectMake(7.5, 11.25, 0, 3.75))
        << "a quarter of the height from the bottom";

    // Without the fill line only the clear, the outline and the empty colour remain, so fillStroke
    // must not be used on stars in this mode.
    auto none = rowStars(4, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(none->star(i)->drawing().size(), 3u) << "no fill in mode 0";

    // A rating set from code is cut to 5. The default stars are 30 wide with the same gaps of 2.5:
    // 5 × 30 + 4 × 2.5 = 160.
    auto seven = RateView::rateViewWithRating(7);
    EXPECT_EQ(seven->rating(), 5);
    EXPECT_THAT(values(*seven), ElementsAre(1, 1, 1, 1, 1));
    EXPECT_EQ(seven->frame(), CGRectMake(0, 0, 160, 30));
    EXPECT_EQ(seven->star(0)->color(), UIColor::darkGrayColor());

    // The pointer is kept to show that a new colour reaches the existing star; the count of five
    // subviews shows that no second set was added.
    auto first = seven->star(0);
    seven->setStarNormalColor(UIColor::redColor());
    EXPECT_EQ(seven->star(0), first) << "recoloured, not made again";
    EXPECT_EQ(first->color(), UIColor::redColor());
    EXPECT_EQ(seven->subviews().size(), 5u);
}

TEST_F(RateViewTest, TouchesRateOnlyWhenAllowed) {
    auto stars = rowStars(1);
    auto listener = std::make_shared<Listener>();
    stars->setDelegate(listener);
    // While rating is off, a touch neither changes the rating nor reaches the delegate.
    UIEvents::touch(stars, {{40, 7}});
    EXPECT_TRUE(listener->ratings.empty());
    EXPECT_EQ(stars->rating(), 1);

    stars->setCanRate(true);
    // The rating is x divided by the star size, gaps not counted, so x = 40 gives about 2.67. Past
    // x = 75 it exceeds 5, as 84 / 15 = 5.6 shows, while each star still stops at 1.
    UIEvents::touch(stars, {{10, 7}, {40, 7}, {84, 7}});
    EXPECT_EQ(listener->ratings.size(), 4u) << "down, each move and up rate";
    EXPECT_FLOAT_EQ(listener->ratings[1], 40.0f / 15);
    EXPECT_FLOAT_EQ(stars->rating(), 84.0f / 15) << "the last points give a little more than 5";
    EXPECT_THAT(values(*stars), ElementsAre(1, 1, 1, 1, 1));
}

}  // namespace
