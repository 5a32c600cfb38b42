// The tap ripple: the ring a touch leaves and what the delegate hears.
#include <gmock/gmock.h>

#include "platform/foundation/RunLoop.h"
#include "tests/support/ScreenTest.h"
#include "widgets/CEClickEffectView.h"

using namespace pf;
using namespace qv;

namespace {

struct Picker : CEClickEffectViewDelegate {
    std::vector<CGPoint> lifted;
    void clickViewDidClickWithTouch(CEClickEffectView& view, const std::vector<UITouch>& touches) override {
        lifted.push_back(touches.front().locationInView(&view));
    }
};

using CEClickEffectViewTest = qvtest::ScreenTest;

TEST_F(CEClickEffectViewTest, ATouchLeavesARingThatShrinksTwiceAndTellsWhereTheFingerRose) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    auto body = std::make_shared<CEClickEffectView>(CGRectMake(0, 64, 320, 400));
    auto picker = std::make_shared<Picker>();
    body->setDelegate(picker);
    root->view()->addSubview(body);

    ASSERT_TRUE(UIEvents::touch(body, {{100, 150}}));
    // The ring is what the view draws.
    ASSERT_EQ(body->layer()->sublayers().size(), 1u);
    auto ring = body->layer()->sublayers().back();
    EXPECT_EQ(ring->bounds().size, CGSizeMake(100, 100));
    EXPECT_EQ(ring->position(), (CGPoint{100, 150}));
    EXPECT_EQ(ring->borderWidth, 2.5);
    EXPECT_EQ(ring->cornerRadius, 50);
    EXPECT_EQ(ring->borderColor, UIColor::redColor());
    EXPECT_EQ(ring->frame().size.width, 50) << "half at once";
    RunLoop::main().advance(0.16);
    EXPECT_EQ(ring->frame().size.width, 25) << "a quarter 0.15 s later";
    RunLoop::main().advance(1);
    EXPECT_EQ(ring->frame().size.width, 25) << "and it stays";
    ASSERT_EQ(picker->lifted.size(), 1u);
    EXPECT_EQ(picker->lifted[0], (CGPoint{100, 150}));
    EXPECT_EQ(Inspector::describeView(*body)["drawing"].count(), 1u) << "the simulator draws the ring";

    // A cancelled touch draws a new ring and tells nobody.
    ASSERT_TRUE(UIEvents::touch(body, {{10, 10}}, true));
    ASSERT_EQ(body->layer()->sublayers().size(), 1u) << "the first ring is gone";
    EXPECT_NE(body->layer()->sublayers().back(), ring);
    EXPECT_EQ(picker->lifted.size(), 1u);

    body->removeWaveLayer();
    EXPECT_TRUE(body->layer()->sublayers().empty());
}

}  // namespace
