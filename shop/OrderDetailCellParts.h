// What the order detail's cells share: the separator image, a text's
// measured size, a label placed right-aligned by its measured width, and
// the payable total as the rows show it (the freight rule: core/MoneyText.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

// The image "Line" across the screen at y, half a point high.
std::shared_ptr<pf::UIImageView> orderDetailSeparator(pf::CGFloat y);
// The text's size in the system font of that size within the width.
pf::CGSize orderDetailTextSize(const std::string& text, double fontSize, pf::CGFloat width);
// A label of the measured text, its right edge `margin` off the screen's.
std::shared_ptr<pf::UILabel> rightAlignedLabel(const std::string& text, double fontSize, pf::CGFloat measureWidth,
                                               pf::CGFloat margin, pf::CGFloat y, const pf::UIColor& color);
// The goods total plus its freight with one decimal ("107.5"), taken in fen.
std::string orderPayableText(const pf::Value& goodsTotal);

}  // namespace qv
