// A spinner; hidden while stopped unless told otherwise.
#pragma once

#include <optional>

#include "platform/ui/UIView.h"

namespace pf {

// The numbers index the name array in inspect, so they must run from 0 without gaps, and a new
// style needs a name there too.
enum class UIActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class UIActivityIndicatorView : public UIView {
    PF_CLASS(UIActivityIndicatorView, UIView)
public:
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle s) { style_ = s; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);
    const std::optional<UIColor>& color() const { return color_; }
    void setColor(std::optional<UIColor> c) { color_ = std::move(c); }

    CGSize sizeThatFits(CGSize) const override;

protected:
    void inspect(Dict& node) const override;

private:
    UIActivityIndicatorViewStyle style_;
    // A new spinner is stopped and hides when stopped, which agrees with the constructor hiding
    // it.
    bool animating_ = false, hidesWhenStopped_ = true;
    // Empty until a colour is set; inspect then leaves the "color" key out.
    std::optional<UIColor> color_;
};

}  // namespace pf
