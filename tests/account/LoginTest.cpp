// Sign-in by SMS code and by password against the product server's
// stand-in: the requests on the wire, the alerts, the countdown on the
// virtual clock, the login control's faces, the record stored and the
// sub-account lookup that follows.
#include <gmock/gmock.h>

#include "account/QVKLoginCtrl.h"
#include "account/QWZLoginViewController.h"
#include "core/UserSecrets.h"
#include "tests/account/AccountTestSupport.h"

using namespace accounttest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Lookups shared by both login screens' tests. sendButton searches by the title shown before any
// countdown, so a test that follows the title has to take the button first and keep the pointer.
class LoginTest : public AccountTest {
protected:
    static std::string title(const std::shared_ptr<pf::UIButton>& b) { return b->currentTitle(); }
    static std::shared_ptr<pf::UITextField> codeField() { return field("填写短信验证码"); }
    static std::shared_ptr<pf::UIButton> sendButton() { return pf::Inspector::buttonWithTitle("获取验证码"); }
};

// Calls the screen's methods directly with bad input and checks which complaint wins: a missing
// number, then a malformed one, then a missing code.
TEST_F(LoginTest, TheCodeAndTheLoginAreRefusedInOrderBeforeAnythingIsSent) {
    auto login = openLogin();
    auto phone = phoneField();
    auto code = codeField();
    ASSERT_TRUE(phone && code);
    server.clearRequests();
    struct Case {
        const char* phone;
        const char* code;
        // A null here marks a number good enough for the code request. That call is left out,
        // because it would send a request and spoil the final check.
        const char* codeRequestAlert;
        const char* loginAlert;
    } cases[] = {
        {"", "", "请输入手机号", "请输入手机号"},
        {"", "123456", "请输入手机号", "请输入手机号"},
        {"12345", "", "请输入正确格式的手机号", "请输入正确格式的手机号"},
        {"1381234567a", "123456", "请输入正确格式的手机号", "请输入正确格式的手机号"},
        {"13812345678", "", nullptr, "请输入验证码"},
    };
    // The alert log grows over the whole test, so answerAlert waits for a running total: two
    // alerts for each of the first four cases and one for the last, nine in all.
    std::size_t shown = 0;
    for (const Case& c : cases) {
        phone->setText(c.phone);
        code->setText(c.code);
        if (c.codeRequestAlert) {
            login->sendMsgPwd();
            ASSERT_TRUE(answerAlert(++shown)) << c.phone;
            EXPECT_EQ(alertMessages().back(), c.codeRequestAlert) << c.phone;
        }
        login->msgLogin();
        ASSERT_TRUE(answerAlert(++shown)) << c.phone;
        EXPECT_EQ(alertMessages().back(), c.loginAlert) << c.phone;
    }
    // A request sent by mistake gets time to arrive before the list is checked for emptiness.
    settleNetwork();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LoginTest, TheCodeRequestStartsACountdownThatSwallowsTaps) {
    openLogin();
    server.clearRequests();
    auto send = sendButton();
    // The helper itself taps the invitation picture if it is still there, so this lookup is what
    // opens the field and gives it the focus.
    auto phone = phoneField();
    ASSERT_TRUE(phone && send);
    EXPECT_FALSE(pf::viewWithPicture("login_user_btn")) << "the invitation turned into the field";
    EXPECT_TRUE(phone->isFirstResponder());
    ASSERT_TRUE(pf::UIEvents::type(phone, "13812345678"));
    ASSERT_TRUE(pf::UIEvents::tap(send));
    settleNetwork();

    // The number is part of the path, and the exact count shows that one tap made one request.
    auto sent = requestsTo("/register/sendsms/13812345678");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_TRUE(sent[0].pathWasEncrypted);
    EXPECT_EQ(sent[0].decryptedQuery, "uType=0");
    EXPECT_TRUE(sent[0].hasHeader("duvededkey")) << "an encrypted GET sends the key empty";
    EXPECT_EQ(sent[0].header("duvededkey"), "");
    EXPECT_EQ(title(send), "获取验证码") << "the first tick comes a second later";

    // The virtual clock drives the count: one tick shows 59, 57 more make 58 ticks and show 2, the
    // 59th shows 1, and the 60th brings the resend title.
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(title(send), "(59)重新发送");
    ASSERT_TRUE(pf::UIEvents::tap(send));
    pf::RunLoop::main().advance(57);
    EXPECT_EQ(title(send), "(2)重新发送");
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(title(send), "(1)重新发送");
    ASSERT_TRUE(pf::UIEvents::tap(send));
    settleNetwork();
    EXPECT_EQ(requestsTo("/register/sendsms").size(), 1u) << "taps during the countdown send nothing";

    pf::RunLoop::main().advance(1);
    EXPECT_EQ(title(send), "发送验证码");
    // Five further seconds would change the title again if the timer still ran past its end.
    pf::RunLoop::main().advance(5);
    EXPECT_EQ(title(send), "发送验证码") << "paused after the 60th tick";
    // With the count over, the same button sends again, which brings the total to two.
    ASSERT_TRUE(pf::UIEvents::tap(send));
    settleNetwork();
    EXPECT_EQ(requestsTo("/register/sendsms").size(), 2u);
}

// Covers two kinds of failure, an answer with success "false" and a dropped connection. The first
// shows the server's own message, the second the standard network text.
TEST_F(LoginTest, AFailedCodeRequestShowsTheServersMessageAndCanBeRepeatedAtOnce) {
    auto login = openLogin();
    server.route("GET", "/vudadedUza/rest/register/sendsms/{phone}", peers::RouteEffect::Reads,
                 peers::Answer::json(pf::Value::dict({{"success", "false"}, {"msg", "发送太频繁"}})));
    auto send = sendButton();
    phoneField()->setText("13812345678");
    login->sendMsgPwd();
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(alertMessages().back(), "发送太频繁");
    server.fail("GET", "/vudadedUza/rest/register/sendsms/{phone}", peers::Fault::closeConnection());
    // This second call comes with no wait, so it reaches the server only if the first failure
    // started no countdown.
    login->sendMsgPwd();
    ASSERT_TRUE(answerAlert(2));
    EXPECT_EQ(alertMessages().back(), "网络异常");
    // A countdown started by either failure would show its first number after this second.
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(title(send), "获取验证码") << "no countdown after a failed request";
    EXPECT_EQ(requestsTo("/register/sendsms").size(), 2u);
}

TEST_F(LoginTest, TheLoginControlTurnsActiveAtSixCodeCharactersAndBack) {
    openLogin();
    auto phone = phoneField();
    auto code = codeField();
    ASSERT_TRUE(phone && code);
    auto phoneIcon = std::dynamic_pointer_cast<pf::AnimatedStatusIcon>(phone->rightView());
    // Ten digits leave the mark in its initial shape; the eleventh completes the number and turns
    // it valid.
    ASSERT_TRUE(pf::UIEvents::type(phone, "1381234567"));
    EXPECT_EQ(phoneIcon->shape(), pf::AnimatedStatusShape::Initial);
    ASSERT_TRUE(pf::UIEvents::type(phone, "8"));
    EXPECT_EQ(phoneIcon->shape(), pf::AnimatedStatusShape::Valid);

    ASSERT_TRUE(pf::UIEvents::type(code, "12345"));
    EXPECT_EQ(activeLogin(), nullptr) << "only the inactive label shows";
    EXPECT_TRUE(seen("马上登录"));
    ASSERT_TRUE(pf::UIEvents::type(code, "6"));
    EXPECT_NE(activeLogin(), nullptr);
    ASSERT_TRUE(pf::UIEvents::type(code, "7"));
    EXPECT_NE(activeLogin(), nullptr) << "no second flip";
    // Seven characters less two leave five, one below the six the control needs.
    ASSERT_TRUE(pf::UIEvents::deleteBackward(code, 2));
    EXPECT_EQ(activeLogin(), nullptr);

    // With the phone emptied, a deletion in the code field changes no mark.
    phone->setText("");
    // Seven characters, so that one deletion still leaves a code of six and only the emptied phone
    // could alter the mark.
    code->setText("1234567");
    ASSERT_TRUE(pf::UIEvents::deleteBackward(code));
    EXPECT_EQ(phoneIcon->shape(), pf::AnimatedStatusShape::Valid);
}

// Follows a whole sign-in: code request, login, stored record, lookup at the call service, and
// return to the tab's root.
TEST_F(LoginTest, AnSMSCodeLoginStoresTheRecordStartsTheSubAccountLookupAndPops) {
    openLogin();
    server.clearRequests();
    auto code = codeField();
    auto phone = phoneField();
    ASSERT_TRUE(phone && code);
    ASSERT_TRUE(pf::UIEvents::type(phone, "13800000000"));
    ASSERT_TRUE(pf::UIEvents::tap(sendButton()));
    settleNetwork();
    // Capture starts before the code is typed, so the log checked below covers both the typing and
    // the login.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(pf::UIEvents::type(code, "123456"));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("马上登录")));
    EXPECT_EQ(pf::Inspector::hud().status, "正在登录...");
    settleNetwork();
    // The lookup goes to a second server once the login has succeeded, so the test waits for that
    // server's first request before it reads the log.
    ASSERT_TRUE(qvtest::waitFor([&] { return !calls.requests().empty(); }));
    settleNetwork();
    std::string log = testing::internal::GetCapturedStderr();

    // Number, code and the letter M all travel in the path, which is why the body is expected to
    // be empty.
    auto sent = requestsTo("/user/userCodeLogin/13800000000/123456/M");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_TRUE(sent[0].pathWasEncrypted);
    EXPECT_EQ(sent[0].header("duvededkey"), "4");
    EXPECT_TRUE(sent[0].body.empty());
    EXPECT_FALSE(pf::Inspector::hud().visible);

    EXPECT_EQ(defaults().objectForKey("qwz_id"), "10001");
    EXPECT_EQ(defaults().objectForKey("user_id"), "10001");
    EXPECT_EQ(defaults().objectForKey("qwz_unifiedUserId"), "U10001");
    EXPECT_EQ(defaults().objectForKey("user_name"), "王小明");
    EXPECT_EQ(defaults().objectForKey("qwz_user_name"), "13800000000");
    EXPECT_EQ(defaults().objectForKey("marryValue"), "已婚")
        << "a maritalCode other than \"0\" unchanged at SMS-code login";
    EXPECT_EQ(defaults().objectForKey("identityCardValue"), "") << "null takes the empty text";
    EXPECT_TRUE(defaults().objectForKey("qwz_password").isNil()) << "the code is not kept in user defaults";
    // The SMS code takes the password's place in UserSecrets, while user defaults hold no trace of
    // it.
    EXPECT_EQ(qv::UserSecrets::password(), "123456");
    EXPECT_THAT(log, Not(HasSubstr("123456")));

    // The lookup by the user's number, then (the number being new to the
    // service) the creation; the sub-account is kept.
    EXPECT_THAT(calls.requests()[0].path, HasSubstr("QuerySubAccountByName"));
    EXPECT_EQ(pf::parseJSON(calls.requests()[0].body)["friendlyName"], "13800000000");
    // The sub-account is stored only after the service has answered, later than the request seen
    // above, hence another wait.
    ASSERT_TRUE(qvtest::waitFor([] { return !defaults().objectForKey("voip_subaccount").isNil(); }));
    finishAnimations();
    EXPECT_EQ(meNav()->viewControllers().size(), 1u) << "back at the tab's root";
}

// The code is well formed but was not requested, so the refusal comes from the server and not from
// the screen's own checks.
TEST_F(LoginTest, AFailedLoginWritesNothing) {
    auto login = openLogin();
    codeField()->setText("654321");
    phoneField()->setText("13800000000");
    login->msgLogin();
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(alertMessages().back(), "验证码错误") << "no code was sent to the number";
    EXPECT_TRUE(defaults().objectForKey("qwz_id").isNil());
    EXPECT_TRUE(qv::UserSecrets::password().isNil());
    EXPECT_EQ(top<qv::QVKLoginCtrl>(), login);
}

// A "success" that names no usable user signs nobody in on either screen:
// the screen stays, the standard alert shows, nothing is stored and no
// sub-account lookup starts.
TEST_F(LoginTest, ASuccessWithoutAUsableUserIsAFailedLoginOnBothScreens) {
    // Each answer is valid JSON with success "true", so only the check of the user in data can
    // turn it down. The expected alert is the standard one, not the cheerful msg.
    const char* answers[] = {
        R"({"success":"true","msg":"登录成功"})",                                        // no data
        R"({"success":"true","msg":"登录成功","data":"10001"})",                         // a text
        R"({"success":"true","msg":"登录成功","data":{}})",                              // no id
        R"({"success":"true","msg":"登录成功","data":{"id":{"v":1},"name":"王小明"}})",  // an id of another kind
    };
    // Both screens run through the same body; only the way of opening them, the secret field, the
    // route and the login method differ.
    for (bool sms : {true, false}) {
        std::shared_ptr<pf::UIViewController> shown;
        if (sms) shown = openLogin();
        else shown = openPasswordLogin();
        ASSERT_TRUE(shown);
        auto phone = phoneField();
        auto secret = sms ? codeField() : passwordField();
        ASSERT_TRUE(phone && secret);
        for (const char* answer : answers) {
            SCOPED_TRACE(std::string(sms ? "SMS-code login: " : "password login: ") + answer);
            // The route is set anew for every answer, so each login meets the text named in the
            // trace.
            server.route("POST",
                         sms ? "/vudadedUza/rest/user/userCodeLogin/{phone}/{code}/{kind}"
                             : "/vudadedUza/rest/user/login/{phone}/{password}",
                         peers::RouteEffect::Changes, peers::Answer::text(answer));
            // Comparing the whole dictionary catches a write under any key, not just the known
            // ones.
            pf::Dict before = defaults().dictionaryRepresentation();
            // Alerts pile up in the log over all the rounds, so the next one is awaited relative
            // to the count so far.
            std::size_t alerts = pf::Inspector::alertLog().size();
            phone->setText("13800000000");
            secret->setText(sms ? "123456" : "qelvora1");
            if (auto l = std::dynamic_pointer_cast<qv::QVKLoginCtrl>(shown)) l->msgLogin();
            else if (auto p = std::dynamic_pointer_cast<qv::QWZLoginViewController>(shown)) p->login();
            ASSERT_TRUE(answerAlert(alerts + 1));
            EXPECT_EQ(alertMessages().back(), "网络异常");
            settleNetwork();
            finishAnimations();
            EXPECT_EQ(meNav()->topViewController(), shown) << "the login screen stays";
            EXPECT_FALSE(pf::Inspector::hud().visible);
            EXPECT_EQ(pf::Value(defaults().dictionaryRepresentation()), pf::Value(before)) << "nothing stored";
            EXPECT_TRUE(qv::UserSecrets::password().isNil());
        }
        // Clears the login screens away before the next round opens its own.
        meNav()->popToRootViewControllerAnimated(false);
    }
    // Checked once after both rounds, so it speaks for all eight logins.
    EXPECT_TRUE(calls.requests().empty()) << "no sub-account lookup";
}

// Leaves the SMS-code login in the middle of a countdown and returns to it. Ten ticks take the
// title to 50.
TEST_F(LoginTest, ComingBackFromThePasswordScreenRestartsARunningCountdown) {
    auto login = openLogin();
    auto send = sendButton();
    phoneField()->setText("13800000000");
    login->sendMsgPwd();
    settleNetwork();
    pf::RunLoop::main().advance(10);
    EXPECT_EQ(title(send), "(50)重新发送");
    ASSERT_TRUE(pf::UIEvents::tapText("密码登录"));
    finishAnimations(0.5);
    ASSERT_TRUE(top<qv::QWZLoginViewController>());
    meNav()->popViewControllerAnimated(true);
    finishAnimations(0.35);
    // A count that had merely carried on would show 50 or less, so 59 proves a fresh start.
    EXPECT_EQ(title(send), "(59)重新发送");
}

using PasswordLoginTest = LoginTest;

// The alias gives the password tests a suite name of their own over the same fixture. This one
// separates what makes the control look active from what the login accepts.
TEST_F(PasswordLoginTest, FiveCharactersKeepTheControlInactiveAndANonDigitNumberIsRefused) {
    auto login = openPasswordLogin();
    ASSERT_TRUE(login);
    auto phone = phoneField();
    ASSERT_TRUE(phone);
    // Eleven characters beginning with 1 but ending in a letter: enough for the control, not for
    // the digit check behind the tap.
    ASSERT_TRUE(pf::UIEvents::paste(phone, "1380000000x"));
    auto password = passwordField();
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->isFirstResponder());
    EXPECT_TRUE(password->isSecureTextEntry());
    ASSERT_TRUE(pf::UIEvents::type(password, "12345"));
    EXPECT_EQ(activeLogin(), nullptr);
    auto passwordIcon = std::dynamic_pointer_cast<pf::AnimatedStatusIcon>(password->rightView());
    EXPECT_EQ(passwordIcon->shape(), pf::AnimatedStatusShape::Initial);
    ASSERT_TRUE(pf::UIEvents::type(password, "6"));
    EXPECT_EQ(passwordIcon->shape(), pf::AnimatedStatusShape::Valid);
    EXPECT_NE(activeLogin(), nullptr) << "11 characters starting with 1 look valid";
    ASSERT_TRUE(pf::UIEvents::tap(activeLogin()));
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(alertMessages().back(), "请输入正确格式的手机号");
    // With the number now valid, the empty password is the next thing to be refused.
    phone->setText("13800000000");
    password->setText("");
    login->login();
    ASSERT_TRUE(answerAlert(2));
    EXPECT_EQ(alertMessages().back(), "请输入密码");

    // A touch on the background closes the keyboard.
    ASSERT_TRUE(password->becomeFirstResponder());
    ASSERT_TRUE(pf::UIEvents::tapAt({160, 400}));
    EXPECT_FALSE(password->isFirstResponder());
}

// Tries a wrong password and then the right one on the same screen, to show that the failure
// stores nothing and does not hinder the second attempt.
TEST_F(PasswordLoginTest, APasswordLoginKeepsThePasswordOutOfDefaultsAndLogs) {
    auto login = openPasswordLogin();
    server.clearRequests();
    auto password = passwordField();
    ASSERT_TRUE(password);
    phoneField()->setText("13800000000");
    password->setText("wrong-pw");
    login->login();
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(alertMessages().back(), "密码错误");
    EXPECT_TRUE(defaults().objectForKey("qwz_id").isNil());

    // Capture begins after the wrong attempt, so the log holds only the login that succeeds.
    testing::internal::CaptureStderr();
    password->setText("qelvora1");
    login->login();
    settleNetwork();
    ASSERT_TRUE(qvtest::waitFor([&] { return !calls.requests().empty(); }));
    std::string log = testing::internal::GetCapturedStderr();
    // The masked path proves that the request was logged at all; without it, the next check would
    // also pass on an empty log.
    EXPECT_THAT(log, HasSubstr("/user/login/13800000000/******"));
    EXPECT_THAT(log, Not(HasSubstr("qelvora1")));

    // The mask concerns the log alone: the path the server decrypts carries the real password. The
    // wrong attempt had another path and is not counted.
    auto sent = requestsTo("/user/login/13800000000/qelvora1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // This differs from the SMS-code login, where user_name takes the server's name; here that
    // name is found under qwz_name.
    EXPECT_EQ(defaults().objectForKey("user_name"), "13800000000") << "the typed number, not the server's name";
    EXPECT_EQ(defaults().objectForKey("qwz_name"), "王小明");
    EXPECT_EQ(defaults().objectForKey("marryValue"), "已婚") << "maritalCode unchanged at password login";
    EXPECT_EQ(qv::UserSecrets::password(), "qelvora1");
    EXPECT_TRUE(defaults().objectForKey("qwz_password").isNil());
    finishAnimations();
    // The password screen lay on top of the SMS-code screen, so a success has to remove two
    // screens, not one.
    EXPECT_EQ(meNav()->viewControllers().size(), 1u) << "both login screens are gone";
}

}  // namespace
