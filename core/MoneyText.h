// Money in whole fen, and the texts of order values. Amounts arrive as yuan
// (a text such as "10", "0.29" or a number) and are read exactly into fen;
// every sum and difference is taken in fen and written with two decimals
// from fen, so no amount drifts by a fen through floating point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace qv {

using Fen = std::int64_t;

// Yuan as fen: a decimal text (blanks around allowed, at most two decimals
// counted, a third rounds half up) or a number (rounded to the nearest fen).
// nullopt for nil, null or a text that is not a decimal amount.
std::optional<Fen> fenFromYuan(const pf::Value& yuan);
// As fenFromYuan, 0 where it does not read.
Fen fenOrZero(const pf::Value& yuan);
// "%.2f" of the amount: "0.29", "10.00", "-1.50".
std::string yuanText(Fen fen);

// Fen with one decimal, the last fen rounded half up: "107.5", "0.0".
std::string oneDecimalYuan(Fen fen);

// A medicine order's freight on its goods total: 8 yuan below 100, none
// from 100 on.
Fen orderFreightFen(Fen goodsTotal);

// A value as text: a text as it is, a number as its decimal text, anything
// else as the empty text.
std::string orderText(const pf::Value& v);

}  // namespace qv
