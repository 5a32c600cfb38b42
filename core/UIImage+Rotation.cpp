#include "core/UIImage+Rotation.h"

#include <cmath>
#include <numbers>

#include "platform/media/CGBitmapContext.h"

namespace qv {

std::shared_ptr<pf::UIImage> UIImage_Rotation::imageRotatedByDegrees(const pf::UIImage& image, double degrees) {
    const double theta = degrees * std::numbers::pi / 180;
    const pf::CGSize size = image.size();
    // The box around the image's rectangle turned about its centre.
    const pf::CGRect turned = pf::CGRectApplyAffineTransform(pf::CGRectMake(0, 0, size.width, size.height),
                                                             pf::CGAffineTransformMakeRotation(theta));
    // Sides rounded to whole points: sine and cosine of right angles are not
    // exact in floating point.
    const pf::CGSize canvas{std::round(turned.size.width * 1e6) / 1e6, std::round(turned.size.height * 1e6) / 1e6};
    auto context = pf::CGBitmapContext::createImageContext(canvas, false, 1);
    if (!context) return nullptr;
    context->translateCTM(canvas.width / 2, canvas.height / 2);
    context->rotateCTM(theta);
    context->scaleCTM(1, -1);
    context->drawImage(pf::CGRectMake(-size.width / 2, -size.height / 2, size.width, size.height), image);
    return context->makeImage();
}

std::shared_ptr<pf::UIImage> UIImage_Rotation::imageRotatedByRadians(const pf::UIImage& image, double radians) {
    return imageRotatedByDegrees(image, radians * 180 / std::numbers::pi);
}

}  // namespace qv
