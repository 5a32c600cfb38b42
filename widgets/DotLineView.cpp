/*
 * Paints a dashed rule across the full width of its view, by default a strip as wide as the
 * screen.
 */
#include "widgets/DotLineView.h"
#include "core/Look.h"

using namespace pf;

namespace qv {

DotLineView::DotLineView() : DotLineView(CGRectMake(0, 0, screenWidth(), 2)) {}

DotLineView::DotLineView(const CGRect& frame) : UIView(frame) { setBackgroundColor(UIColor::whiteColor()); }

void DotLineView::drawRect(const CGRect& rect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    // In the default height of 2 this gives 1 - 0.8 = 0.2.
    CGFloat y = rect.size.height / 2 - 0.8;
    c->setLineWidth(0.8);
    c->setStrokeColor(grey(216));
    c->setLineDash(0, {3, 3});
    c->moveToPoint(0, y);
    c->addLineToPoint(rect.size.width, y);
    c->strokePath();
}

}  // namespace qv
