// The navigation bar's items that screens of every subsystem share, one
// function each, with what differs between screens (the picture, the size,
// the font, the action) as arguments; and the root tab bar's hide and show.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/UIFont.h"

namespace pf {
class UIButton;
class UIViewController;
}  // namespace pf

namespace qv {

// The arrow most screens show on the left.
inline constexpr const char* kBackArrowPicture = "Rectangle 180 + Rectangle 181(1)";
// The picture of the glowing back item of the others.
inline constexpr const char* kBackUpPicture = "back_up";

// Left item: a custom button "返回" of `size` showing `picture`, centred (title
// font system 13), sending the action on touch-up inside. Answers the button.
std::shared_ptr<pf::UIButton> setBackArrowItem(pf::UIViewController& screen, pf::TargetAction action,
                                               pf::CGSize size = {13, 25},
                                               const std::string& picture = kBackArrowPicture);
// Left item: the glowing 32-point picture button
// (AllMethod::getButtonBarItemWithImageName) sending the action.
void setBackUpItem(pf::UIViewController& screen, pf::TargetAction action, const std::string& picture = kBackUpPicture);
// Right item: a custom "首页" button of `size` with a white title in `font`,
// sending the action on touch-up inside. Answers the button.
std::shared_ptr<pf::UIButton> setHomeItem(pf::UIViewController& screen, pf::TargetAction action, pf::CGSize size,
                                          const pf::UIFont& font);

// What those items most often send: the screen's navigation controller
// pops it, or pops to its root (animated), under the given selector name.
pf::TargetAction popAction(pf::UIViewController& screen, std::string selector);
pf::TargetAction popToRootAction(pf::UIViewController& screen, std::string selector);

// Hides or shows the application's root tab bar under the screen (the
// content takes the room); nothing for a screen outside the root tabs.
void setRootTabBarHidden(pf::UIViewController& screen, bool hidden, bool animated = true);

// The screens that hang off the doctor page (the doctor's page itself, the
// articles, the clinic times, the consultation forms that open from it):
// left "back_up" (pops) and right "首页" (40 by 40, white, bold 16; pops to
// the root).
void setDoctorScreenBarItems(pf::UIViewController& screen);
// The articles' and clinic times' pair: the 13 by 25 arrow and a 40 by 25
// "首页", both sending BackBtnClickedAction: (backBtnClickedAction).
void setArrowAndHomeBarItems(pf::UIViewController& screen);
// BackBtnClickedAction: of those screens: the root for the title "首页",
// else one screen back.
void backBtnClickedAction(pf::UIViewController& screen, const pf::UIButton& button);

}  // namespace qv
