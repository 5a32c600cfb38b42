/*
 * Builds a back button for a navigation bar, whose touch-up inside runs the action the calling
 * screen passes in.
 */
#include "account/centre/CentreBarItems.h"

namespace qv {

std::shared_ptr<pf::UIBarButtonItem> centreBackItem(const std::shared_ptr<pf::NSObject>& target,
                                                    const std::string& selector, pf::UIAction action) {
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(0, 0, 13, 25));
    button->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    button->setContentMode(pf::UIViewContentMode::Center);
    button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(13));
    button->addTarget(target, selector, std::move(action), pf::UIControlEventTouchUpInside);
    // The item wraps the button as a custom view, so the tap goes to the button's own target.
    return std::make_shared<pf::UIBarButtonItem>(button);
}

}  // namespace qv
