// Registration in three screens and the password reset in two, against the
// product server's stand-in, with their countdowns on the virtual clock.
#include <gmock/gmock.h>

#include "account/QVKLoginCtrl.h"
#include "account/QWZLoginViewController.h"
#include "account/QWZRegister2ViewController.h"
#include "account/QWZRegister3ViewController.h"
#include "account/QWZRegisterViewController.h"
#include "account/QWZResetPasswordViewController.h"
#include "account/QWZResetPasswordViewController2.h"
#include "core/UserSecrets.h"
#include "platform/device/SharedDeviceIdentifier.h"
#include "tests/account/AccountTestSupport.h"

using namespace accounttest;

namespace {

// Walks through the registration and reset screens by typing, tapping and answering alerts, and
// after each step checks what the screen shows, what was requested and what the account server now
// holds. Alerts are counted over a whole test, so each answerAlert() needs the next number.
// Countdowns move only when a test advances the run loop's clock, but a new title arrives through
// the main queue, so titles are waited for and not read at once. Both flows end on a login screen
// with nobody signed in.
class RegistrationTest : public AccountTest {
protected:
    // The password login, with a number typed on the SMS-code login.
    std::shared_ptr<qv::QWZLoginViewController> openRegistrationStart() {
        auto login = openPasswordLogin("13912345678");  // kept while registering
        settleNetwork();
        // Forgets what opening the login requested, so later counts start from the tests' own
        // steps.
        server.clearRequests();
        return login;
    }
    // Runs the main loop until the countdown's main-queue update has come.
    static bool titleBecomes(const std::shared_ptr<pf::UIButton>& b, const std::string& title) {
        return qvtest::waitFor([&] { return b->currentTitle() == title; }, 5);
    }
    // The button that shows the title once the main-queue update has come.
    static std::shared_ptr<pf::UIButton> awaitButton(const std::string& title) {
        // Kept outside the lambda, so the button that ended the wait is the one returned. On a
        // timeout it is null, and callers assert on it.
        std::shared_ptr<pf::UIButton> found;
        qvtest::waitFor([&] { return (found = pf::Inspector::buttonWithTitle(title)) != nullptr; }, 5);
        return found;
    }
    static bool tapTitle(const char* title) { return pf::UIEvents::tap(pf::Inspector::buttonWithTitle(title)); }
};

TEST_F(RegistrationTest, ThreeScreensCreateTheAccountAndReturnToTheSMSLoginSignedOut) {
    openRegistrationStart();
    ASSERT_TRUE(tapTitle("注册"));
    finishAnimations();
    auto first = top<qv::QWZRegisterViewController>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "验证手机");
    auto phone = field("请输入手机号");
    ASSERT_TRUE(phone);

    phone->setText("");
    // Called directly with no sender; the action is also reached through its button further down.
    first->nextAction(nullptr);
    ASSERT_TRUE(answerAlert(1));
    phone->setText("12345");
    first->nextAction(nullptr);
    ASSERT_TRUE(answerAlert(2));
    phone->setText("13800000000");  // the demo's registered user
    ASSERT_TRUE(tapTitle("下一步"));
    EXPECT_EQ(pf::Inspector::hud().status, "正在发送验证码");
    ASSERT_TRUE(answerAlert(3));
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"请先输入手机号", "请输入正确格式的手机号", "账号已注册"}));
    auto check = requestsTo("/register/isRegister/13800000000");
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].decryptedQuery, "userType=0");
    // A registered number stops the flow before a text message is sent.
    EXPECT_TRUE(requestsTo("/register/sendsms").empty());

    // A free number: the code is sent and screen 2 opens.
    phone->setText("13912345678");
    ASSERT_TRUE(tapTitle("下一步"));
    settleNetwork();
    ASSERT_EQ(requestsTo("/register/sendsms/13912345678").size(), 1u);
    finishAnimations(0.35);
    auto second = top<qv::QWZRegister2ViewController>();
    ASSERT_TRUE(second);
    EXPECT_TRUE(seen("已经向13912345678发送了短信验证码"));
    auto code = field("请输入验证码");
    ASSERT_TRUE(code);

    // The countdown: 重新发送（60） at once, the button out of reach for 60 s.
    auto resend = awaitButton("重新发送（60）");
    ASSERT_TRUE(resend);
    // The result of the tap is left unchecked because nothing should come of it; the proof is that
    // the number of sent messages stays at one.
    pf::UIEvents::tap(resend);
    settleNetwork();
    EXPECT_EQ(requestsTo("/register/sendsms/13912345678").size(), 1u) << "the button ignores touches";
    // 60 minus 59 leaves one second, shown with two digits as 01. One more second brings the plain
    // title back, and the button can be tapped again.
    pf::RunLoop::main().advance(59);
    ASSERT_TRUE(titleBecomes(resend, "重新发送（01）"));
    pf::RunLoop::main().advance(1);
    ASSERT_TRUE(titleBecomes(resend, "重新发送验证码"));
    ASSERT_TRUE(pf::UIEvents::tap(resend));
    settleNetwork();
    EXPECT_EQ(pf::Inspector::hud().status, "已重新发送验证码");
    EXPECT_EQ(requestsTo("/register/sendsms/13912345678").size(), 2u);
    pf::RunLoop::main().advance(120);
    EXPECT_EQ(resend->currentTitle(), "重新发送验证码") << "the countdown runs once per screen";

    ASSERT_TRUE(tapTitle("下一步"));
    ASSERT_TRUE(answerAlert(4));
    EXPECT_EQ(alertMessages().back(), "验证码为空");
    ASSERT_TRUE(pf::UIEvents::type(code, "123456"));
    ASSERT_TRUE(tapTitle("下一步"));
    settleNetwork();
    // The code is checked by the server at this step, before screen 3 opens.
    ASSERT_EQ(requestsTo("/register/validate/13912345678/123456").size(), 1u);
    finishAnimations(0.35);
    auto third = top<qv::QWZRegister3ViewController>();
    ASSERT_TRUE(third);
    auto password = field("请输入密码（至少6位）");
    auto confirmation = field("请再次输入密码");
    ASSERT_TRUE(password && confirmation);

    // The checks of screen 3, in order.
    struct Case {
        // The second and fifth cases show that length comes before equality: "123456" with "12345"
        // differ, and so do "abc" and "abcdefg", but both pairs get the length alert because one
        // of the two texts is too short. Blanks are refused even when both fields agree and are
        // long enough.
        const char *password, *confirmation, *alert;
    } cases[] = {{"12345", "12345", "密码至少6位"},
                 {"123456", "12345", "密码至少6位"},
                 {"1234567", "1234568", "两次密码输入不一致"},
                 {"abc defg", "abc defg", "密码不能包含空格"},
                 {"abc", "abcdefg", "密码至少6位"}};
    // The log still holds the alerts of the first two screens, so counting goes on from its
    // present size.
    std::size_t shown = alertMessages().size();
    for (const Case& c : cases) {
        password->setText(c.password);
        confirmation->setText(c.confirmation);
        ASSERT_TRUE(tapTitle("提交"));
        ASSERT_TRUE(answerAlert(++shown));
        EXPECT_EQ(alertMessages().back(), c.alert) << c.password << " / " << c.confirmation;
    }
    // Lets a request that should not exist arrive before the list is checked.
    settleNetwork();
    EXPECT_TRUE(requestsTo("/register/userRegister").empty());

    password->setText("secret1");
    confirmation->setText("secret1");
    ASSERT_TRUE(tapTitle("提交"));
    EXPECT_EQ(pf::Inspector::hud().status, "正在注册");
    // The success alert has to be answered before the flow returns to the login.
    ASSERT_TRUE(answerAlert(++shown));
    EXPECT_EQ(alertMessages().back(), "注册成功");
    // Number, password and device identifier travel as path segments, in this order.
    auto created = requestsTo("/register/userRegister/13912345678/secret1/" + pf::SharedDeviceIdentifier::value());
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].method, "POST");
    EXPECT_TRUE(created[0].pathWasEncrypted);
    finishAnimations();
    auto login = top<qv::QVKLoginCtrl>();
    ASSERT_TRUE(login) << "back to the SMS-code login";
    EXPECT_TRUE(seen("13912345678")) << "which still holds what was typed";
    EXPECT_TRUE(defaults().objectForKey("qwz_id").isNil()) << "registration signs nobody in";
    EXPECT_EQ(accounts.user("13912345678")["password"], "secret1");
}

TEST_F(RegistrationTest, ALostNumberCheckOnlyRemovesTheOverlay) {
    openRegistrationStart();
    // Built and pushed by hand, since this test needs just the first screen and not the way to it.
    auto first = std::make_shared<qv::QWZRegisterViewController>();
    meNav()->pushViewController(first, false);
    server.fail("GET", "/vudadedUza/rest/register/isRegister/{phone}", peers::Fault::garbage());
    field("请输入手机号")->setText("13912345678");
    first->nextAction(nullptr);
    // Seen before the network settles, which makes its absence afterwards meaningful.
    EXPECT_TRUE(pf::Inspector::hud().visible);
    settleNetwork();
    EXPECT_FALSE(pf::Inspector::hud().visible);
    EXPECT_TRUE(alertMessages().empty());
    // With the number's state unknown, the flow neither moves on nor goes back.
    EXPECT_EQ(top<qv::QWZRegisterViewController>(), first);
}

TEST_F(RegistrationTest, APasswordResetSendsCodeAndPasswordAsTypedAndReturnsToThePasswordLogin) {
    // Held until the end, to compare the login on top after the reset with this same object.
    auto passwordLogin = openRegistrationStart();
    ASSERT_TRUE(pf::UIEvents::tapText("忘记密码？"));
    finishAnimations();
    auto first = top<qv::QWZResetPasswordViewController>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "忘记密码");
    auto phone = field("请输入手机号");
    ASSERT_TRUE(phone);
    // Ten digits, one short of the required eleven.
    phone->setText("1380000000");
    first->nextAction(nullptr);
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(alertMessages().back(), "请输入11位手机号");

    phone->setText("13800000000");
    ASSERT_TRUE(tapTitle("下一步"));
    // Waits for the second alert without answering it, because the next screen must be seen
    // opening while the alert is still up.
    ASSERT_TRUE(qvtest::waitFor([] { return pf::Inspector::alertLog().size() == 2; }));
    EXPECT_EQ(alertMessages().back(), "验证码已发送") << "the server's message, success or not";
    finishAnimations(0.35);
    auto second = top<qv::QWZResetPasswordViewController2>();
    ASSERT_TRUE(second) << "screen 2 opens under the alert";
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    EXPECT_EQ(second->title(), "修改密码");
    auto code = field("请输入验证码");
    auto password = field("请输入新密码");
    ASSERT_TRUE(code && password);

    auto resend = awaitButton("（60）");
    ASSERT_TRUE(resend);
    // Here the button is disabled outright during the countdown and enabled again after 60
    // seconds.
    EXPECT_FALSE(resend->isEnabled());
    pf::RunLoop::main().advance(60);
    ASSERT_TRUE(titleBecomes(resend, "重新发送"));
    EXPECT_TRUE(resend->isEnabled());
    ASSERT_TRUE(pf::UIEvents::tap(resend));
    settleNetwork();
    EXPECT_EQ(pf::Inspector::hud().status, "已重新发送验证码");
    EXPECT_FALSE(resend->isEnabled()) << "each resend starts a new countdown";
    ASSERT_TRUE(titleBecomes(resend, "（60）"));
    // The resend's result holds the screen while it shows.
    pf::RunLoop::main().advance(2);

    struct Case {
        // Texts made only of blanks count as empty, so "   " gives the empty-password alert and
        // not the one about blanks, which takes a blank inside other text.
        const char *password, *code, *alert;
    } cases[] = {{"   ", "123456", "密码不能为空"},
                 {"newpass", "  ", "验证码不能为空"},
                 {"new pass", "123456", "密码不能包含空格"}};
    std::size_t shown = alertMessages().size();
    for (const Case& c : cases) {
        password->setText(c.password);
        code->setText(c.code);
        ASSERT_TRUE(tapTitle("确认修改"));
        ASSERT_TRUE(answerAlert(++shown));
        EXPECT_EQ(alertMessages().back(), c.alert) << c.password;
    }

    // A code with blanks around it passes the checks and goes as it is.
    password->setText("n");
    code->setText(" 123456 ");
    ASSERT_TRUE(tapTitle("确认修改"));
    ASSERT_TRUE(answerAlert(++shown));
    EXPECT_EQ(alertMessages().back(), "验证码错误");
    // The blanks around the code are still in the path, and the server, comparing it as sent,
    // answers that the code is wrong.
    auto sent = requestsTo("/register/updatePwdByVeriCode/13800000000/n/ 123456 ");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].decryptedQuery, "uType=0");
    EXPECT_EQ(top<qv::QWZResetPasswordViewController2>(), second) << "the typed texts stay";

    // The server set it and the answer was lost: not known, never a failure.
    code->setText("123456");
    // With this fault the server carries out the request and only its answer goes missing. The
    // password is therefore already "n" below, while the screen can merely ask the user to look
    // again later.
    server.fail("POST", "/vudadedUza/rest/register/updatePwdByVeriCode/*", peers::Fault::answerLost());
    ASSERT_TRUE(tapTitle("确认修改"));
    ASSERT_TRUE(answerAlert(++shown));
    EXPECT_EQ(alertMessages().back(), "网络异常，请稍后查看");
    EXPECT_EQ(accounts.user("13800000000")["password"], "n");
    EXPECT_EQ(top<qv::QWZResetPasswordViewController2>(), second);
    // Must come before the next attempt, whose answer has to get through.
    server.clearFaults();

    ASSERT_TRUE(tapTitle("确认修改"));
    ASSERT_TRUE(answerAlert(++shown));
    EXPECT_EQ(alertMessages().back(), "密码重置成功");
    finishAnimations();
    // The very login the test started from, so the reset screens were popped and no second login
    // was pushed.
    EXPECT_EQ(top<qv::QWZLoginViewController>(), passwordLogin);
    EXPECT_EQ(accounts.user("13800000000")["password"], "n");
    EXPECT_TRUE(defaults().objectForKey("qwz_id").isNil());
}

}  // namespace

// A password goes into a request path as one segment: "/", "?", "#" and "%"
// reach the server inside it, on registration, login and reset alike, and
// any other password goes byte for byte as typed.
TEST_F(RegistrationTest, APasswordWithPathCharactersReachesTheServerWhole) {
    // The first password has the four characters that would end or split a path segment, or start
    // an escape. The second has other punctuation and a non-ASCII letter, which must not be
    // altered.
    const std::string odd = "a/b?c#d%e", plain = "p+ss=w:rd;é!";
    openRegistrationStart();
    auto registering = std::make_shared<qv::QWZRegister3ViewController>();
    // The first two screens normally supply the number; as they are skipped, it is set before the
    // request needs it.
    registering->setPhoneNumber("13912345678");
    meNav()->pushViewController(registering, false);
    field("请输入密码（至少6位）")->setText(odd);
    field("请再次输入密码")->setText(odd);
    registering->registerAction(nullptr);
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(alertMessages().back(), "注册成功");
    EXPECT_EQ(accounts.user("13912345678")["password"].stringValue(), odd);
    finishAnimations();

    // Registration has returned to the SMS-code login, and this link leads from there to the
    // password login.
    ASSERT_TRUE(pf::UIEvents::tapText("密码登录"));
    finishAnimations();
    auto login = top<qv::QWZLoginViewController>();
    ASSERT_TRUE(login);
    phoneField()->setText("13912345678");
    passwordField()->setText(odd);
    login->login();
    settleNetwork();
    // One alert in total is the one from registration, so signing in raised none. If it did, its
    // text is printed.
    EXPECT_TRUE(alertMessages().size() == 1) << alertMessages().back();
    EXPECT_EQ(defaults().objectForKey("qwz_user_name"), "13912345678") << "signed in";
    // The password kept on the device is the typed one, not its escaped form.
    EXPECT_EQ(qv::UserSecrets::password().stringValue(), odd);
    // Signing in also leads to a request at the separate server behind calls. The test waits for
    // it to arrive and settle before the reset begins.
    ASSERT_TRUE(qvtest::waitFor([&] { return !calls.requests().empty(); }));
    settleNetwork();

    auto reset = std::make_shared<qv::QWZResetPasswordViewController2>();
    reset->setPhoneNumber("13912345678");
    meNav()->pushViewController(reset, false);
    // Asks for a code from this screen, because the first reset screen, which normally sends it,
    // is skipped.
    reset->resendVerifyCodeAction(nullptr);
    settleNetwork();
    field("请输入新密码")->setText(plain);
    field("请输入验证码")->setText("123456");
    reset->commitAction(nullptr);
    ASSERT_TRUE(answerAlert(2));
    EXPECT_EQ(alertMessages().back(), "密码重置成功");
    EXPECT_EQ(accounts.user("13912345678")["password"].stringValue(), plain);

    // Gives the password as the server read it from the latest matching request. The text for an
    // empty list keeps back() off an empty container and makes a failure readable.
    auto sent = [&](const std::string& tail) {
        auto found = requestsTo(tail);
        return found.empty() ? std::string("(not sent)") : found.back().param("password");
    };
    EXPECT_EQ(sent("/register/userRegister"), odd);
    EXPECT_EQ(sent("/user/login"), odd);
    EXPECT_EQ(sent("/register/updatePwdByVeriCode"), plain);
    // The path is matched with the password written out as typed, so escaping one of its
    // characters needlessly would leave no match.
    EXPECT_EQ(requestsTo("/register/updatePwdByVeriCode/13912345678/" + plain + "/123456").size(), 1u)
        << "unchanged on the wire";
}
