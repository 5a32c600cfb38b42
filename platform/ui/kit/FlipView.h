// A view with two faces (a third-party kind): the front face shows at first,
// flip() turns the view over to the other face with a flip transition. Both
// faces fill the view; the face turned away is hidden, so it takes no taps
// and the inspector leaves it out. A control on the front with a field on
// the back stands for that field (KeyShortcut::standFor): keys typed on it
// go to the field.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

namespace pf {

class FlipView : public UIView {
    PF_CLASS(FlipView, UIView)
public:
    explicit FlipView(const CGRect& frame = CGRectZero);

    const std::shared_ptr<UIView>& frontView() const { return front_; }
    void setFrontView(std::shared_ptr<UIView> view);
    const std::shared_ptr<UIView>& backView() const { return back_; }
    void setBackView(std::shared_ptr<UIView> view);

    // True while the back face shows.
    bool isFlipped() const { return flipped_; }
    // Turns the view over (flip from the left, `duration` seconds); the new
    // face is in place at once, as every animation here lands its end state.
    void flip();
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }

    void layoutSubviews() override;

protected:
    void inspect(Dict& node) const override;

private:
    void showFace();
    std::shared_ptr<UIView> front_, back_;
    bool flipped_ = false;
    double duration_ = 0.5;
};

}  // namespace pf
