// The blurred image view of the third-party kit the launch screen uses: an
// image view that shows its picture blurred by a radius (drawn by the
// simulator; the picture itself is kept as given).
#pragma once

#include "platform/ui/UIImageView.h"

namespace pf {

class BlurredImageView : public UIImageView {
    PF_CLASS(BlurredImageView, UIImageView)
public:
    using UIImageView::UIImageView;

    double blurRadius() const { return blurRadius_; }
    void setBlurRadius(double r) { blurRadius_ = r; }

protected:
    void inspect(Dict& node) const override;

private:
    double blurRadius_ = 20;
};

}  // namespace pf
