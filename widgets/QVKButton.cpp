/*
 * Places the title and image in fixed rectangles, ignoring the content rectangle it is given.
 */
#include "widgets/QVKButton.h"

using namespace pf;

namespace qv {

QVKButton::QVKButton(const CGRect& frame, UIButtonType type) : UIButton(frame, type) {
    imageView()->setContentMode(UIViewContentMode::Center);
    titleLabel()->setTextAlignment(NSTextAlignment::Right);
}

std::shared_ptr<QVKButton> QVKButton::buttonWithType(UIButtonType type) {
    return std::make_shared<QVKButton>(CGRectZero, type);
}

// The title ends at x = 55 and the image starts at 63, which leaves 8 points between them.
CGRect QVKButton::imageRectForContentRect(const CGRect&) const { return CGRectMake(63, 13, 19, 12); }
CGRect QVKButton::titleRectForContentRect(const CGRect&) const { return CGRectMake(0, 0, 55, 35); }

}  // namespace qv
