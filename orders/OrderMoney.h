// Money of consultation orders in whole fen. Amounts arrive as yuan (a text
// such as "10", "0.29" or a number) and are read exactly into fen; every sum
// and difference is taken in fen and written with two decimals from fen, so
// no amount drifts by a fen through floating point.
//
// PaymentSplit divides an order's cost into the parts paid with Qel币, with
// points or one coupon, and the remainder that a pay service takes: the
// Qel币 toggle and the discount chooser's choices change it, and its modes
// and amounts texts are what the split request carries.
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

class PaymentSplit {
public:
    // What the chooser hands back: none (index -2), points (-1) or a coupon
    // (its row, 0 or more).
    static constexpr long kNone = -2, kPoints = -1;

    // A fresh split of the cost: nothing discounted, the toggle off.
    void reset(Fen cost, Fen balance);
    // The pay record reloaded: the toggle and the discount chosen stay, and
    // the parts are worked out again on the new cost.
    void reloadCost(Fen cost, Fen balance);

    // The Qel币 toggle turned on or off.
    void setCoinOn(bool on);
    // The chooser's choice: type "score" (points), "coupon", or anything
    // else for none; money is the choice's worth.
    void choose(long index, const std::string& type, Fen money, const std::string& couponId);

    Fen cost() const { return cost_; }
    Fen balance() const { return balance_; }
    Fen coinCost() const { return coinCost_; }
    Fen sourceCost() const { return sourceCost_; }
    Fen coupCost() const { return coupCost_; }
    Fen realCost() const { return realCost_; }
    bool coinOn() const { return coinOn_; }
    long index() const { return index_; }
    const std::string& couponId() const { return couponId_; }

    // ",A,C,D" and ",5.00,2.00,17_3.00": remainder, points, Qel币, coupon,
    // each part above 0.
    std::string modesText() const;
    std::string amountsText() const;

private:
    Fen cost_ = 0, balance_ = 0, coinCost_ = 0, sourceCost_ = 0, coupCost_ = 0, realCost_ = 0;
    bool coinOn_ = false;
    long index_ = kNone;
    std::string couponId_;
    std::string type_;
    Fen money_ = 0;
};

}  // namespace qv
