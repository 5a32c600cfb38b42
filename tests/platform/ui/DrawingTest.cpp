// The drawing model: what views draw and what the inspector hands to the
// simulator, shape layers, animations on the clock, pictures drawn into
// bitmaps, touches, and what the scroll and web views tell their watchers.
#include <gmock/gmock.h>

#include <cmath>

#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

// Each test gets a screen showing a plain root controller and hangs its own views on that
// controller's view. Drawing is checked as data: a drawRect runs in the display pass that
// UIEvents::settle brings on, and its strokes are then read back as path commands through the
// inspector or as a CGDrawing. Time moves only as a test advances the main run loop, so animation
// values and timer firings can be checked at exact moments. Touches, scrolls and link clicks go in
// through direct calls, and small recorder types keep what they were told as strings, so one
// comparison covers both content and order.
class DrawingTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<UIView> view;
    void SetUp() override {
        // The base fixture is set up before root is shown, and view is fetched last, so every test
        // starts with a view that is already on the screen.
        ScreenTest::SetUp();
        show(root);
        view = root->view();
    }
    // The inspector's node of a view.
    static Value nodeOf(const UIView& v) { return Inspector::describeView(v); }
};

// Compares each side within an absolute 1e-9, since these boxes come out of sines, cosines and
// scaling and need not match to the last bit.
MATCHER_P4(RectNear, x, y, w, h, "") {
    return std::fabs(arg.origin.x - x) < 1e-9 && std::fabs(arg.origin.y - y) < 1e-9 &&
           std::fabs(arg.size.width - w) < 1e-9 && std::fabs(arg.size.height - h) < 1e-9;
}

// A dashed line and a quarter circle, the way drawn views use the context.
class Sketch : public UIView {
public:
    using UIView::UIView;
    // Counts the runs of drawRect, which lets a test tell a fresh drawing from one that was kept.
    int draws = 0;
    // The line follows the size of rect while the arc stays at fixed points. Each strokePath
    // closes off one entry of the drawing and starts the next path empty, so the arc does not
    // carry the line along.
    void drawRect(const CGRect& rect) override {
        ++draws;
        CGContext* c = UIGraphicsGetCurrentContext();
        c->setLineWidth(0.8);
        c->setStrokeColor(UIColor::rgb255(216, 216, 216));
        c->setLineDash(0, {3, 3});
        c->moveToPoint(0, rect.size.height / 2);
        c->addLineToPoint(rect.size.width, rect.size.height / 2);
        c->strokePath();
        // The dash belongs to the context and outlives strokePath; without this reset the arc
        // would be dashed as well.
        c->setLineDash(0, {});
        c->setLineCap(CGLineCap::Round);
        // Clockwise 0 in the lower layer's terms turns clockwise on screen.
        c->addArc(50, 50, 10, 0, M_PI / 2, 0);
        c->strokePath();
    }
};

TEST_F(DrawingTest, WhatAViewDrawsReachesTheInspectorAsPathCommands) {
    auto sketch = std::make_shared<Sketch>(CGRectMake(10, 20, 100, 100));
    view->addSubview(sketch);
    UIEvents::settle();
    EXPECT_EQ(sketch->draws, 1) << "drawn at the display pass";
    UIEvents::settle();
    EXPECT_EQ(sketch->draws, 1) << "and kept until marked again";

    Value drawing = nodeOf(*sketch)["drawing"];
    ASSERT_EQ(drawing.count(), 2u);
    // Points are in the view's own coordinates: half the height of 100 gives y = 50, and the
    // frame's origin of (10, 20) does not show up.
    EXPECT_EQ(drawing[0]["path"].description(),
              Value::array({Value::array({"M", 0, 50}), Value::array({"L", 100, 50})}).description());
    EXPECT_EQ(drawing[0]["stroke"].str(), "rgba(216,216,216,1)");
    EXPECT_EQ(drawing[0]["lineWidth"].doubleValue(), 0.8);
    EXPECT_EQ(drawing[0]["dash"].description(), Value::array({3, 3}).description());
    EXPECT_TRUE(drawing[0]["fill"].isNil());
    // A quarter from 3 o'clock to 6 o'clock: an SVG arc with the clockwise sweep.
    Value arc = drawing[1]["path"];
    ASSERT_EQ(arc.count(), 2u);
    EXPECT_EQ(arc[0].description(), Value::array({"M", 60, 50}).description());
    // In SVG order: radii 10 and 10, no rotation, small arc, sweep 1, then the end point. The end
    // is (50 + 10 cos 90°, 50 + 10 sin 90°) = (50, 60).
    EXPECT_EQ(arc[1].description(), Value::array({"A", 10, 10, 0, 0, 1, 50, 60}).description());
    EXPECT_EQ(drawing[1]["lineCap"].str(), "round");

    sketch->setNeedsDisplay();
    UIEvents::settle();
    EXPECT_EQ(sketch->draws, 2);
    // The origin stays the same and only the width changes, so the third drawing is due to the
    // size and needs no setNeedsDisplay.
    sketch->setFrame(CGRectMake(10, 20, 200, 100));
    UIEvents::settle();
    EXPECT_EQ(sketch->draws, 3) << "a new size is drawn again";
}

TEST_F(DrawingTest, ShapeLayersAndRingsDrawOverTheViewTurnedAboutTheirCentre) {
    auto host = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    view->addSubview(host);
    auto shape = std::make_shared<CAShapeLayer>();
    shape->setFrame(CGRectMake(10, 10, 40, 40));
    // From -90° to 270° is a full circle. Around (20, 20) with radius 15 it spans 5 to 35 in the
    // layer, and the frame's origin of 10 moves that to 15 to 45 in the host.
    shape->path.addArc({20, 20}, 15, -M_PI / 2, 3 * M_PI / 2, true);
    shape->strokeColor = UIColor::redColor();
    shape->fillColor = std::nullopt;
    shape->lineWidth = 2;
    host->layer()->addSublayer(shape);
    auto ring = std::make_shared<CALayer>();
    ring->setBounds(CGRectMake(0, 0, 100, 100));
    ring->setPosition({50, 50});
    ring->borderWidth = 2.5;
    ring->cornerRadius = 50;
    ring->borderColor = UIColor::redColor();
    // The scale works about the layer's position, so the 100-point ring shrinks around (50, 50) to
    // a frame from 25 to 75.
    ring->setAffineTransform(CGAffineTransformMakeScale(0.5, 0.5));
    host->layer()->addSublayer(ring);

    CGDrawing d = host->visibleDrawing();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_THAT(d[0].path.boundingBox(), RectNear(15, 15, 30, 30)) << "the circle moved by the layer's frame";
    EXPECT_EQ(d[0].lineWidth, 2);
    EXPECT_FALSE(d[0].fill);
    EXPECT_EQ(ring->frame(), CGRectMake(25, 25, 50, 50));
    // The border's line runs half its width inside the edge: 1.25 in from each side of 100 leaves
    // 97.5. Halved, that is 48.75 wide, starting at 25 + 0.625 = 25.625.
    EXPECT_THAT(d[1].path.boundingBox(), RectNear(25.625, 25.625, 48.75, 48.75)) << "the border halves with its ring";
    EXPECT_DOUBLE_EQ(d[1].lineWidth, 1.25);
    EXPECT_DOUBLE_EQ(ring->valueForKeyPath("transform.scale.x"), 0.5);
    // The inspector's node of the host counts what its sublayers draw too, though the host has no
    // drawRect of its own here.
    EXPECT_EQ(nodeOf(*host)["drawing"].count(), 2u);
}

TEST_F(DrawingTest, AnimationsShowTheirValueOnTheClockWithoutChangingTheLayer) {
    auto layer = view->layer();
    auto spin = std::make_shared<CABasicAnimation>("transform.rotation.z");
    spin->toValue = 2 * M_PI;
    spin->duration = 1.0;
    // Cumulative makes each repeat add to the last: after 1.25 s one whole turn of 2π plus a
    // quarter turn of π/2 gives 2.5π. Otherwise the value would drop back to π/2.
    spin->cumulative = true;
    spin->repeatCount = HUGE_VAL;
    layer->addAnimation(spin, "spin");
    RunLoop::main().advance(1.25);
    EXPECT_NEAR(layer->presentationValueForKeyPath("transform.rotation.z"), 2.5 * M_PI, 1e-9)
        << "a cumulative turn goes on from where the last one ended";
    // The layer's own value stays at 0 while the animation runs; only the presentation value
    // moves.
    EXPECT_EQ(layer->valueForKeyPath("transform.rotation.z"), 0);
    RunLoop::main().advance(100);
    EXPECT_TRUE(layer->animationForKey("spin")) << "repeated without end";

    auto pulse = std::make_shared<CAKeyframeAnimation>("opacity");
    // Three values spread evenly over one second stand at 0, 0.5 and 1 s. At 0.25 s the value is
    // halfway between 1.0 and 0.2, which is 0.6.
    pulse->values = {1.0, 0.2, 1.0};
    pulse->duration = 1.0;
    layer->addAnimation(pulse, "pulse");
    RunLoop::main().advance(0.25);
    EXPECT_NEAR(layer->presentationValueForKeyPath("opacity"), 0.6, 1e-9);
    // This brings the pulse to 1.25 s, past its duration of 1, so it is gone and the presentation
    // value is the layer's own opacity again.
    RunLoop::main().advance(1);
    EXPECT_FALSE(layer->animationForKey("pulse")) << "removed on completion";
    EXPECT_EQ(layer->presentationValueForKeyPath("opacity"), 1);
}

TEST_F(DrawingTest, AViewsLayerOpacityIsItsAlpha) {
    // A panel a screen keeps out of sight by its layer's opacity: nothing of
    // it shows, nor takes a tap, wherever it is moved (a screen sliding in
    // carries it across the one it covers).
    auto panel = std::make_shared<UIView>(CGRectMake(0, 0, 200, 200));
    auto button = std::make_shared<UIButton>(CGRectMake(10, 10, 80, 40));
    button->setTitle("确定", UIControlStateNormal);
    panel->addSubview(button);
    view->addSubview(panel);
    // The button's own alpha is never touched; it goes off screen because the panel above it is at
    // 0, and the search by title then passes it over too.
    panel->layer()->setOpacity(0);
    EXPECT_EQ(panel->alpha(), 0);
    EXPECT_EQ(nodeOf(*panel)["alpha"].doubleValue(), 0);
    EXPECT_FALSE(Inspector::isOnScreen(*button));
    EXPECT_FALSE(Inspector::buttonWithTitle("确定"));
    // The same link the other way round: setting alpha writes the layer's opacity, so both must
    // always read alike.
    panel->setAlpha(0.5);
    EXPECT_EQ(panel->layer()->opacity(), 0.5);
    EXPECT_EQ(panel->layer()->valueForKeyPath("opacity"), 0.5);

    // A sublayer of its own keeps its opacity and draws by it.
    auto veil = std::make_shared<CALayer>();
    veil->setFrame(CGRectMake(0, 0, 10, 10));
    veil->backgroundColor = UIColor::redColor();
    veil->setOpacity(0.25);
    panel->layer()->addSublayer(veil);
    EXPECT_EQ(panel->alpha(), 0.5);
    ASSERT_EQ(panel->visibleDrawing().size(), 1u);
    // The drawing carries the veil's own 0.25 and not 0.125, so the panel's 0.5 is not multiplied
    // in here.
    EXPECT_DOUBLE_EQ(panel->visibleDrawing()[0].alpha, 0.25);
}

// A 2 × 1 picture: red on the left, blue on the right.
std::shared_ptr<UIImage> redBlue() { return UIImage::imageWithPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}); }

// Reads four bytes, red, green, blue and alpha, from rows stored top to bottom without padding: in
// a picture one pixel wide, (0, 1) starts at byte 4. The point must lie inside the picture, as the
// index is not checked.
std::vector<std::uint8_t> pixel(const UIImage& image, int x, int y) {
    auto at = image.rgba().begin() + (y * image.pixelWidth() + x) * 4;
    return {at, at + 4};
}

TEST_F(DrawingTest, ABitmapContextPaintsPicturesThroughItsTransform) {
    // Turned a quarter clockwise about its centre, as pictures are turned in
    // code: the lower layer's drawing is flipped back with a mirrored CTM.
    UIGraphicsBeginImageContextWithOptions({1, 2}, false, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    // The transform set last acts on the points first. The picture's left end (-1, 0) is unchanged
    // by the flip, is turned to (0, -1), and the shift to the centre puts it at (0.5, 0), the top
    // edge.
    c->translateCTM(0.5, 1);
    c->rotateCTM(M_PI / 2);
    c->scaleCTM(1, -1);
    c->drawImage(CGRectMake(-1, -0.5, 2, 1), redBlue());
    auto turned = UIGraphicsGetImageFromCurrentImageContext();
    // The image has to be taken before this call, which closes the context and leaves no current
    // one. Each begin needs its own end.
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixelWidth(), 1);
    EXPECT_EQ(turned->pixelHeight(), 2);
    EXPECT_THAT(pixel(*turned, 0, 0), ElementsAre(255, 0, 0, 255)) << "the left end goes to the top";
    EXPECT_THAT(pixel(*turned, 0, 1), ElementsAre(0, 0, 255, 255));

    // Without the flip the lower layer's picture stands on its head.
    UIGraphicsBeginImageContextWithOptions({2, 2}, false, 1);
    UIGraphicsGetCurrentContext()->drawImage(CGRectMake(0, 0, 2, 2),
                                             UIImage::imageWithPixels(1, 2, {255, 0, 0, 255, 0, 0, 255, 255}));
    auto upsideDown = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_THAT(pixel(*upsideDown, 0, 0), ElementsAre(0, 0, 255, 255));

    // Cutting keeps the part inside the picture.
    auto cut = CGImageCreateWithImageInRect(redBlue(), CGRectMake(1.9, -3, 5, 10));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 1);
    EXPECT_THAT(pixel(*cut, 0, 0), ElementsAre(0, 0, 255, 255));
    EXPECT_FALSE(CGImageCreateWithImageInRect(redBlue(), CGRectMake(5, 0, 2, 1)));
}

TEST_F(DrawingTest, TouchesFollowTheFingerAndCanBeCancelled) {
    struct Pad : UIView {
        using UIView::UIView;
        std::vector<std::string> seen;
        void touchesBegan(const UITouch& t) override { note("began", t); }
        void touchesMoved(const UITouch& t) override { note("moved", t); }
        void touchesEnded(const UITouch& t) override { note("ended", t); }
        void touchesCancelled(const UITouch& t) override { note("cancelled", t); }
        void note(const char* what, const UITouch& t) {
            // Positions are taken in the pad's own coordinates, so its frame origin of (20, 100)
            // never appears in the notes.
            CGPoint p = t.locationInView(this);
            seen.push_back(format("%@ %@,%@", what, p.x, p.y));
        }
    };
    auto pad = std::make_shared<Pad>(CGRectMake(20, 100, 200, 50));
    view->addSubview(pad);
    // The first point begins the touch, later ones move it, and the end repeats the last point.
    // With the flag set, the touch is cancelled where it would have ended, and a single point
    // brings no move.
    ASSERT_TRUE(UIEvents::touch(pad, {{10, 10}, {30, 10}}));
    ASSERT_TRUE(UIEvents::touch(pad, {{5, 5}}, true));
    EXPECT_THAT(pad->seen, ElementsAre("began 10,10", "moved 30,10", "ended 30,10", "began 5,5", "cancelled 5,5"));
}

TEST_F(DrawingTest, ScrollWatchersSeeTheReleaseAndInsetsAtRestMoveTheContentBack) {
    struct Watcher : ScrollObserver {
        std::vector<std::string> seen;
        void scrollViewDidChangeContentOffset(UIScrollView& sv) override {
            // The dragging state is read at the moment of the call, which is what separates the
            // offset under the finger from the same offset at release.
            seen.push_back(format("%@%@", sv.contentOffset().y, sv.isDragging() ? " dragging" : ""));
        }
    };
    auto sv = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    sv->setContentSize({320, 1000});
    view->addSubview(sv);
    auto watcher = std::make_shared<Watcher>();
    sv->addScrollObserver(watcher);
    UIEvents::scroll(sv, {0, -70});
    EXPECT_THAT(watcher->seen, ElementsAre("-70 dragging", "-70", "0")) << "let go at -70, then settled";

    watcher->seen.clear();
    sv->setContentInset({68, 0, 0, 0});
    // With a top inset of 68 this offset is a valid resting place. Taking the inset away makes 0
    // the lowest offset, so the view moves back and tells the watcher; setting the inset at first
    // moved nothing and reported nothing.
    sv->setContentOffset({0, -68});
    sv->setContentInset({0, 0, 0, 0});
    EXPECT_EQ(sv->contentOffset().y, 0);
    EXPECT_THAT(watcher->seen, ElementsAre("-68", "0"));
}

TEST_F(DrawingTest, ADragHoldsDefaultModeTimersUntilItEndsButNotCommonOnes) {
    auto sv = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    sv->setContentSize({320, 1000});
    view->addSubview(sv);
    const TimeInterval start = clockNow();
    std::vector<std::string> fired;
    // Times are written relative to the start of the test, so the expected strings do not depend
    // on where the clock stands.
    auto stamp = [&](const char* name) { fired.push_back(format("%@ %.1f", name, clockNow() - start)); };
    auto poll = NSTimer::scheduledTimerWithTimeInterval(10, true, [&](NSTimer&) { stamp("default"); });
    auto ticker = NSTimer::timerWithTimeInterval(4, true, [&](NSTimer&) { stamp("common"); });
    // This timer was only created, not scheduled, and runs once it is added here. The common modes
    // include tracking, so it goes on firing during a drag.
    RunLoop::main().addTimer(ticker, NSRunLoopCommonModes);
    RunLoop::main().performAfter(root, "later", 13, [&] { stamp("perform"); });

    // Leaves the finger down, unlike scroll, so the run loop stays in the tracking mode until
    // something ends the drag.
    UIEvents::holdScroll(sv, {0, 100});
    EXPECT_EQ(RunLoop::main().currentMode(), UITrackingRunLoopMode);
    RunLoop::main().advance(25);
    EXPECT_THAT(fired, ElementsAre("common 4.0", "common 8.0", "common 12.0", "perform 13.0", "common 16.0",
                                   "common 20.0", "common 24.0"))
        << "nothing of the default mode while the finger is down";
    fired.clear();
    UIEvents::scroll(sv, {0, 120});
    EXPECT_EQ(RunLoop::main().currentMode(), NSDefaultRunLoopMode);
    // The timer missed its turns at 10 and 20 s but makes up for them with a single firing. Its
    // next is at 30 and not 35, so the late one does not shift the schedule.
    EXPECT_THAT(fired, ElementsAre("default 25.0")) << "once, late, at the release";
    RunLoop::main().advance(5);
    EXPECT_THAT(fired, ElementsAre("default 25.0", "common 28.0", "default 30.0")) << "then on its own schedule";

    // A drag whose view leaves the screen ends with it.
    UIEvents::holdScroll(sv, {0, 100});
    sv->removeFromSuperview();
    EXPECT_EQ(RunLoop::main().currentMode(), NSDefaultRunLoopMode);
    // Both timers repeat and their blocks refer to locals of this test, so they must be stopped
    // before it returns.
    poll->invalidate();
    ticker->invalidate();
}

TEST_F(DrawingTest, AWebViewAnswersItsHeightAndTellsHowANavigationStarted) {
    struct Pages : UIWebViewDelegate {
        std::vector<std::string> asked;
        bool webViewShouldStartLoadWithRequest(UIWebView&, const std::string& url,
                                               UIWebViewNavigationType type) override {
            // The navigation type is kept as its number: the checks below expect 0 for a clicked
            // link and 1 for a submitted form.
            asked.push_back(url + " " + std::to_string(static_cast<int>(type)));
            // Refusing every request is what makes clickLink and submitForm return false.
            return false;
        }
    };
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 300, 100));
    view->addSubview(web);
    auto pages = std::make_shared<Pages>();
    web->loadHTMLString("<p>one</p><p>two</p><img width='600' height='400'>", "about:blank");
    // Two lines of 16-point text, the picture narrowed to 300 (200 high)
    // and 8-point margins.
    EXPECT_NEAR(web->sizeThatFits(CGSizeZero).height, 2 * UIFont::systemFontOfSize(16).lineHeight() + 200 + 16, 1e-9);
    // A height set by hand takes the place of the estimate, both in sizeThatFits and in the
    // script's answer, which comes back as text.
    web->setDocumentHeight(500);
    EXPECT_EQ(web->sizeThatFits(CGSizeZero), CGSizeMake(300, 500));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.offsetHeight;"), "500");

    // The delegate is set only after the page was loaded, so its list holds just the two
    // navigations that follow.
    web->setDelegate(pages);
    EXPECT_FALSE(web->clickLink("http://a.example/"));
    EXPECT_FALSE(web->submitForm("http://b.example/"));
    EXPECT_THAT(pages->asked, ElementsAre("http://a.example/ 0", "http://b.example/ 1"));
}

TEST_F(DrawingTest, TheClockDrawsItsFaceAndHands) {
    auto clock = std::make_shared<AnalogClockView>(CGRectMake(0, 0, 40, 40));
    // Graduations, border and second hand are switched off so that just the three entries checked
    // below remain, at known indexes.
    clock->enableGraduations = false;
    clock->borderWidth = 0;
    clock->secondHand.alpha = 0;
    clock->hours = 3;
    clock->minutes = 0;
    clock->hourHand.length = 10;
    clock->minuteHand.length = 15;
    view->addSubview(clock);
    UIEvents::settle();
    CGDrawing d = clock->drawing();
    ASSERT_EQ(d.size(), 3u) << "face, hour hand, minute hand";
    // The centre is (20, 20), so an hour hand of length 10 pointing right ends at (30, 20), and
    // its box has no height.
    EXPECT_THAT(d[1].path.boundingBox(), RectNear(20, 20, 10, 0)) << "three o'clock";
    EXPECT_NEAR(d[2].path.elements().back().point.y, 5, 1e-9) << "the minute hand at twelve";
    clock->minutes = 15;
    // The new minutes are put on the hands by this call, without animation, so one settle is
    // enough. A quarter past puts the tip at 20 + 15 = 35.
    clock->updateTimeAnimated(false);
    UIEvents::settle();
    EXPECT_NEAR(clock->drawing()[2].path.elements().back().point.x, 35, 1e-9);
}

}  // namespace
