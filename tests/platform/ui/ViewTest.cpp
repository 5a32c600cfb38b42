// Views: geometry and conversion, autoresizing, animations on the virtual
// clock, hit-testing and gestures, and the text metric.
#include <gmock/gmock.h>

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

// Fixture that puts an empty controller on the screen, so each test can hang its own views under
// `view` and send touches or advance the clock against a hierarchy that is really shown.
class ViewTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<UIView> view;
    void SetUp() override {
        // The base set-up runs first, and `view` is taken from the controller once it has been
        // shown, so tests must not read `view` before this has run.
        ScreenTest::SetUp();
        show(root);
        view = root->view();
    }
};

TEST_F(ViewTest, FramesConvertThroughScrollingAndTransforms) {
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 100, 320, 200));
    auto box = std::make_shared<UIView>(CGRectMake(10, 300, 100, 50));
    view->addSubview(scroll);
    scroll->addSubview(box);
    scroll->setContentSize({320, 1000});
    scroll->setContentOffset({0, 250});
    // Converting adds the scroll view's origin and takes off its content offset: y is 100 + 300 -
    // 250 = 150, while x stays 10 as nothing is scrolled sideways. The next line undoes the same
    // sum, from (20, 160) to (10, 10) inside the box.
    EXPECT_EQ(box->convertRectToView(box->bounds(), nullptr), CGRectMake(10, 150, 100, 50));
    EXPECT_EQ(view->convertPointToView({20, 160}, box.get()), (CGPoint{10, 10}));

    box->setTransform(CGAffineTransformMakeScale(2, 2));
    // The centre (60, 325) stays put while the size doubles to 200 x 100, so the origin moves to
    // 60 - 100 = -40 and 325 - 50 = 275. A frame is in the superview's content coordinates, so the
    // scroll offset plays no part here.
    EXPECT_EQ(box->frame(), CGRectMake(-40, 275, 200, 100)) << "scaled about its centre";
    // Points pass through the transform too: the box's own corner lands on the corner of its
    // scaled frame, and the way back must give exactly (0, 0).
    EXPECT_EQ(box->convertPointToView({0, 0}, scroll.get()), (CGPoint{-40, 275}));
    EXPECT_EQ(box->convertPointFromView({-40, 275}, scroll.get()), (CGPoint{0, 0}));
}

TEST_F(ViewTest, AutoresizingFollowsTheSuperviewsNewSize) {
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 200, 100));
    auto bar = std::make_shared<UIView>(CGRectMake(10, 80, 180, 20));
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    auto badge = std::make_shared<UIView>(CGRectMake(170, 10, 20, 20));
    badge->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    parent->addSubview(bar);
    parent->addSubview(badge);
    // The parent grows by 100 each way. The bar's flexible width and top margin take all of it
    // (180 to 280, 80 to 180), keeping its side margins and its place at the bottom. The badge's
    // left margin alone takes the width, and with no vertical flexibility its y stays 10.
    parent->setFrame(CGRectMake(0, 0, 300, 200));
    EXPECT_EQ(bar->frame(), CGRectMake(10, 180, 280, 20));
    EXPECT_EQ(badge->frame(), CGRectMake(270, 10, 20, 20));
}

TEST_F(ViewTest, AButtonsPictureShrinksIntoItKeepingItsProportions) {
    struct Case {
        int width, height;
        // The fitting scale is the smaller of the two ratios: 50/400 makes the photo 50 x 25 with
        // 12.5 above and below, and 50/300 makes the tall one 50/3 wide with 50/3 on either side.
        // The small picture is not enlarged.
        CGRect expected;  // the picture's frame in a 50 x 50 button
    } cases[] = {
        {20, 10, CGRectMake(15, 20, 20, 10)},               // small: its own size, centred
        {400, 200, CGRectMake(0, 12.5, 50, 25)},            // a photo: fitted, centred
        {100, 300, CGRectMake(50.0 / 3, 0, 50.0 / 3, 50)},  // tall: fitted by its height
    };
    for (const auto& c : cases) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(15, 0, 50, 50));
        view->addSubview(button);
        auto picture = UIImage::imageWithPixels(c.width, c.height,
                                                std::vector<std::uint8_t>(std::size_t(c.width) * c.height * 4, 200));
        button->setImage(picture, UIControlStateNormal);
        // Layout is forced before the picture's frame is read. That frame is in the button's
        // coordinates, so the button's own x of 15 does not show in it.
        button->layoutIfNeeded();
        CGRect f = button->imageView()->frame();
        EXPECT_NEAR(f.origin.x, c.expected.origin.x, 1e-9) << c.width;
        EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-9) << c.width;
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-9) << c.width;
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-9) << c.width;
        button->removeFromSuperview();
    }
}

TEST_F(ViewTest, TagsFindTheFirstViewDepthFirst) {
    auto a = std::make_shared<UIView>(), b = std::make_shared<UIView>(), c = std::make_shared<UIView>();
    a->addSubview(b);
    b->setTag(7);
    c->setTag(7);
    view->addSubview(a);
    view->addSubview(c);
    // `b` lies a level deeper than `c` but under the earlier sibling, so a search level by level
    // would find `c` instead.
    EXPECT_EQ(view->viewWithTag(7), b);
    view->bringSubviewToFront(a);
    // The front view is the last in `subviews()`.
    EXPECT_EQ(view->subviews().back(), a);
    b->removeFromSuperview();
    EXPECT_EQ(view->viewWithTag(7), c);
    EXPECT_FALSE(b->superview());
}

TEST_F(ViewTest, AnimationsLandAtOnceAndCompleteAfterTheirDuration) {
    std::vector<std::string> done;
    UIView::animateWithDuration(
        0.4, 0.1, UIViewAnimationOptionCurveEaseIn, [&] { view->setAlpha(0.5); },
        [&](bool finished) { done.push_back(finished ? "finished" : "interrupted"); });
    EXPECT_EQ(view->alpha(), 0.5) << "the end state lands at once";
    // The completion is due at delay plus duration, 0.1 + 0.4 = 0.5: the clock stops just short at
    // 0.49, then passes it at 0.51.
    RunLoop::main().advance(0.49);
    EXPECT_TRUE(done.empty());
    RunLoop::main().advance(0.02);
    EXPECT_THAT(done, ElementsAre("finished"));

    // A later animation of the same property interrupts the first.
    done.clear();
    UIView::animateWithDuration(
        1.0,
        [&] {
            view->setCenter({10, 10});
        },
        [&](bool f) { done.push_back(f ? "first" : "first interrupted"); });
    UIView::animateWithDuration(
        0.2,
        [&] {
            view->setCenter({20, 20});
        },
        [&](bool f) { done.push_back(f ? "second" : "second interrupted"); });
    RunLoop::main().advance(2);
    // The interrupted animation's completion is not called at the moment of interruption but at
    // its own end: the second reports at 0.2, and the first at 1.0 with `finished` false.
    EXPECT_THAT(done, ElementsAre("second", "first interrupted"));

    // So does dropping the layer's animations; a block that changes nothing
    // completes on the next turn of the loop.
    done.clear();
    UIView::animateWithDuration(
        1.0, [&] { view->setTransform(CGAffineTransformMakeScale(1.5, 1.5)); },
        [&](bool f) { done.push_back(f ? "grown" : "grow interrupted"); });
    view->layer()->removeAllAnimations();
    UIView::animateWithDuration(
        5.0, [] {}, [&](bool f) { done.push_back("empty"); });
    // Draining runs what is due without moving the clock on, so the empty block reports despite
    // its 5 seconds, while the dropped animation still waits for its 1.0 second.
    RunLoop::main().drain();
    EXPECT_THAT(done, ElementsAre("empty"));
    RunLoop::main().advance(1.1);
    EXPECT_THAT(done, ElementsAre("empty", "grow interrupted"));
}

TEST_F(ViewTest, TapsGoToTheViewOnTop) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, 200, 200));
    button->setAccessibilityLabel("按钮");
    int taps = 0;
    button->addTarget(
        nullptr, "tap", [&](auto&) { ++taps; }, UIControlEventTouchUpInside);
    auto cover = std::make_shared<UIView>(CGRectMake(50, 50, 100, 100));
    view->addSubview(button);
    // Added after the button, the cover lies above it and spans 50 to 150 both ways, which takes
    // in the button's centre (100, 100) but leaves (10, 10) free.
    view->addSubview(cover);

    EXPECT_EQ(view->hitTest({100, 100}), cover);
    EXPECT_EQ(view->hitTest({10, 10}), button);
    EXPECT_FALSE(UIEvents::tap(button)) << "its centre is covered";
    EXPECT_TRUE(UIEvents::tapAt({10, 10}));
    EXPECT_EQ(taps, 1);
    cover->setUserInteractionEnabled(false);
    EXPECT_TRUE(UIEvents::tap(button)) << "a view that takes no touches lets them through";
    cover->setUserInteractionEnabled(true);
    cover->setHidden(true);
    EXPECT_TRUE(UIEvents::tap(button));
    button->setEnabled(false);
    // The result tells that the touch reached the button, not that its action ran: it is true
    // here, yet the count stays at the three taps made while the button was enabled.
    EXPECT_TRUE(UIEvents::tap(button));
    EXPECT_EQ(taps, 3) << "a disabled button takes the tap and does nothing";
}

TEST_F(ViewTest, GestureRecognisersGetTheirTouchesAndTheDelegateDecides) {
    // Stands in for a delegate that can refuse touches; the test flips `open` between taps to
    // compare both answers at the same point.
    struct Gate : UIGestureRecognizerDelegate {
        bool open = true;
        bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, const UITouch&) override { return open; }
    };
    auto gate = std::make_shared<Gate>();
    std::vector<std::string> got;
    auto tap = std::make_shared<UITapGestureRecognizer>(nullptr, "tap", [&](auto&) { got.push_back("tap"); });
    tap->setDelegate(gate);
    view->addGestureRecognizer(tap);
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, 100, 44));
    button->setAccessibilityLabel("按钮");
    button->addTarget(
        nullptr, "pressed", [&](auto&) { got.push_back("button"); }, UIControlEventTouchUpInside);
    view->addSubview(button);

    // This point is outside the 100 x 44 button, so the touch is the view's own and goes to the
    // recogniser if the gate lets it.
    UIEvents::tapAt({160, 300});
    UIEvents::tap(button);  // a control keeps its tap from its ancestors' recognisers
    gate->open = false;
    UIEvents::tapAt({160, 300});
    EXPECT_THAT(got, ElementsAre("tap", "button"));

    std::vector<UIGestureRecognizerState> states;
    auto press = std::make_shared<UILongPressGestureRecognizer>(nullptr, "press", [&](const auto& sender) {
        // The sender comes as a more general type; the cast holds because this action is attached
        // to a gesture recogniser alone.
        states.push_back(std::static_pointer_cast<UIGestureRecognizer>(sender)->state());
    });
    button->addGestureRecognizer(press);
    // The press begins, reports a change for each of the two points and then ends. The button sits
    // at the view's origin, so the last point reads (80, 40) in the view's coordinates as well.
    EXPECT_TRUE(UIEvents::longPress(button, {{60, 30}, {80, 40}}));
    EXPECT_THAT(states, ElementsAre(UIGestureRecognizerState::Began, UIGestureRecognizerState::Changed,
                                    UIGestureRecognizerState::Changed, UIGestureRecognizerState::Ended));
    EXPECT_EQ(press->locationInView(view.get()), (CGPoint{80, 40}));
}

TEST_F(ViewTest, ATapRecogniserThatCancelsTouchesKeepsTheRowFromBeingSelected) {
    // Serves as both data source and delegate, with three rows so that row 1 exists, and counts
    // the selections that get through.
    struct Rows : UITableViewDataSource, UITableViewDelegate {
        int selected = 0;
        std::int64_t tableViewNumberOfRowsInSection(UITableView&, std::int64_t) override { return 3; }
        std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
            return std::make_shared<UITableViewCell>();
        }
        void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override { ++selected; }
    };
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<UITableView>(view->bounds());
    table->setDataSource(rows);
    table->setDelegate(rows);
    view->addSubview(table);
    auto hideKeyboard = std::make_shared<UITapGestureRecognizer>(nullptr, "hideKeyboard", [](auto&) {});
    // The recogniser sits on the table's ancestor and its action is empty, so what stops the
    // selection is the recognised tap itself. Table rows differ here from a button, which keeps
    // its tap from such recognisers.
    view->addGestureRecognizer(hideKeyboard);
    UIEvents::selectRow(table, {0, 1});
    EXPECT_EQ(rows->selected, 0);
    // Cancelling is on by default, as the first tap shows; with it off, the same tap reaches the
    // row as well.
    hideKeyboard->setCancelsTouchesInView(false);
    UIEvents::selectRow(table, {0, 1});
    EXPECT_EQ(rows->selected, 1);
}

}  // namespace
