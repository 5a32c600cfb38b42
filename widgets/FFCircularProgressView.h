// A progress ring with an icon in its middle, drawn with three shape
// layers: the background ring, the progress arc (twice as wide) and the
// icon. While no progress runs the icon follows the type (1 play, 2 stop,
// 3 tick, 4 down arrow, 6 plus, 7 cross, anything else none); while it
// runs, a stop square (downloads) or pause bars; at 1, a tick on a filled
// disc. The background ring can spin, open, to show waiting.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class FFCircularProgressView : public pf::UIView {
    PF_CLASS(FFCircularProgressView, pf::UIView)
public:
    // initWithFrame:
    explicit FFCircularProgressView(const pf::CGRect& frame = pf::CGRectZero);
    // initWithFrame:andType: a download view for every type but 1 (play).
    FFCircularProgressView(const pf::CGRect& frame, int type);

    double progress() const { return progress_; }
    // Above 1 counts as 1; the same value again changes nothing.
    void setProgress(double progress);
    int ffType() const { return ffType_; }
    void changeCircleType(int type);
    bool isDownload() const { return isDownload_; }
    void setIsDownload(bool on) { isDownload_ = on, setNeedsDisplay(); }
    double lineWidth() const { return lineWidth_; }
    // At least 1: the background ring and the icon w, the progress arc 2w.
    void setLineWidth(double width);
    pf::UIColor tintColor() const { return tint_; }
    void setTintColor(const pf::UIColor& color);
    const pf::UIColor& tickColor() const { return tickColor_; }
    void setTickColor(const pf::UIColor& color) { tickColor_ = color; }
    bool hideWhenStop() const { return hideWhenStop_; }
    void setHideWhenStop(bool on) { hideWhenStop_ = on; }


    void startSpinProgressBackgroundLayer();
    void stopSpinProgressBackgroundLayer();
    void animateProgressBackgroundLayerFillColor();

    // Updates the layers; the view paints nothing itself.
    void drawRect(const pf::CGRect& rect) override;

private:
    void setup();
    void drawBackgroundCircle(bool partial);
    pf::CGPath iconPath(double s);

    double progress_ = 0;
    int ffType_ = 0;
    bool isDownload_ = false;
    double lineWidth_ = 1;
    pf::UIColor tint_ = pf::UIColor::colorWithRed(0, 122.0 / 255, 1, 1);
    pf::UIColor tickColor_ = pf::UIColor::whiteColor();
    bool hideWhenStop_ = false, isSpinning_ = false;
    std::shared_ptr<pf::CAShapeLayer> backgroundLayer_, progressLayer_, iconLayer_;
};

}  // namespace qv
