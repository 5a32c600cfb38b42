/*
 * Builds the left and right navigation bar items for a screen and the actions behind them. Setters
 * put a button carrying a given action into the screen's navigation item; the action looks up the
 * navigation controller when it runs and pops one screen or goes to the root. Two functions at the
 * end combine these into ready pairs: one gives each button its own action, the other shares a
 * handler that tells the buttons apart by title.
 */
#include "core/BarItems.h"

#include "core/AllMethod.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

std::shared_ptr<pf::UIButton> setBackArrowItem(pf::UIViewController& screen, pf::TargetAction action, pf::CGSize size,
                                               const std::string& picture) {
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(0, 0, size.width, size.height));
    button->setImage(pf::UIImage::imageNamed(picture), pf::UIControlStateNormal);
    button->setContentMode(pf::UIViewContentMode::Center);
    // The button shows only a picture, so this label gives screen readers its name. It is not a
    // title, so backBtnClickedAction does not see it.
    button->setAccessibilityLabel("返回");
    button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(13));
    button->addTarget(std::move(action), pf::UIControlEventTouchUpInside);
    screen.navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(button));
    return button;
}

void setBackUpItem(pf::UIViewController& screen, pf::TargetAction action, const std::string& picture) {
    screen.navigationItem()->setLeftBarButtonItem(
        AllMethod::getButtonBarItemWithImageName(picture, "返回", std::move(action)));
}

std::shared_ptr<pf::UIButton> setHomeItem(pf::UIViewController& screen, pf::TargetAction action, pf::CGSize size,
                                          const pf::UIFont& font) {
    auto home = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    home->setFrame(pf::CGRectMake(0, 0, size.width, size.height));
    // backBtnClickedAction compares the title with this exact text; if only one of the two
    // changes, the shared handler pops one screen instead of going to the root.
    home->setTitle("首页", pf::UIControlStateNormal);
    home->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    home->titleLabel()->setFont(font);
    home->addTarget(std::move(action), pf::UIControlEventTouchUpInside);
    screen.navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(home));
    return home;
}

pf::TargetAction popAction(pf::UIViewController& screen, std::string selector) {
    // The lambda keeps a plain reference to the screen, so it must not run once the screen is
    // destroyed. Because the controller is fetched at the tap, the item can be set before the
    // screen is pushed.
    return pf::action(screen, std::move(selector), [&screen] {
        if (auto nav = screen.navigationController()) nav->popViewControllerAnimated(true);
    });
}

pf::TargetAction popToRootAction(pf::UIViewController& screen, std::string selector) {
    return pf::action(screen, std::move(selector), [&screen] {
        if (auto nav = screen.navigationController()) nav->popToRootViewControllerAnimated(true);
    });
}

void setRootTabBarHidden(pf::UIViewController& screen, bool hidden, bool animated) {
    if (auto tabs = screen.customTabBarController()) tabs->setTabBarHidden(hidden, animated);
}

void setDoctorScreenBarItems(pf::UIViewController& screen) {
    setBackUpItem(screen, popAction(screen, "dismissView"));
    setHomeItem(screen, popToRootAction(screen, "rightHomeView"), {40, 40}, AllMethod::getFontWithSize(16, true));
}

void backBtnClickedAction(pf::UIViewController& screen, const pf::UIButton& button) {
    auto nav = screen.navigationController();
    // Outside a navigation controller there is nothing to pop, so the tap does nothing.
    if (!nav) return;
    if (button.currentTitle() == "首页") nav->popToRootViewControllerAnimated(true);
    else nav->popViewControllerAnimated(true);
}

void setArrowAndHomeBarItems(pf::UIViewController& screen) {
    // Both items get a copy of this handler, and the sender decides the result: the arrow has no
    // title set here and pops one screen, while "首页" goes to the root. A sender that is not a
    // button is ignored.
    auto action = [&screen](const std::shared_ptr<pf::NSObject>& sender) {
        if (auto button = std::dynamic_pointer_cast<pf::UIButton>(sender)) backBtnClickedAction(screen, *button);
    };
    setBackArrowItem(screen, pf::action(screen, "BackBtnClickedAction:", action));
    setHomeItem(screen, pf::action(screen, "BackBtnClickedAction:", action), {40, 25},
                pf::UIFont::systemFontOfSize(16));
}


}  // namespace qv
