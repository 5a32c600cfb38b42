// Registration, screen 3 of 3 ("注册"): the password is chosen twice and the
// account created. Registration signs nobody in: on success the stack goes
// back to the SMS-code login screen.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class QWZRegister3ViewController : public pf::UIViewController, public AFOperationObjectDelegate {
    PF_CLASS(QWZRegister3ViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void registerAction(const std::shared_ptr<pf::NSObject>& sender);
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

    void setPhoneNumber(std::string p) { phoneNumber_ = std::move(p); }

private:
    std::string phoneNumber_;
    std::shared_ptr<pf::UITextField> paswordTextField_, confirPasswordTextField_;
    std::shared_ptr<pf::UIButton> rightButton_;
};

}  // namespace qv
