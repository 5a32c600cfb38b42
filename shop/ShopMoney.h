// Money of medicine orders, in whole fen (core/MoneyText.h reads yuan
// exactly): a line's amount, the goods total, the freight (8.0 yuan under
// 100, none from 100 on) and the one-decimal texts the shop shows; and the
// measures the order cells place those texts with.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ListAnswer.h"
#include "core/MoneyText.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

namespace pf {
class UILabel;
}

namespace qv {

inline constexpr Fen kFreightFen = 800, kFreeShippingFen = 10000;

// A cart line as the cart reads it (core/ListAnswer.h): the cart list's
// `data` is an array of them.
extern const RowShape kCartLineShape;
// The sum of the checked lines (`isOpen` "YES"), price times quantity;
// nullopt when a line's figures cannot be read or the sum leaves the range
// money reads in (core/MoneyText.h).
std::optional<Fen> checkedLinesFen(const pf::Value& lines);

// Unit price times quantity; nullopt where that is no amount to pay (a
// price that does not read or is below zero, a quantity below zero, a
// product out of range).
std::optional<Fen> lineFen(const pf::Value& price, std::int64_t quantity);
Fen freightFen(Fen goods);

// The bounding size of the text in the system font of that size within the
// width and height (0 for no limit), laid out by line fragments.
pf::CGSize sizeWithString(const std::string& text, double fontSize, double maxX = 0, double maxY = 0);
// A one-line label of the order cells: the text in the 15-point system
// font and the colour, sized to fit, at the point.
std::shared_ptr<pf::UILabel> fittedLabel(const std::string& text, pf::CGPoint at, const pf::UIColor& colour);

}  // namespace qv
