/*
 * Sends the SMS code and a new password to the server for the phone number set beforehand, and
 * lets the user ask for another code once a countdown has run out. Both requests answer into one
 * callback that branches on the tag. A successful resend disables the button and starts the
 * countdown again, while a successful reset pops back to the password login. A reset whose answer
 * was lost is handled apart from a refused one.
 */
#include "account/QWZResetPasswordViewController2.h"

#include "account/AccountBars.h"
#include "account/AccountForms.h"
#include "account/AccountNavigation.h"
#include "account/ResendCountdown.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/UnsureChange.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {
// Distinct values are needed because the callback treats a lost answer specially for the password
// request only.
constexpr long kResetResendCodeTag = 1, kResetPasswordTag = 2;
}  // namespace

void QWZResetPasswordViewController2::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    const double W = screenWidth();
    setTitle("修改密码");
    view()->setBackgroundColor(AccountForms::background());
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    auto weak = weakSelf<QWZResetPasswordViewController2>();
    rightButton_ = AccountBars::setRightButton(*this, "确认修改", "commitAction:", [weak] {
        if (auto s = weak.lock()) s->commitAction(s->rightButton_);
    });

    verifyCodeTextField_ =
        AccountForms::field(pf::CGRectMake(20, 20, W - 150, 40), "请输入验证码", pf::UIKeyboardType::NumberPad);
    passwordTextField_ =
        AccountForms::field(pf::CGRectMake(20, 70, W - 40, 40), "请输入新密码", pf::UIKeyboardType::ASCIICapable, true);
    // Both fields get the same delegate, so the Done key on either one reaches
    // textFieldShouldReturn and closes the keyboard.
    for (const auto& field : {verifyCodeTextField_, passwordTextField_}) {
        field->setReturnKeyType(pf::UIReturnKeyType::Done);
        field->setDelegate(weakSelf<QWZResetPasswordViewController2>());
        view()->addSubview(field);
    }
    // With W = 320 the code field ends at 190 and this button spans 200 to 300, which keeps a gap
    // of 10 and lines its right edge up with the password field below.
    timeButton_ = AccountForms::resendButton(pf::CGRectMake(W - 120, 20, 100, 40));
    timeButton_->setAccessibilityLabel("重新发送");
    timeButton_->addTarget(shared_from_this(),
                           "resendVerifyCodeAction:", oneTap([weak](const std::shared_ptr<pf::NSObject>& sender) {
                               if (auto s = weak.lock()) s->resendVerifyCodeAction(sender);
                           }),
                           pf::UIControlEventTouchUpInside);
    view()->addSubview(timeButton_);

    timeButton_->setTitleColor(appGreen(), pf::UIControlStateNormal);
    timeButton_->setTitleColor(pf::UIColor::redColor(), pf::UIControlStateDisabled);
    // startTime does not disable the button itself, so each caller has to do it first; otherwise
    // the button could be tapped while the seconds run.
    timeButton_->setEnabled(false);
    startTime();
}

// Ticks only change the look, showing "30" as "（30）"; the finishing callback is what enables the
// button again. Both callbacks lock a weak reference and do nothing once the screen is gone, since
// the screen itself holds the timer.
void QWZResetPasswordViewController2::startTime() {
    auto weak = weakSelf<QWZResetPasswordViewController2>();
    timer_ = ResendCountdown::start(
        [weak](const std::string& seconds) {
            auto s = weak.lock();
            if (!s) return;
            s->timeButton_->setTitle(pf::format("（%@）", seconds), pf::UIControlStateNormal);
            s->timeButton_->setBackgroundImage(pf::UIImage::imageNamed("btn_countdown"), pf::UIControlStateNormal);
            s->timeButton_->setTitleColor(grey(172), pf::UIControlStateNormal);
        },
        [weak] {
            auto s = weak.lock();
            if (!s) return;
            s->timeButton_->setEnabled(true);
            s->timeButton_->setTitleColor(appGreen(), pf::UIControlStateNormal);
            s->timeButton_->setTitle(std::string("重新发送"), pf::UIControlStateNormal);
        });
}

void QWZResetPasswordViewController2::resendVerifyCodeAction(const std::shared_ptr<pf::NSObject>&) {
    pf::ProgressHUD::showWithStatus("正在发送验证码");
    AllMethod::postData(pf::Value(), shared_from_this(),
                        pf::format("%@/register/sendsms/%@?uType=%@", restBase(), phoneNumber_, "0"), AllMethod::GET,
                        kResetResendCodeTag, pf::Value(), true);
}

// Spaces are stripped only for the emptiness tests, and the text is sent as typed. A password of
// three spaces counts as empty, whereas "ab 12" passes that test and is refused by the whitespace
// pattern. The path carries phone number, password and code in that order, with the two typed
// values escaped so each stays one segment.
void QWZResetPasswordViewController2::commitAction(const std::shared_ptr<pf::NSObject>&) {
    const std::string& password = passwordTextField_->text();
    const std::string& code = verifyCodeTextField_->text();
    if (pf::replaceAll(password, " ", "").empty()) return AllMethod::showAltMsg("密码不能为空");
    if (pf::replaceAll(code, " ", "").empty()) return AllMethod::showAltMsg("验证码不能为空");
    if (pf::matchesPattern(password, "^.*\\s.*$")) return AllMethod::showAltMsg("密码不能包含空格");
    AllMethod::postData(pf::Value(), shared_from_this(),
                        pf::format("%@/register/updatePwdByVeriCode/%@/%@/%@?uType=%@", restBase(), phoneNumber_,
                                   pf::escapingPathSegment(password), pf::escapingPathSegment(code), "0"),
                        AllMethod::POST, kResetPasswordTag, pf::Value(), true);
}

void QWZResetPasswordViewController2::doneAction(const std::shared_ptr<pf::NSObject>& sender) {
    // A sender that is not a responder, or is null, fails the cast and is ignored.
    if (auto control = std::dynamic_pointer_cast<pf::UIResponder>(sender)) control->resignFirstResponder();
}

bool QWZResetPasswordViewController2::textFieldShouldReturn(pf::UITextField& field) {
    doneAction(field.self<pf::NSObject>());
    return true;
}

void QWZResetPasswordViewController2::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                           const pf::Value&) {
    pf::ProgressHUD::dismiss();
    pf::Value answer = pf::parseJSON(data);
    // The password may have been set: not known, never a failure (there is
    // nothing to read again; a second send sets the same password).
    if (tag == kResetPasswordTag && readAgainWhenLost(answer, {})) return;
    // Applies to both requests, but a password answer gets here only after the lost-answer test
    // above has let it through. A refused resend returns before the button is touched, so it stays
    // enabled for another try.
    if (!successIsTrue(answer)) return AllMethod::showAltMsg(answer["msg"]);
    if (tag == kResetResendCodeTag) {
        pf::ProgressHUD::showSuccessWithStatus("已重新发送验证码");
        // Disabling comes before the restart, the same order as in viewDidLoad, and happens only
        // now that the server has accepted the resend.
        timeButton_->setEnabled(false);
        startTime();
    } else if (tag == kResetPasswordTag) {
        AllMethod::showAltMsg("密码重置成功");
        // The screen to return to is named by text, so this string has to follow any renaming of
        // that class.
        AccountNavigation::popToFirstOfClass(*this, "QWZLoginViewController");
    }
}

}  // namespace qv
