// "接听电话": the number at which the doctor calls back. Typing puts a dash
// before the fourth and the ninth character and stops below fourteen. A
// paste takes the same form whatever blanks, dashes or mainland country
// code (+86, 0086, 86) it came with; one that cannot be a number leaves the
// field as it was. "保存" hands eleven digits, dashed, to the delegate and
// closes. Anything else gets the alert "输入不正确", saying what to fix.
// Back hands nothing over.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class PhoneNumberDelegate {
public:
    virtual ~PhoneNumberDelegate() = default;
    virtual void inputPhoneNumber(const std::string& number) = 0;
};

class QVKPhoneNumberController : public pf::UIViewController, public pf::UITextFieldDelegate {
    PF_CLASS(QVKPhoneNumberController, pf::UIViewController)
public:
    std::shared_ptr<PhoneNumberDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhoneNumberDelegate> d) { delegate_ = std::move(d); }

    void viewDidLoad() override;
    void saveNumber();
    void clearNumber();
    void backButtonClick();

    bool textFieldShouldChangeCharactersInRange(pf::UITextField& field, pf::NSRange range,
                                                const std::string& replacement) override;

private:
    std::weak_ptr<PhoneNumberDelegate> delegate_;
    std::shared_ptr<pf::UITextField> phoneNumberFiled_;
};

}  // namespace qv
