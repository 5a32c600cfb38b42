#include "orders/OrderMoney.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <cctype>

namespace qv {

using pf::Value;

namespace {

std::optional<Fen> fenFromText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    Fen whole = 0;
    std::size_t at = 0;
    bool digits = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        if (whole > (INT64_MAX / 1000)) return std::nullopt;
        whole = whole * 10 + (text[at] - '0');
        digits = true;
    }
    Fen cents = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int place = 0;
        bool roundUp = false;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++place) {
            digits = true;
            if (place < 2) cents = cents * 10 + (text[at] - '0');
            else if (place == 2) roundUp = text[at] >= '5';
        }
        if (place == 1) cents *= 10;
        if (roundUp) ++cents;
    }
    if (!digits || at != text.size()) return std::nullopt;
    Fen fen = whole * 100 + cents;
    return negative ? -fen : fen;
}

}  // namespace

std::optional<Fen> fenFromYuan(const Value& yuan) {
    if (yuan.isString()) return fenFromText(yuan.str());
    if (yuan.isNumber()) {
        double v = yuan.doubleValue();
        if (!std::isfinite(v)) return std::nullopt;
        return static_cast<Fen>(std::llround(v * 100));
    }
    return std::nullopt;
}

Fen fenOrZero(const Value& yuan) { return fenFromYuan(yuan).value_or(0); }

std::string yuanText(Fen fen) {
    Fen magnitude = fen < 0 ? -fen : fen;
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (fen < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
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
    choose(index_, type_, money_, couponId_);
}

void PaymentSplit::setCoinOn(bool on) {
    coinOn_ = on;
    if (on) {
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
