// What the order detail's cells share: the separator image, a text's
// measured size, a label placed right-aligned by its measured width, and
// the payable total as the rows show it (the freight rule: core/MoneyText.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
// The goods total plus its freight, the figure 实付款 and the bar's 去结算
// stand on, taken in fen: a missing total counts as none (8.0 to pay); one
// that is there but does not read as an amount to pay is no figure.
std::optional<std::int64_t> orderPayableFen(const pf::Value& goodsTotal);
// That figure with one decimal ("107.5"), or kAmountUnreadable (core/MoneyText.h).
std::string orderPayableText(const pf::Value& goodsTotal);

}  // namespace qv
