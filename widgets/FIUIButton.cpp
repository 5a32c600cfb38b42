/*
 * Makes a button of this class with an empty frame, to be sized by the caller.
 */
#include "widgets/FIUIButton.h"

namespace qv {

std::shared_ptr<FIUIButton> FIUIButton::buttonWithType(pf::UIButtonType type) {
    return std::make_shared<FIUIButton>(pf::CGRectZero, type);
}

}  // namespace qv
