// Bar button items and the font rule.
#include "core/AllMethod.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace qv {

namespace {

// A text button's title; the button is as wide as the title plus its margins.
pf::UIFont titleFont() { return AllMethod::getFontWithSize(16, false); }

// The common base of the bar items below: the height is fixed at 32 and only the width is the
// caller's. The action is taken by value and moved on into the button, so a caller that moves its
// own in must not use it again.
std::shared_ptr<pf::UIButton> barButton(double width, pf::TargetAction action) {
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(0, 0, width, 32));
    button->addTarget(std::move(action), pf::UIControlEventTouchUpInside);
    button->setShowsTouchWhenHighlighted(true);
    return button;
}

// Sets the same font the callers measure the title with. If only one of the two changed, the
// computed button width would no longer fit the text.
void setWhiteTitle(pf::UIButton& button, const std::string& title) {
    button.setTitle(title, pf::UIControlStateNormal);
    button.setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    button.titleLabel()->setFont(titleFont());
}

}  // namespace

std::shared_ptr<pf::UIBarButtonItem> AllMethod::getButtonBarItemWithImageName(const std::string& imageName,
                                                                              const std::string& name,
                                                                              pf::TargetAction action) {
    auto button = barButton(32, std::move(action));
    button->setImage(pf::UIImage::imageNamed(imageName), pf::UIControlStateNormal);
    // The name is not drawn; it gives screen readers something to say for a button that has only a
    // picture.
    button->setAccessibilityLabel(name);
    return std::make_shared<pf::UIBarButtonItem>(button);
}

std::shared_ptr<pf::UIBarButtonItem> AllMethod::getButtonBarItemWithTitle(const std::string& title,
                                                                          pf::TargetAction action) {
    // The width has to be known before the button exists, so the title is measured on its own: one
    // 45 wide gives a button 55 wide.
    auto button = barButton(pf::TextMetrics::widthOfText(title, titleFont()) + 10, std::move(action));
    setWhiteTitle(*button, title);
    // Must follow the title and font, since the label is sized to what it holds at this moment.
    button->titleLabel()->sizeToFit();
    return std::make_shared<pf::UIBarButtonItem>(button);
}

std::shared_ptr<pf::UIBarButtonItem> AllMethod::getButtonBarItemWithImageNameAndTitle(const std::string& imageName,
                                                                                      const std::string& title,
                                                                                      pf::TargetAction action) {
    // Measures the bare title, so the extra 32 has to hold the image and the two leading spaces
    // added below: a title 60 wide gives 92.
    auto button = barButton(pf::TextMetrics::widthOfText(title, titleFont()) + 32, std::move(action));
    button->setImage(pf::UIImage::imageNamed(imageName), pf::UIControlStateNormal);
    setWhiteTitle(*button, pf::format("  %@", title));
    // Image and title start at the left edge, so spare width ends up on the right.
    button->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
    return std::make_shared<pf::UIBarButtonItem>(button);
}

pf::UIFont AllMethod::getFontWithSize(double size, bool bold) {
    return bold ? pf::UIFont::boldSystemFontOfSize(size) : pf::UIFont::systemFontOfSize(size);
}

pf::UIFont AllMethod::getFontWithSize(double size) { return pf::UIFont::systemFontOfSize(size); }

}  // namespace qv
