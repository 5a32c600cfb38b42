// Password reset, screen 1 of 2 ("忘记密码"): an SMS code is sent to the
// mobile number.
#pragma once

#include <memory>

#include "account/PhoneStepViewController.h"

namespace qv {

class QWZResetPasswordViewController : public PhoneStepViewController {
    PF_CLASS(QWZResetPasswordViewController, PhoneStepViewController)
public:
    void nextAction(const std::shared_ptr<pf::NSObject>& sender) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

protected:
    std::string stepTitle() const override { return "忘记密码"; }
};

}  // namespace qv
