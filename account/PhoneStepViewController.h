// What the first screens of registration and password reset share: the
// standard back button, one phone-number field, the right button "下一步"
// sending nextAction:, and a viewWillAppear: that only shows the navigation
// bar (the base's is not run).
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/QVKBackBaseViewController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"

namespace qv {

class PhoneStepViewController : public QVKBackBaseViewController, public AFOperationObjectDelegate {
    PF_CLASS(PhoneStepViewController, QVKBackBaseViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    virtual void nextAction(const std::shared_ptr<pf::NSObject>& sender) = 0;


protected:
    // The screen's title.
    virtual std::string stepTitle() const = 0;

    std::shared_ptr<pf::UITextField> phoneTextField_;
    std::shared_ptr<pf::UIButton> rightButton_;
};

}  // namespace qv
