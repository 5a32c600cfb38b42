/*
 * Creates the controls the account forms are laid out with, each styled but not attached: the
 * caller adds them to its view and wires delegates and actions.
 */
#include "account/AccountForms.h"

#include "core/Look.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIButton.h"

namespace qv {

std::shared_ptr<pf::UITextField> AccountForms::field(const pf::CGRect& frame, const std::string& placeholder,
                                                     pf::UIKeyboardType keyboard, bool secure) {
    auto f = std::make_shared<pf::UITextField>(frame);
    f->setBorderStyle(pf::UITextBorderStyle::RoundedRect);
    f->setBackgroundColor(pf::UIColor::whiteColor());
    f->setFont(pf::UIFont::systemFontOfSize(15));
    f->setPlaceholder(placeholder);
    f->setKeyboardType(keyboard);
    f->setSecureTextEntry(secure);
    return f;
}

std::shared_ptr<pf::UILabel> AccountForms::caption(const pf::CGRect& frame, const std::string& text) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setFont(pf::UIFont::systemFontOfSize(15));
    l->setTextColor(grey(90));
    l->setText(text);
    return l;
}

// Comes without a title or an action, so the caller has to give it both before it is of use.
std::shared_ptr<pf::UIButton> AccountForms::resendButton(const pf::CGRect& frame) {
    auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    b->setFrame(frame);
    b->layer()->cornerRadius = 3;
    b->setClipsToBounds(true);
    b->setBackgroundColor(grey(210));
    b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(14));
    return b;
}

// The size is for text in the plain system font, so it fits a label only if that label uses the
// same font and size, as caption does with 15.
pf::CGSize AccountForms::sizeWithString(const std::string& text, std::int64_t fontSize, double maxSizeX,
                                        double maxSizeY) {
    return pf::TextMetrics::boundingSize(text, pf::UIFont::systemFontOfSize(static_cast<double>(fontSize)),
                                         {maxSizeX, maxSizeY});
}

}  // namespace qv
