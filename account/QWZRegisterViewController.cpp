/*
 * Runs two chained requests for a phone number: the first asks whether it can be registered, and
 * only a positive answer sends the second, which has the SMS code sent. Both answers arrive in the
 * same callback, where the tag picks the step. When the second succeeds, the code screen is pushed
 * with the number.
 */
#include "account/QWZRegisterViewController.h"

#include "account/QWZRegister2ViewController.h"
#include "core/AllMethod.h"
#include "core/PhoneNumber.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {
constexpr long kIsRegisteredTag = 1, kRegisterSendCodeTag = 2;
}  // namespace

// The base class loads first so that its subviews exist when they are listed; the list goes only
// to the log.
void QWZRegisterViewController::viewDidLoad() {
    PhoneStepViewController::viewDidLoad();
    std::string subviews;
    for (const auto& v : view()->subviews()) subviews += v->description() + " ";
    pf::logLine(subviews);
}

// Emptiness is tested before the format so that a blank field gets its own message. Both tests and
// the URL use the number as phoneAsTaken returns it, not the raw field text.
void QWZRegisterViewController::nextAction(const std::shared_ptr<pf::NSObject>&) {
    const std::string phone = phoneAsTaken(phoneTextField_->text());
    if (phone.empty()) return AllMethod::showAltMsg("请先输入手机号");
    if (!AllMethod::validatePhoneNo(phone)) return AllMethod::showAltMsg("请输入正确格式的手机号");
    pf::ProgressHUD::showWithStatus("正在发送验证码");
    AllMethod::postData(pf::Value(), shared_from_this(),
                        pf::format("%@/register/isRegister/%@?userType=%@", restBase(), phone, "0"), AllMethod::GET,
                        kIsRegisteredTag, pf::Value(), true);
}

void QWZRegisterViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                     const pf::Value&) {
    pf::ProgressHUD::dismiss();
    pf::Value answer = pf::parseJSON(data);
    const std::string phone = phoneAsTaken(phoneTextField_->text());
    if (tag == kIsRegisteredTag) {
        // A nil answer to the first request ends the step with no alert, and no code is requested.
        if (answer.isNil()) return;
        if (!successIsTrue(answer)) return AllMethod::showAltMsg(answer["msg"]);
        // Success only means the query was answered; the result is in "data". Only a value equal
        // to "true" lets the number go on, and anything else is reported as already registered.
        if (!(answer["data"] == "true")) return AllMethod::showAltMsg("账号已注册");
        AllMethod::postData(pf::Value(), shared_from_this(),
                            pf::format("%@/register/sendsms/%@?uType=%@", restBase(), phone, "0"), AllMethod::GET,
                            kRegisterSendCodeTag, pf::Value(), true);
    } else if (tag == kRegisterSendCodeTag) {
        if (!successIsTrue(answer)) return AllMethod::showAltMsg(answer["msg"]);
        pf::logLine(answer["msg"].description());
        auto next = std::make_shared<QWZRegister2ViewController>();
        next->setPhoneNumber(phone);
        phoneTextField_->resignFirstResponder();
        if (auto nav = navigationController()) nav->pushViewController(next, true);
    }
}

}  // namespace qv
