// Pictures made in code: a view drawn into an image (its layer rendered in a
// bitmap context, as the phone's code does) and an image of one colour.
//
// A view's backgrounds and its image views' pictures are painted into the
// pixels; a label's text is not rasterised here but kept beside the picture
// as text to draw (imageTexts), which image views hand on to the simulator
// over the picture, stretched with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIColor.h"

namespace pf {

class UIImage;
class UIView;

// One line of text drawn into a picture, in the picture's points.
struct ImageText {
    CGRect rect;
    std::string text;
    double fontSize = 17;
    UIColor color;
    NSTextAlignment alignment = NSTextAlignment::Left;
};

// The view and its subviews drawn into a picture of the view's bounds size
// at the screen's scale.
std::shared_ptr<UIImage> UIImageFromView(const UIView& view);
// The text drawn into a picture (empty for most pictures).
std::vector<ImageText> imageTexts(const UIImage& image);
// As the simulator draws them: [{"text", "rect", "fill", "fontSize", "align"}],
// each rectangle scaled by sx, sy and the font by the smaller of the two.
Value imageTextsValue(const std::vector<ImageText>& texts, double sx, double sy);

// A picture of size points filled with one colour.
std::shared_ptr<UIImage> UIImageWithColor(const UIColor& color, CGSize size = {1, 1});

}  // namespace pf
