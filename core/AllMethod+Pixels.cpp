// The pixel reader of the body picture and its bitmap.
#include <cmath>

#include "core/AllMethod.h"
#include "core/Look.h"
#include "platform/foundation/Log.h"
#include "platform/media/CGBitmapContext.h"

namespace qv {

// Reads the colour of one pixel by drawing the whole picture into a new bitmap of the same pixel
// size on each call. When nothing can be read, the caller's colour array is left as it was, so it
// should hold a sensible value beforehand.
std::shared_ptr<pf::CGBitmapContext> AllMethod::createARGBBitmapContextFromImage(const pf::UIImage& image) {
    auto context = pf::CGBitmapContext::createBitmap(image.pixelWidth(), image.pixelHeight(),
                                                     pf::CGImageAlphaInfo::PremultipliedFirst);
    if (!context) pf::logLine("Context not created!");
    return context;
}

void AllMethod::getPixelColorAtLocation(pf::CGPoint point, const std::shared_ptr<pf::UIImage>& image,
                                        std::array<std::int32_t, 3>& color) {
    if (!image || point.y > screenHeight()) return;
    // Halves round away from zero; a point outside the picture reads nothing.
    const double x = std::round(point.x), y = std::round(point.y);
    // Tested after rounding: in a picture 100 pixels wide, 99.4 reads column 99, while 99.5
    // becomes 100 and is refused.
    if (x < 0 || y < 0 || x >= image->pixelWidth() || y >= image->pixelHeight()) return;

    auto context = createARGBBitmapContextFromImage(*image);
    if (!context) return;
    context->drawImage(pf::CGRectMake(0, 0, image->pixelWidth(), image->pixelHeight()), *image);
    const auto argb = context->pixel(static_cast<int>(x), static_cast<int>(y));
    // Alpha comes first in this bitmap, so the colour starts at index 1.
    color[0] = argb[1];
    color[1] = argb[2];
    color[2] = argb[3];
}

}  // namespace qv
