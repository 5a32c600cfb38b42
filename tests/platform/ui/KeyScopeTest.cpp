// What takes the keys in front of a form: a picker standing in for the
// keyboard, an alert, a sheet, a menu, a pop-up; and Escape closing each
// without choosing.
#include <gmock/gmock.h>

#include "platform/ui/KeyScope.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/kit/DatePickerSheet.h"
#include "platform/ui/kit/PopoverMenu.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A form with a name and a note, and a date chosen on a wheel with a bar
// of 关闭 (its cancel, as the form says) and 完成 above it, shown over the form as its screen shows it.
class DateForm : public UIViewController,
                 public DatePickerSheetDelegate,
                 public UIAlertViewDelegate,
                 public UIActionSheetDelegate,
                 public PopoverMenuDelegate {
public:
    std::shared_ptr<UITextField> name;
    std::shared_ptr<UITextView> note;
    std::shared_ptr<UIToolbar> bar;
    std::shared_ptr<UIDatePicker> wheel;
    std::shared_ptr<DatePickerSheet> sheet = std::make_shared<DatePickerSheet>();
    std::vector<std::string> heard;

    void viewDidLoad() override {
        name = std::make_shared<UITextField>(CGRectMake(30, 30, 260, 40));
        note = std::make_shared<UITextView>(CGRectMake(30, 80, 260, 100));
        bar = std::make_shared<UIToolbar>(CGRectMake(0, 250, 320, 44));
        auto item = [this](const char* title) {
            return std::make_shared<UIBarButtonItem>(title, UIBarButtonItemStyle::Plain, nullptr, "",
                                                     [this, title](const auto&) {
                                                         heard.push_back(std::string("bar ") + title);
                                                         showWheel(false);
                                                     });
        };
        auto cancel = item("关闭");
        KeyScope::setCancel(cancel);
        bar->setItems({cancel, item("完成")});
        wheel = std::make_shared<UIDatePicker>(CGRectMake(0, 294, 320, 216));
        for (auto v : std::initializer_list<std::shared_ptr<UIView>>{name, note, bar, wheel}) view()->addSubview(v);
        showWheel(false);
        sheet->setDelegate(std::weak_ptr<DatePickerSheetDelegate>(self<DateForm>()));
    }
    void showWheel(bool on) {
        bar->setHidden(!on);
        wheel->setHidden(!on);
    }
    void datePickerSheetDidConfirm(DatePickerSheet&, Date) override { heard.push_back("sheet 确定"); }
    void datePickerSheetDidCancel(DatePickerSheet&) override { heard.push_back("sheet 取消"); }
    void alertViewClickedButtonAtIndex(UIAlertView&, std::int64_t i) override {
        heard.push_back("alert " + std::to_string(i));
    }
    void actionSheetClickedButtonAtIndex(UIActionSheet&, std::int64_t i) override {
        heard.push_back("action sheet " + std::to_string(i));
    }
    void popoverMenuDidSelectItemAtIndex(PopoverMenu& menu, std::int64_t i) override {
        heard.push_back("menu " + std::to_string(i));
    }
};

class KeyScopeTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<DateForm> form = std::make_shared<DateForm>();
    void SetUp() override {
        ScreenTest::SetUp();
        show(form);
    }
};

// A picker standing in for the keyboard (a wheel with its bar shown over
// the form, a date picker sheet) ends the editing of the field it came
// over: no key reaches the field behind it, none brings the keyboard back,
// and Tab chooses no field behind it. Escape closes it by the cancel its
// owner named, whatever its title.
TEST_F(KeyScopeTest, APickerStandingInForTheKeyboardTakesTheKeys) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<bool()> shown;
        const char* escaped;
    } cases[] = {
        {"wheel and bar", [this] { form->showWheel(true); }, [this] { return !form->wheel->isHidden(); }, "bar 关闭"},
        {"date sheet", [this] { form->sheet->showInView(form->view()); }, [this] { return form->sheet->isShown(); },
         "sheet 取消"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->heard.clear();
        form->name->setText("周");
        form->note->setText("");
        ASSERT_TRUE(UIEvents::type(form->note, "头痛"));
        c.open();
        UIEvents::settle();
        EXPECT_FALSE(form->note->isFirstResponder()) << "opening the picker ends the editing";
        EXPECT_FALSE(UIKeyboard::isVisible());
        EXPECT_FALSE(UIEvents::type(form->name, "1"));
        EXPECT_FALSE(UIEvents::paste(form->note, "1"));
        EXPECT_FALSE(UIEvents::deleteBackward(form->name));
        EXPECT_FALSE(UIEvents::focus(form->name)) << "Tab reaches nothing behind it";
        EXPECT_EQ(form->name->text(), "周");
        EXPECT_EQ(form->note->text(), "头痛");
        EXPECT_FALSE(UIKeyboard::isVisible()) << "no key brings the keyboard back";

        ASSERT_TRUE(UIEvents::escape());
        finishAnimations();
        EXPECT_THAT(form->heard, ElementsAre(c.escaped));
        EXPECT_FALSE(c.shown());
        EXPECT_TRUE(UIEvents::type(form->name, "1"));
        EXPECT_EQ(form->name->text(), "周1");
        UIEvents::dismissKeyboard();
    }

    // A field clicked while the wheel stays up is edited in front of it.
    form->showWheel(true);
    UIEvents::settle();
    ASSERT_TRUE(UIEvents::tap(form->name));
    EXPECT_TRUE(UIEvents::type(form->name, "2"));
    EXPECT_EQ(form->name->text(), "周12");
}

// Escape closes what is in front without choosing: an alert or a sheet by
// its cancel button (one without keeps showing), a menu and a pop-up by
// their own dismissal (a drop-down by the button that opened it), a
// field's wheel in place of the keys by ending the editing.
TEST_F(KeyScopeTest, EscapeClosesWithoutChoosing) {
    auto weak = std::weak_ptr<DateForm>(form);
    auto alert = std::make_shared<UIAlertView>("提示", "确定删除?", std::weak_ptr<UIAlertViewDelegate>(weak), "取消",
                                               std::vector<std::string>{"删除"});
    alert->show();
    finishAnimations();
    ASSERT_TRUE(UIEvents::escape());
    finishAnimations();
    EXPECT_FALSE(alert->isVisible());

    auto sheet = std::make_shared<UIActionSheet>("", std::weak_ptr<UIActionSheetDelegate>(weak), "取消", "退号",
                                                 std::vector<std::string>{});
    sheet->showInView(form->view());
    finishAnimations();
    ASSERT_TRUE(UIEvents::escape());
    finishAnimations();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_THAT(form->heard, ElementsAre("alert 0", "action sheet " + std::to_string(sheet->cancelButtonIndex())));

    auto only = std::make_shared<UIAlertView>("提示", "请选择", std::weak_ptr<UIAlertViewDelegate>(weak), "",
                                              std::vector<std::string>{"男", "女"});
    only->show();
    finishAnimations();
    EXPECT_FALSE(UIEvents::escape()) << "no choice is made for the person";
    EXPECT_TRUE(only->isVisible());
    ASSERT_TRUE(UIEvents::chooseAlertButton("男"));
    finishAnimations();
    form->heard.clear();

    auto menu = std::make_shared<PopoverMenu>(std::vector<std::string>{"男", "女"});
    menu->setDelegate(std::weak_ptr<PopoverMenuDelegate>(weak));
    menu->showAtPoint({160, 50}, form->view());
    finishAnimations();
    ASSERT_TRUE(UIEvents::escape());
    finishAnimations();
    EXPECT_FALSE(menu->isShown());

    // A drop-down closed as its button closes it; the button is in reach
    // of the keys while it shows.
    auto opener = std::make_shared<UIButton>(CGRectMake(260, 200, 50, 30));
    opener->setAccessibilityLabel("收起");
    form->view()->addSubview(opener);
    opener->addTarget(
        nullptr, "toggle",
        [this](const auto&) {
            form->heard.push_back("收起");
            UIViewController_Popup::dismissPopupViewControllerAnimated(form, false);
        },
        UIControlEventTouchUpInside);
    auto filter = std::make_shared<UIViewController>();
    auto choice = std::make_shared<UITextField>(CGRectMake(10, 10, 200, 30));
    filter->view()->setFrame(CGRectMake(0, 0, 320, 120));
    filter->view()->addSubview(choice);
    UIViewController_Popup::presentPopupViewController(form, filter, false);
    UIViewController_Popup::setOpener(*form, opener);
    UIEvents::settle();
    EXPECT_FALSE(UIEvents::focus(form->name));
    ASSERT_TRUE(UIEvents::escape());
    EXPECT_FALSE(UIViewController_Popup::popupViewController(*form));
    EXPECT_THAT(form->heard, ElementsAre("收起")) << "no menu item chosen, the drop-down closed by its button";

    // A field's own wheel in place of the keys: Escape ends its editing.
    form->name->setInputView(std::make_shared<UIDatePicker>(CGRectMake(0, 0, 320, 216)));
    ASSERT_TRUE(UIEvents::focus(form->name));
    ASSERT_TRUE(UIEvents::escape());
    EXPECT_FALSE(form->name->isFirstResponder());
    EXPECT_FALSE(UIEvents::escape()) << "nothing left to close";
}

// A panel a screen shows over itself (a filter with its own 取消, a
// drop-down's list closed as its opener closes it) is a pop-up for keys:
// nothing behind it takes a key, its opener stays in reach, Escape closes
// it by its cancel from the moment it shows, and a cancel button is the
// choice the keys start on.
TEST_F(KeyScopeTest, APanelTakesTheKeysAndEscapeClosesItByItsCancel) {
    auto opener = std::make_shared<UIButton>(CGRectMake(0, 0, 100, 30));
    form->view()->addSubview(opener);
    for (bool ownCancel : {true, false}) {
        SCOPED_TRACE(ownCancel ? "with its own 取消" : "closed as its opener closes it");
        auto panel = std::make_shared<UIView>(CGRectMake(0, 100, 320, 200));
        auto choice = std::make_shared<UIButton>(CGRectMake(10, 10, 100, 30));
        auto cancel = std::make_shared<UIButton>(CGRectMake(10, 150, 100, 30));
        cancel->setAccessibilityLabel("取消");
        for (const auto& b : {choice, cancel}) panel->addSubview(b);
        form->view()->addSubview(panel);
        std::weak_ptr<UIView> weakPanel = panel;
        auto close = [this, weakPanel] {
            form->heard.push_back("closed");
            if (auto p = weakPanel.lock()) p->removeFromSuperview();
        };
        cancel->addTarget(
            nullptr, "cancel", [close](const auto&) { close(); }, UIControlEventTouchUpInside);
        if (ownCancel) KeyScope::panel(panel, cancel, {opener});
        else KeyScope::panel(panel, close, {opener});
        UIEvents::settle();
        form->heard.clear();

        EXPECT_EQ(KeyScope::headOf(*panel), panel.get());
        EXPECT_FALSE(KeyScope::isBehind(*choice));
        EXPECT_EQ(KeyScope::headOf(*opener), panel.get()) << "its opener is in reach";
        EXPECT_TRUE(KeyScope::isBehind(*form->name));
        EXPECT_FALSE(UIEvents::focus(form->name)) << "Tab reaches nothing behind it";
        EXPECT_EQ(KeyScope::isCancel(*cancel), ownCancel) << "its own 取消 is where the keys start";
        EXPECT_FALSE(KeyScope::isCancel(*choice));
        ASSERT_TRUE(UIEvents::escape());
        EXPECT_THAT(form->heard, ElementsAre("closed"));
        EXPECT_EQ(KeyScope::count(), 0u);
        EXPECT_TRUE(UIEvents::focus(form->name));
        UIEvents::dismissKeyboard();
    }
}

// A screen dimmed under a panel that never said it is one is named, once,
// and nothing a person does is refused for it; a dimmed screen under a
// declared panel (shown, or sliding in or out), a small dark box, a light
// veil or a dimming that takes no touches is no such panel.
TEST_F(KeyScopeTest, ADimmedScreenUnderAPanelThatNeverSaidSoIsNamed) {
    struct Case {
        const char* name;
        CGRect frame;
        UIColor colour;
        bool touches, declared, hidden;
        bool named;
    } cases[] = {
        {"a plain panel over a dimmed screen", CGRectMake(0, 0, 320, 480), UIColor::colorWithWhite(0, 0.6), true, false,
         false, true},
        {"the dimming below a header", CGRectMake(0, 44, 320, 400), UIColor::rgb255(80, 80, 80, 0.8), true, false,
         false, true},
        {"a declared panel over it", CGRectMake(0, 0, 320, 480), UIColor::colorWithWhite(0, 0.6), true, true, false,
         false},
        {"a declared panel over it, sliding in", CGRectMake(0, 0, 320, 480), UIColor::colorWithWhite(0, 0.6), true,
         true, true, false},
        {"a small dark box", CGRectMake(60, 160, 200, 160), UIColor::colorWithWhite(0, 0.6), true, false, false, false},
        {"a light veil", CGRectMake(0, 0, 320, 480), UIColor::colorWithWhite(1, 0.9), true, false, false, false},
        {"a shade that takes no touches", CGRectMake(0, 0, 320, 480), UIColor::colorWithWhite(0, 0.6), false, false,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = std::make_shared<UIView>(c.frame);
        dim->setBackgroundColor(c.colour);
        dim->setUserInteractionEnabled(c.touches);
        auto tapped = std::make_shared<int>(0);
        dim->addGestureRecognizer(
            std::make_shared<UITapGestureRecognizer>(nullptr, "close", [tapped](const auto&) { ++*tapped; }));
        auto list = std::make_shared<UIView>(CGRectMake(0, c.hidden ? 480 : 200, 320, 200));
        list->setBackgroundColor(UIColor::whiteColor());
        form->view()->addSubview(dim);
        form->view()->addSubview(list);
        if (c.declared) KeyScope::panel(list, [] {});
        UIEvents::settle();
        EXPECT_EQ(KeyScope::takeUndeclaredPanels_forTesting().size(), c.named ? 1u : 0u);
        finishAnimations(1);
        const CGPoint above = CGPointMake(160, 100);
        UIEvents::tapAt(above);
        EXPECT_EQ(*tapped, c.touches && CGRectContainsPoint(c.frame, above) ? 1 : 0) << "clicks act as before";
        EXPECT_THAT(KeyScope::takeUndeclaredPanels_forTesting(), IsEmpty()) << "named once";
        dim->removeFromSuperview();
        list->removeFromSuperview();
    }
}

}  // namespace
