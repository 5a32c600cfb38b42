// A layer that draws one path: filled (black unless told otherwise, as on
// the phone), stroked when it has a stroke colour.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CALayer.h"

namespace pf {

class CAShapeLayer : public CALayer {
    PF_CLASS(CAShapeLayer, CALayer)
public:
    CGPath path;
    std::optional<UIColor> fillColor = UIColor::blackColor();
    std::optional<UIColor> strokeColor;
    CGFloat lineWidth = 1;
    CGLineCap lineCap = CGLineCap::Butt;
    CGLineJoin lineJoin = CGLineJoin::Miter;
    std::vector<CGFloat> lineDashPattern;
    CGFloat lineDashPhase = 0;
    std::string fillRule = "non-zero";  // or "even-odd"

    void drawOwnContent(CGDrawing& out) const override;
};

}  // namespace pf
