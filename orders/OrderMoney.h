// The payment split of consultation orders, in whole fen (core/MoneyText.h).
//
// PaymentSplit divides an order's cost into the parts paid with Qel币, with
// points or one coupon, and the remainder that a pay service takes: the
// Qel币 toggle and the discount chooser's choices change it, and its modes
// and amounts texts are what the split request carries.
#pragma once

#include <optional>
#include <string>

#include "core/MoneyText.h"

namespace qv {

// A figure a pay or refund button of the order screens acts on, as the bar
// shows it: "￥38.00", or kAmountUnreadable (core/MoneyText.h).
std::string orderFigureText(const std::optional<Fen>& figure);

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
