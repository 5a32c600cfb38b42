// Registration, screen 1 of 3 ("验证手机"): the mobile number is checked
// with the server and, when it is free, an SMS code is sent to it.
#pragma once

#include <memory>

#include "account/PhoneStepViewController.h"

namespace qv {

class QWZRegisterViewController : public PhoneStepViewController {
    PF_CLASS(QWZRegisterViewController, PhoneStepViewController)
public:
    void viewDidLoad() override;
    void nextAction(const std::shared_ptr<pf::NSObject>& sender) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

protected:
    std::string stepTitle() const override { return "验证手机"; }
};

}  // namespace qv
