// The bar items of the screens that hang off the doctor page: the "back_up"
// arrow that pops, the "首页" button (40 by 40, white, bold 16) that pops to
// the root, and the pair of the articles and clinic times (the 13 by 25
// arrow and a 40 by 25 "首页"), both sending BackBtnClickedAction:.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

// Left "back_up" (pops) and right "首页" (pops to the root).
void setDoctorScreenBarItems(pf::UIViewController& screen);
// Left arrow and right "首页", both running BackBtnClickedAction: the root
// for the title "首页", else one screen back.
void setArrowAndHomeBarItems(pf::UIViewController& screen);
// BackBtnClickedAction: of those screens.
void backBtnClickedAction(pf::UIViewController& screen, const pf::UIButton& button);

}  // namespace qv
