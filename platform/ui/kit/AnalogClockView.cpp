/*
 * Draws the whole clock in drawRect from the public fields, which the owner sets directly. Setting
 * a field does not redraw, so a change shows after updateTimeAnimated, or after reloadClock has
 * copied the local time into the fields.
 */
#include "platform/ui/kit/AnalogClockView.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/foundation/Clock.h"

namespace pf {

AnalogClockView::AnalogClockView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    // Hand lengths come from the frame given here and are not recomputed in this class, so with an
    // empty frame the owner sets them itself.
    hourHand.length = 0.3 * std::min(frame.size.width, frame.size.height);
    minuteHand.length = 0.4 * std::min(frame.size.width, frame.size.height);
    secondHand.length = minuteHand.length;
    secondHand.color = UIColor::redColor();
}

void AnalogClockView::reloadClock() {
    if (!realTime && !currentTime) return;
    auto now = static_cast<std::time_t>(wallClockNow());
    std::tm local{};
    localtime_r(&now, &local);
    hours = local.tm_hour, minutes = local.tm_min, seconds = local.tm_sec;
    setNeedsDisplay();
}

void AnalogClockView::updateTimeAnimated(bool) { setNeedsDisplay(); }

void AnalogClockView::drawRect(const CGRect& rect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    CGFloat side = std::min(rect.size.width, rect.size.height);
    CGPoint centre{CGRectGetMidX(rect), CGRectGetMidY(rect)};
    // A stroke straddles its path, so the ellipse moves in by half the border width to keep the
    // outer edge within the square.
    CGFloat inset = borderWidth / 2;

    c->setFillColor(faceBackgroundColor.colorWithAlphaComponent(faceBackgroundColor.alpha * faceBackgroundAlpha));
    c->addEllipseInRect(
        CGRectMake(centre.x - side / 2 + inset, centre.y - side / 2 + inset, side - 2 * inset, side - 2 * inset));
    c->fillPath();
    if (borderWidth > 0) {
        c->setStrokeColor(borderColor.colorWithAlphaComponent(borderColor.alpha * borderAlpha));
        c->setLineWidth(borderWidth);
        c->addEllipseInRect(
            CGRectMake(centre.x - side / 2 + inset, centre.y - side / 2 + inset, side - 2 * inset, side - 2 * inset));
        c->strokePath();
    }
    CGFloat r = side / 2 - borderWidth;
    if (enableGraduations) {
        c->setStrokeColor(borderColor);
        c->setLineWidth(1);
        for (int i = 0; i < 60; ++i) {
            // Sixty marks 6 degrees apart, starting at 3 o'clock; those at multiples of five are
            // the longer ones.
            CGFloat a = i * M_PI / 30, len = i % 5 == 0 ? r * 0.15 : r * 0.07;
            c->moveToPoint(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
            c->addLineToPoint(centre.x + (r - len) * std::cos(a), centre.y + (r - len) * std::sin(a));
        }
        c->strokePath();
    }
    auto hand = [&](const Hand& h, double turns) {
        if (h.alpha <= 0 || h.width <= 0 || h.length + h.offsideLength <= 0) return;
        // Angle 0 points to 3 o'clock, hence the quarter turn taken off: 0.25 turns gives angle 0.
        CGFloat a = turns * 2 * M_PI - M_PI / 2;  // from 12 o'clock
        c->setStrokeColor(h.color.colorWithAlphaComponent(h.color.alpha * h.alpha));
        c->setLineWidth(h.width);
        c->moveToPoint(centre.x - h.offsideLength * std::cos(a), centre.y - h.offsideLength * std::sin(a));
        c->addLineToPoint(centre.x + h.length * std::cos(a), centre.y + h.length * std::sin(a));
        c->strokePath();
    };
    // The hour hand creeps with the minutes: 15:30 gives (3 + 0.5) / 12, about 0.29 of a turn, or
    // 105 degrees.
    hand(hourHand, ((hours % 12) + minutes / 60.0) / 12.0);
    hand(minuteHand, minutes / 60.0);
    hand(secondHand, seconds / 60.0);
}

void AnalogClockView::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("time", Value::array({hours, minutes, seconds}));
}

}  // namespace pf
