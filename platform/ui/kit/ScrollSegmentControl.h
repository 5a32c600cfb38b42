// The scrolling segment control (a third-party kind): a row of title
// buttons wider than the screen if need be, scrolling sideways, with a
// title colour and a background image per state (normal, selected), a font
// and a gradient colour that fades the row out at both edges. One segment
// is selected at a time; a person's tap on a segment, or selectIndex,
// selects it and tells the selection callback; setSelectedIndex only moves
// the selection. New titles select the first segment through the callback.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"

namespace pf {

class ScrollSegmentControl : public UIScrollView {
    PF_CLASS(ScrollSegmentControl, UIScrollView)
public:
    static constexpr CGFloat kSegmentPadding = 15;  // each side of a title

    explicit ScrollSegmentControl(const CGRect& frame = CGRectZero);

    void setSelectionCallback(std::function<void(std::size_t index)> callback) { callback_ = std::move(callback); }

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    void setTitleColor(UIColor color, UIControlState state);
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
    const std::optional<UIColor>& edgeGradientColor() const { return gradient_; }
    void setEdgeGradientColor(UIColor color) { gradient_ = color; }
    const UIFont& font() const { return font_; }
    void setFont(UIFont font);

    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    void selectIndex(std::size_t index);
    const std::vector<std::shared_ptr<UIButton>>& segments() const { return buttons_; }

protected:
    void inspect(Dict& node) const override;

private:
    void styleButton(UIButton& button) const;
    void layOutSegments();

    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::optional<UIColor> normalColor_, selectedColor_, gradient_;
    std::shared_ptr<UIImage> normalImage_, selectedImage_;
    UIFont font_ = UIFont::systemFontOfSize(15);
    std::size_t selected_ = 0;
    std::function<void(std::size_t)> callback_;
};

}  // namespace pf
