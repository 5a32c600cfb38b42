// Alerts, action sheets and the progress overlay: buttons by index, the
// delegate's calls, the log, and which touches get through.
#include <gmock/gmock.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/KeyShortcut.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

class Listener : public UIViewController, public UIAlertViewDelegate, public UIActionSheetDelegate {
public:
    std::vector<std::string> heard;
    void alertViewClickedButtonAtIndex(UIAlertView& a, std::int64_t i) override {
        heard.push_back("clicked " + std::to_string(i) + " " + a.buttonTitleAtIndex(i));
    }
    void alertViewWillDismissWithButtonIndex(UIAlertView&, std::int64_t i) override {
        heard.push_back("willDismiss " + std::to_string(i));
    }
    void alertViewDidDismissWithButtonIndex(UIAlertView&, std::int64_t i) override {
        heard.push_back("didDismiss " + std::to_string(i));
    }
    void actionSheetClickedButtonAtIndex(UIActionSheet& s, std::int64_t i) override {
        heard.push_back("sheet " + std::to_string(i) + " " + s.buttonTitleAtIndex(i));
    }
};

class OverlayTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<Listener> screen = std::make_shared<Listener>();
    std::shared_ptr<UIButton> button = UIButton::buttonWithType(UIButtonType::System);
    int taps = 0;
    void SetUp() override {
        ScreenTest::SetUp();
        show(screen);
        button->setFrame(screen->view()->bounds());
        button->setAccessibilityLabel("屏幕");
        button->addTarget(
            nullptr, "tap", [this](auto&) { ++taps; }, UIControlEventTouchUpInside);
        screen->view()->addSubview(button);
    }
};

TEST_F(OverlayTest, ChoosingAnAlertButtonTellsTheDelegateAndDismisses) {
    auto alert = std::make_shared<UIAlertView>("提示", "网络异常", screen, "取消", std::vector<std::string>{"确定"});
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    alert->show();
    EXPECT_EQ(Inspector::visibleAlert(), alert);
    EXPECT_THAT(Inspector::visibleTexts(), ::testing::IsSupersetOf({"提示", "网络异常", "取消", "确定"}));
    UIEvents::tapAt({10, 10});
    EXPECT_EQ(taps, 0) << "the alert stops touches to the screen";

    ASSERT_TRUE(UIEvents::chooseAlertButton("确定"));
    EXPECT_THAT(screen->heard, ElementsAre("clicked 1 确定", "willDismiss 1", "didDismiss 1"));
    EXPECT_FALSE(Inspector::visibleAlert());
    ASSERT_EQ(Inspector::alertLog().size(), 1u);
    const Value& shown = Inspector::alertLog()[0];
    EXPECT_EQ(shown["kind"].str(), "alert");
    EXPECT_EQ(shown["message"].str(), "网络异常");
    EXPECT_EQ(shown["chosen"].intValue(), 1);
    EXPECT_TRUE(UIEvents::tapAt({10, 10}));
    EXPECT_EQ(taps, 1);
}

TEST_F(OverlayTest, AButtonOfTheAlertCanBeTappedOnTheScreenToo) {
    auto alert = std::make_shared<UIAlertView>("提示", "无法打开数据库", screen, "确定");
    alert->show();
    ASSERT_TRUE(UIEvents::tapText("确定"));
    EXPECT_THAT(screen->heard, ElementsAre("clicked 0 确定", "willDismiss 0", "didDismiss 0"));
}

TEST_F(OverlayTest, AnActionSheetNumbersDestructiveFirstAndCancelLast) {
    auto sheet = std::make_shared<UIActionSheet>("", screen, "取消", "", std::vector<std::string>{"拍照", "相册"});
    sheet->showInView(screen->view());
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    UIEvents::chooseAlertButton(1);
    UIEvents::settle();
    EXPECT_THAT(screen->heard, ElementsAre("sheet 1 相册"));

    auto withDelete =
        std::make_shared<UIActionSheet>("删除就诊人", screen, "取消", "删除", std::vector<std::string>{"编辑"});
    EXPECT_EQ(withDelete->destructiveButtonIndex(), 0);
    EXPECT_EQ(withDelete->buttonTitleAtIndex(1), "编辑");
    EXPECT_EQ(withDelete->cancelButtonIndex(), 2);
}

TEST_F(OverlayTest, TheProgressOverlayShowsStatusAndItsMaskDecidesTheTouches) {
    ProgressHUD::showWithStatus("正在登录...", ProgressHUDMaskType::Clear);
    ProgressHUDState s = Inspector::hud();
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.status, "正在登录...");
    EXPECT_TRUE(UIEvents::tapAt({10, 10}));
    EXPECT_EQ(taps, 0) << "a masked overlay keeps touches from the screen";

    ProgressHUD::show();  // replaces the first, without a mask
    EXPECT_EQ(Inspector::hud().status, "");
    UIEvents::tapAt({10, 10});
    EXPECT_EQ(taps, 1) << "without a mask touches pass through";

    ProgressHUD::showProgress(0.42, "42%");
    EXPECT_EQ(Inspector::hud().progress, 0.42);
    ProgressHUD::dismiss();
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_EQ(ProgressHUD::history().size(), 3u);
}

// A result text holds the screen's touches when the wait it follows held
// them: shown over it, or just after it was dismissed (a call's answer).
// One after a wait that let touches through, or shown on its own, does not.
TEST_F(OverlayTest, TheResultOfAWaitThatHeldTheTouchesHoldsThemWhileItShows) {
    struct Case {
        const char* what;
        std::function<void()> wait;
        bool dismissed;
        bool holds;
    };
    const Case cases[] = {
        {"over a masked wait", [] { ProgressHUD::showWithStatus("正在退号...", ProgressHUDMaskType::Clear); }, false,
         true},
        {"after a masked wait", [] { ProgressHUD::showWithStatus("正在退号...", ProgressHUDMaskType::Clear); }, true,
         true},
        {"after a free wait", [] { ProgressHUD::showWithStatus("正在加载"); }, true, false},
        {"on its own", [] {}, false, false},
    };
    for (const auto& c : cases) {
        taps = 0;
        c.wait();
        if (c.dismissed) ProgressHUD::dismiss();
        ProgressHUD::showSuccessWithStatus("退号成功，费用已退回");
        RunLoop::main().advance(1.0);
        UIEvents::tapAt({10, 10});
        EXPECT_EQ(taps, c.holds ? 0 : 1) << c.what;
        RunLoop::main().advance(1.0);  // the text has gone
        UIEvents::tapAt({10, 10});
        EXPECT_EQ(taps, c.holds ? 1 : 2) << c.what;
    }
    // A result shown in a later turn than the wait's end is on its own.
    ProgressHUD::showWithStatus("正在退号...", ProgressHUDMaskType::Clear);
    ProgressHUD::dismiss();
    UIEvents::settle();
    ProgressHUD::showErrorWithStatus("网络异常");
    EXPECT_EQ(Inspector::hud().maskType, ProgressHUDMaskType::None);
}

// While a change is out its sender holds the screen: the overlay takes the
// touches whatever the screen shows meanwhile (nothing, a free wait, a wait
// dismissed, a result text gone by itself), and lets them through once the
// last hold goes; a result shown before that stays and holds them while it
// shows.
TEST_F(OverlayTest, WhileAChangeIsOutTheOverlayHoldsTheScreen) {
    auto tapped = [this] {
        const int before = taps;
        UIEvents::tapAt({10, 10});
        return taps > before;
    };
    auto first = ProgressHUD::hold();
    EXPECT_TRUE(ProgressHUD::isVisible()) << "a bare wait shows";
    EXPECT_FALSE(tapped());
    ProgressHUD::showWithStatus("正在加载");
    EXPECT_EQ(Inspector::hud().maskType, ProgressHUDMaskType::Clear) << "a free wait holds too";
    EXPECT_FALSE(tapped());
    ProgressHUD::dismiss();
    EXPECT_FALSE(tapped()) << "dismissed while the change is out";
    ProgressHUD::showErrorWithStatus("加载数据失败");
    RunLoop::main().advance(2.0);
    EXPECT_TRUE(ProgressHUD::isVisible());
    EXPECT_FALSE(tapped()) << "the text has gone by itself";
    auto second = ProgressHUD::hold();
    first.reset();
    EXPECT_FALSE(tapped()) << "another change is still out";
    second.reset();
    EXPECT_FALSE(ProgressHUD::isVisible());
    EXPECT_TRUE(tapped());

    // A result shown as the change ends holds the touches while it shows.
    auto third = ProgressHUD::hold();
    ProgressHUD::dismiss();
    ProgressHUD::showSuccessWithStatus("退号成功");
    third.reset();
    EXPECT_EQ(Inspector::hud().status, "退号成功");
    EXPECT_FALSE(tapped());
    RunLoop::main().advance(2.0);
    EXPECT_TRUE(tapped());
}

// The hold refuses the presses that change something, not typing: a field
// beneath it takes the click that gives it the caret and the keys typed
// there (an SMS code typed while the code's request is out), and so does
// a control that stands for a field; a button beneath takes nothing.
TEST_F(OverlayTest, WhileAChangeIsOutAFieldBeneathTakesItsClickAndTheKeys) {
    auto code = std::make_shared<UITextField>(CGRectMake(20, 100, 280, 40));
    auto other = std::make_shared<UITextField>(CGRectMake(20, 160, 280, 40));
    auto password = std::make_shared<UITextField>(CGRectMake(20, 220, 280, 40));
    auto invite = UIButton::buttonWithType(UIButtonType::Custom);
    invite->setFrame(CGRectMake(20, 280, 280, 40));
    invite->setAccessibilityLabel("填写密码");
    invite->addTarget(
        nullptr, "edit", [password](auto&) { password->becomeFirstResponder(); }, UIControlEventTouchUpInside);
    for (const auto& v : std::vector<std::shared_ptr<UIView>>{code, other, password, invite})
        screen->view()->addSubview(v);
    KeyShortcut::standFor(invite, password);
    auto held = ProgressHUD::hold();
    ASSERT_TRUE(ProgressHUD::isVisible());

    ASSERT_TRUE(UIEvents::tapAt({160, 120}));
    EXPECT_TRUE(code->isFirstResponder()) << "the click gave the field the caret";
    EXPECT_TRUE(UIEvents::type(code, "2468"));
    EXPECT_EQ(code->text(), "2468");
    EXPECT_TRUE(UIEvents::type(other, "13")) << "typed on a field not yet edited";
    EXPECT_EQ(other->text(), "13");
    ASSERT_TRUE(UIEvents::tapForKeys(invite));
    EXPECT_TRUE(UIEvents::type(password, "q1"));
    EXPECT_EQ(password->text(), "q1");
    UIEvents::tapAt({10, 400});
    EXPECT_EQ(taps, 0) << "a button beneath takes no press";
    held.reset();
}

TEST_F(OverlayTest, SuccessAndErrorTextsGoAwayByThemselves) {
    ProgressHUD::showErrorWithStatus("加载数据失败");  // 6 characters: shown 1.5 s
    RunLoop::main().advance(1.4);
    EXPECT_TRUE(ProgressHUD::isVisible());
    RunLoop::main().advance(0.2);
    EXPECT_FALSE(ProgressHUD::isVisible());

    // A new show before the time is up is not taken away by the old timer.
    ProgressHUD::showSuccessWithStatus("支付成功");
    RunLoop::main().advance(1.0);
    ProgressHUD::showWithStatus("正在提交");
    RunLoop::main().advance(5.0);
    EXPECT_TRUE(ProgressHUD::isVisible());
    EXPECT_EQ(Inspector::hud().kind, ProgressHUDKind::Spinner);
}

TEST_F(OverlayTest, TheMarksOfSuccessErrorAndInfoAreDrawn) {
    for (auto showMark :
         {&ProgressHUD::showSuccessWithStatus, &ProgressHUD::showErrorWithStatus, &ProgressHUD::showInfoWithStatus}) {
        showMark("完成");
        std::set<std::string> missing;
        for (const auto& w : UIApplication::sharedApplication()->windows()) missing.merge(qvtest::missingPictures(*w));
        EXPECT_EQ(missing, std::set<std::string>{}) << static_cast<int>(ProgressHUD::state().kind);
    }
}

}  // namespace
