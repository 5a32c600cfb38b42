/*
 * Works out where a label's text sits vertically, and builds column titles out of further labels
 * of the same class. generateLabelwithTitle takes the runs from StringItem and stacks one
 * sub-label per run, moving y down by each one's height.
 */
#include "widgets/VerticallyAlignedLabel.h"

#include <algorithm>
#include <cmath>

#include "widgets/StringItem.h"

using namespace pf;

namespace qv {

VerticallyAlignedLabel::VerticallyAlignedLabel(const CGRect& frame) : UILabel(frame) {}

CGRect VerticallyAlignedLabel::textRect() const {
    CGRect b = bounds();
    // With bounds 50 high and text 20 high, y is 0 at the top, 30 at the bottom and 15 in the
    // middle.
    CGRect r = textRectForBounds(b, numberOfLines());
    switch (verticalAlignment_) {
        case 1:
            r.origin.y = b.origin.y;
            break;
        case 2:
            r.origin.y = CGRectGetMaxY(b) - r.size.height;
            break;
        default:
            r.origin.y = b.origin.y + (b.size.height - r.size.height) / 2;
    }
    return r;
}

void VerticallyAlignedLabel::generateLabelwithTitle(const std::string& title) {
    CGFloat W = frame().size.width, H = frame().size.height;
    CGFloat y = 30;
    for (const auto& run : StringItem::splitTitle(title)) {
        auto label = std::make_shared<VerticallyAlignedLabel>();
        label->setVerticalAlignment(1);
        label->setFont(UIFont::systemFontOfSize(13));
        label->setBackgroundColor(UIColor::clearColor());
        label->setText(run->content());
        // Measured at size 14 but drawn at 13, so the frame is slightly larger than the text
        // needs.
        CGSize size = TextMetrics::sizeOfText(run->content(), UIFont::systemFontOfSize(14));
        if (run->isChinese()) {
            label->setNumberOfLines(0);
            label->setFrame(CGRectMake((W - size.width) / 2, y, size.width, size.height));
        } else {
            label->setNumberOfLines(1);
            // The length before the turn becomes the height after it, so it is cut to the room
            // left below y.
            CGFloat l = std::min(size.width, H - y);
            label->setFrame(CGRectMake(0, 0, l, size.height));
            label->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
            // Now h wide and l high; its top-left corner goes to ((W - h) / 2, y).
            CGSize turned = label->frame().size;
            label->setCenter({(W - size.height) / 2 + turned.width / 2, y + turned.height / 2});
        }
        addSubview(label);
        // For a turned run the frame is the box after rotation, so this adds its length, not its
        // line height.
        y += label->frame().size.height;
    }
}

void VerticallyAlignedLabel::inspect(Dict& node) const {
    UILabel::inspect(node);
    CGRect r = textRect();
    node.set("textRect", Value::array({r.origin.x, r.origin.y, r.size.width, r.size.height}));
}

}  // namespace qv
