/*
 * Builds a one-field form for a phone number and passes the result to a delegate. Single
 * keystrokes get their dashes as they are typed, while a paste is read by readPhoneNumber and
 * written back by typedForm. Saving sends the field's text through the same two functions, so the
 * delegate receives one form however the number was entered. The number is kept nowhere but in the
 * field itself.
 */
#include "consult/QVKPhoneNumberController.h"

#include "core/PhoneNumber.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"

namespace qv {

using namespace textkit;

namespace {

// The form typing gives digits: three, four and four between dashes.
std::string typedForm(const std::string& digits) {
    std::string formed;
    // The dash goes before a digit, never after the last one: "123" stays as it is, "1234" becomes
    // "123-4" and "12345678901" becomes "123-4567-8901".
    for (std::size_t i = 0; i < digits.size(); ++i) formed += (i == 3 || i == 7 ? "-" : "") + digits.substr(i, 1);
    return formed;
}

void sayWhatToFix(const std::string& problem) {
    std::make_shared<pf::UIAlertView>("输入不正确", problem, std::weak_ptr<pf::UIAlertViewDelegate>(), "确定")->show();
}

}  // namespace

void QVKPhoneNumberController::viewDidLoad() {
    setTitle("接听电话");
    pf::CGFloat W = screenWidth(), H = screenHeight();
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // The buttons hang in views this screen owns, so a handler holding the screen strongly would
    // keep it alive for good.
    auto weak = weakSelf<QVKPhoneNumberController>();
    auto onTap = [weak](pf::UIButton& button, const char* selector, void (QVKPhoneNumberController::*method)()) {
        button.addTarget(
            nullptr, selector,
            [weak, method](const auto&) {
                if (auto s = weak.lock()) ((*s).*method)();
            },
            pf::UIControlEventTouchUpInside);
    };
    auto back = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    back->setFrame(pf::CGRectMake(0, 0, 18, 30));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setAccessibilityLabel("返回");
    onTap(*back, "backButtonClick", &QVKPhoneNumberController::backButtonClick);
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));
    auto save = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    save->setFrame(pf::CGRectMake(0, 0, 40, 30));
    save->setTitle("保存", pf::UIControlStateNormal);
    save->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    save->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    onTap(*save, "saveNumber", &QVKPhoneNumberController::saveNumber);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(save));

    phoneNumberFiled_ = std::make_shared<pf::UITextField>(pf::CGRectMake(19, 12, W - 37.5, 36));
    phoneNumberFiled_->setBackgroundColor(grey(242));
    phoneNumberFiled_->setBorderStyle(pf::UITextBorderStyle::RoundedRect);
    phoneNumberFiled_->setKeyboardType(pf::UIKeyboardType::NumberPad);
    phoneNumberFiled_->setTextColor(grey(140));
    phoneNumberFiled_->setFont(pf::UIFont::systemFontOfSize(14));
    phoneNumberFiled_->setDelegate(self<QVKPhoneNumberController>());
    auto clear = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    clear->setFrame(pf::CGRectMake(0, 0, 36, 36));
    clear->setImage(pf::UIImage::imageNamed("cancel"), pf::UIControlStateNormal);
    clear->setAccessibilityLabel("清除号码");
    onTap(*clear, "clearNumber", &QVKPhoneNumberController::clearNumber);
    phoneNumberFiled_->setRightView(clear);
    phoneNumberFiled_->setRightViewMode(pf::UITextFieldViewMode::WhileEditing);
    view()->addSubview(phoneNumberFiled_);
    auto below = std::make_shared<pf::UIView>(pf::CGRectMake(0, 60.5, W, H - 60.5));
    below->setBackgroundColor(grey(242));
    view()->addSubview(below);
}

bool QVKPhoneNumberController::textFieldShouldChangeCharactersInRange(pf::UITextField& field, pf::NSRange range,
                                                                      const std::string& replacement) {
    // Several characters at once (a paste) take the form typing gives
    // them, whatever blanks, dashes or country code they came with; a text
    // that cannot be a number leaves the field as it was and says why.
    if (pf::utf16Length(replacement) > 1) {
        // The whole text as it would stand after the paste is read, not just the pasted piece, so
        // pasting into a half-filled field is judged as one number.
        const PhoneReading number = readPhoneNumber(pf::replaceCharactersInRange(field.text(), range, replacement));
        if (number.problem.empty()) field.setText(typedForm(number.digits));
        else sayWhatToFix(number.problem);
        // The field already has its new text or is meant to stay unchanged; true would let the raw
        // paste in as well.
        return false;
    }
    // This is the length after the change. Typing "4" after "123" gives 4, so the dash is added
    // first and the field then appends the digit: "123-4". Deleting has an empty replacement and
    // adds no dash.
    std::size_t length = pf::utf16Length(field.text()) - range.length + pf::utf16Length(replacement);
    if (!replacement.empty() && (length == 4 || length == 9)) field.setText(field.text() + "-");
    // A full "123-4567-8901" has 13 characters, so one more would make 14 and is refused.
    return length < 14;
}

void QVKPhoneNumberController::clearNumber() { phoneNumberFiled_->setText(""); }

void QVKPhoneNumberController::saveNumber() {
    PhoneReading number = readPhoneNumber(phoneNumberFiled_->text());
    // A paste may leave a number that is still too short, so the digit count is checked only here,
    // and only if reading found no other problem.
    if (number.problem.empty() && number.digits.size() != kPhoneDigits)
        number.problem = phoneCountProblem(number.digits.size());
    if (!number.problem.empty()) {
        sayWhatToFix(number.problem);
        return;
    }
    // The dashes are set afresh from the digits, whatever the field shows. The delegate is held
    // weakly; if it is gone, the screen still closes.
    if (auto d = delegate()) d->inputPhoneNumber(typedForm(number.digits));
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

void QVKPhoneNumberController::backButtonClick() {
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

}  // namespace qv
