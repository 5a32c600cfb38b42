// The shared utilities of AllMethod that build views, alerts and pictures.
#include <gtest/gtest.h>

#include "core/AllMethod.h"
#include "platform/media/CGBitmapContext.h"
#include "platform/sdk/SQLiteDatabase.h"
#include "platform/ui/TextMetrics.h"
#include "tests/core/FrameTestSupport.h"

namespace {

using frametest::FrameTest;
using pf::Value;
using qv::AllMethod;

// Runs the AllMethod helpers and checks what they leave behind: alert records in the queue, frames
// and fonts of the views they build, tab bar positions, animation values and pixel bytes. The
// expected frames are written for a screen 320 wide and 568 high. The alert log is shared by the
// helpers and read back after the calls, so a test that needs a fresh reading clears it in
// between.
class ScreenUtilitiesTest : public FrameTest {};

TEST_F(ScreenUtilitiesTest, TheStandardAlertAlwaysSaysSomething) {
    // Four of the five inputs hold no usable text: nil, an empty string, a number and null. Each
    // falls back to the same default message, and since that alert is still up, the repeats add
    // nothing. Five calls therefore log two messages, the fallback first.
    for (const Value& message : {Value(), Value(""), Value(42), Value::null(), Value("手机号码格式不正确")})
        AllMethod::showAltMsg(message);
    // The same text is not stacked while it is on screen.
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"网络异常", "手机号码格式不正确"}));
    for (const auto& record : pf::AlertQueue::log()) {
        EXPECT_EQ(record["title"], "提示");
        EXPECT_EQ(record["buttons"], Value::array({Value("确定")}));
    }
    EXPECT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
}

// Failure has two signs that must agree: a null result for the caller and one alert for the user.
TEST_F(ScreenUtilitiesTest, ADatabaseThatCannotBeOpenedIsReported) {
    // No resource and no folder to make it in.
    EXPECT_EQ(AllMethod::openDatabaseWithName("no_such_folder/cache.db"), nullptr);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"无法打开数据库"});
    // The resource database opens without a word.
    pf::AlertQueue::clearLog();
    // The log has to be emptied before this call, or the alert from the failed open would still be
    // counted in the check that follows.
    EXPECT_TRUE(AllMethod::openDatabaseWithName("symptom_sqlite3.db"));
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(ScreenUtilitiesTest, EmptyListViews) {
    auto label = AllMethod::getEmptyShowView("暂无数据");
    EXPECT_EQ(label->frame(), pf::CGRectMake(0, 0, 320, 60));
    EXPECT_EQ(label->text(), "暂无数据");
    EXPECT_EQ(label->font(), pf::UIFont::systemFontOfSize(18));
    EXPECT_EQ(label->textColor(), pf::UIColor::rgb255(200, 200, 200));
    EXPECT_EQ(label->textAlignment(), pf::NSTextAlignment::Center);
    // Zero means no limit on lines, so a long message wraps instead of being cut off.
    EXPECT_EQ(label->numberOfLines(), 0);

    auto withText = AllMethod::getTableViewEmptyViewWithString("还没有订单");
    EXPECT_EQ(withText->frame(), pf::CGRectMake(0, 0, 320, 568));
    auto inner = std::dynamic_pointer_cast<pf::UILabel>(withText->subviews().at(0));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->frame(), pf::CGRectMake(0, 0, 320, 100));
    EXPECT_EQ(inner->textColor(), pf::UIColor::rgb255(180, 180, 180));
    EXPECT_EQ(inner->font(), pf::UIFont::systemFontOfSize(20));

    int taps = 0;
    // The target is null and the action is a callback, so the tap count shows that the button runs
    // the callback with no target object to receive it.
    auto withImage = AllMethod::getTableViewEmptyViewWithImage(pf::UIImage::imageNamed("qvklogo"), "reload", nullptr,
                                                               [&](const auto&) { ++taps; });
    auto button = std::dynamic_pointer_cast<pf::UIButton>(withImage->subviews().at(0));
    ASSERT_TRUE(button);
    // The button fills the upper half of the screen: 568 / 2 = 284.
    EXPECT_EQ(button->frame(), pf::CGRectMake(0, 0, 320, 284));
    EXPECT_EQ(button->imageForState(pf::UIControlStateNormal)->name(), "qvklogo");
    button->sendActionsForControlEvents(pf::UIControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
}

TEST_F(ScreenUtilitiesTest, BarButtonsAreSizedByTheirTitle) {
    int taps = 0;
    auto count = [&](const auto&) { ++taps; };
    struct Case {
        std::shared_ptr<pf::UIBarButtonItem> item;
        // An image-only item has the fixed width 32. A title adds 10 to its measured text, while
        // image with title adds 32 to the width of the text alone: the two leading spaces in the
        // button's title are not part of that measurement.
        double width;
        std::string title;
    } cases[] = {
        {AllMethod::getButtonBarItemWithImageName("back_up", "返回", pf::TargetAction{nullptr, "back", count}), 32, ""},
        {AllMethod::getButtonBarItemWithTitle("保存", pf::TargetAction{nullptr, "save", count}),
         pf::TextMetrics::widthOfText("保存", pf::UIFont::systemFontOfSize(16)) + 10, "保存"},
        {AllMethod::getButtonBarItemWithImageNameAndTitle("back_up", "返回", pf::TargetAction{nullptr, "back", count}),
         pf::TextMetrics::widthOfText("返回", pf::UIFont::systemFontOfSize(16)) + 32, "  返回"},
    };
    for (const auto& c : cases) {
        auto button = std::dynamic_pointer_cast<pf::UIButton>(c.item->customView());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), pf::CGRectMake(0, 0, c.width, 32)) << c.title;
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_TRUE(button->showsTouchWhenHighlighted());
        // The image-only item has an empty title, so colour and font are checked just for the
        // other two. The font must be the one used to measure the expected widths, or text and
        // frame would disagree.
        if (!c.title.empty()) {
            EXPECT_EQ(button->currentTitleColor(), pf::UIColor::whiteColor());
            EXPECT_EQ(button->titleLabel()->font(), pf::UIFont::systemFontOfSize(16));
        }
        button->sendActionsForControlEvents(pf::UIControlEventTouchUpInside);
    }
    // One counter serves all three items, each pressed once, so a total of 3 means no action was
    // lost or fired twice.
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(std::dynamic_pointer_cast<pf::UIButton>(cases[2].item->customView())->contentHorizontalAlignment(),
              pf::UIControlContentHorizontalAlignment::Left);
    EXPECT_EQ(AllMethod::getFontWithSize(15, true), pf::UIFont::boldSystemFontOfSize(15));
    EXPECT_EQ(AllMethod::getFontWithSize(15), pf::UIFont::systemFontOfSize(15));
}

TEST_F(ScreenUtilitiesTest, ThePlatformTabBarHidesAndShows) {
    auto tabs = std::make_shared<pf::UITabBarController>();
    auto screen = std::make_shared<pf::UIViewController>();
    tabs->setViewControllers({std::make_shared<pf::UINavigationController>(screen)});
    show(tabs);
    // Finds a direct subview by its class name. With no match it gives the zero rectangle, which
    // makes the frame checks below fail instead of passing on a missing view.
    auto frameOf = [&](const char* cls) {
        for (const auto& v : tabs->view()->subviews())
            if (v->isKindOfClass(cls)) return v->frame();
        return pf::CGRectZero;
    };
    AllMethod::hidesTabBar(true, screen);
    // Hidden means moved just below the screen, not removed: the bar's top sits at 568 and the
    // content grows to the full height. Shown again, the top is at 568 - 49 = 519 and the content
    // ends there.
    EXPECT_EQ(frameOf("UITabBar"), pf::CGRectMake(0, 568, 320, 49));
    EXPECT_EQ(frameOf("UITransitionView").size.height, 568);
    EXPECT_EQ(tabs->tabBar()->barTintColor(), pf::UIColor::whiteColor());
    AllMethod::hidesTabBar(false, screen);
    EXPECT_EQ(frameOf("UITabBar"), pf::CGRectMake(0, 519, 320, 49));
    EXPECT_EQ(frameOf("UITransitionView").size.height, 519);

    // Inside the application's root tabs (not the platform's kind) their
    // own bar hides and shows, and the tab's content takes the room.
    auto delegate = launch();
    auto root = std::dynamic_pointer_cast<pf::TabBarControllerBase>(delegate->mainNav()->viewControllers()[0]);
    auto homeNav = std::dynamic_pointer_cast<pf::UINavigationController>(root->viewControllers()[0]);
    auto home = homeNav->viewControllers()[0];
    // Taken before hiding, so that the later comparison proves the bar returns to exactly where it
    // was.
    pf::CGRect shown = root->tabBar()->frame();
    AllMethod::hidesTabBar(true, home);
    EXPECT_TRUE(root->isTabBarHidden());
    // Any position at or below the screen's bottom edge counts as hidden here; the exact offset is
    // left open, unlike for the platform's bar above.
    EXPECT_GE(root->tabBar()->frame().origin.y, 568);
    EXPECT_EQ(root->tabBarOverlap(), 0);
    AllMethod::hidesTabBar(false, home);
    EXPECT_FALSE(root->isTabBarHidden());
    EXPECT_EQ(root->tabBar()->frame(), shown);
    // A screen outside any tabs changes nothing.
    AllMethod::hidesTabBar(true, std::make_shared<pf::UIViewController>());
    EXPECT_FALSE(root->isTabBarHidden());
}

TEST_F(ScreenUtilitiesTest, ShakeRefreshAndColourPictures) {
    auto view = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, 100, 40));
    // An existing offset of 3 shows that the shake moves around the view's current position and
    // ends there, rather than jumping to zero.
    view->setTransform(pf::CGAffineTransformMakeTranslation(3, 0));
    AllMethod::addShakeAnimationForView(view, 0.5);
    auto shake = std::dynamic_pointer_cast<pf::CAKeyframeAnimation>(view->layer()->animationForKey("shake"));
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->keyPath, "transform.translation.x");
    EXPECT_EQ(shake->duration, 0.5);
    EXPECT_EQ(shake->timingFunction, "easeInEaseOut");
    std::vector<double> values;
    for (const auto& v : shake->values) values.push_back(v.doubleValue());
    // Each value is the starting 3 plus a swing of 0, 10, -8, 8, -5, 5, 0, so the movement dies
    // down and finishes where it began.
    EXPECT_EQ(values, (std::vector<double>{3, 13, -5, 11, -2, 8, 3}));
    // One time per value, as fractions of the duration: at 0.5 seconds, the first swing peaks at
    // 0.225 * 0.5 = 0.1125 seconds.
    EXPECT_EQ(shake->keyTimes, (std::vector<double>{0, 0.225, 0.425, 0.6, 0.75, 0.875, 1}));

    auto table = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, 320, 400));
    int refreshes = 0;
    auto header = AllMethod::initRefreshControlWithScrollView(
        table, pf::TargetAction{nullptr, "refresh", [&](const auto&) { ++refreshes; }});
    EXPECT_EQ(table->refreshHeader(), header);
    auto controller = std::make_shared<pf::UIViewController>();
    controller->view()->addSubview(table);
    show(controller);
    EXPECT_TRUE(pf::UIEvents::pullToRefresh(table));
    EXPECT_EQ(refreshes, 1);

    auto pixel = AllMethod::createImageWithColor(pf::UIColor::rgb255(98, 188, 120));
    EXPECT_EQ(pixel->size(), pf::CGSizeMake(1, 1));
    EXPECT_EQ(pixel->rgba(), (std::vector<std::uint8_t>{98, 188, 120, 255}));
}

// A 3 x 2 colour map: opaque colours, one half-transparent, one transparent.
std::shared_ptr<pf::UIImage> colourMap() {
    // Four bytes per pixel, red, green, blue, alpha, row by row from the top. The second row
    // starts with the half-transparent pixel, then the transparent one, then white.
    return pf::UIImage::imageWithPixels(
        3, 2, {250, 10, 20, 255, 120, 30, 40, 255, 5, 6, 7, 255, 200, 100, 50, 128, 0, 0, 0, 0, 255, 255, 255, 255});
}

TEST_F(ScreenUtilitiesTest, PixelsAreReadInsideThePictureOnly) {
    auto image = colourMap();
    struct Case {
        pf::CGPoint at;
        // The half-transparent entry follows from 200 * 128 / 255, about 100, with 100 and 50
        // scaled likewise to 50 and 25. Rounding also decides the edges: x = 2.5 becomes 3, past
        // the last column, and -0.5 becomes -1.
        std::array<std::int32_t, 3> expected;
    } cases[] = {
        {{0, 0}, {250, 10, 20}},
        {{1.4, 0.4}, {120, 30, 40}},
        {{1.5, 0.5}, {255, 255, 255}},  // halves round away from zero: (2, 1)
        {{0, 1}, {100, 50, 25}},        // premultiplied by its alpha
        {{1, 1}, {0, 0, 0}},            // transparent reads black
        // Outside the picture, or below the screen: nothing is written.
        {{3, 0}, {-1, -1, -1}},
        {{2.5, 0}, {-1, -1, -1}},
        {{-0.5, 0}, {-1, -1, -1}},
        {{0, -0.6}, {-1, -1, -1}},
        {{0, 2}, {-1, -1, -1}},
        {{0, 569}, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        // Reset for each case to a value no colour channel can have, so an untouched array is told
        // apart from a black pixel, which reads 0, 0, 0.
        std::array<std::int32_t, 3> color{-1, -1, -1};
        AllMethod::getPixelColorAtLocation(c.at, image, color);
        EXPECT_EQ(color, c.expected) << c.at.x << "," << c.at.y;
    }

    auto context = AllMethod::createARGBBitmapContextFromImage(*image);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->alphaInfo(), pf::CGImageAlphaInfo::PremultipliedFirst);
    // Rows carry no padding: 3 pixels * 4 bytes = 12, and two rows make the 24 bytes checked next.
    EXPECT_EQ(context->bytesPerRow(), 12);
    EXPECT_EQ(context->data().size(), 24u);
    // An image without pixels yields no context, so callers must test the result before using it.
    EXPECT_EQ(AllMethod::createARGBBitmapContextFromImage(*std::make_shared<pf::UIImage>()), nullptr);
}

}  // namespace
