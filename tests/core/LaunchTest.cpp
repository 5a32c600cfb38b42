// Start-up: the launch sequence as the libraries' stand-ins and the screen
// layer see it, and the root tabs inside mainNav.
#include <gtest/gtest.h>

#include "core/AllMethod.h"
#include "core/QVKRootTabViewController.h"
#include "peers/CallServicePeer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"
#include "platform/sdk/MapManager.h"
#include "platform/ui/PlaceholderViewController.h"
#include "platform/ui/TabBarControllerBase.h"
#include "tests/core/FrameTestSupport.h"

namespace {

using frametest::FrameTest;
using pf::Value;

class LaunchTest : public FrameTest {};

// What the rest of the application looks like at the moment of one call to
// a library.
struct Moment {
    // Component and call joined by a dot, such as MapManager.start.
    std::string call;
    bool keyboardOn;
    std::size_t notificationCalls;
    bool ziXunKept;
    bool windowMade;
    bool barStyled;
    bool mainNavMade;
};

// An observer on the libraries' journal takes a snapshot of the application at each recorded call,
// which shows how the launch's own steps interleave with the calls. At the first two calls none of
// the watched steps has run; at the third all of them have except mainNav.
TEST_F(LaunchTest, TheStepsRunInOrder) {
    // Stored first so that its removal can be seen: without a value here ziXunKept would be false
    // from the start.
    pf::NSUserDefaults::standardUserDefaults().setObject(Value("没发出去的问题"), "ziXun");
    std::weak_ptr<qv::AppDelegate> delegate;
    std::vector<Moment> moments;
    pf::CallJournal::shared().setObserver([&](const pf::CallRecord& r) {
        // Empty until the delegate is assigned below; a call recorded before that would report the
        // window and mainNav as not made.
        auto d = delegate.lock();
        // The values are matched to Moment's fields by position. Several of them are bools, so two
        // swapped ones would still compile.
        moments.push_back(
            {r.component + "." + r.call, pf::KeyboardManager::sharedManager().isEnabled(),
             app()->remoteNotificationCalls().size(),
             !pf::NSUserDefaults::standardUserDefaults().objectForKey("ziXun").isNil(), d && d->window() != nullptr,
             pf::UINavigationBar::appearance()->backgroundImageForBarMetrics(pf::UIBarMetrics::Default) != nullptr,
             d && d->mainNav() != nullptr});
    });
    // The fixture's launch() hands the delegate back only after the launch, but the observer needs
    // it while the launch runs, so the two steps are done by hand here.
    auto made = pf::ClassRegistry::createAs<qv::AppDelegate>("AppDelegate");
    delegate = made;
    EXPECT_TRUE(app()->launch(made));

    // An assertion that stops the test, because the entries are indexed below.
    ASSERT_EQ(moments.size(), 3u);
    EXPECT_EQ(moments[0].call, "WeChatSDK.registerApp");
    EXPECT_EQ(moments[1].call, "MapManager.start");
    EXPECT_EQ(moments[2].call, "CloudCallDevice.setDelegate");
    for (const auto& m : {moments[0], moments[1]}) {
        EXPECT_FALSE(m.keyboardOn) << m.call;
        EXPECT_EQ(m.notificationCalls, 0u) << m.call;
        EXPECT_TRUE(m.ziXunKept) << m.call;
        EXPECT_FALSE(m.windowMade) << m.call;
    }
    // Before the messaging delegate is set: keyboard manager, notifications,
    // ziXun, the window and the bars' look are done; mainNav is not made yet.
    EXPECT_TRUE(moments[2].keyboardOn);
    // The fixture's system 9.3 registers in two calls, the settings first and then the
    // registration itself.
    EXPECT_EQ(moments[2].notificationCalls, 2u);
    EXPECT_FALSE(moments[2].ziXunKept);
    EXPECT_TRUE(moments[2].windowMade);
    EXPECT_TRUE(moments[2].barStyled);
    EXPECT_FALSE(moments[2].mainNavMade);

    auto& settings = pf::Settings::shared();
    auto journal = pf::CallJournal::shared().entries();
    // Compared with the setting and not with a literal, so the test holds for whatever id is
    // configured.
    EXPECT_EQ(journal[0].args["appId"].str(), settings.string("wechat.appId"));
    EXPECT_EQ(journal[0].args["description"], "wx_pay");
    EXPECT_EQ(journal[1].args["key"].str(), settings.string("map.accessKey"));
    // The map is started without a delegate, while the call device below is given one.
    EXPECT_FALSE(journal[1].args["delegate"].boolValue());
    EXPECT_EQ(journal[1].component + "." + journal[1].call, "MapManager.start");
    EXPECT_FALSE(journal[1].args["key"].str().empty()) << "a key starts the map";
    EXPECT_TRUE(journal[2].args["delegate"].boolValue());
    EXPECT_TRUE(pf::CloudCallDevice::sharedInstance().delegate() != nullptr);
    EXPECT_TRUE(qv::sharedInstanceNamed("DeviceDelegateHelper")->isKindOfClass("DeviceDelegateHelper"));

    auto& keyboard = pf::KeyboardManager::sharedManager();
    EXPECT_TRUE(keyboard.shouldResignOnTouchOutside());
    EXPECT_TRUE(keyboard.shouldToolbarUsesTextFieldTintColor());
    EXPECT_TRUE(keyboard.enableAutoToolbar());
}

// The launch picks its registration calls by the system version: two calls at 8.0 and 9.3, one
// older call at 7.1. Comparing whole vectors checks the order and the number of calls as well as
// their names.
TEST_F(LaunchTest, NotificationRegistrationFollowsTheSystemVersion) {
    struct Case {
        const char* version;
        std::vector<std::string> calls;
    } cases[] = {
        {"8.0", {"registerUserNotificationSettings", "registerForRemoteNotifications"}},
        {"9.3", {"registerUserNotificationSettings", "registerForRemoteNotifications"}},
        {"7.1", {"registerForRemoteNotificationTypes"}},
    };
    for (const auto& c : cases) {
        pf::SharedState::resetAll();  // the next launch starts afresh
        pf::Settings::shared().set("device.timeZone", Value("Asia/Shanghai"));
        // Must be set before launch(), which chooses the calls by it.
        pf::Settings::shared().set("device.systemVersion", Value(c.version));
        launch();
        std::vector<std::string> calls;
        for (const auto& call : app()->remoteNotificationCalls()) calls.push_back(call["call"].str());
        EXPECT_EQ(calls, c.calls) << c.version;
        // The types travel with the first call on either path, so index 0 holds them for every
        // version in the table.
        EXPECT_EQ(app()->remoteNotificationCalls()[0]["types"].intValue(), 7) << c.version;
    }
}

TEST_F(LaunchTest, ALaunchWithoutZiXunChangesNoDefaults) {
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    defaults.setObject(Value("13800138000"), "qwz_telephone");
    auto before = defaults.dictionaryRepresentation();
    // The clock is not moved on afterwards, so the sub-account lookup, due a second later, has not
    // run and cannot add its voip_subaccount entry to the comparison.
    launch();
    EXPECT_EQ(defaults.dictionaryRepresentation(), before);
}

// Walks the tree from the outside in: the window's root is mainNav, mainNav holds one tab
// controller, and each of its four tabs is a navigation controller with its own root screen. Two
// levels of navigation exist, so mainNav's bar is hidden and the tabs' bars are separate objects.
TEST_F(LaunchTest, MainNavHoldsTheFourTabsUnderAHiddenBar) {
    auto delegate = launch();
    auto window = delegate->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->frame(), pf::UIScreen::mainScreen()->bounds());
    auto nav = delegate->mainNav();
    EXPECT_EQ(window->rootViewController(), nav);
    // The global accessor must give this very object, so that screens reaching mainNav through
    // AllMethod act on the one in the window.
    EXPECT_EQ(qv::AllMethod::getMainNavCtrl(), nav);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->navigationBar()->isTranslucent());
    EXPECT_EQ(nav->navigationBar()->barTintColor(), pf::UIColor::whiteColor());
    EXPECT_EQ(nav->view()->backgroundColor(), pf::UIColor::whiteColor());

    // The hairline under mainNav's bar is gone; another bar keeps its own.
    auto hairlines = [](const pf::UINavigationBar& bar) {
        // Counts only image views lying directly in the bar's UIBarBackground; each match adds
        // one, as the bool converts to 1.
        int n = 0;
        for (const auto& sub : bar.subviews())
            if (sub->isKindOfClass("UIBarBackground"))
                for (const auto& inner : sub->subviews()) n += inner->isKindOfClass("UIImageView");
        return n;
    };
    EXPECT_EQ(hairlines(*nav->navigationBar()), 0);
    // The control for the count above: a fresh bar gives 1, which proves that the search finds a
    // hairline where there is one and that the removal touches mainNav's bar alone.
    auto other = std::make_shared<pf::UINavigationController>(std::make_shared<pf::UIViewController>());
    EXPECT_EQ(hairlines(*other->navigationBar()), 1);

    ASSERT_EQ(nav->viewControllers().size(), 1u);
    auto tabs = std::dynamic_pointer_cast<qv::QVKRootTabViewController>(nav->viewControllers()[0]);
    ASSERT_TRUE(tabs);
    // The tab controller does not report itself as a UITabBarController, so a check for that class
    // name does not find it.
    EXPECT_FALSE(tabs->isKindOfClass("UITabBarController"));
    EXPECT_TRUE(tabs->tabBar()->isTranslucent());
    EXPECT_EQ(tabs->selectedIndex(), 0u);

    // The three arrays run in parallel and in tab order: index 1 is 医院, with the images
    // hospital_selected and hospital_unselected and the root QVKHostipalCtrl. A new or moved tab
    // needs the same change in each array, and in the counts of four below.
    const char* titles[] = {"首页", "医院", "订单", "我的"};
    const char* images[] = {"main", "hospital", "discover", "user"};
    const char* roots[] = {"MainCtrl", "QVKHostipalCtrl", "QVKAdviceAndMedinceViewController", "QVKUserViewController"};
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        auto tabNav = std::dynamic_pointer_cast<pf::UINavigationController>(tabs->viewControllers()[i]);
        ASSERT_TRUE(tabNav) << i;
        EXPECT_TRUE(tabNav->viewControllers()[0]->isKindOfClass(roots[i])) << i;
        auto item = tabs->tabBar()->items()[i];
        EXPECT_EQ(item->title(), titles[i]);
        EXPECT_EQ(item->selectedImage()->name(), std::string(images[i]) + "_selected");
        EXPECT_EQ(item->image()->name(), std::string(images[i]) + "_unselected");
        // The name alone would not show that a picture was loaded for it.
        EXPECT_TRUE(item->selectedImage()->hasPicture()) << i;
        EXPECT_EQ(item->backgroundImage(true)->name(), "tabbar_background");
        EXPECT_EQ(item->titlePositionAdjustment(), pf::UIOffsetMake(0, 3));
        auto selected = item->titleTextAttributesForState(pf::UIControlStateSelected);
        auto normal = item->titleTextAttributesForState(pf::UIControlStateNormal);
        EXPECT_EQ(selected.foregroundColor, pf::UIColor::rgb255(98, 188, 120));
        EXPECT_EQ(normal.foregroundColor, pf::UIColor::rgb255(140, 140, 140));
        EXPECT_EQ(selected.font, pf::UIFont::systemFontOfSize(12));
    }
    // What a person sees: the home tab's placeholder and the four titles.
    auto texts = pf::Inspector::visibleTexts();
    for (const char* t : titles) EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;

    auto appearance = pf::UINavigationBar::appearance();
    EXPECT_EQ(appearance->backgroundImageForBarMetrics(pf::UIBarMetrics::Default)->name(), "icon_nav_bg");
    EXPECT_EQ(appearance->titleTextAttributes().foregroundColor, pf::UIColor::whiteColor());
    // The shadow image is set but holds no picture; a custom image takes the place of the bar's
    // default shadow, so an empty one leaves no line.
    EXPECT_TRUE(appearance->hasShadowImage());
    EXPECT_FALSE(appearance->shadowImage()->hasPicture());
}

TEST_F(LaunchTest, TheSubAccountLookupStartsOneSecondLater) {
    peers::CallServicePeer peer;
    ASSERT_TRUE(peer.start());
    // The address must point at the peer before the launch, so that the lookup goes there.
    pf::Settings::shared().set("callService.base", Value(peer.baseURL()));
    pf::NSUserDefaults::standardUserDefaults().setObject(Value("13800138000"), "qwz_telephone");

    launch();
    // The clock stops just short of the second. The following 0.2 does not count towards it, but
    // gives a request sent too early the time to reach the peer and be noticed.
    pf::RunLoop::main().advance(0.99);
    pf::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(peer.requests().empty());
    // 0.99 + 0.01 reaches the full second, and the lookup falls due.
    pf::RunLoop::main().advance(0.01);
    ASSERT_TRUE(qvtest::waitFor([&] { return peer.requests().size() == 2; }));  // lookup, then creation
    // Waited for separately, since the sign-in needs the account that the second request brings
    // back.
    EXPECT_TRUE(qvtest::waitFor([] { return pf::CloudCallDevice::sharedInstance().signedInAccount().size() == 14; }));
    EXPECT_TRUE(pf::NSUserDefaults::standardUserDefaults().dictionaryForKey("voip_subaccount").isDict());
    peer.stop();
}

}  // namespace

namespace {

// The run option app.openScreen: the named screen lands on the selected
// tab after the launch; an unknown name pushes nothing.
class OpenScreenTest : public FrameTest {
protected:
    // The navigation controller of the tab in front, or null where mainNav's first screen is no
    // tab controller. Call it only after a launch, since mainNav and its first screen are used
    // unchecked.
    std::shared_ptr<pf::UINavigationController> selectedTab(const std::shared_ptr<qv::AppDelegate>& delegate) {
        auto tabs = std::dynamic_pointer_cast<pf::TabBarControllerBase>(delegate->mainNav()->viewControllers().front());
        return tabs ? std::dynamic_pointer_cast<pf::UINavigationController>(tabs->selectedViewController()) : nullptr;
    }
};

TEST_F(OpenScreenTest, TheNamedScreenIsPushedOnTheSelectedTab) {
    // Gives the name a class to be created from; it has to be registered before the launch looks
    // the name up.
    pf::PlaceholderViewController::registerPlaceholder("OlderEntryScreen");
    pf::Settings::shared().set("app.openScreen", Value("OlderEntryScreen"));
    auto delegate = launch();
    // Runs the queued work, the push of the named screen included.
    pf::RunLoop::main().drain();
    auto nav = selectedTab(delegate);
    ASSERT_TRUE(nav);
    // The tab's own root and the pushed screen above it.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_STREQ(nav->topViewController()->className(), "OlderEntryScreen");
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
    // It brings no back item of its own: it gets the application's, which
    // goes back to the tab's screen.
    auto items = nav->topViewController()->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    auto back = std::dynamic_pointer_cast<pf::UIButton>(items[0]->customView());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->imageForState(pf::UIControlStateNormal)->name(), "back_up");
    back->sendActionsForControlEvents(pf::UIControlEventTouchUpInside);
    // The pop is animated, so it is brought to its end before the screens are counted.
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(OpenScreenTest, AnUnknownNamePushesNothing) {
    pf::Settings::shared().set("app.openScreen", Value("NoSuchScreen"));
    auto delegate = launch();
    // Needed here too: without it the count of one would hold merely because a push was still
    // waiting in the queue.
    pf::RunLoop::main().drain();
    auto nav = selectedTab(delegate);
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
