#include "platform/ui/WheelColumn.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace pf {

namespace {

constexpr CGFloat kButtonHeight = 48;

}  // namespace

WheelColumn makeWheelColumn(const std::string& unit, std::function<void(int step)> turn) {
    WheelColumn w{std::make_shared<UIView>(), std::make_shared<UILabel>()};
    w.value->setTextAlignment(NSTextAlignment::Center);
    w.value->setFont(UIFont::systemFontOfSize(20));
    w.column->addSubview(w.value);
    for (int step : {-1, 1}) {
        auto b = std::make_shared<UIButton>(CGRectZero, UIButtonType::System);
        b->setTitle(std::string(step < 0 ? "▲" : "▼"), UIControlStateNormal);
        b->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
        b->setAccessibilityLabel(std::string(step < 0 ? "上一" : "下一") + unit);
        b->setTag(step);
        b->addTarget(
            nullptr, "turnWheel", [turn, step](auto&) { turn(step); }, UIControlEventTouchUpInside);
        w.column->addSubview(b);
    }
    return w;
}

void layoutWheelColumn(const WheelColumn& wheel, const CGRect& frame) {
    const CGFloat w = frame.size.width, h = frame.size.height;
    wheel.column->setFrame(frame);
    wheel.value->setFrame({{0, kButtonHeight}, {w, h - 2 * kButtonHeight}});
    for (auto& sub : wheel.column->subviews())
        if (auto button = std::dynamic_pointer_cast<UIButton>(sub))
            button->setFrame({{0, button->tag() < 0 ? 0 : h - kButtonHeight}, {w, kButtonHeight}});
}

}  // namespace pf
