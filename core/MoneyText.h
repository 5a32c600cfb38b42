// Money in whole fen, and the texts of order values. Amounts arrive as yuan
// (a text such as "10", "0.29" or a number) and are read exactly into fen;
// every sum and difference is taken in fen and written with two decimals
// from fen, so no amount drifts by a fen through floating point.
//
// An amount reads only within kMaxFen either way: beyond it (1e308, an
// infinity, twenty digits) it is no amount, never a figure wrapped round.
// A figure that a money button acts on (去结算, 申请退款, 立即付款, 支付…) is
// a payable one (`payableFen`): read, in range and not below zero. Where it
// is not, the screen shows kAmountUnreadable in the figure's place and the
// button takes no tap (`moneyFigureText`, `moneyButtonLive`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace qv {

using Fen = std::int64_t;

// Ten billion yuan: the most any amount, sum or line reads as.
inline constexpr Fen kMaxFen = 1'000'000'000'000;

inline constexpr const char* kAmountUnreadable = "金额无法读取";

// Yuan as fen: a decimal text (blanks around allowed, at most two decimals
// counted, a third rounds half up) or a number (rounded to the nearest fen).
// nullopt for nil, null, a flag, a text that is not a decimal amount and an
// amount beyond kMaxFen (or a number not finite).
std::optional<Fen> fenFromYuan(const pf::Value& yuan);
// As fenFromYuan, 0 where it does not read.
Fen fenOrZero(const pf::Value& yuan);
// Sums and products of amounts that stay within kMaxFen: nullopt once a
// term did not read or the result leaves the range.
std::optional<Fen> addFen(std::optional<Fen> a, std::optional<Fen> b);
std::optional<Fen> timesFen(std::optional<Fen> amount, std::int64_t count);

// A figure a money button acts on: it reads and is not below zero.
std::optional<Fen> payableFen(const pf::Value& yuan);
inline bool moneyButtonLive(const std::optional<Fen>& figure) { return figure && *figure >= 0; }
// The figure as `write` has it, or kAmountUnreadable where no button may
// act on it.
std::string moneyFigureText(const std::optional<Fen>& figure, std::string (*write)(Fen));

// "%.2f" of the amount: "0.29", "10.00", "-1.50".
std::string yuanText(Fen fen);

// Fen with one decimal, the last fen rounded half up away from zero:
// "107.5", "0.0", "-1.5"; a loss that rounds to nothing is "0.0".
std::string oneDecimalYuan(Fen fen);

// A medicine order's freight on its goods total: 8 yuan below 100, none
// from 100 on.
Fen orderFreightFen(Fen goodsTotal);

// A value as text: a text as it is, a number as its decimal text, anything
// else as the empty text.
std::string orderText(const pf::Value& v);

}  // namespace qv
