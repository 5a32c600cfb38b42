// The progress ring (line widths, icons by type and by progress, spinning)
// and the plain growing arc.
#include <gmock/gmock.h>

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "tests/support/ScreenTest.h"
#include "widgets/DrawCircle.h"
#include "widgets/FFCircularProgressView.h"

using namespace pf;
using namespace qv;

namespace {

// Compares each of the four numbers within 1e-9, because edges such as 13.6 + 15.84 come out of
// floating-point sums and need not match to the last bit.
MATCHER_P4(RectNear, x, y, w, h, "") {
    return std::fabs(arg.origin.x - x) < 1e-9 && std::fabs(arg.origin.y - y) < 1e-9 &&
           std::fabs(arg.size.width - w) < 1e-9 && std::fabs(arg.size.height - h) < 1e-9;
}

// Each test starts with an empty controller already on screen, so a ring added to its view takes
// part in layout and drawing. The tint is the colour a ring is expected to use when a test sets
// none.
class FFCircularProgressViewTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    const UIColor tint = UIColor::colorWithRed(0, 122.0 / 255, 1, 1);
    void SetUp() override {
        ScreenTest::SetUp();
        show(root);
    }
    // The tests read layer paths as soon as this returns, so the view is put on screen and settled
    // first. The width serves for both sides, which keeps the ring square.
    std::shared_ptr<FFCircularProgressView> ring(double width, int type) {
        auto v = std::make_shared<FFCircularProgressView>(CGRectMake(10, 10, width, width), type);
        root->view()->addSubview(v);
        UIEvents::settle();
        return v;
    }
    // Setting the progress only marks the view as needing display. This draws it at once, so the
    // new paths can be read.
    static void redraw(UIView& v) { v.displayIfNeeded(); }
};

// What the ring draws, back to front: the background ring, the progress
// arc, the icon.
std::shared_ptr<CAShapeLayer> drawn(const UIView& v, std::size_t i) {
    // Layers are told apart by their position alone, so a change in the order in which the view
    // adds them breaks every helper below. A missing layer, or one that is no shape layer, gives
    // null.
    const auto& layers = v.layer()->sublayers();
    return i < layers.size() ? std::dynamic_pointer_cast<CAShapeLayer>(layers[i]) : nullptr;
}
std::shared_ptr<CAShapeLayer> backgroundRing(const UIView& v) { return drawn(v, 0); }
std::shared_ptr<CAShapeLayer> progressArc(const UIView& v) { return drawn(v, 1); }
std::shared_ptr<CAShapeLayer> icon(const UIView& v) { return drawn(v, 2); }

// The line width is a fortieth of the view's side, but at least 1: 20 / 40 = 0.5 becomes 1, while
// 80 / 40 gives 2. The progress arc takes twice that width, here 4.
TEST_F(FFCircularProgressViewTest, LineWidthsFollowTheSizeAndTheArcIsTwiceAsWide) {
    auto small = ring(20, 1), large = ring(80, 1);
    EXPECT_EQ(small->lineWidth(), 1) << "0.5 is raised to 1";
    EXPECT_EQ(large->lineWidth(), 2);
    EXPECT_EQ(backgroundRing(*large)->lineWidth, 2);
    EXPECT_EQ(progressArc(*large)->lineWidth, 4);
    EXPECT_EQ(icon(*large)->lineWidth, 2);
    EXPECT_EQ(backgroundRing(*large)->lineCap, CGLineCap::Round);
    EXPECT_EQ(progressArc(*large)->lineCap, CGLineCap::Square);
    EXPECT_EQ(icon(*large)->lineCap, CGLineCap::Butt);
    ASSERT_EQ(large->layer()->sublayers().size(), 3u);
    for (auto& l : {backgroundRing(*large), progressArc(*large), icon(*large)}) EXPECT_EQ(l->strokeColor, tint);

    // The setter has the same lower limit: 0.3 becomes 1, so the arc is 2 wide. The layers take
    // the new width and tint without a redraw.
    large->setLineWidth(0.3);
    EXPECT_EQ(progressArc(*large)->lineWidth, 2);
    large->setTintColor(UIColor::whiteColor());
    EXPECT_EQ(icon(*large)->strokeColor, UIColor::whiteColor());

    // The quarter progress arc, inside the ring.
    large->setLineWidth(2);
    large->setProgress(0.25);
    redraw(*large);
    // Element 1 is the arc itself. With line width 2 the background ring at radius 39 covers 38 to
    // 40, and the arc, 4 wide at radius 37, covers 35 to 39. The reference points into the layer,
    // which the view keeps alive after the helper's pointer is gone.
    const CGPath& arc = progressArc(*large)->path;
    ASSERT_EQ(arc.elements().size(), 2u);
    EXPECT_EQ(arc.elements()[1].radius, 37);
    EXPECT_NEAR(CGPath::arcSweep(arc.elements()[1]), M_PI / 2, 1e-12);
    EXPECT_EQ(backgroundRing(*large)->path.elements()[1].radius, 39);
}

TEST_F(FFCircularProgressViewTest, TheIconFollowsTheTypeWhileNoProgressRuns) {
    struct Case {
        int type;
        CGRect box;  // of the icon in a 40-point view; empty: no icon
        bool filled;
    };
    const Case cases[] = {
        {1, CGRectMake(12, 10, 20, 20), false},           // play
        {2, CGRectMake(14, 14, 12, 12), true},            // stop
        {4, CGRectMake(10.4, 13.6, 19.2, 15.84), false},  // down arrow
        {5, CGRectZero, true},                            // none
        {6, CGRectMake(4, 4, 32, 32), false},             // plus
        {7, CGRectMake(8, 8, 24, 24), false},             // cross
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto v = ring(40, c.type);
        const auto shown = icon(*v);
        // CGRectZero marks the type without an icon, which must leave an empty path and an
        // unfilled ring. The other boxes are compared in the view's own coordinates; the stop
        // square, for example, is centred, as 14 + 12 + 14 = 40.
        if (CGRectIsEmpty(c.box) && c.box.size.width == 0 && c.box.size.height == 0) {
            EXPECT_TRUE(shown->path.isEmpty());
            EXPECT_EQ(backgroundRing(*v)->fillColor, UIColor::clearColor());
        } else {
            EXPECT_THAT(shown->path.boundingBox(),
                        RectNear(c.box.origin.x, c.box.origin.y, c.box.size.width, c.box.size.height));
        }
        // Outline icons have no fill colour at all. Type 5 still has one although its path is
        // empty, hence the true in its row.
        EXPECT_EQ(shown->fillColor.has_value(), c.filled);
    }

    // The tick of type 3 is white on a filled disc.
    auto tick = ring(40, 3);
    EXPECT_EQ(icon(*tick)->fillColor, UIColor::whiteColor());
    EXPECT_EQ(backgroundRing(*tick)->fillColor, tint);
    EXPECT_EQ(icon(*tick)->path.elements().size(), 7u);
}

TEST_F(FFCircularProgressViewTest, ProgressShowsPauseOrStopThenATickOnAFilledDisc) {
    // Type 4 counts as a download and type 1 does not, which decides the icon shown while progress
    // runs: a stop square for the first, a pause sign for the second.
    auto play = ring(40, 1), download = ring(40, 4);
    EXPECT_FALSE(play->isDownload());
    EXPECT_TRUE(download->isDownload());
    play->setProgress(0.5);
    download->setProgress(0.5);
    redraw(*play);
    redraw(*download);
    // Pause: two bars of 3.5 points with a gap of 5.
    const auto& bars = icon(*play)->path.elements();
    // Each bar takes five elements, so the second starts at index 5. Its left edge is 14 + 3.5 + 5
    // = 22.5 and its right edge 26, the same as the stop square's.
    ASSERT_EQ(bars.size(), 10u);
    EXPECT_EQ(bars[0].point, (CGPoint{14, 14}));
    EXPECT_EQ(bars[5].point, (CGPoint{22.5, 14}));
    EXPECT_EQ(icon(*play)->fillColor, tint);
    EXPECT_THAT(icon(*download)->path.boundingBox(), RectNear(14, 14, 12, 12));
    EXPECT_EQ(icon(*download)->path.elements().size(), 5u) << "one square";

    // Progress above 1 is stored as 1, and at 1 the icon changes from pause to the white tick.
    play->setProgress(1.5);
    EXPECT_EQ(play->progress(), 1);
    redraw(*play);
    EXPECT_EQ(backgroundRing(*play)->fillColor, tint) << "the tick on a disc";
    EXPECT_EQ(icon(*play)->fillColor, UIColor::whiteColor());
    // The redraw above cleared the display flag, so a flag still down shows that an equal value
    // returns early. It is equal only because 1.5 was stored as 1.
    play->setProgress(1);
    EXPECT_FALSE(play->needsDisplay()) << "the same value changes nothing";
    // Going back to 0 clears the disc at once, before any redraw, while the rest waits for the
    // pending display.
    play->setProgress(0);
    EXPECT_EQ(backgroundRing(*play)->fillColor, UIColor::clearColor());
    EXPECT_TRUE(play->needsDisplay());
}

TEST_F(FFCircularProgressViewTest, SpinningOpensTheRingAndTurnsItUntilStopped) {
    auto v = ring(40, 1);
    v->setHideWhenStop(true);
    v->startSpinProgressBackgroundLayer();
    // The ring is cut to nine tenths of a turn, 324 degrees; a closed ring would look still while
    // it turns.
    EXPECT_NEAR(CGPath::arcSweep(backgroundRing(*v)->path.elements()[1]), 2 * M_PI * 0.9, 1e-12);
    auto spin = std::dynamic_pointer_cast<CABasicAnimation>(backgroundRing(*v)->animationForKey("rotationAnimation"));
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->keyPath, "transform.rotation.z");
    EXPECT_TRUE(spin->cumulative);
    RunLoop::main().advance(30);
    EXPECT_TRUE(backgroundRing(*v)->animationForKey("rotationAnimation")) << "turns without end";
    EXPECT_EQ(Inspector::describeView(*v)["drawing"][0]["animations"][0]["keyPath"].str(), "transform.rotation.z");

    // Stopping closes the ring again, and the view hides only because setHideWhenStop(true) was
    // called above.
    v->stopSpinProgressBackgroundLayer();
    EXPECT_TRUE(backgroundRing(*v)->animationKeys().empty());
    EXPECT_NEAR(CGPath::arcSweep(backgroundRing(*v)->path.elements()[1]), 2 * M_PI, 1e-12);
    EXPECT_TRUE(v->isHidden());

    v->animateProgressBackgroundLayerFillColor();
    // One second is well past the animation's 0.5, so finding it under its key shows that it is
    // not removed on completion.
    RunLoop::main().advance(1);
    auto colour = backgroundRing(*v)->animationForKey("colorAnimation");
    ASSERT_TRUE(colour) << "kept after it ends";
    EXPECT_EQ(colour->duration, 0.5);
}

TEST_F(FFCircularProgressViewTest, TheArcRunsFromThreeOClockAndStopsTurningWhereItStands) {
    auto circle = std::make_shared<DrawCircle>(CGRectMake(0, 0, 40, 40));
    root->view()->addSubview(circle);
    circle->setCurProgress(0.25);
    UIEvents::settle();
    Value path = Inspector::describeView(*circle)["drawing"][0]["path"];
    ASSERT_EQ(path.count(), 2u);
    // The radius is 19.5 about the centre (20, 20), so the arc starts at x = 39.5. A quarter of
    // progress ends it at (20, 39.5).
    EXPECT_EQ(path[0].description(), Value::array({"M", 39.5, 20}).description()) << "3 o'clock";
    EXPECT_EQ(path[1].description(), Value::array({"A", 19.5, 19.5, 0, 0, 1, 20, 39.5}).description())
        << "clockwise to 6 o'clock";
    EXPECT_EQ(circle->drawing()[0].stroke, UIColor::blueColor());

    circle->startAnimate();
    // One round takes a second, so 2.25 seconds leave the layer a quarter turn on. Stopping
    // removes the animation but writes the angle reached into the layer's transform; otherwise the
    // circle would jump back to its start.
    RunLoop::main().advance(2.25);
    circle->stopAnimate();
    EXPECT_TRUE(circle->layer()->animationKeys().empty());
    EXPECT_NEAR(circle->layer()->valueForKeyPath("transform.rotation.z"), M_PI / 2, 1e-9)
        << "a quarter turn into its third round";
    circle->reset();
    EXPECT_TRUE(CGAffineTransformIsIdentity(circle->transform()));
    EXPECT_EQ(circle->progress(), 0);
}

}  // namespace
