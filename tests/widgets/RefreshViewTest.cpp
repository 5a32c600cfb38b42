// The clock refresh header: where a pull triggers, what the clock and tip
// show while pulling, the order of the delegate's calls on the clock, and
// the inset the content returns to.
#include <gmock/gmock.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "tests/support/ScreenTest.h"
#include "widgets/RefreshView.h"

using namespace pf;
using namespace qv;
using ::testing::ElementsAre;

namespace {

// Stands in for the header's delegate and turns each callback into a line of text with the time
// since `start`, so one ElementsAre checks both the order and the moment of the calls. The times
// are cut to two decimals, which makes the strings comparable without a tolerance.
struct Owner : RefreshViewDelegate {
    std::vector<std::string> calls;
    // The zero of the recorded times. A test may set it anew to count from a later moment, as is
    // done just before finishRefresh().
    TimeInterval start = clockNow();
    void note(const char* what) { calls.push_back(format("%@ at %.2f", what, clockNow() - start)); }
    void refreshViewWillBeginRefresh(RefreshView&) override { note("will begin"); }
    void refreshViewDidBeginRefresh(RefreshView&) override { note("did begin"); }
    void refreshViewDidEndRefresh(RefreshView&) override { note("did end"); }
};

class RefreshViewTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<UIScrollView> list;
    std::shared_ptr<RefreshView> header;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();

    void SetUp() override {
        ScreenTest::SetUp();
        show(root);
        makeList(false);
    }
    // Replaces the list and its header, so a test can start over with fresh state in the middle.
    // With `underBars` the list rests at offset -64 under an inset of 64, as it would beneath a
    // status and navigation bar.
    void makeList(bool underBars) {
        if (list) list->removeFromSuperview();
        list = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 568));
        list->setContentSize({320, 2000});
        root->view()->addSubview(list);
        header = RefreshView::refreshViewWithFrame(CGRectMake(0, -68, 320, 68), list);
        header->setShouldAddHead(underBars);
        header->setDelegate(owner);
        if (underBars) {
            list->setContentInset({64, 0, 0, 0});
            list->setContentOffset({0, -64});
        }
        // Cleared last, so that whatever the setup itself caused is not counted and times start at
        // 0.00 for the new header.
        owner->calls.clear();
        owner->start = clockNow();
    }
    // The header's parts as drawn: the clock, the green disc behind it,
    // the tip under them.
    std::shared_ptr<AnalogClockView> clock() const {
        for (const auto& v : header->subviews())
            if (auto c = std::dynamic_pointer_cast<AnalogClockView>(v)) return c;
        return nullptr;
    }
    std::shared_ptr<UIView> disc() const {
        // The disc has no class of its own to search for, so its corner radius of 9 identifies it.
        // A change of that radius makes this return null, and discScale() would then dereference
        // null.
        for (const auto& v : header->subviews())
            if (v->layer()->cornerRadius == 9) return v;
        return nullptr;
    }
    std::shared_ptr<UILabel> tip() const {
        for (const auto& v : header->subviews())
            if (auto l = std::dynamic_pointer_cast<UILabel>(v)) return l;
        return nullptr;
    }
    // For a transform that scales without rotating, `a` is the horizontal scale.
    double discScale() const { return disc()->transform().a; }
};

TEST_F(RefreshViewTest, APullOfNinetyFivePerCentTriggersOnRelease) {
    EXPECT_EQ(list->subviews().front(), header) << "behind the content";
    EXPECT_EQ(header->frame(), CGRectMake(0, -68, 320, 68));
    EXPECT_EQ(clock()->center(), (CGPoint{160, 34}));

    // Held at half the distance: the clock winds, the disc swells.
    UIEvents::holdScroll(list, {0, -34});
    EXPECT_EQ(tip()->text(), "下拉刷新");
    EXPECT_EQ(clock()->hours, 11);
    EXPECT_EQ(clock()->minutes, 33);
    EXPECT_DOUBLE_EQ(discScale(), 1.25);
    // Past the trigger the clock stops following.
    UIEvents::holdScroll(list, {0, -120});
    EXPECT_EQ(tip()->text(), "松开刷新");
    EXPECT_EQ(clock()->minutes, 60);
    EXPECT_DOUBLE_EQ(discScale(), 1.48);
    // Let go just short of it: back to rest.
    UIEvents::scroll(list, {0, -64.5});
    EXPECT_FALSE(header->isRefresh());
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(tip()->text(), "");
    EXPECT_EQ(clock()->minutes, 60);
    EXPECT_DOUBLE_EQ(discScale(), 1);
    EXPECT_EQ(list->contentOffset().y, 0);

    UIEvents::scroll(list, {0, -64.6});
    EXPECT_TRUE(header->isRefresh());
    EXPECT_THAT(owner->calls, ElementsAre("will begin at 0.00"));
    EXPECT_EQ(list->contentInset().top, 68) << "the header stays in view";
    EXPECT_EQ(list->contentOffset().y, -68);
}

TEST_F(RefreshViewTest, TheDelegateHearsEachStepOnTheClockAndTheContentSlidesBack) {
    UIEvents::scroll(list, {0, -80});
    // 0.19 s and then 0.02 s more put the two checks on either side of the step at 0.20 s.
    RunLoop::main().advance(0.19);
    EXPECT_THAT(owner->calls, ElementsAre("will begin at 0.00"));
    RunLoop::main().advance(0.02);
    EXPECT_THAT(owner->calls, ElementsAre("will begin at 0.00", "did begin at 0.20"));
    EXPECT_EQ(tip()->text(), "正在刷新");
    int minute = clock()->minutes;
    RunLoop::main().advance(1.0);
    // One second at 30 steps a second gives 30 minutes. The tolerance of 1 covers a tick that
    // falls on the edge of the interval.
    EXPECT_NEAR(clock()->minutes - minute, 30, 1) << "one minute each 1/30 s";

    // A pull while refreshing starts nothing more.
    UIEvents::scroll(list, {0, -150});
    EXPECT_EQ(owner->calls.size(), 2u);

    owner->calls.clear();
    // From here the times count from the call of finishRefresh().
    owner->start = clockNow();
    header->finishRefresh();
    EXPECT_EQ(tip()->text(), "刷新完成");
    const int stopped = clock()->minutes;
    EXPECT_DOUBLE_EQ(clock()->transform().a, 1.3) << "the pulse";
    // The checks follow one timeline: at 0.26 the clock is back to its size, at 0.51 the inset has
    // been set back, at 1.21 nothing has been reported yet, and at 1.27 the end has been. The end
    // itself comes at 1.05 + 0.2 = 1.25.
    RunLoop::main().advance(0.26);
    EXPECT_DOUBLE_EQ(clock()->transform().a, 1);
    EXPECT_EQ(clock()->minutes, stopped) << "the hands stopped";
    RunLoop::main().advance(0.25);
    EXPECT_EQ(list->contentInset().top, 0) << "the inset goes back after the pulse, eased over 0.3 + 0.25 s";
    EXPECT_EQ(list->contentOffset().y, 0);
    // The header counts as refreshing until the delegate hears the end, although the inset already
    // reads 0.
    EXPECT_TRUE(header->isRefresh());
    RunLoop::main().advance(0.7);
    EXPECT_TRUE(owner->calls.empty()) << "the inset's animation ends at 1.05, the header rests 0.2 s later";
    RunLoop::main().advance(0.06);
    EXPECT_THAT(owner->calls, ElementsAre("did end at 1.25"));
    EXPECT_FALSE(header->isRefresh());
    EXPECT_EQ(tip()->text(), "");
}

TEST_F(RefreshViewTest, UnderTheBarsThePullCountsFromTheirEdgeAndTheInsetReturnsToIt) {
    makeList(true);
    UIEvents::holdScroll(list, {0, -64});
    EXPECT_FALSE(header->isRefresh());
    EXPECT_EQ(tip()->text(), "") << "an offset of -64 is no pull at all";
    // 66 points beyond the resting offset of -64, just over the 64.6 that trigger.
    UIEvents::scroll(list, {0, -64 - 66});
    EXPECT_EQ(list->contentInset().top, 64 + 68);
    EXPECT_EQ(list->contentOffset().y, -132);
    RunLoop::main().advance(0.3);
    header->finishRefresh();
    RunLoop::main().advance(2);
    EXPECT_EQ(list->contentInset().top, 64) << "back to the edge, not to 0";
    EXPECT_EQ(list->contentOffset().y, -64);
    // The finish was asked for at 0.30 and takes 1.25 s, hence 1.55.
    EXPECT_THAT(owner->calls, ElementsAre("will begin at 0.00", "did begin at 0.20", "did end at 1.55"));

    // Before system version 7 there are no bars to count.
    Settings::shared().set("device.systemVersion", "6.1");
    makeList(true);
    list->setContentInset({0, 0, 0, 0});
    list->setContentOffset({0, 0});
    // The header was still told to add the head. If the 64 points were counted, 66 would be a pull
    // of 2 and start nothing.
    UIEvents::scroll(list, {0, -66});
    EXPECT_TRUE(header->isRefresh());
}

TEST_F(RefreshViewTest, AHeaderStartedInCodeOrWithoutAlphaOrThroughForwardedCalls) {
    // A refresh started in code reports its second step after 0.25 s, not after the 0.20 s of a
    // released pull.
    header->setFirstRefresh();
    EXPECT_EQ(tip()->text(), "正在刷新");
    EXPECT_DOUBLE_EQ(discScale(), 1.5);
    RunLoop::main().advance(0.26);
    EXPECT_THAT(owner->calls, ElementsAre("will begin at 0.00", "did begin at 0.25"));
    header->stopAnimation();
    header->setToOriginal();

    makeList(false);
    header->setAlpha(0);
    // 100 points is far past the trigger, so the zero alpha alone keeps the refresh from starting.
    UIEvents::scroll(list, {0, -100});
    EXPECT_FALSE(header->isRefresh());
    EXPECT_TRUE(owner->calls.empty());

    // The forwarded path counts without the edge and winds one minute more.
    makeList(false);
    // After this call the test hands the scroll events to the header itself, setting the offset
    // first because the header reads it from the list it is given.
    header->free();
    list->setContentOffset({0, -100});
    header->scrollViewDidScroll(*list);
    EXPECT_EQ(tip()->text(), "松开刷新");
    EXPECT_EQ(clock()->minutes, 61);
    list->setContentOffset({0, -20});
    header->scrollViewDidScroll(*list);
    EXPECT_EQ(tip()->text(), "下拉刷新...");
    list->setContentOffset({0, -70});
    // The run loop does not move between the two calls, so both are noted at 0.00 and no "did
    // begin" comes between them.
    header->scrollViewDidEndDragging(*list, true);
    header->scrollViewDidEndDragging(*list, true);
    EXPECT_THAT(owner->calls, ElementsAre("will begin at 0.00", "will begin at 0.00"))
        << "the forwarded end of a drag starts a refresh whether or not one runs";
}

}  // namespace
