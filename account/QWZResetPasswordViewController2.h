// Password reset, screen 2 of 2 ("修改密码"): the SMS code and the new
// password go to the server; on success the stack returns to the password
// login. The resend button waits out a 60-second countdown, started again
// by each successful resend.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/foundation/DispatchSource.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class QWZResetPasswordViewController2 : public pf::UIViewController,
                                        public pf::UITextFieldDelegate,
                                        public AFOperationObjectDelegate {
    PF_CLASS(QWZResetPasswordViewController2, pf::UIViewController)
public:
    void viewDidLoad() override;
    void startTime();
    void resendVerifyCodeAction(const std::shared_ptr<pf::NSObject>& sender);
    void commitAction(const std::shared_ptr<pf::NSObject>& sender);
    // Makes the control resign first responder.
    void doneAction(const std::shared_ptr<pf::NSObject>& sender);
    bool textFieldShouldReturn(pf::UITextField& field) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

    void setPhoneNumber(std::string p) { phoneNumber_ = std::move(p); }

private:
    std::string phoneNumber_;
    std::shared_ptr<pf::UIButton> timeButton_, rightButton_;
    std::shared_ptr<pf::UITextField> verifyCodeTextField_, passwordTextField_;
    std::shared_ptr<pf::DispatchSource> timer_;
};

}  // namespace qv
