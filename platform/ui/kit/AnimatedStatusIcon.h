// The small animated status button (a third-party kind) that sits beside a
// text field and tells whether its input looks complete: a grey ring in its
// initial shape, a green tick in its valid shape. Changing the shape morphs
// it over `duration` seconds; the new shape is in place at once.
#pragma once

#include "platform/ui/UIButton.h"

namespace pf {

enum class AnimatedStatusShape { Initial, Valid };

class AnimatedStatusIcon : public UIButton {
    PF_CLASS(AnimatedStatusIcon, UIButton)
public:
    explicit AnimatedStatusIcon(const CGRect& frame = CGRectZero);

    AnimatedStatusShape shape() const { return shape_; }
    // A change to the shape it already has does nothing.
    void setShape(AnimatedStatusShape shape, bool animated = true);
    // Shape changes made, for tests (the suffix keeps the count out of the
    // application).
    int morphCount_forTesting() const { return morphs_; }
    double duration() const { return duration_; }

protected:
    void inspect(Dict& node) const override;

private:
    void applyLook();
    AnimatedStatusShape shape_ = AnimatedStatusShape::Initial;
    int morphs_ = 0;
    double duration_ = 0.3;
};

}  // namespace pf
