// The call-back number screen: the typing rule, saving and going back.
#include <gtest/gtest.h>

#include "consult/QVKPhoneNumberController.h"
#include "platform/ui/ViewFinders.h"
#include "tests/support/ScreenTest.h"

namespace {

struct Receiver : qv::PhoneNumberDelegate {
    std::vector<std::string> numbers;
    void inputPhoneNumber(const std::string& number) override { numbers.push_back(number); }
};

class PhoneNumberTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        nav = std::make_shared<pf::UINavigationController>(std::make_shared<pf::UIViewController>());
        nav->navigationBar()->setTranslucent(false);  // the application's bars are opaque
        show(nav);
        screen = std::make_shared<qv::QVKPhoneNumberController>();
        screen->setDelegate(receiver);
        nav->pushViewController(screen, false);
        pf::UIEvents::settle();
    }
    // The number's field, the screen's one text field.
    static std::shared_ptr<pf::UITextField> field() { return pf::visibleViewOfClass<pf::UITextField>(); }
    bool typeEach(const std::string& digits) {
        if (!field()->isFirstResponder()) pf::UIEvents::tap(field());
        for (char c : digits)
            if (!pf::UIEvents::type(field(), std::string(1, c))) return false;
        return true;
    }
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    std::shared_ptr<pf::UINavigationController> nav;
    std::shared_ptr<qv::QVKPhoneNumberController> screen;
};

TEST_F(PhoneNumberTest, ElevenDigitsGetTheirDashesAndAreHandedOver) {
    EXPECT_EQ(screen->title(), "接听电话");
    ASSERT_TRUE(typeEach("13812345678"));
    EXPECT_EQ(field()->text(), "138-1234-5678");
    EXPECT_FALSE(pf::UIEvents::type(field(), "9")) << "a fourteenth character is refused";
    EXPECT_EQ(field()->text(), "138-1234-5678");
    screen->saveNumber();
    EXPECT_EQ(receiver->numbers, (std::vector<std::string>{"138-1234-5678"}));
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front());
}

TEST_F(PhoneNumberTest, ANumberThatIsNotWholeIsRefusedWithWhatToFixAndBackHandsNothing) {
    struct Case {
        const char* typed;
        const char* message;  // of the alert "输入不正确"
    } cases[] = {
        {"", "请输入11位电话号码"},
        {"1381234567", "电话号码应为11位数字，现有10位"},
        // A desktop's keys type what a number pad would not.
        {"138abcd5678", "电话号码只能包含数字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        screen->clearNumber();
        ASSERT_TRUE(typeEach(c.typed));
        screen->saveNumber();
        ASSERT_FALSE(pf::Inspector::alertLog().empty());
        EXPECT_EQ(pf::Inspector::alertLog().back()["title"], "输入不正确");
        EXPECT_EQ(pf::Inspector::alertLog().back()["message"].stringValue(), c.message);
        EXPECT_TRUE(receiver->numbers.empty());
        EXPECT_EQ(nav->topViewController(), screen);
        ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    }

    // Deleting leaves a dash.
    screen->clearNumber();
    ASSERT_TRUE(typeEach("1381234567"));
    EXPECT_EQ(field()->text(), "138-1234-567");
    ASSERT_TRUE(pf::UIEvents::deleteBackward(field(), 3));
    EXPECT_EQ(field()->text(), "138-1234-");

    screen->backButtonClick();
    EXPECT_TRUE(receiver->numbers.empty());
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front());
}

// A pasted number takes the form typing gives it, whatever blanks, dashes
// or mainland country code it came with; a text that cannot be one leaves
// the field as it was and says what to fix.
TEST_F(PhoneNumberTest, APastedNumberTakesTheFormTypingGivesIt) {
    struct Case {
        const char* typed;   // digit by digit, first
        const char* pasted;  // then at the caret, at once
        const char* shown;
        const char* message;  // of the alert "输入不正确", when one shows
    } cases[] = {
        {"", "13912345678", "139-1234-5678", nullptr},
        {"", "1391234", "139-1234", nullptr},
        {"139", "12345678", "139-1234-5678", nullptr},
        {"", "139-1234-5678", "139-1234-5678", nullptr},
        {"", "139 1234 5678", "139-1234-5678", nullptr},
        {"", " 139\u30001234-5678\n", "139-1234-5678", nullptr},
        {"", "+8613912345678", "139-1234-5678", nullptr},
        {"", "+86 139 1234 5678", "139-1234-5678", nullptr},
        {"", "+86-139-1234-5678", "139-1234-5678", nullptr},
        {"", "008613912345678", "139-1234-5678", nullptr},
        {"", "8613912345678", "139-1234-5678", nullptr},
        {"", "１３９ １２３４ ５６７８", "139-1234-5678", nullptr},
        {"", "+86 139", "139", nullptr},
        // A twelfth digit no more goes in than when typed.
        {"", "139123456789", "", "电话号码应为11位数字，现有12位"},
        {"139", "123456789", "139", "电话号码应为11位数字，现有12位"},
        {"", "+1 415 555 0100", "", "只能填写中国大陆的电话号码"},
        {"", "abcdefghijklm", "", "电话号码只能包含数字"},
        {"", "139-1234-567x", "", "电话号码只能包含数字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        screen->clearNumber();
        ASSERT_TRUE(typeEach(c.typed));
        const std::size_t alerts = pf::Inspector::alertLog().size();
        pf::UIEvents::paste(field(), c.pasted);
        EXPECT_EQ(field()->text(), c.shown);
        if (c.message) {
            ASSERT_EQ(pf::Inspector::alertLog().size(), alerts + 1);
            EXPECT_EQ(pf::Inspector::alertLog().back()["title"], "输入不正确");
            EXPECT_EQ(pf::Inspector::alertLog().back()["message"].stringValue(), c.message);
            ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
        } else {
            EXPECT_EQ(pf::Inspector::alertLog().size(), alerts);
        }
    }
    screen->clearNumber();
    pf::UIEvents::paste(field(), "+86 139 1234 5678");
    const std::size_t alerts = pf::Inspector::alertLog().size();
    screen->saveNumber();
    EXPECT_EQ(pf::Inspector::alertLog().size(), alerts);
    EXPECT_EQ(receiver->numbers, (std::vector<std::string>{"139-1234-5678"}));
}

}  // namespace
