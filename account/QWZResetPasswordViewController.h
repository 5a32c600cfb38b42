// Password reset, screen 1 of 2 ("忘记密码"): an SMS code is sent to the
// mobile number.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/QVKBackBaseViewController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"

namespace qv {

class QWZResetPasswordViewController : public QVKBackBaseViewController, public AFOperationObjectDelegate {
    PF_CLASS(QWZResetPasswordViewController, QVKBackBaseViewController)
public:
    void viewDidLoad() override;
    // Shows the navigation bar, nothing else.
    void viewWillAppear(bool animated) override;
    void nextAction(const std::shared_ptr<pf::NSObject>& sender);
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

    const std::shared_ptr<pf::UITextField>& phoneTextField() const { return phoneTextField_; }
    const std::shared_ptr<pf::UIButton>& rightButton() const { return rightButton_; }

private:
    std::shared_ptr<pf::UITextField> phoneTextField_;
    std::shared_ptr<pf::UIButton> rightButton_;
};

}  // namespace qv
