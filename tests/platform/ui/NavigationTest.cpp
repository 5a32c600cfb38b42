// Navigation, tabs and presentation: stacks, the order of the life-cycle
// calls, bars, and what the person sees on top.
#include <gmock/gmock.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Standing.h"
#include "platform/ui/ToolbarDatePicker.h"
#include "platform/ui/kit/DatePickerSheet.h"
#include "platform/ui/kit/FormSheetController.h"
#include "platform/ui/kit/PopTipView.h"
#include "platform/ui/kit/PopoverMenu.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// One log is shared by every Screen here, so a test can check the order of calls across two
// screens and not just within one. It outlives a single test: NavigationTest clears it in SetUp,
// while the tab test that reads it has to clear it itself before showing anything.
std::vector<std::string> calls;

// Each life-cycle override only writes its name and step, such as "B willAppear", to the shared
// log. A test that puts several screens in play must give them different names, or their entries
// cannot be told apart.
class Screen : public UIViewController {
public:
    explicit Screen(std::string name = "screen") : name_(std::move(name)) {}
    void viewDidLoad() override { calls.push_back(name_ + " load"); }
    void viewWillAppear(bool) override { calls.push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { calls.push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { calls.push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { calls.push_back(name_ + " didDisappear"); }

private:
    std::string name_;
};

class NavigationTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<Screen> a = std::make_shared<Screen>("A");
    std::shared_ptr<UINavigationController> nav = std::make_shared<UINavigationController>(a);
    // The log is cleared before the stack is shown, so that it starts with A's own load and
    // appearance. The title is set here because later tests expect to find it in the bar and on
    // the back button of a screen pushed over A.
    void SetUp() override {
        ScreenTest::SetUp();
        calls.clear();
        a->setTitle("首页");
        show(nav);
    }
};

TEST_F(NavigationTest, PushAndPopRunTheLifeCycleInThePhonesOrder) {
    EXPECT_THAT(calls, ElementsAre("A load", "A willAppear", "A didAppear"));
    calls.clear();

    auto b = std::make_shared<Screen>("B");
    nav->pushViewController(b, true);
    // The stack and the will-calls come at once; the did-calls when the
    // transition is over.
    EXPECT_THAT(nav->viewControllers(), ElementsAre(a, b));
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_THAT(calls, ElementsAre("B load", "A willDisappear", "B willAppear"));
    finishAnimations();
    // The log is not cleared after the push, so this list holds the three earlier entries again
    // with the two did-calls added at the end. The screen that leaves is told before the one that
    // arrives.
    EXPECT_THAT(calls, ElementsAre("B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"));
    EXPECT_EQ(Inspector::topViewController(), b);
    // The view has the full height of 568: a translucent bar takes nothing from it. With an opaque
    // bar the same push gives 568 - 64 = 504, as a later test checks.
    EXPECT_EQ(b->view()->frame(), CGRectMake(0, 0, 320, 568)) << "under the translucent bar";

    calls.clear();
    // Without animation there is no transition to wait for: all four calls, the did-calls too,
    // have been made by the time the pop returns, so finishAnimations is not needed.
    EXPECT_EQ(nav->popViewControllerAnimated(false), b);
    EXPECT_THAT(calls, ElementsAre("B willDisappear", "A willAppear", "B didDisappear", "A didAppear"));
    EXPECT_FALSE(b->parentViewController());
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr) << "the root stays";
}

// The snapshot's node of a view (null when it is not drawn).
const Value* nodeOf(const Value& node, const UIView& view) {
    // The node itself is compared before its lists are searched, depth first, so the outermost
    // match is returned. The result points into the tree passed in and is valid only as long as
    // the caller keeps that snapshot.
    if (node["id"].str() == view.identifier()) return &node;
    // Looked up in the snapshot's own lists: a node found is handed out.
    for (const char* kids : {"windows", "children"})
        if (const Value* list = node.dictValue().find(kids))
            for (const auto& kid : list->arrayValue())
                if (const Value* found = nodeOf(kid, view)) return found;
    return nullptr;
}

// A push slides the new screen in from the right over the one it covers,
// which moves aside by a part of the width and stays drawn until the slide
// ends; a pop slides the top screen out to the right, uncovering the one
// beneath as it comes back from the left. The bar's title and items fade
// from the old screen's to the new one's meanwhile.
TEST_F(NavigationTest, TheScreenCoveredOrUncoveredStaysDrawnBesideTheOneThatSlides) {
    auto b = std::make_shared<Screen>("B");
    b->setTitle("医生主页");
    auto bar = nav->navigationBar();
    // Gives the x a view starts from and the x it ends at: the snapshot's frame already holds the
    // end, and its animation holds the start. A view that is not drawn, or whose frame does not
    // move, gives -1 and -1, a pair none of the slides expected below can produce.
    auto slide = [&](const UIView& view) {
        UIEvents::settle();
        const Value snapshot = Inspector::snapshot();
        const Value* node = nodeOf(snapshot, view);
        if (!node || !(*node)["animation"]["frame"].isDict()) return std::pair{-1.0, -1.0};
        return std::pair{(*node)["animation"]["frame"]["from"][0].doubleValue(), (*node)["frame"][0].doubleValue()};
    };
    // Only labels lying directly in the bar are collected. The back button's title is not among
    // them, which is why the list holds just the new title after the push although the back button
    // then names the old screen.
    auto titlesInBar = [&] {
        std::vector<std::string> out;
        for (const auto& view : bar->subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(view)) out.push_back(label->text());
        return out;
    };

    nav->pushViewController(b, true);
    EXPECT_EQ(slide(*b->view()), std::pair(320.0, 0.0)) << "the new screen from the right";
    // The covered screen moves by 96 of the 320 points, three tenths of the width, to the left.
    // The pop below expects the same numbers the other way round, from -96 back to 0.
    EXPECT_EQ(slide(*a->view()), std::pair(0.0, -96.0)) << "the covered one, a little aside";
    EXPECT_THAT(titlesInBar(), UnorderedElementsAre("首页", "医生主页")) << "the old title fading out under the new";
    finishAnimations();
    EXPECT_FALSE(Inspector::isOnScreen(*a->view()));
    EXPECT_THAT(titlesInBar(), ElementsAre("医生主页"));

    nav->popViewControllerAnimated(true);
    EXPECT_EQ(slide(*b->view()), std::pair(0.0, 320.0)) << "the top screen out to the right";
    EXPECT_EQ(slide(*a->view()), std::pair(-96.0, 0.0)) << "the one uncovered, back from the left";
    // The popped view must still lie beside the uncovered one until the slide ends. The later a
    // subview stands in the list, the higher it is drawn, so the leaving view has to be the last;
    // the size is asserted first because the comparison means nothing with one view alone.
    const auto& shown = a->view()->superviewPointer()->subviews();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), b->view()) << "the leaving screen slides over the one it uncovers";
    finishAnimations();
    EXPECT_FALSE(Inspector::isOnScreen(*b->view()));
    EXPECT_EQ(a->view()->frame().origin.x, 0);
    EXPECT_THAT(titlesInBar(), ElementsAre("首页"));
}

TEST_F(NavigationTest, PopToRootTellsOnlyTheTopAndTheRoot) {
    auto b = std::make_shared<Screen>("B"), c = std::make_shared<Screen>("C");
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    // Clearing after both pushes drops the calls B got when it was covered. B has already
    // disappeared by then, so popping it from the middle of the stack adds no entry, though it is
    // still returned, with the lower screen first.
    calls.clear();
    auto popped = nav->popToRootViewControllerAnimated(true);
    EXPECT_THAT(popped, ElementsAre(b, c));
    finishAnimations();
    EXPECT_THAT(calls, ElementsAre("C willDisappear", "A willAppear", "C didDisappear", "A didAppear"));
    EXPECT_THAT(nav->viewControllers(), ElementsAre(a));
}

TEST_F(NavigationTest, ANewTransitionFirstCompletesThePendingOne) {
    auto b = std::make_shared<Screen>("B"), c = std::make_shared<Screen>("C");
    nav->pushViewController(b, true);
    nav->pushViewController(c, true);
    // Only what is still outstanding after the second push is to be seen. Had the first push been
    // left pending, "A didDisappear" and "B didAppear" would turn up after this line; as it was
    // completed by the second, only the second push's own did-calls remain.
    calls.clear();
    finishAnimations();
    EXPECT_THAT(calls, ElementsAre("B didDisappear", "C didAppear"));
    EXPECT_EQ(b->appearance(), UIViewController::Appearance::Disappeared);
}

TEST_F(NavigationTest, TheBarShowsTheTopItemAndItsBackButtonPops) {
    auto b = std::make_shared<Screen>("B");
    b->setTitle("登录");
    bool saved = false;
    b->navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>("保存", UIBarButtonItemStyle::Plain, b,
                                                                                 "save", [&](auto&) { saved = true; }));
    nav->pushViewController(b, false);
    UIEvents::settle();
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "登录");
    // The back button carries the title of the screen beneath, the one given to A in SetUp, and
    // not that of the screen shown.
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "首页");

    ASSERT_TRUE(UIEvents::tap(Inspector::buttonWithTitle("保存")));
    EXPECT_TRUE(saved);
    ASSERT_TRUE(UIEvents::tap(nav->navigationBar()->backButton()));
    finishAnimations();
    EXPECT_THAT(nav->viewControllers(), ElementsAre(a));
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "首页");
}

TEST_F(NavigationTest, TheTitleIsCentredWhenItFitsElseMovesBesideTheItemsAndIsCutLast) {
    // The button's width sets the limits of the cases. In a bar 320 wide its left edge is at 245
    // at most, so a title must end by 237. Centred on 160 it can then be 2 * 77 = 154 wide at
    // most; moved aside, starting at 8, it can have up to 229. The three titles fall below the
    // first limit, between the two, and above the second.
    auto wide = std::make_shared<UIButton>(CGRectMake(0, 0, 75, 40));
    struct Case {
        const char* title;
        bool centred, whole;
    };
    for (const Case& c : {Case{"医院", true, true}, Case{"青禾市第一人民医院", false, true},
                          Case{"青禾市第一人民医院青禾市第一人民医院", false, false}}) {
        a->setTitle(c.title);
        a->navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(wide));
        UIEvents::settle();
        auto bar = nav->navigationBar();
        auto label = bar->titleLabel();
        CGRect f = label->frame();
        // A title counts as whole when its label is at least as wide as its text asks for; a
        // narrower label means the text is cut.
        EXPECT_EQ(f.size.width >= label->sizeThatFits(CGSizeZero).width, c.whole) << c.title;
        EXPECT_EQ(std::abs(CGRectGetMidX(f) - 160) < 0.5, c.centred) << c.title;
        EXPECT_GE(f.origin.x, 8) << c.title;
        EXPECT_LE(CGRectGetMaxX(f), wide->frame().origin.x - 8) << c.title << ": clear of the button";
    }
}

TEST_F(NavigationTest, ViewsStartBelowAnOpaqueBarAndFillTheScreenWithoutOne) {
    auto b = std::make_shared<Screen>("B");
    nav->navigationBar()->setTranslucent(false);
    nav->pushViewController(b, false);
    // The opaque bar takes the top 64 points, which leaves 568 - 64 = 504. Hiding the bar
    // afterwards must lay out the screen already shown again, without another push.
    EXPECT_EQ(b->view()->frame(), CGRectMake(0, 64, 320, 504));
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(b->view()->frame(), CGRectMake(0, 0, 320, 568));
    EXPECT_TRUE(nav->navigationBar()->isHidden());
}

TEST_F(NavigationTest, AppearanceProxySetsEveryBarThatSetsNothingItself) {
    auto background = UIImage::imageNamed("icon_nav_bg")->stretchableImageWithLeftCapWidth(250, 1);
    UINavigationBar::appearance()->setBackgroundImage(background, UIBarMetrics::Default);
    UINavigationBar::appearance()->setShadowImage(std::make_shared<UIImage>());
    auto other = std::make_shared<UINavigationController>(std::make_shared<Screen>());
    EXPECT_EQ(other->navigationBar()->backgroundImageForBarMetrics(UIBarMetrics::Default), background);
    EXPECT_TRUE(other->navigationBar()->hasShadowImage());
    // Setting null on a bar is a setting of its own and not the same as setting nothing: this bar
    // must answer null although the proxy still holds a background.
    nav->navigationBar()->setBackgroundImage(nullptr, UIBarMetrics::Default);
    EXPECT_EQ(nav->navigationBar()->backgroundImageForBarMetrics(UIBarMetrics::Default), nullptr);
    // The proxy belongs to the class and not to one bar, so the background is taken out again lest
    // bars made by later tests pick it up.
    UINavigationBar::appearance()->setBackgroundImage(nullptr, UIBarMetrics::Default);
}

class NavigationDelegate : public UINavigationControllerDelegate, public UIGestureRecognizerDelegate {
public:
    std::vector<std::string> shown;
    void navigationControllerWillShowViewController(UINavigationController& nav, UIViewController& vc, bool) override {
        shown.push_back(std::string("will ") + vc.className());
        // The bar is set both ways on each call: hidden for a tab bar controller, shown for any
        // other screen. Returning from the tabs therefore brings the bar back without further
        // code.
        nav.setNavigationBarHidden(vc.isKindOfClass("UITabBarController"));
    }
    void navigationControllerDidShowViewController(UINavigationController&, UIViewController& vc, bool) override {
        shown.push_back(std::string("did ") + vc.className());
    }
};

TEST_F(NavigationTest, DelegateHearsWillShowBeforeTheScreenAppears) {
    auto d = std::make_shared<NavigationDelegate>();
    nav->setDelegate(d);
    auto tabs = std::make_shared<UITabBarController>();
    nav->pushViewController(tabs, true);
    // Checked before the animations are finished: the delegate was told during the push itself, so
    // the bar is hidden from the start of the slide. The did-call follows only once the transition
    // is over.
    EXPECT_TRUE(nav->isNavigationBarHidden());
    finishAnimations();
    EXPECT_THAT(d->shown, ElementsAre("will UITabBarController", "did UITabBarController"));
}

TEST_F(NavigationTest, SwipeBackPopsButNeverTheRoot) {
    auto d = std::make_shared<NavigationDelegate>();  // a gesture delegate that answers nothing itself
    nav->interactivePopGestureRecognizer()->setDelegate(d);
    // With the root alone on the stack the swipe is refused, although the gesture's delegate does
    // not object. The same delegate stays in place for the second swipe, so the screen pushed in
    // between is what makes the difference.
    EXPECT_FALSE(UIEvents::swipeBack(nav));
    nav->pushViewController(std::make_shared<Screen>("B"), false);
    EXPECT_TRUE(UIEvents::swipeBack(nav));
    finishAnimations();
    EXPECT_THAT(nav->viewControllers(), ElementsAre(a));
}

TEST_F(NavigationTest, PresentingCoversTheScreenAndDismissingRunsTheCompletion) {
    auto m = std::make_shared<Screen>("M");
    bool presented = false, dismissed = false;
    calls.clear();
    a->presentViewController(m, true, [&] { presented = true; });
    EXPECT_EQ(a->presentedViewController(), m);
    // A was asked to present, but the presenter is the navigation controller that contains it. A
    // still reports M as its presented screen, so code may ask either the child or the container.
    EXPECT_EQ(m->presentingViewController(), nav);
    EXPECT_FALSE(presented);
    finishAnimations();
    EXPECT_TRUE(presented);
    EXPECT_THAT(calls, ElementsAre("M load", "A willDisappear", "M willAppear", "A didDisappear", "M didAppear"));
    EXPECT_EQ(Inspector::topViewController(), m);
    EXPECT_FALSE(Inspector::isOnScreen(*a->view()));

    calls.clear();
    // The presented screen dismisses itself here. Without animation the completion has run before
    // the call returns, unlike the animated presentation above, whose completion waits for the end
    // of the transition.
    m->dismissViewControllerAnimated(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_THAT(calls, ElementsAre("M willDisappear", "A willAppear", "M didDisappear", "A didAppear"));
    EXPECT_FALSE(a->presentedViewController());
    EXPECT_EQ(Inspector::topViewController(), a);
}

// A person who clicks twice in a row: the second click lands while the
// pushed screen slides in, or the alert the first raised appears, and does
// nothing; once they are in place, clicks work again. The slide starts when
// the screen has been made, however long that took.
TEST_F(NavigationTest, TouchesDoNothingWhileAScreenSlidesInOrAnAlertAppears) {
    // The taps below have to land in the middle of a transition, so the waiting for rest is turned
    // off; the test moves the clock itself.
    UIEvents::setWaitsForRest(false);
    std::vector<std::string> heard;
    // Both screens get a button at this same place, so a second click that was not ignored would
    // press the new screen's button and be heard as "cancel". The point tapped is its centre: 100
    // + 60 = 160 and 200 + 22 = 222.
    const CGRect place = CGRectMake(100, 200, 120, 44);
    auto b = std::make_shared<Screen>("B");
    auto button = [&](UIView& on, std::string name, std::function<void()> then) {
        auto made = UIButton::buttonWithType(UIButtonType::Custom);
        made->setFrame(place);
        made->setAccessibilityLabel("按钮 " + name);
        made->addTarget(
            nullptr, "tapped",
            [&heard, name, then](auto&) {
                // The name is noted before the action runs. The handler holds its own copies of
                // the name and the action, since the helper has returned long before the tap; the
                // list it refers to lives as long as the test.
                heard.push_back(name);
                then();
            },
            UIControlEventTouchUpInside);
        on.addSubview(made);
    };
    auto alert = std::make_shared<UIAlertView>("提示", "是否要取消预约", std::weak_ptr<UIAlertViewDelegate>(), "否",
                                               std::vector<std::string>{"是"});
    button(*a->view(), "open", [&] {
        nav->pushViewController(b, true);
        // The clock jumps by two transition lengths inside the handler. If the slide were timed
        // from the push, it would already be over when the second tap comes, and that tap would
        // reach "cancel".
        setVirtualNow(clockNow() + 2 * kTransitionDuration);  // a screen slow to make
    });
    button(*b->view(), "cancel", [&] { alert->show(); });
    const CGPoint at{160, 222};
    RunLoop::main().advance(Standing::kRest);  // the button just put there stands

    ASSERT_TRUE(UIEvents::tapAt(at));
    EXPECT_FALSE(UIEvents::tapAt(at)) << "the second click of a double click";
    EXPECT_THAT(heard, ElementsAre("open"));
    RunLoop::main().advance(kTransitionDuration);
    ASSERT_TRUE(UIEvents::tapAt(at));
    EXPECT_THAT(heard, ElementsAre("open", "cancel"));
    // Choosing by title is refused as a tap is while the alert appears. That it is still visible
    // afterwards shows that neither attempt closed it.
    EXPECT_FALSE(UIEvents::chooseAlertButton("是"));
    EXPECT_FALSE(UIEvents::tapAt(at));
    EXPECT_TRUE(alert->isVisible());
    RunLoop::main().advance(AlertPopup::kAppearDuration);
    EXPECT_TRUE(UIEvents::chooseAlertButton("是"));
    EXPECT_FALSE(alert->isVisible());
}

// The longest time a view of the snapshot moves or fades for (0: none moves).
double longestMotion(const Value& node) {
    // A movement ends at its delay plus its duration, so the sum is compared: 0.2 s starting after
    // 0.1 s counts as 0.3. The result is the largest sum in the whole tree, from changes of alpha
    // and frame alone.
    double longest = 0;
    for (const char* what : {"alpha", "frame"})
        if (const Value& a = node["animation"][what]; a.isDict())
            longest = std::max(longest, a["duration"].doubleValue() + a["delay"].doubleValue());
    for (const char* kids : {"windows", "children"})
        for (const auto& kid : node[kids].arrayValue()) longest = std::max(longest, longestMotion(kid));
    return longest;
}

// Every window or screen that comes or goes does so as one movement: the
// application takes no touches while the person sees it move (the node's
// animation, which the page plays) and until it has stood as long as the
// phone's movement takes (0.3 s at least, also for a change made at once),
// and a click meanwhile does nothing, as the second click of a double click
// on a sheet's row must not reach the row beneath once the sheet closes.
TEST_F(NavigationTest, EveryWindowOrScreenThatComesOrGoesMovesWhileItTakesNoTouches) {
    UIEvents::setWaitsForRest(false);
    auto app = UIApplication::sharedApplication();
    auto b = std::make_shared<Screen>("B"), m = std::make_shared<Screen>("M"), p = std::make_shared<Screen>("P");
    p->view()->setFrame(CGRectMake(0, 0, 280, 200));
    auto form = std::make_shared<FormSheetController>(CGSizeMake(280, 200), std::make_shared<Screen>("F"));
    auto alert = std::make_shared<UIAlertView>("提示", "是否要取消预约", std::weak_ptr<UIAlertViewDelegate>(), "否",
                                               std::vector<std::string>{"是"});
    auto sheet = std::make_shared<UIActionSheet>("", std::weak_ptr<UIActionSheetDelegate>(), "取消", "",
                                                 std::vector<std::string>{"退号"});
    auto page = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
    page->setWindowLevel(UIWindowLevelStatusBar);
    auto dateSheet = std::make_shared<DatePickerSheet>();
    auto bar = std::make_shared<UIToolbar>(CGRectMake(0, 0, 320, 44));
    a->view()->addSubview(bar);
    ToolbarDatePicker dates(a->view(), bar);
    auto menu = std::make_shared<PopoverMenu>(std::vector<std::string>{"男", "女"});
    auto tip = std::make_shared<PopTipView>(std::make_shared<UIView>(CGRectMake(0, 0, 60, 30)));
    auto tipTarget = std::make_shared<UIView>(CGRectMake(10, 100, 40, 20));
    a->view()->addSubview(tipTarget);
    // The entries run in this order on one application, and each starts from what the one before
    // left: a pop needs the push above it, a dismissal its presentation. A new entry that opens
    // something should be followed by one that closes it, or the last check on the visible windows
    // fails.
    const struct {
        const char* name;
        std::function<void()> start;
    } movements[] = {
        {"push", [&] { nav->pushViewController(b, true); }},
        {"pop", [&] { nav->popViewControllerAnimated(true); }},
        {"push without a slide", [&] { nav->pushViewController(b, false); }},
        {"pop without a slide", [&] { nav->popViewControllerAnimated(false); }},
        {"present", [&] { a->presentViewController(m, true); }},
        {"dismiss", [&] { m->dismissViewControllerAnimated(true); }},
        {"alert appears", [&] { alert->show(); }},
        {"alert closes", [&] { ASSERT_TRUE(UIEvents::chooseAlertButton("是")); }},
        {"sheet rises", [&] { sheet->showInView(a->view()); }},
        {"sheet closes", [&] { ASSERT_TRUE(UIEvents::chooseAlertButton("退号")); }},
        {"pop-up shows", [&] { UIViewController_Popup::presentPopupViewController(a, p, true); }},
        {"pop-up goes", [&] { UIViewController_Popup::dismissPopupViewControllerAnimated(a, true); }},
        {"pop-up shows at once", [&] { UIViewController_Popup::presentPopupViewController(a, p, false); }},
        {"pop-up goes at once", [&] { UIViewController_Popup::dismissPopupViewControllerAnimated(a, false); }},
        {"form sheet shows", [&] { form->presentFromViewController(a, true); }},
        {"form sheet goes", [&] { form->dismissAnimated(true); }},
        {"window appears", [&] { page->appear(); }},
        {"window leaves", [&] { page->leave(); }},
        // A wallet's page opened by a sheet's row comes once the sheet has
        // gone: the second click of a double click on the row reaches
        // neither the row beneath nor the page's buttons.
        {"sheet closes, then a page comes",
         [&] {
             // The sheet must have risen fully before its row can be chosen, so the clock first
             // moves just past the time in which touches are ignored. The page then waits for the
             // sheet to close, and the time left covers both movements, one after the other. A
             // failed assertion in such a function leaves only that function; the loop goes on.
             sheet->showInView(a->view());
             RunLoop::main().advance(app->ignoredTimeLeft() + 0.01);
             ASSERT_TRUE(UIEvents::chooseAlertButton("退号"));
             page->appearAfterScreenChange();
             EXPECT_NEAR(app->ignoredTimeLeft(), 2 * UIWindow::kFadeDuration, 1e-6);
         }},
        {"window leaves", [&] { page->leave(); }},
        // A double click on a picker's 确定 or a menu's item reaches nothing
        // under it as it goes.
        {"date picker sheet rises", [&] { dateSheet->showInView(a->view()); }},
        {"date picker sheet sinks", [&] { dateSheet->dismiss(); }},
        {"date picker rises", [&] { dates.show(); }},
        {"date picker sinks", [&] { dates.hide(true); }},
        {"pop-over menu opens",
         [&] {
             menu->showAtPoint({100, 100}, a->view());
         }},
        {"pop-over menu goes",
         [&] {
             // The menu is opened afresh, so that this entry does not depend on it having outlived
             // the click that ended the entry before. The clock then moves past the opening, which
             // leaves only the closing to be measured.
             menu->showAtPoint({100, 100}, a->view());
             RunLoop::main().advance(app->ignoredTimeLeft() + 0.01);
             menu->dismiss();
         }},
        {"pop tip shows", [&] { tip->presentPointingAtView(tipTarget, a->view(), true); }},
        {"pop tip goes", [&] { tip->dismissAnimated(true); }},
    };
    const CGPoint under{310, 450};  // beside every box and button that comes
    const CGPoint aimed{290, 450};  // a click aimed anew, a finger's width from the one before
    for (const auto& movement : movements) {
        // All movements share the checks below, so the name is what tells which of them a failure
        // belongs to.
        SCOPED_TRACE(movement.name);
        movement.start();
        UIEvents::settle();
        double busy = app->ignoredTimeLeft();
        EXPECT_GT(busy, 0);
        // The expected time is the longer of the two: the movement in the snapshot or the rest
        // time. A push without a slide has a movement of 0, so the rest time alone applies; for
        // the sheet followed by a page, the page's delay counts as well.
        EXPECT_NEAR(std::max(longestMotion(Inspector::snapshot()), Standing::kRest), busy, 1e-3)
            << "what moves, and what has not stood for the phone's movement, takes no touches";
        EXPECT_FALSE(UIEvents::tapAt(under)) << "a click while it moves";
        // The clock moves by exactly the time reported, so touches must be taken again at that
        // very moment, and the finished movement must be gone from the snapshot.
        RunLoop::main().advance(busy);
        EXPECT_FALSE(app->isIgnoringInteractionEvents());
        EXPECT_EQ(longestMotion(Inspector::snapshot()), 0);
        EXPECT_TRUE(UIEvents::tapAt(aimed)) << "a click once it is in place";
    }
    EXPECT_EQ(UIWindow::visibleWindows(), std::vector{window_}) << "what went is gone";
    // A stack set anew under the same top changes nothing a person sees.
    nav->setViewControllers({b, nav->topViewController()});
    UIEvents::settle();
    EXPECT_FALSE(app->isIgnoringInteractionEvents());
}

// Tabs: the platform's controller and the one with custom item images.
class TabsTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<Screen> home = std::make_shared<Screen>("home"), me = std::make_shared<Screen>("me");
    std::shared_ptr<UINavigationController> homeNav = std::make_shared<UINavigationController>(home);
    std::shared_ptr<UINavigationController> meNav = std::make_shared<UINavigationController>(me);
};

class TabsDelegate : public UITabBarControllerDelegate {
public:
    bool allow = true;
    std::vector<std::string> selected;
    bool tabBarControllerShouldSelectViewController(TabBarControllerBase&, UIViewController&) override { return allow; }
    void tabBarControllerDidSelectViewController(TabBarControllerBase& tabs, UIViewController&) override {
        // The index is read from the controller during the call, so the "1" expected later also
        // proves that the selection had already changed when the delegate was told.
        selected.push_back(std::to_string(tabs.selectedIndex()));
    }
};

TEST_F(TabsTest, TappingATabSelectsItThroughTheDelegate) {
    auto tabs = std::make_shared<CustomTabBarController>();
    auto d = std::make_shared<TabsDelegate>();
    tabs->setDelegate(d);
    tabs->setViewControllers({homeNav, meNav});
    const char* names[] = {"main", "user"};
    const char* titles[] = {"首页", "我的"};
    for (std::size_t i = 0; i < 2; ++i) {
        auto item = tabs->viewControllers()[i]->tabBarItem();
        item->setTitle(titles[i]);
        item->setFinishedSelectedImage(UIImage::imageNamed(pf::format("%@_selected", names[i])),
                                       UIImage::imageNamed(pf::format("%@_unselected", names[i])));
        TextAttributes selected;
        selected.font = UIFont::systemFontOfSize(12);
        selected.foregroundColor = UIColor::rgb255(98, 188, 120);
        item->setTitleTextAttributes(selected, UIControlStateSelected);
        item->setTitlePositionAdjustment({0, 3});
    }
    calls.clear();
    show(tabs);
    EXPECT_THAT(calls, ElementsAre("home load", "home willAppear", "home didAppear"));
    EXPECT_EQ(me->isViewLoaded(), false) << "a tab's screen loads when first shown";

    // The buttons are kept and looked at again after the tab changes, so the picture must change
    // on the same button objects.
    auto buttons = tabs->tabBar()->itemButtons();
    EXPECT_EQ(Inspector::describeView(*buttons[0])["image"], "main_selected");
    // Picture over title, the title moved 3 points down, and all of it
    // inside the bar, which lies on the screen's bottom edge.
    for (const auto& button : buttons) {
        std::shared_ptr<UIView> title;
        std::shared_ptr<UIView> picture;
        for (const auto& v : button->subviews()) {
            // Labels without text are passed over, and the last one with text is taken as the
            // title; of the image views, the first that has an image is taken.
            if (auto l = std::dynamic_pointer_cast<UILabel>(v); l && !l->text().empty()) title = l;
            if (auto i = std::dynamic_pointer_cast<UIImageView>(v); i && i->image() && !picture) picture = i;
        }
        ASSERT_TRUE(title && picture);
        // Converting to no view gives coordinates in the window, so title and picture can be
        // compared with each other and with the bar, which reaches from 519 to 568.
        CGRect t = title->convertRectToView(title->bounds(), nullptr);
        CGRect p = picture->convertRectToView(picture->bounds(), nullptr);
        EXPECT_LE(CGRectGetMaxY(t), 568);
        EXPECT_NEAR(t.origin.y, CGRectGetMaxY(p) + 3, 1e-9);
        EXPECT_GE(p.origin.y, 519);
    }

    calls.clear();
    ASSERT_TRUE(UIEvents::tapText("我的"));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // Only the tap is heard: neither setting the controllers nor showing the first tab counted as
    // a selection.
    EXPECT_THAT(d->selected, ElementsAre("1"));
    EXPECT_THAT(calls,
                ElementsAre("me load", "home willDisappear", "me willAppear", "home didDisappear", "me didAppear"));
    EXPECT_EQ(Inspector::describeView(*buttons[0])["image"], "main_unselected");

    d->allow = false;
    UIEvents::selectTab(tabs, 0);
    EXPECT_EQ(tabs->selectedIndex(), 1u) << "the delegate refused";

    // The kind with custom images hides its bar when told, and under a
    // screen pushed with hidesBottomBarWhenPushed until it is popped.
    meNav->pushViewController(std::make_shared<Screen>("detail"), false);
    // An ordinary push leaves the bar in place; only the next one, with the flag set on the pushed
    // screen, hides it, and popping that screen shows it again.
    EXPECT_FALSE(tabs->isTabBarHidden());
    auto payPage = std::make_shared<Screen>("pay page");
    payPage->setHidesBottomBarWhenPushed(true);
    meNav->pushViewController(payPage, false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    meNav->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    tabs->setTabBarHidden(true, true);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // Hidden by hand, the bar is also moved to 568, just below the screen's bottom edge.
    EXPECT_EQ(tabs->tabBar()->frame().origin.y, 568);
    EXPECT_FALSE(me->tabBarController()) << "it is not the platform's tab bar controller";
    EXPECT_EQ(me->customTabBarController(), tabs);
}

TEST_F(TabsTest, ThePlatformsTabBarHidesForScreensPushedWithHidesBottomBar) {
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({homeNav, meNav});
    show(tabs);
    EXPECT_EQ(tabs->tabBar()->frame(), CGRectMake(0, 519, 320, 49));
    EXPECT_EQ(home->tabBarController(), tabs);
    // The content runs under the translucent bar; a screen that does not
    // extend under the bottom bar stops above it.
    auto detail = std::make_shared<Screen>("detail");
    // With no extended edges both bars take their part: the view starts at 64 and ends at 519,
    // where the tab bar begins, which gives 519 - 64 = 455.
    detail->setEdgesForExtendedLayout(UIRectEdgeNone);
    homeNav->pushViewController(detail, false);
    EXPECT_EQ(detail->view()->frame(), CGRectMake(0, 64, 320, 455));

    auto login = std::make_shared<Screen>("login");
    login->setHidesBottomBarWhenPushed(true);
    homeNav->pushViewController(login, true);
    // The bar's state changes as the push begins, with no wait for the slide. The pop that follows
    // likewise shows it again at once, although the push was still under way.
    EXPECT_TRUE(tabs->isTabBarHidden());
    homeNav->popViewControllerAnimated(true);
    EXPECT_FALSE(tabs->isTabBarHidden());
}

}  // namespace
