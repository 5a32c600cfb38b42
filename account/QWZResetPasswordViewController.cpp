/*
 * Requests an SMS code for the typed phone number and, when the server accepts, opens the screen
 * where the code and new password are entered. The number is handed to that screen before it is
 * pushed, because its later requests are built from it.
 */
#include "account/QWZResetPasswordViewController.h"

#include "account/QWZResetPasswordViewController2.h"
#include "core/AllMethod.h"
#include "core/PhoneNumber.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {
constexpr long kResetSendCodeTag = 1;
}  // namespace

void QWZResetPasswordViewController::nextAction(const std::shared_ptr<pf::NSObject>&) {
    const std::string phone = phoneAsTaken(phoneTextField_->text());
    if (phone.empty()) return AllMethod::showAltMsg("请先输入手机号");
    // Only the length is tested here, in UTF-16 units: 10 are refused and 11 go on to the server.
    if (pf::utf16Length(phone) != 11) return AllMethod::showAltMsg("请输入11位手机号");
    pf::ProgressHUD::showWithStatus("正在发送验证码");
    AllMethod::postData(pf::Value(), shared_from_this(),
                        pf::format("%@/register/sendsms/%@?uType=%@", restBase(), phone, "0"), AllMethod::GET,
                        kResetSendCodeTag, pf::Value(), true);
}

void QWZResetPasswordViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                          const pf::Value&) {
    if (tag != kResetSendCodeTag) return;
    pf::ProgressHUD::dismiss();
    pf::Value answer = pf::parseJSON(data);
    // The server's message is shown before success is tested, so the user sees it for an accepted
    // request as well as a refused one.
    AllMethod::showAltMsg(answer["msg"]);
    if (!successIsTrue(answer)) return;
    auto next = std::make_shared<QWZResetPasswordViewController2>();
    next->setPhoneNumber(phoneAsTaken(phoneTextField_->text()));
    phoneTextField_->resignFirstResponder();
    if (auto nav = navigationController()) nav->pushViewController(next, true);
}

}  // namespace qv
