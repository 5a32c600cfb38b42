/*
 * Divides an order's cost into real money, points, coins and a coupon, counted in fen, and writes
 * the parts as two matching texts. choose computes the whole split from the cost, and setCoinOn
 * only shifts money between the real and the coin part.
 */
#include "orders/OrderMoney.h"

#include <algorithm>

namespace qv {

using pf::Value;

std::string orderFigureText(const std::optional<Fen>& figure) {
    return moneyFigureText(figure, [](Fen fen) { return "￥" + yuanText(fen); });
}

void PaymentSplit::reset(Fen cost, Fen balance) {
    *this = PaymentSplit();
    cost_ = std::max<Fen>(cost, 0);
    balance_ = std::max<Fen>(balance, 0);
    realCost_ = cost_;
}

void PaymentSplit::reloadCost(Fen cost, Fen balance) {
    cost_ = std::max<Fen>(cost, 0);
    balance_ = std::max<Fen>(balance, 0);
    // Repeats the stored choice on the new figures. money_ is kept uncapped for this: points worth
    // 50.00 pay 30.00 of a 30.00 cost, and 40.00 once the cost is 40.00.
    choose(index_, type_, money_, couponId_);
}

void PaymentSplit::setCoinOn(bool on) {
    coinOn_ = on;
    if (on) {
        // Coins cover only what points or a coupon left over: with 20.00 still to pay and a
        // balance of 25.00, 20.00 is taken.
        coinCost_ = std::min(balance_, realCost_);
        realCost_ -= coinCost_;
    } else {
        realCost_ += coinCost_;
        coinCost_ = 0;
    }
}

void PaymentSplit::choose(long index, const std::string& type, Fen money, const std::string& couponId) {
    index_ = index;
    couponId_ = couponId;
    type_ = type;
    money = std::max<Fen>(money, 0);
    money_ = money;
    coinCost_ = coinOn_ ? std::min(balance_, cost_) : 0;
    if (type == "score") {
        // Points worth more than the cost pay the cost and no more.
        sourceCost_ = std::min(money, cost_);
        coupCost_ = 0;
        // Coins give way to points. Cost 3000, balance 2500 and points 1000 add up to 3500, so
        // coins drop to 2000 and no real money is due.
        if (coinCost_ + sourceCost_ > cost_) coinCost_ = cost_ - sourceCost_;
        realCost_ = cost_ - coinCost_ - sourceCost_;
    } else if (type == "coupon") {
        sourceCost_ = 0;
        coupCost_ = std::min(money, cost_);
        if (money > cost_) coinCost_ = 0;
        else if (coinCost_ + coupCost_ > cost_) coinCost_ = cost_ - coupCost_;
        realCost_ = cost_ - coinCost_ - coupCost_;
    } else {
        sourceCost_ = coupCost_ = 0;
        realCost_ = cost_ - coinCost_;
    }
}

// The order A, B, C, D and the tests above zero must match amountsText, as the two are read side
// by side. Money of 25.00 and coupon 88 worth 5.00 give ",A,D" and ",25.00,88_5.00".
std::string PaymentSplit::modesText() const {
    std::string out;
    if (realCost_ > 0) out += ",A";
    if (sourceCost_ > 0) out += ",B";
    if (coinCost_ > 0) out += ",C";
    if (coupCost_ > 0) out += ",D";
    return out;
}

std::string PaymentSplit::amountsText() const {
    std::string out;
    if (realCost_ > 0) out += "," + yuanText(realCost_);
    if (sourceCost_ > 0) out += "," + yuanText(sourceCost_);
    if (coinCost_ > 0) out += "," + yuanText(coinCost_);
    if (coupCost_ > 0) out += "," + couponId_ + "_" + yuanText(coupCost_);
    return out;
}

}  // namespace qv
