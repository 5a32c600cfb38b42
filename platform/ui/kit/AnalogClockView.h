// The analog clock kind the refresh header shows: a round face, a border,
// optional graduations and three hands, drawn by the view itself. The time
// shown is whatever the owner sets (hours, minutes, seconds) until the
// owner asks for the real time; updateTimeAnimated redraws the hands (the
// animation lands at once here). Minutes past 59 are shown as the hand's
// position modulo one turn.
#pragma once

#include "platform/ui/UIView.h"

namespace pf {

class AnalogClockView : public UIView {
    PF_CLASS(AnalogClockView, UIView)
public:
    explicit AnalogClockView(const CGRect& frame = CGRectZero);

    int hours = 0, minutes = 0, seconds = 0;
    bool setTimeViaTouch = false;
    bool enableGraduations = true;
    bool realTime = false;     // follow the clock
    bool currentTime = false;  // start from the clock's time

    UIColor faceBackgroundColor = UIColor::whiteColor();
    double faceBackgroundAlpha = 1;
    bool enableShadows = false;
    UIColor borderColor = UIColor::blackColor();
    double borderAlpha = 1;
    CGFloat borderWidth = 1;

    struct Hand {
        UIColor color = UIColor::blackColor();
        double alpha = 1;
        CGFloat width = 1;
        CGFloat length = 0;         // from the centre outwards
        CGFloat offsideLength = 0;  // past the centre
    };
    Hand hourHand, minuteHand, secondHand;

    void updateTimeAnimated(bool animated);
    // The real time now, when realTime or currentTime asks for it.
    void reloadClock();

    void drawRect(const CGRect& rect) override;

protected:
    void inspect(Dict& node) const override;
};

}  // namespace pf
