/*
 * Takes a new password typed twice, checks it locally and sends it with the phone number and a
 * device identifier to create the account. The phone number must have been handed over by the
 * previous screen before the submit button is used. A rejected input or a refused answer leaves
 * the user on this screen with a message, while success closes the keyboard and pops back to an
 * earlier screen of the stack.
 */
#include "account/QWZRegister3ViewController.h"

#include "account/AccountBars.h"
#include "account/AccountForms.h"
#include "account/AccountNavigation.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/device/SharedDeviceIdentifier.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {
constexpr long kRegisterTag = 1;
}  // namespace

void QWZRegister3ViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    const double W = screenWidth();
    setTitle("注册");
    view()->setBackgroundColor(AccountForms::background());
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    auto weak = weakSelf<QWZRegister3ViewController>();
    rightButton_ = AccountBars::setRightButton(*this, "提交", "registerAction:", [weak] {
        if (auto s = weak.lock()) s->registerAction(s->rightButton_);
    });
    paswordTextField_ = AccountForms::field(pf::CGRectMake(20, 20, W - 40, 40), "请输入密码（至少6位）",
                                            pf::UIKeyboardType::ASCIICapable, true);
    confirPasswordTextField_ = AccountForms::field(pf::CGRectMake(20, 70, W - 40, 40), "请再次输入密码",
                                                   pf::UIKeyboardType::ASCIICapable, true);
    view()->addSubview(paswordTextField_);
    view()->addSubview(confirPasswordTextField_);
}

// The checks run in order and the first that fails decides the message. "abc12" has 5 units and is
// refused for length; "abc 123" has 7, passes the length and equality checks when typed twice, and
// is then refused for its space.
void QWZRegister3ViewController::registerAction(const std::shared_ptr<pf::NSObject>&) {
    const std::string& password = paswordTextField_->text();
    const std::string& confirmation = confirPasswordTextField_->text();
    if (pf::utf16Length(password) < 6 || pf::utf16Length(confirmation) < 6) return AllMethod::showAltMsg("密码至少6位");
    if (password != confirmation) return AllMethod::showAltMsg("两次密码输入不一致");
    // Testing one field is enough, because the two are known to be equal by now. The pattern
    // matches other whitespace, such as a tab, as well as a space.
    if (pf::matchesPattern(password, "^.*\\s.*$")) return AllMethod::showAltMsg("密码不能包含空格");
    pf::ProgressHUD::showWithStatus("正在注册");
    // The password travels as a path segment, so it is escaped to keep a character such as "/"
    // from splitting the path.
    AllMethod::postData(pf::Value(), shared_from_this(),
                        pf::format("%@/register/userRegister/%@/%@/%@", restBase(), phoneNumber_,
                                   pf::escapingPathSegment(password), pf::SharedDeviceIdentifier::value()),
                        AllMethod::POST, kRegisterTag, pf::Value(), true);
}

void QWZRegister3ViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                      const pf::Value&) {
    // Filters by tag before anything else, so an answer with another tag would not even dismiss
    // the progress display.
    if (tag != kRegisterTag) return;
    pf::ProgressHUD::dismiss();
    pf::Value answer = pf::parseJSON(data);
    if (!successIsTrue(answer)) return AllMethod::showAltMsg(answer["msg"]);
    paswordTextField_->resignFirstResponder();
    confirPasswordTextField_->resignFirstResponder();
    AllMethod::showAltMsg("注册成功");
    // The target is found by class name given as text, so renaming that class means changing this
    // string too.
    AccountNavigation::popToFirstOfClass(*this, "QVKLoginCtrl");
}

}  // namespace qv
