/*
 * Builds a form screen's right bar button: sized to its title, tapping through oneTap into the
 * handler, and set on the controller's navigation item.
 */
#include "account/AccountBars.h"

#include "core/AllMethod.h"
#include "core/OneTap.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

namespace qv {

// The controller becomes the target through shared_from_this, so it must already be owned by a
// shared_ptr: call this from viewDidLoad, not from a constructor.
std::shared_ptr<pf::UIButton> AccountBars::setRightButton(pf::UIViewController& controller, const std::string& title,
                                                          const std::string& selector, std::function<void()> handler) {
    const pf::UIFont font = pf::UIFont::boldSystemFontOfSize(16);
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    // The title is measured in the font it is drawn in, so 48 points of text give a button 58
    // wide.
    button->setFrame(pf::CGRectMake(0, 0, pf::TextMetrics::widthOfText(title, font) + 10, 30));
    button->setTitle(title, pf::UIControlStateNormal);
    button->setTintColor(pf::UIColor::whiteColor());
    button->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    button->titleLabel()->setFont(font);
    // The forms' step: a check, a code sent, an account made or changed.
    button->addTarget(controller.shared_from_this(), selector,
                      oneTap([handler = std::move(handler)](auto&) { handler(); }), pf::UIControlEventTouchUpInside);
    controller.navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(button));
    return button;
}

}  // namespace qv
