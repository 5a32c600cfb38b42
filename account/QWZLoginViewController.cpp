/*
 * Signs a user in with phone number and password. Each field starts behind an invitation button;
 * tapping it flips the control over and focuses the field, and typing updates the status marks and
 * the login button. login checks the input and sends it, and the answer arrives in
 * afOperationAndObject, which stores the user before it leaves the screen. The two text fields are
 * the shared state: the checks, the marks and the stored record all read from them.
 */
#include "account/QWZLoginViewController.h"

#include "account/AccountBars.h"
#include "account/LoginControls.h"
#include "account/QWZRegisterViewController.h"
#include "account/QWZResetPasswordViewController.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/PasswordLogin.h"
#include "core/PhoneNumber.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {
constexpr long kPasswordLoginTag = 1;
}  // namespace


void QWZLoginViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    // Only the bottom edge may run under a bar, so y 0 lies just below the navigation bar and the
    // first control at y 30 is not covered by it.
    setEdgesForExtendedLayout(pf::UIRectEdgeBottom);
    buildLoginView();
    buildTitleView();
    // Nothing has been typed yet; updateMarks is given this flag together with the login button at
    // each edit.
    isShowLogin_ = false;
}

void QWZLoginViewController::buildTitleView() {
    auto title = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, 140, 44));
    auto logo = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("login_logo.png"));
    logo->setFrame(pf::CGRectMake(0, 10, 24, 24));
    // The logo ends at 24, a gap of 4 follows, and the label's 112 points fill the title view to
    // its full width of 140.
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(28, 0, 112, 44));
    label->setText("登录Qelvora");
    label->setTextColor(pf::UIColor::whiteColor());
    label->setFont(pf::UIFont::systemFontOfSize(17));
    label->setTextAlignment(pf::NSTextAlignment::Center);
    title->addSubview(logo);
    title->addSubview(label);
    navigationItem()->setTitleView(title);

    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void QWZLoginViewController::buildLoginView() {
    const double W = screenWidth();
    view()->setBackgroundColor(grey(240));
    auto weak = weakSelf<QWZLoginViewController>();
    // Both invitation buttons share this handler. The numbers 1 and 2 given to inviteFlip below
    // are the tags cmsBtnClicked uses to tell them apart, so they must stay in step.
    auto clicked = [weak](const std::shared_ptr<pf::NSObject>& sender) {
        if (auto s = weak.lock()) s->cmsBtnClicked(sender);
    };

    usernameTF_ = std::make_shared<pf::UITextField>();
    usernameTF_->setKeyboardType(pf::UIKeyboardType::NumberPad);
    usernameTF_->setDelegate(weakSelf<QWZLoginViewController>());
    cmsUserName_ =
        LoginControls::inviteFlip(pf::CGRectMake(30, 30, W - 60, 40), 1, "login_user_btn", "        填写手机号登录",
                                  usernameTF_, "login_user", shared_from_this(), "cmsBtnClicked:", clicked);
    view()->addSubview(cmsUserName_);

    passwordTF_ = std::make_shared<pf::UITextField>();
    passwordTF_->setSecureTextEntry(true);
    passwordTF_->setDelegate(weakSelf<QWZLoginViewController>());
    cmsPassword_ = LoginControls::inviteFlip(pf::CGRectMake(30, 80, W - 60, 40), 2, "login_psd_btn", "        填写密码",
                                             passwordTF_, "login_psd", shared_from_this(), "cmsBtnClicked:", clicked);
    view()->addSubview(cmsPassword_);

    cmsLoginBtn_ =
        LoginControls::loginFlip(pf::CGRectMake(30, 140, W - 60, 40), 0, shared_from_this(), "login", [weak](auto&) {
            if (auto s = weak.lock()) s->login();
        });
    view()->addSubview(cmsLoginBtn_);

    auto help = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    // Half the button's width is taken from the middle of the screen to centre it: on a width of
    // 320 it runs from 110 to 210.
    help->setFrame(pf::CGRectMake(W / 2 - 50, 190, 100, 30));
    help->setTitle(std::string("忘记密码？"), pf::UIControlStateNormal);
    help->setTitleColor(grey(140), pf::UIControlStateNormal);
    help->addTarget(
        shared_from_this(), "helpAction:",
        [weak](const std::shared_ptr<pf::NSObject>& sender) {
            if (auto s = weak.lock()) s->helpAction(sender);
        },
        pf::UIControlEventTouchUpInside);
    view()->addSubview(help);

    rightButton_ = AccountBars::setRightButton(*this, "注册", "pushToRegister", [weak] {
        if (auto s = weak.lock()) s->pushToRegister();
    });
    rightButton_->setFrame(pf::CGRectMake(0, 0, 60, 40));
}

void QWZLoginViewController::cmsBtnClicked(const std::shared_ptr<pf::NSObject>& sender) {
    auto button = std::dynamic_pointer_cast<pf::UIView>(sender);
    // A sender that is null or not a view has no tag to test, so the tap is dropped.
    if (!button) return;
    if (button->tag() == 1) {
        // The control is flipped to its field before the field is asked for the keyboard.
        cmsUserName_->flip();
        usernameTF_->becomeFirstResponder();
    } else if (button->tag() == 2) {
        cmsPassword_->flip();
        passwordTF_->becomeFirstResponder();
    }
}

// A touch on the bare background closes the keyboard. Either field may have the focus, so both are
// told to give it up; for the other one this has no effect.
void QWZLoginViewController::touchesBegan(const pf::UITouch&) {
    usernameTF_->resignFirstResponder();
    passwordTF_->resignFirstResponder();
}

// The field asks before the edit is applied, so its text is still the old one and the replacement
// has to be passed along to work out what it will become. When prospect returns nothing the marks
// stay as they are. The edit itself is accepted in every case.
bool QWZLoginViewController::textFieldShouldChangeCharactersInRange(pf::UITextField&, pf::NSRange,
                                                                    const std::string& replacement) {
    if (auto p = LoginControls::prospect(*usernameTF_, *passwordTF_, replacement))
        LoginControls::updateMarks(*p, LoginControls::statusIcon(*usernameTF_).get(),
                                   LoginControls::statusIcon(*passwordTF_).get(), *cmsLoginBtn_, isShowLogin_);
    return true;
}

bool QWZLoginViewController::textFieldShouldReturn(pf::UITextField& field) {
    field.resignFirstResponder();
    return true;
}

void QWZLoginViewController::login() {
    // The checks run in order and stop at the first failure, so one message is shown and no
    // request is sent. The number that phoneAsTaken returns is the one both checked and sent, not
    // the raw text of the field.
    const std::string phone = phoneAsTaken(usernameTF_->text());
    if (phone.empty()) return AllMethod::showAltMsg("请输入手机号");
    if (!AllMethod::validatePhoneNo(phone)) return AllMethod::showAltMsg("请输入正确格式的手机号");
    if (passwordTF_->text().empty()) return AllMethod::showAltMsg("请输入密码");
    // Shown only after all checks have passed, because it is afOperationAndObject that takes it
    // down again.
    pf::ProgressHUD::showWithStatus("正在登录...");
    sendPasswordLogin(phone, passwordTF_->text(), shared_from_this(), kPasswordLoginTag);
}

void QWZLoginViewController::pushToRegister() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<QWZRegisterViewController>(), true);
}

void QWZLoginViewController::helpAction(const std::shared_ptr<pf::NSObject>&) {
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<QWZResetPasswordViewController>(), true);
}

void QWZLoginViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                  const pf::Value&) {
    if (tag != kPasswordLoginTag) return;
    // Dismissed before the answer is judged, so the progress display is gone on success and on
    // both kinds of failure alike.
    pf::ProgressHUD::dismiss();
    pf::Value answer = pf::parseJSON(data);
    // A refused login shows the server's own message and stays on this screen with the typed text
    // intact.
    if (!successIsTrue(answer)) return AllMethod::showAltMsg(answer["msg"]);
    // A success that names no user is no sign-in (as on the SMS-code login).
    if (!SignedInUserRecord::storeLoginAnswer(answer["data"], usernameTF_->text(), passwordTF_->text(),
                                              SignedInUserRecord::Login::Password))
        return AllMethod::showAltMsg(pf::Value());
    // The record is stored by now, which matters because the me tab rebuilds its rows from it on
    // appearing. The user lands on the root of the tab, not on the screen whose row led to the
    // login.
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
    getVOIPSubAccount();
}

}  // namespace qv
