/*
 * Builds the two-faced controls of the login screens and keeps their marks in step with the
 * typing. A text field's delegate calls prospect before an edit takes effect to get the texts as
 * they will be, then hands the result to updateMarks, which sets the icons and turns the login
 * control. The bool isShowLogin belongs to the screen and records which face is up, so it has to
 * start false on a new control.
 */
#include "account/LoginControls.h"

#include <algorithm>
#include <cmath>

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/PhoneNumber.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace qv {

namespace {
// Counted in UTF-16 units, as updateMarks measures the text: a code of 5 digits is too short, 6 is
// enough.
constexpr std::size_t kSecondMinimum = 6;
}

std::shared_ptr<pf::FlipView> LoginControls::inviteFlip(const pf::CGRect& frame, std::int64_t tag,
                                                        const std::string& buttonImage, const std::string& title,
                                                        const std::shared_ptr<pf::UITextField>& field,
                                                        const std::string& fieldImage,
                                                        const std::shared_ptr<pf::NSObject>& target,
                                                        const std::string& selector, pf::UIAction handler) {
    auto flip = std::make_shared<pf::FlipView>(frame);
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setTag(tag);
    button->setImage(pf::UIImage::imageNamed(buttonImage), pf::UIControlStateNormal);
    button->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
    button->setTitle(title, pf::UIControlStateNormal);
    // The invitation shows whole: in the button's own size where it fits
    // beside the picture, else in the largest whole size that does.
    const auto picture = button->currentImage();
    // What is left for the title beside the picture; a missing image takes no width.
    const double room = frame.size.width - (picture ? picture->size().width : 0);
    // Width at size 1 serves as the width per point, text width growing with font size. With room
    // 270 and 20 per point, size 18 would need 360, so the size becomes floor(13.5) = 13.
    const double perPoint = pf::TextMetrics::widthOfText(title, pf::UIFont::systemFontOfSize(1));
    const double size = button->titleLabel()->font().pointSize;
    // The perPoint test keeps an empty title out of the division, and max stops a very narrow
    // frame from asking for a size below 1.
    if (perPoint * size > room && perPoint > 0)
        button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(std::max(1.0, std::floor(room / perPoint))));
    button->setTitleColor(grey(140), pf::UIControlStateNormal);
    button->setBackgroundColor(pf::UIColor::whiteColor());
    button->layer()->cornerRadius = 5;
    button->addTarget(target, selector, std::move(handler), pf::UIControlEventTouchUpInside);

    field->setBorderStyle(pf::UITextBorderStyle::RoundedRect);
    field->setLeftView(std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed(fieldImage)));
    field->setLeftViewMode(pf::UITextFieldViewMode::Always);
    auto icon = std::make_shared<pf::AnimatedStatusIcon>(pf::CGRectMake(0, 0, 20, 20));
    icon->setTag(1);
    field->setRightView(icon);
    field->setRightViewMode(pf::UITextFieldViewMode::Always);

    flip->setFrontView(button);
    flip->setBackView(field);
    return flip;
}

// Null when the right view is missing or of another class; updateMarks takes a null icon and skips
// it.
std::shared_ptr<pf::AnimatedStatusIcon> LoginControls::statusIcon(const pf::UITextField& field) {
    return std::dynamic_pointer_cast<pf::AnimatedStatusIcon>(field.rightView());
}

std::shared_ptr<pf::FlipView> LoginControls::loginFlip(const pf::CGRect& frame, double cornerRadius,
                                                       const std::shared_ptr<pf::NSObject>& target,
                                                       const std::string& selector, pf::UIAction handler) {
    auto flip = std::make_shared<pf::FlipView>(frame);
    pf::CGRect face{{0, 0}, frame.size};

    // This face has no target, so a tap on it starts no sign-in.
    auto inactive = std::make_shared<pf::UIView>(face);
    inactive->setBackgroundColor(pf::UIColor::whiteColor());
    auto label = std::make_shared<pf::UILabel>(face);
    label->setText("马上登录");
    label->setTextAlignment(pf::NSTextAlignment::Center);
    label->setTextColor(pf::UIColor::whiteColor());
    label->setBackgroundColor(grey(200));
    label->layer()->cornerRadius = cornerRadius;
    label->layer()->borderWidth = 0.5;
    label->layer()->borderColor = pf::UIColor::lightGrayColor();
    label->setClipsToBounds(true);
    label->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    inactive->addSubview(label);

    auto active = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    active->setFrame(face);
    active->setTitle(std::string("马上登录"), pf::UIControlStateNormal);
    active->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    active->setBackgroundColor(RGB(98, 188, 121));
    active->layer()->cornerRadius = cornerRadius;
    active->addTarget(target, selector, oneTap(std::move(handler)), pf::UIControlEventTouchUpInside);

    flip->setFrontView(inactive);
    flip->setBackView(active);
    return flip;
}

std::optional<LoginControls::Prospect> LoginControls::prospect(const pf::UITextField& phone,
                                                               const pf::UITextField& second,
                                                               const std::string& replacement) {
    Prospect p{phone.text(), second.text()};
    // Focus decides which text changes, the phone field being asked first. With neither focused,
    // both texts come back as they are.
    std::string* edited = phone.isFirstResponder() ? &p.phone : second.isFirstResponder() ? &p.second : nullptr;
    if (!replacement.empty()) {
        // Typing 0 after 138 gives 1380 here, though the field itself still holds 138.
        if (edited) *edited += replacement;
        return p;
    }
    if (p.phone.empty()) return std::nullopt;
    if (edited && !edited->empty()) {
        // Splitting into characters first removes a whole character, where dropping a byte could
        // leave broken UTF-8.
        auto chars = pf::characters(*edited);
        chars.pop_back();
        *edited = pf::componentsJoinedByString(chars, "");
    }
    return p;
}

void LoginControls::updateMarks(const Prospect& p, pf::AnimatedStatusIcon* phoneIcon,
                                pf::AnimatedStatusIcon* secondIcon, pf::FlipView& loginControl, bool& isShowLogin) {
    // Eleven characters from a 1, or a number in a form it is written in.
    bool phoneValid = AllMethod::isValidateMobile(pf::Value(p.phone)) || mobileNumber(p.phone).has_value();
    bool secondLongEnough = pf::utf16Length(p.second) >= kSecondMinimum;
    using Shape = pf::AnimatedStatusShape;
    if (phoneIcon) phoneIcon->setShape(phoneValid ? Shape::Valid : Shape::Initial);
    if (secondIcon) secondIcon->setShape(secondLongEnough ? Shape::Valid : Shape::Initial);
    // A flip only toggles, so isShowLogin must match the face on view and nothing else may flip
    // the control. Growing the second text from 5 to 6 beside a valid phone flips once, a seventh
    // character does nothing, and going back to 5 flips it back.
    if (phoneValid && secondLongEnough && !isShowLogin) {
        loginControl.flip();
        isShowLogin = true;
    } else if ((!phoneValid || !secondLongEnough) && isShowLogin) {
        loginControl.flip();
        isShowLogin = false;
    }
}

}  // namespace qv
