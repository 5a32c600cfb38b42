// A transparent touch surface that marks each touch with a red ring that
// shrinks in two steps, and tells its delegate where the finger was lifted.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIKit.h"

namespace qv {

class CEClickEffectView;

class CEClickEffectViewDelegate {
public:
    virtual ~CEClickEffectViewDelegate() = default;
    // clickView:didClickWithTouch: the touches that ended.
    virtual void clickViewDidClickWithTouch(CEClickEffectView& view, const std::vector<pf::UITouch>& touches) {}
};

class CEClickEffectView : public pf::UIView {
    PF_CLASS(CEClickEffectView, pf::UIView)
public:
    explicit CEClickEffectView(const pf::CGRect& frame = pf::CGRectZero);

    std::weak_ptr<CEClickEffectViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<CEClickEffectViewDelegate> d) { delegate_ = std::move(d); }
    // The ring of the last touch, if any.
    void removeWaveLayer();

    void touchesBegan(const pf::UITouch& touch) override;
    void touchesMoved(const pf::UITouch&) override {}
    void touchesEnded(const pf::UITouch& touch) override;
    void touchesCancelled(const pf::UITouch&) override {}

private:
    static void shrink(const std::weak_ptr<pf::CALayer>& ring);

    std::shared_ptr<pf::CALayer> curWave_;
    std::weak_ptr<CEClickEffectViewDelegate> delegate_;
};

}  // namespace qv
