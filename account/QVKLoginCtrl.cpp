/*
 * Signs a user in with a phone number and a code sent by SMS. Each edit in either field goes
 * through the delegate, which marks the phone number and turns the login control. sendMsgPwd asks
 * for a code, and its successful answer starts a timer whose ticks run changeBtnTitle; msgLogin
 * sends phone and code. Both answers arrive in afOperationAndObject, told apart by tag, and a
 * stored sign-in ends with the sub-account request and a pop to the root. i_ is the seconds left,
 * with 60 as its resting value.
 */
#include "account/QVKLoginCtrl.h"

#include "account/LoginControls.h"
#include "account/QWZLoginViewController.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/PhoneNumber.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {
constexpr long kLoginSendCodeTag = 1, kCodeLoginTag = 2;
}  // namespace

QVKLoginCtrl::~QVKLoginCtrl() {
    // The run loop holds a scheduled timer, so it would go on ticking after the screen is gone.
    if (myTimer_) myTimer_->invalidate();
}

void QVKLoginCtrl::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("登录Qelvora");
    auto weak = weakSelf<QVKLoginCtrl>();
    navigationItem()->setLeftBarButtonItem(
        AllMethod::getButtonBarItemWithImageName("back_up", "返回", pf::action(*this, "dismissView", [weak](auto&) {
                                                     if (auto s = weak.lock()) s->dismissView();
                                                 })));
    buildLoginView();
    // A new flip view shows its front, the inactive face, and updateMarks relies on this flag
    // agreeing.
    isShowLogin_ = false;
}

void QVKLoginCtrl::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
}

void QVKLoginCtrl::viewDidAppear(bool animated) {
    pf::UIViewController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    i_ = 60;
    if (myTimer_) myTimer_->setFireDate(pf::distantPast());
}

void QVKLoginCtrl::buildLoginView() {
    const double W = screenWidth();
    view()->setBackgroundColor(grey(240));
    auto weak = weakSelf<QVKLoginCtrl>();

    usernameTF_ = std::make_shared<pf::UITextField>();
    usernameTF_->setKeyboardType(pf::UIKeyboardType::NumberPad);
    usernameTF_->setDelegate(weakSelf<QVKLoginCtrl>());
    cmsUserName_ = LoginControls::inviteFlip(
        pf::CGRectMake(30, 30, W - 60, 40), 1, "login_user_btn", "          填写手机号码登录/注册Qelvora", usernameTF_,
        "login_user", shared_from_this(), "cmsBtnClicked:", [weak](const std::shared_ptr<pf::NSObject>& sender) {
            if (auto s = weak.lock()) s->cmsBtnClicked(sender);
        });
    view()->addSubview(cmsUserName_);

    pwdText_ = std::make_shared<pf::UITextField>(pf::CGRectMake(30, 80, W / 2, 40));
    pwdText_->setTextAlignment(pf::NSTextAlignment::Center);
    pwdText_->setBorderStyle(pf::UITextBorderStyle::RoundedRect);
    pwdText_->setPlaceholder("填写短信验证码");
    pwdText_->setKeyboardType(pf::UIKeyboardType::NumberPad);
    pwdText_->setReturnKeyType(pf::UIReturnKeyType::Done);
    pwdText_->setBackgroundColor(pf::UIColor::whiteColor());
    pwdText_->setDelegate(weakSelf<QVKLoginCtrl>());
    view()->addSubview(pwdText_);

    sendMsgBtn_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    sendMsgBtn_->setFrame(pf::CGRectMake(30 + W / 2 + 10, 80, W / 3 - 20, 40));
    sendMsgBtn_->layer()->cornerRadius = 3;
    sendMsgBtn_->setBackgroundColor(RGB(98, 188, 121));
    sendMsgBtn_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    sendMsgBtn_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(14));
    sendMsgBtn_->setTitle(std::string("获取验证码"), pf::UIControlStateNormal);
    sendMsgBtn_->addTarget(shared_from_this(), "sendMsgPwd", oneTap([weak](auto&) {
                               if (auto s = weak.lock()) s->sendMsgPwd();
                           }),
                           pf::UIControlEventTouchUpInside);
    view()->addSubview(sendMsgBtn_);

    cmsLoginBtn_ =
        LoginControls::loginFlip(pf::CGRectMake(30, 140, W - 60, 40), 3, shared_from_this(), "msgLogin", [weak](auto&) {
            if (auto s = weak.lock()) s->msgLogin();
        });
    view()->addSubview(cmsLoginBtn_);

    // "收不到验证码，试试" and the link "密码登录" below, at the right.
    const pf::UIFont font = pf::UIFont::systemFontOfSize(14);
    // Both widths are measured so that the labels meet without a gap: at W = 375 with widths 56
    // and 126, the hint runs from 163 to 289 and the link from 289 to 345.
    const double linkWidth = pf::TextMetrics::widthOfText("密码登录", font);
    const double hintWidth = pf::TextMetrics::widthOfText("收不到验证码，试试", font);
    auto link = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 30 - linkWidth, 190, linkWidth, 20));
    link->setFont(font);
    link->setTextColor(appBlue());
    link->setText("密码登录");
    // A UILabel ignores touches by default, so without this the tap recogniser would never fire.
    link->setUserInteractionEnabled(true);
    link->addGestureRecognizer(
        std::make_shared<pf::UITapGestureRecognizer>(shared_from_this(), "changeToPsw", [weak](auto&) {
            if (auto s = weak.lock()) s->changeToPsw();
        }));
    auto hint = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 30 - linkWidth - hintWidth, 190, hintWidth, 20));
    hint->setFont(font);
    hint->setTextColor(grey(140));
    hint->setText("收不到验证码，试试");
    view()->addSubview(hint);
    view()->addSubview(link);
}

void QVKLoginCtrl::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKLoginCtrl::changeToPsw() {
    auto password = std::make_shared<QWZLoginViewController>();
    setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(password, true);
}

void QVKLoginCtrl::cmsBtnClicked(const std::shared_ptr<pf::NSObject>& sender) {
    auto button = std::dynamic_pointer_cast<pf::UIView>(sender);
    if (!button) return;
    // The field is the back face, so the flip comes first and the keyboard follows without a
    // second tap.
    if (button->tag() == 1 && cmsUserName_) {
        cmsUserName_->flip();
        usernameTF_->becomeFirstResponder();
    } else if (button->tag() == 2 && cmsPassword_) {
        cmsPassword_->flip();
    }
}

// Serves both fields and runs before the edit is applied, hence the prospect. Answering true lets
// every edit through: the marks inform but block nothing.
bool QVKLoginCtrl::textFieldShouldChangeCharactersInRange(pf::UITextField&, pf::NSRange,
                                                          const std::string& replacement) {
    // An empty prospect leaves marks and login face alone. The code field has no status icon, so
    // null goes in its place.
    if (auto p = LoginControls::prospect(*usernameTF_, *pwdText_, replacement))
        LoginControls::updateMarks(*p, LoginControls::statusIcon(*usernameTF_).get(), nullptr, *cmsLoginBtn_,
                                   isShowLogin_);
    return true;
}

bool QVKLoginCtrl::textFieldShouldReturn(pf::UITextField& field) {
    field.resignFirstResponder();
    return true;
}

void QVKLoginCtrl::sendMsgPwd() {
    // Any other count means a countdown has begun. While a request is under way the count is still
    // 60, and there oneTap on the button holds back a second one.
    if (i_ != 60) return;
    const std::string phone = phoneAsTaken(usernameTF_->text());
    if (phone.empty()) return AllMethod::showAltMsg("请输入手机号");
    if (!AllMethod::validatePhoneNo(phone)) return AllMethod::showAltMsg("请输入正确格式的手机号");
    i_ = 60;
    AllMethod::postData(pf::Value(), shared_from_this(),
                        pf::format("%@/register/sendsms/%@?uType=%@", restBase(), phone, "0"), AllMethod::GET,
                        kLoginSendCodeTag, pf::Value(), true);
}

// Runs once a second: the first tick shows (59), the 59th (1), and the 60th restores the title and
// the count so that a new code can be asked for.
void QVKLoginCtrl::changeBtnTitle() {
    --i_;
    if (i_ != 0) {
        sendMsgBtn_->setTitle(pf::format("(%d)重新发送", i_), pf::UIControlStateNormal);
    } else {
        // Moving the fire date to the far future parks the repeating timer without ending it; the
        // next successful send invalidates it and makes another.
        if (myTimer_) myTimer_->setFireDate(pf::distantFuture());
        sendMsgBtn_->setTitle(std::string("发送验证码"), pf::UIControlStateNormal);
        i_ = 60;
    }
}

// The checks stop at the first failure with its own alert, so the progress display goes up only
// when a request follows.
void QVKLoginCtrl::msgLogin() {
    const std::string phone = phoneAsTaken(usernameTF_->text());
    if (phone.empty()) return AllMethod::showAltMsg("请输入手机号");
    if (!AllMethod::validatePhoneNo(phone)) return AllMethod::showAltMsg("请输入正确格式的手机号");
    if (pwdText_->text().empty()) return AllMethod::showAltMsg("请输入验证码");
    pf::ProgressHUD::showWithStatus("正在登录...");
    // The code is typed text placed in the URL path; escaping keeps a slash or a space in it from
    // changing the path.
    AllMethod::postData(
        pf::Value(), shared_from_this(),
        pf::format("%@/user/userCodeLogin/%@/%@/%@", restBase(), phone, pf::escapingPathSegment(pwdText_->text()), "M"),
        AllMethod::POST, kCodeLoginTag, pf::Value(), true);
}

void QVKLoginCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                        const pf::Value&) {
    // Taken down first, since the branches below return early and would leave it on screen.
    pf::ProgressHUD::dismiss();
    pf::Value answer = pf::parseJSON(data);
    bool success = successIsTrue(answer);
    if (tag == kLoginSendCodeTag) {
        if (!success) return AllMethod::showAltMsg(answer["msg"]);
        // Ending the previous timer first keeps two from counting i_ down at double speed.
        if (myTimer_) myTimer_->invalidate();
        auto weak = weakSelf<QVKLoginCtrl>();
        // The weak pointer lets the screen be freed while the timer runs; a tick that finds it
        // gone ends the timer.
        myTimer_ = pf::NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weak](pf::NSTimer& timer) {
            if (auto s = weak.lock()) s->changeBtnTitle();
            else timer.invalidate();
        });
    } else if (tag == kCodeLoginTag) {
        if (!success) return AllMethod::showAltMsg(answer["msg"]);
        // A success that names no user is no sign-in: the standard alert
        // ("网络异常"), as for an answer that did not come.
        if (!SignedInUserRecord::storeLoginAnswer(answer["data"], usernameTF_->text(), pwdText_->text(),
                                                  SignedInUserRecord::Login::SMSCode))
            return AllMethod::showAltMsg(pf::Value());
        // Reached only after the user is stored. The sub-account request starts before the pop,
        // which may let go of the screen; the object the request runs on lives on.
        getVOIPSubAccount();
        if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
    }
}

}  // namespace qv
