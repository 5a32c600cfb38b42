// The back-button base screen, the web page screen and the launch view.
#include <gtest/gtest.h>

#include "core/QVKBackBaseViewController.h"
#include "core/QVKLaunchView.h"
#include "core/QVKWebViewCtrl.h"
#include "platform/foundation/RunLoop.h"
#include "tests/core/FrameTestSupport.h"

namespace {

using frametest::FrameTest;

// Puts screens on show, drives them by taps, page loads and a clock moved by hand, and reads back
// the resulting bars, stacks, overlay and views. Screen changes are animated, so a test runs
// finishAnimations before it checks their outcome. The launch view depends on elapsed time
// instead: its logo animation leads to the characters' animations one after another, then to a
// fade-out and removal. Two helpers find its pictures and labels by walking the subviews.
class BaseScreensTest : public FrameTest {};

TEST_F(BaseScreensTest, TheBaseScreenHasTheBackButtonAndAWhiteOpaqueBar) {
    auto first = std::make_shared<pf::UIViewController>();
    auto nav = std::make_shared<pf::UINavigationController>(first);
    show(nav);
    // The bar starts as the opposite of what is expected, translucent and black, so the later
    // checks pass only if pushing the screen changes it.
    nav->navigationBar()->setTranslucent(true);
    nav->navigationBar()->setBarTintColor(pf::UIColor::blackColor());

    auto screen = std::make_shared<qv::QVKBackBaseViewController>();
    nav->pushViewController(screen, true);
    finishAnimations();
    EXPECT_FALSE(nav->navigationBar()->isTranslucent());
    EXPECT_EQ(nav->navigationBar()->barTintColor(), pf::UIColor::whiteColor());
    EXPECT_EQ(screen->edgesForExtendedLayout(), pf::UIRectEdgeBottom);

    auto back = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    auto button = std::dynamic_pointer_cast<pf::UIButton>(back->customView());
    EXPECT_EQ(button->imageForState(pf::UIControlStateNormal)->name(), "back_up");
    EXPECT_TRUE(pf::UIEvents::tap(button));
    finishAnimations();
    // One controller left means the tap popped the pushed screen and stopped at the root.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(BaseScreensTest, TheWebPageScreenLoadsItsAddressAndTakesThePageTitle) {
    auto delegate = launch();
    auto root = std::dynamic_pointer_cast<pf::TabBarControllerBase>(delegate->mainNav()->viewControllers()[0]);
    auto home = std::dynamic_pointer_cast<pf::UINavigationController>(root->viewControllers()[0]);

    auto page = std::make_shared<qv::QVKWebViewCtrl>();
    page->setURL("http://127.0.0.1:8701/about.html");
    home->pushViewController(page, true);
    finishAnimations();
    // The page sits in a tab's own navigation stack, where the tab bar stays on show unless the
    // pushed screen has it hidden.
    EXPECT_TRUE(root->isTabBarHidden());
    ASSERT_TRUE(page->webView());
    EXPECT_EQ(page->webView()->frame(), pf::CGRectMake(0, 0, 320, 504));
    EXPECT_EQ(page->webView()->url(), "http://127.0.0.1:8701/about.html");
    EXPECT_TRUE(pf::ProgressHUD::isVisible());
    EXPECT_EQ(pf::ProgressHUD::state().status, "");

    page->webView()->finishLoad("<html><head><title>关于我们</title></head><body></body></html>");
    pf::UIEvents::settle();
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    EXPECT_EQ(page->title(), "关于我们");

    // A page without a title leaves the title empty; a failed load keeps the
    // overlay until the screen goes.
    page->webView()->loadRequest("http://127.0.0.1:8701/plain.html");
    page->webView()->finishLoad("<html><body>text</body></html>");
    // Read without settling first, so the old title must already be gone when finishLoad returns.
    EXPECT_EQ(page->title(), "");
    page->webView()->loadRequest("http://127.0.0.1:8701/missing.html");
    pf::UIEvents::settle();
    page->webView()->failLoad(pf::Value::dict({{"code", pf::Value(-1004)}}));
    EXPECT_TRUE(pf::ProgressHUD::isVisible());

    auto back = std::dynamic_pointer_cast<pf::UIButton>(page->navigationItem()->leftBarButtonItem()->customView());
    EXPECT_TRUE(pf::UIEvents::tap(back));
    finishAnimations();
    EXPECT_EQ(home->viewControllers().size(), 1u);
    // Leaving the screen takes the overlay down; otherwise it would stay over a screen that has no
    // load to end it.
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
}

// The launch view's parts, as drawn (they start transparent, so looked up in
// the view itself): the picture of that name, and the slogan's characters
// from left to right.
std::shared_ptr<pf::UIImageView> launchPicture(pf::UIView& view, const std::string& name) {
    for (const auto& v : view.subviews())
        if (auto p = std::dynamic_pointer_cast<pf::UIImageView>(v); p && p->image() && p->image()->name() == name)
            return p;
    return nullptr;
}
std::vector<std::shared_ptr<pf::UILabel>> sloganLabels(pf::UIView& view) {
    std::vector<std::shared_ptr<pf::UILabel>> out;
    // Recursion finds labels at any depth. A label is added before those inside it and siblings
    // keep their subview order, which the position and timing checks rely on.
    for (const auto& v : view.subviews()) {
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) out.push_back(l);
        for (auto& l : sloganLabels(*v)) out.push_back(l);
    }
    return out;
}

TEST_F(BaseScreensTest, TheLaunchViewShowsLogoAndSloganThenRemovesItself) {
    auto launchView = std::make_shared<qv::QVKLaunchView>();
    auto host = std::make_shared<pf::UIViewController>();
    show(host);
    host->view()->addSubview(launchView->view());

    const auto labels = sloganLabels(*launchView->view());
    // Nine labels of 20 points leave ten gaps, both ends included: the first starts at 8, the
    // second at 20 + 16 = 36, the last at 160 + 72 = 232. It ends at 252, 8 short of the 260
    // available.
    ASSERT_EQ(labels.size(), 9u);
    // (320 - 60 - 20 x 9) / 10 = 8 points between the characters.
    // (Their centres: the labels start scaled to 1.5.)
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->center().x - 10, 20.0 * i + 8 * (i + 1)) << i;
    EXPECT_EQ(labels[0]->transform(), pf::CGAffineTransformMakeScale(1.5, 1.5));
    EXPECT_EQ(labels[0]->text(), "健");
    EXPECT_TRUE(std::dynamic_pointer_cast<pf::BlurredImageView>(launchPicture(*launchView->view(), "default")));
    auto logo = launchPicture(*launchView->view(), "qvklogo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->center(), pf::CGPointMake(160, 204));  // where its animation ends
    EXPECT_EQ(labels[0]->alpha(), 0);

    // Alpha reads as its end value once an animation has begun, so 1 here tells that the first
    // character's turn has come, not that it is fully drawn.
    pf::RunLoop::main().advance(0.415);
    EXPECT_EQ(labels[0]->alpha(), 1);
    EXPECT_EQ(labels[1]->alpha(), 0);
    pf::RunLoop::main().advance(0.3);
    EXPECT_EQ(labels[1]->alpha(), 1);
    EXPECT_EQ(labels[1]->transform(), pf::CGAffineTransformIdentity);
    // Now 0.415 + 0.3 + 2.4 = 3.115 s have passed, one step of 0.3 beyond the 2.815 s by which the
    // ninth character's turn comes.
    pf::RunLoop::main().advance(0.3 * 8);  // the last label, then the fade-out starts
    EXPECT_EQ(labels[8]->alpha(), 1);
    EXPECT_EQ(launchView->view()->alpha(), 0);
    EXPECT_TRUE(launchView->view()->superview());
    pf::RunLoop::main().advance(0.9);
    EXPECT_FALSE(launchView->view()->superview());
}

TEST_F(BaseScreensTest, AnInterruptedLogoAnimationStartsNoLabels) {
    auto launchView = std::make_shared<qv::QVKLaunchView>();
    auto host = std::make_shared<pf::UIViewController>();
    show(host);
    host->view()->addSubview(launchView->view());
    pf::RunLoop::main().advance(0.2);
    // This ends the logo's animation unfinished, before the first character is due. The 5 s that
    // follow exceed the whole normal run of 3.115 + 0.9 = 4.015 s, so a label or removal still to
    // come would have shown.
    launchPicture(*launchView->view(), "qvklogo")->layer()->removeAllAnimations();
    pf::RunLoop::main().advance(5);
    EXPECT_EQ(sloganLabels(*launchView->view()).at(0)->alpha(), 0);
    EXPECT_TRUE(launchView->view()->superview());
}

}  // namespace
