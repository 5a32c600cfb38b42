// The user centre's back arrow: a 13 by 25 point button with the image
// "Rectangle 180 + Rectangle 181(1)" (content mode centre, title font system
// 13) in a bar button item, sending the screen's back action.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

std::shared_ptr<pf::UIBarButtonItem> centreBackItem(const std::shared_ptr<pf::NSObject>& target,
                                                    const std::string& selector, pf::UIAction action);

}  // namespace qv
