/*
 * Puts the navigation items on a screen and runs their taps on its navigation controller.
 */
#include "home/DoctorBarItems.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"

namespace qv {

void setDoctorScreenBarItems(pf::UIViewController& screen) {
    setBackUpItem(screen, popAction(screen, "dismissView"));
    setHomeItem(screen, popToRootAction(screen, "rightHomeView"), {40, 40}, AllMethod::getFontWithSize(16, true));
}

void backBtnClickedAction(pf::UIViewController& screen, const pf::UIButton& button) {
    auto nav = screen.navigationController();
    if (!nav) return;
    // The title alone tells the two buttons apart, so a change to the "首页" title must be made here
    // too, or the button goes back one screen only.
    if (button.currentTitle() == "首页") nav->popToRootViewControllerAnimated(true);
    else nav->popViewControllerAnimated(true);
}

void setArrowAndHomeBarItems(pf::UIViewController& screen) {
    // The closure holds the screen by reference and must not outlive it. A sender that is not a
    // button is ignored.
    auto action = [&screen](const std::shared_ptr<pf::NSObject>& sender) {
        if (auto button = std::dynamic_pointer_cast<pf::UIButton>(sender)) backBtnClickedAction(screen, *button);
    };
    setBackArrowItem(screen, pf::action(screen, "BackBtnClickedAction:", action));
    setHomeItem(screen, pf::action(screen, "BackBtnClickedAction:", action), {40, 25},
                pf::UIFont::systemFontOfSize(16));
}

}  // namespace qv
