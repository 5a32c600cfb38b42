/*
 * Lays out a small image and a title at fixed places, independent of the content rectangle.
 */
#include "widgets/QVKDocButton.h"

using namespace pf;

namespace qv {

QVKDocButton::QVKDocButton(const CGRect& frame, UIButtonType type) : UIButton(frame, type) {
    imageView()->setContentMode(UIViewContentMode::ScaleAspectFit);
}

std::shared_ptr<QVKDocButton> QVKDocButton::buttonWithType(UIButtonType type) {
    return std::make_shared<QVKDocButton>(CGRectZero, type);
}

// The image ends at 24 + 11 = 35, nine points before the title.
CGRect QVKDocButton::imageRectForContentRect(const CGRect&) const { return CGRectMake(24, 8, 11, 9); }
CGRect QVKDocButton::titleRectForContentRect(const CGRect&) const { return CGRectMake(44, 0, 40, 25); }

}  // namespace qv
