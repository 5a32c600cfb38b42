/*
 * A touch down swaps the previous ring, held in curWave_, for a new one and starts its timed
 * shrinking; lifting the finger only informs the delegate, so the ring stays until the next touch
 * or a removeWaveLayer call.
 */
#include "widgets/CEClickEffectView.h"

#include "platform/foundation/RunLoop.h"

using namespace pf;

namespace qv {

CEClickEffectView::CEClickEffectView(const CGRect& frame) : UIView(frame) { setBackgroundColor(UIColor::clearColor()); }

void CEClickEffectView::touchesBegan(const UITouch& touch) {
    CGPoint p = touch.locationInView(this);
    auto ring = std::make_shared<CALayer>();
    ring->setBounds(CGRectMake(0, 0, 100, 100));
    ring->setPosition(p);
    ring->borderColor = UIColor::redColor();
    ring->borderWidth = 2.5;
    ring->cornerRadius = 50;
    removeWaveLayer();
    layer()->addSublayer(ring);
    curWave_ = ring;
    shrink(ring);
}

// Halves the ring while it is more than 0.3 of its size, a step every 0.15 s.
void CEClickEffectView::shrink(const std::weak_ptr<CALayer>& weak) {
    auto ring = weak.lock();
    if (!ring || ring->valueForKeyPath("transform.scale.x") <= 0.3) return;
    // The scale goes from 1 to 0.5 at once and to 0.25 after 0.15 s; the following call finds 0.25
    // and stops.
    ring->setAffineTransform(CGAffineTransformScale(ring->affineTransform(), 0.5, 0.5));
    RunLoop::main().after(0.15, [weak] { shrink(weak); });
}

void CEClickEffectView::touchesEnded(const UITouch& touch) {
    // Keeps the view alive if the delegate releases it during the call.
    auto keep = self<CEClickEffectView>();
    if (auto d = delegate_.lock()) d->clickViewDidClickWithTouch(*this, {touch});
}

void CEClickEffectView::removeWaveLayer() {
    if (curWave_) curWave_->removeFromSuperlayer();
    curWave_.reset();
}

}  // namespace qv
