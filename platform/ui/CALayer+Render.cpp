/*
 * Paints a view tree into a CGContext, back to front: background, picture, label text, then
 * subviews by recursion. The layer serves as the entrance; what is drawn is read from its view,
 * and without a view nothing is painted. A hidden or fully transparent view takes its whole
 * subtree with it.
 */
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

namespace pf {

namespace {

void renderView(const UIView& view, CGContext& context) {
    if (view.isHidden() || view.alpha() <= 0) return;
    CGRect bounds = view.bounds();
    CGRect box = CGRectMake(0, 0, bounds.size.width, bounds.size.height);
    if (const auto& bg = view.backgroundColor(); bg && bg->alpha > 0) {
        context.setFillColor(*bg);
        context.fillRect(box);
    }
    if (auto* imageView = dynamic_cast<const UIImageView*>(&view); imageView && imageView->image())
        context.drawImageUpright(box, imageView->image());
    if (auto* label = dynamic_cast<const UILabel*>(&view)) {
        auto align = label->textAlignment();
        context.drawText(box, label->text(), label->font().pointSize, label->textColor(),
                         align == NSTextAlignment::Center  ? 1
                         : align == NSTextAlignment::Right ? 2
                                                           : 0);
    }
    for (const auto& sub : view.subviews()) {
        CGRect f = sub->frame();
        context.saveGState();
        // Frames are in the parent's bounds coordinates, so a scrolled origin is taken off: with
        // bounds at y 100, a subview at y 120 lands at 20.
        context.translateCTM(f.origin.x - bounds.origin.x, f.origin.y - bounds.origin.y);
        renderView(*sub, context);
        context.restoreGState();
    }
}

}  // namespace

void CALayer::renderInContext(CGContext& context) const {
    if (view_) renderView(*view_, context);
}

}  // namespace pf
