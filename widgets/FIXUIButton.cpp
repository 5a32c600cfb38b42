/*
 * Makes a button with an empty frame, to be sized by the caller.
 */
#include "widgets/FIXUIButton.h"

namespace qv {

std::shared_ptr<FIXUIButton> FIXUIButton::buttonWithType(pf::UIButtonType type) {
    return std::make_shared<FIXUIButton>(pf::CGRectZero, type);
}

}  // namespace qv
