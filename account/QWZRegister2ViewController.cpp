/*
 * Checks a registration SMS code with the server and, once it is accepted, opens the password
 * screen for the same phone number. The number has to be set before the view loads, because the
 * heading is built from it once and both requests put it in their URL. The check and the resend
 * share one callback, which tells their answers apart by tag. Separately, a countdown started as
 * the last step of loading changes the look of the resend button and whether it takes taps.
 */
#include "account/QWZRegister2ViewController.h"

#include "account/AccountBars.h"
#include "account/AccountForms.h"
#include "account/QWZRegister3ViewController.h"
#include "account/ResendCountdown.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {
// The two values must differ, since the shared callback has nothing else to tell the answers
// apart. They are compared only inside this class, so another screen may use the same numbers.
constexpr long kValidateCodeTag = 1, kRegisterResendCodeTag = 2;
}  // namespace

void QWZRegister2ViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    const double W = screenWidth();
    setTitle("验证");
    view()->setBackgroundColor(AccountForms::background());
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    auto weak = weakSelf<QWZRegister2ViewController>();
    // The handlers hold the screen weakly because the screen owns the buttons that run them; a
    // strong capture could keep both alive after the screen is popped.
    rightButton_ = AccountBars::setRightButton(*this, "下一步", "nextAction:", [weak] {
        if (auto s = weak.lock()) s->nextAction(s->rightButton_);
    });

    headLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(20, 20, W - 40, 20));
    headLabel_->setFont(pf::UIFont::systemFontOfSize(14));
    headLabel_->setTextColor(grey(90));
    view()->addSubview(headLabel_);
    // Field and button share a row. With W = 320 the field spans 20 to 170 and the button 180 to
    // 300, leaving a gap of 10 and a right margin of 20; a change to one width needs the other
    // adjusted.
    verifyNumberTextField_ =
        AccountForms::field(pf::CGRectMake(20, 50, W - 170, 40), "请输入验证码", pf::UIKeyboardType::NumberPad);
    view()->addSubview(verifyNumberTextField_);
    timeButton_ = AccountForms::resendButton(pf::CGRectMake(W - 140, 50, 120, 40));
    timeButton_->setAccessibilityLabel("重新发送验证码");
    timeButton_->addTarget(shared_from_this(),
                           "resendVerifyNumber:", oneTap([weak](const std::shared_ptr<pf::NSObject>& sender) {
                               if (auto s = weak.lock()) s->resendVerifyNumber(sender);
                           }),
                           pf::UIControlEventTouchUpInside);
    view()->addSubview(timeButton_);

    headLabel_->setText(pf::format("已经向%@发送了短信验证码", phoneNumber_));
    // Comes last because the countdown callbacks use timeButton_ without a null check.
    startTime();
}

// Each tick puts the seconds into the title, so "59" gives "重新发送（59）", and the finishing callback
// restores the normal look. Taps are blocked through user interaction rather than by disabling the
// button, so the button stays in its normal state and shows the title, image and colour set for
// that state.
void QWZRegister2ViewController::startTime() {
    auto weak = weakSelf<QWZRegister2ViewController>();
    timer_ = ResendCountdown::start(
        [weak](const std::string& seconds) {
            auto s = weak.lock();
            if (!s) return;
            s->timeButton_->setTitle(pf::format("重新发送（%@）", seconds), pf::UIControlStateNormal);
            s->timeButton_->setBackgroundImage(pf::UIImage::imageNamed("btn_countdown"), pf::UIControlStateNormal);
            s->timeButton_->setTitleColor(grey(172), pf::UIControlStateNormal);
            s->timeButton_->setUserInteractionEnabled(false);
        },
        [weak] {
            auto s = weak.lock();
            if (!s) return;
            s->timeButton_->setTitle(std::string("重新发送验证码"), pf::UIControlStateNormal);
            s->timeButton_->setBackgroundImage(pf::UIImage::imageNamed("btn_resend"), pf::UIControlStateNormal);
            s->timeButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
            s->timeButton_->setUserInteractionEnabled(true);
        });
}

void QWZRegister2ViewController::nextAction(const std::shared_ptr<pf::NSObject>&) {
    const std::string& code = verifyNumberTextField_->text();
    if (code.empty()) return AllMethod::showAltMsg("验证码为空");
    pf::ProgressHUD::showWithStatus("正在检测验证码");
    // The code is typed text placed in the URL path, so it is escaped to stay within one segment.
    AllMethod::postData(
        pf::Value(), shared_from_this(),
        pf::format("%@/register/validate/%@/%@", restBase(), phoneNumber_, pf::escapingPathSegment(code)),
        AllMethod::GET, kValidateCodeTag, pf::Value(), true);
}

void QWZRegister2ViewController::resendVerifyNumber(const std::shared_ptr<pf::NSObject>&) {
    pf::ProgressHUD::showWithStatus("正在发送验证码");
    AllMethod::postData(pf::Value(), shared_from_this(),
                        pf::format("%@/register/sendsms/%@?uType=%@", restBase(), phoneNumber_, "0"), AllMethod::GET,
                        kRegisterResendCodeTag, pf::Value(), true);
}

void QWZRegister2ViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                      const pf::Value&) {
    pf::ProgressHUD::dismiss();
    pf::Value answer = pf::parseJSON(data);
    // A refusal of either request ends here with the server's own message, leaving the screen and
    // the typed code in place for another try.
    if (!successIsTrue(answer)) return AllMethod::showAltMsg(answer["msg"]);
    if (tag == kValidateCodeTag) {
        verifyNumberTextField_->resignFirstResponder();
        auto next = std::make_shared<QWZRegister3ViewController>();
        next->setPhoneNumber(phoneNumber_);
        if (auto nav = navigationController()) nav->pushViewController(next, true);
    } else if (tag == kRegisterResendCodeTag) {
        pf::ProgressHUD::showSuccessWithStatus("已重新发送验证码");
    }
}

}  // namespace qv
