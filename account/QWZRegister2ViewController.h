// Registration, screen 2 of 3 ("验证"): the SMS code sent to the number is
// checked with the server. The resend button is held for 60 seconds by a
// countdown that runs once per screen.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/foundation/DispatchSource.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class QWZRegister2ViewController : public pf::UIViewController, public AFOperationObjectDelegate {
    PF_CLASS(QWZRegister2ViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void startTime();
    void nextAction(const std::shared_ptr<pf::NSObject>& sender);
    void resendVerifyNumber(const std::shared_ptr<pf::NSObject>& sender);
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

    void setPhoneNumber(std::string p) { phoneNumber_ = std::move(p); }

private:
    std::string phoneNumber_;
    std::shared_ptr<pf::UILabel> headLabel_;
    std::shared_ptr<pf::UITextField> verifyNumberTextField_;
    std::shared_ptr<pf::UIButton> timeButton_, rightButton_;
    std::shared_ptr<pf::DispatchSource> timer_;
};

}  // namespace qv
