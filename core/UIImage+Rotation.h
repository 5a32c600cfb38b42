// Image rotation: a new picture turned clockwise on screen about its centre,
// on a canvas as large as the box that encloses the turned picture, with one
// pixel per point and transparent corners.
#pragma once

#include <memory>

#include "platform/ui/UIImage.h"

namespace qv {

class UIImage_Rotation {
public:
    UIImage_Rotation() = delete;

    static std::shared_ptr<pf::UIImage> imageRotatedByDegrees(const pf::UIImage& image, double degrees);
    static std::shared_ptr<pf::UIImage> imageRotatedByRadians(const pf::UIImage& image, double radians);
};

}  // namespace qv
