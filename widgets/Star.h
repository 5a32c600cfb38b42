// One drawn star: an outline, the empty colour inside it, and the filled
// part, which grows from the left (mode 1), from the bottom (mode 2) or as
// a diagonal band from the bottom-left corner (mode 3) with the value.
#pragma once

#include <memory>
#include <optional>

#include "platform/ui/UIKit.h"

namespace qv {

class Star : public pf::UIView {
    PF_CLASS(Star, pf::UIView)
public:
    // initWithColor:fillColor:origin:andSize:
    Star(std::optional<pf::UIColor> color, std::optional<pf::UIColor> fillColor, pf::CGPoint origin, double size);
    static std::shared_ptr<Star> starWithColor(std::optional<pf::UIColor> color, std::optional<pf::UIColor> fillColor,
                                               pf::CGPoint origin, double size);

    const std::optional<pf::UIColor>& color() const { return color_; }
    void setColor(std::optional<pf::UIColor> c) { color_ = std::move(c), setNeedsDisplay(); }
    const std::optional<pf::UIColor>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<pf::UIColor> c) { fillColor_ = std::move(c), setNeedsDisplay(); }
    const std::optional<pf::UIColor>& borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<pf::UIColor> c) { borderColor_ = std::move(c), setNeedsDisplay(); }
    std::int64_t fillMode() const { return fillMode_; }
    void setFillMode(std::int64_t mode) { fillMode_ = mode, setNeedsDisplay(); }
    double currentValue() const { return currentValue_; }
    void setCurrentValue(double v) { currentValue_ = v, setNeedsDisplay(); }
    double size() const { return size_; }
    // The view becomes size × size at its origin.
    void setSize(double size);

    void drawRect(const pf::CGRect& rect) override;

private:
    std::optional<pf::UIColor> color_, fillColor_;
    std::optional<pf::UIColor> borderColor_ = pf::UIColor::whiteColor();
    std::int64_t fillMode_ = 1;
    double currentValue_ = 0;
    double size_ = 0;
};

}  // namespace qv
