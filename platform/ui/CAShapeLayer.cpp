/*
 * Adds a path to the layer's drawing, after the background and border, with its fill and stroke in
 * a single operation.
 */
#include "platform/ui/CAShapeLayer.h"

namespace pf {

void CAShapeLayer::drawOwnContent(CGDrawing& out) const {
    CALayer::drawOwnContent(out);
    bool fills = fillColor && fillColor->alpha > 0;
    bool strokes = strokeColor && strokeColor->alpha > 0 && lineWidth > 0;
    // An empty path or invisible paint adds no operation, so the list holds no idle entries.
    if (path.isEmpty() || (!fills && !strokes)) return;
    CGDrawingOp op;
    op.path = path;
    if (fills) op.fill = fillColor;
    op.evenOdd = fillRule == "even-odd";
    if (strokes) {
        op.stroke = strokeColor;
        op.lineWidth = lineWidth;
        op.lineCap = lineCap;
        op.lineJoin = lineJoin;
        op.dash = lineDashPattern;
        op.dashPhase = lineDashPhase;
    }
    out.push_back(std::move(op));
}

}  // namespace pf
