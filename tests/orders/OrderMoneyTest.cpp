// Amounts in whole fen, and the division of an order's cost into Qel币,
// points or a coupon and the remainder.
#include <gtest/gtest.h>

#include "orders/OrderMoney.h"

namespace {

using pf::Value;
using qv::Fen;
using qv::PaymentSplit;

// The texts go through without a binary fraction in between: 0.29 times 100 as a double falls just
// under 29, so cutting it off would give 28. A half fen goes up: 0.004 yuan is 0.4 fen and gives
// 0, 0.005 is 0.5 fen and gives 1. Text that is no number, empty text and a nil Value give
// nullopt, not 0.
TEST(OrderMoney, ReadsYuanExactlyAndWritesTwoDecimals) {
    struct Case {
        Value in;
        std::optional<Fen> fen;
    } cases[] = {
        {Value("0.29"), 29},
        {Value("0.57"), 57},
        {Value("1.15"), 115},
        {Value("12.34"), 1234},
        {Value("10"), 1000},
        {Value(" 3.5 "), 350},
        {Value("0.004"), 0},
        {Value("0.005"), 1},
        {Value(0.29), 29},
        {Value(30), 3000},
        {Value("-1.5"), -150},
        {Value("abc"), std::nullopt},
        {Value("1.2.3"), std::nullopt},
        {Value(""), std::nullopt},
        {Value(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::fenFromYuan(c.in), c.fen) << c.in.description();
    EXPECT_EQ(qv::yuanText(29), "0.29");
    EXPECT_EQ(qv::yuanText(1000), "10.00");
    EXPECT_EQ(qv::yuanText(5), "0.05");
    EXPECT_EQ(qv::yuanText(-150), "-1.50");
}

// Points or the coupon come off first, capped at the cost; Qel币 take what they can of the rest,
// and realCost is what remains. With a cost of 1000, a 500 coupon and a balance of 800, Qel币 pay
// 500 and not 800. The amounts stand in the order of the mode letters, and a part of zero has
// neither letter nor amount.
TEST(PaymentSplit, DividesTheCostAsTheChoicesSay) {
    struct Case {
        const char* what;
        Fen cost, balance;
        bool coin;
        long index;
        const char* type;
        Fen money;
        Fen coinCost, sourceCost, coupCost, realCost;
        const char* modes;
        const char* amounts;
    } cases[] = {
        {"balance 3, toggle on", 1000, 300, true, -2, "", 0, 300, 0, 0, 700, ",A,C", ",7.00,3.00"},
        {"balance 30 pays all", 1000, 3000, true, -2, "", 0, 1000, 0, 0, 0, ",C", ",10.00"},
        {"balance 8 and a 5 coupon", 1000, 800, true, 0, "coupon", 500, 500, 0, 500, 0, ",C,D", ",5.00,Y1_5.00"},
        {"a 15 coupon pays the cost alone", 1000, 800, true, 0, "coupon", 1500, 0, 0, 1000, 0, ",D", ",Y1_10.00"},
        {"Qel币 2 and a 3 coupon", 1000, 200, true, 0, "coupon", 300, 200, 0, 300, 500, ",A,C,D", ",5.00,2.00,Y1_3.00"},
        {"points worth 12 on 10", 1000, 0, false, -1, "score", 1200, 0, 1000, 0, 0, ",B", ",10.00"},
        {"points and Qel币", 1000, 800, true, -1, "score", 300, 700, 300, 0, 0, ",B,C", ",3.00,7.00"},
        {"none", 1000, 800, false, -2, "", 0, 0, 0, 0, 1000, ",A", ",10.00"},
    };
    for (const auto& c : cases) {
        PaymentSplit s;
        s.reset(c.cost, c.balance);
        // Qel币 go on before the choice, so choose() has to work out their share again.
        if (c.coin) s.setCoinOn(true);
        s.choose(c.index, c.type, c.money, "Y1");
        EXPECT_EQ(s.coinCost(), c.coinCost) << c.what;
        EXPECT_EQ(s.sourceCost(), c.sourceCost) << c.what;
        EXPECT_EQ(s.coupCost(), c.coupCost) << c.what;
        EXPECT_EQ(s.realCost(), c.realCost) << c.what;
        EXPECT_EQ(s.modesText(), c.modes) << c.what;
        EXPECT_EQ(s.amountsText(), c.amounts) << c.what;
        // An uncapped 1500 coupon on a cost of 1000 would push the Qel币 share to -500.
        EXPECT_GE(s.coinCost(), 0) << c.what;
    }
}

TEST(PaymentSplit, ToggleOffRestoresAndLaterChoicesReplaceEarlierOnes) {
    PaymentSplit s;
    s.reset(1000, 300);
    s.setCoinOn(true);
    EXPECT_EQ(s.realCost(), 700);
    s.setCoinOn(false);
    EXPECT_EQ(s.realCost(), 1000);
    EXPECT_EQ(s.coinCost(), 0);

    // Points after a coupon replace it: one source holds at a time.
    s.choose(1, "coupon", 300, "17");
    s.choose(-1, "score", 200, "");
    EXPECT_EQ(s.coupCost(), 0);
    EXPECT_EQ(s.modesText(), ",A,B");
    // Index -2 with an empty type takes the choice back, and the whole cost is due again.
    s.choose(-2, "", 0, "");
    EXPECT_EQ(s.modesText(), ",A");
    EXPECT_EQ(s.realCost(), 1000);
}

TEST(PaymentSplit, AReloadWorksTheChoicesOutAgainOnTheNewCost) {
    PaymentSplit s;
    s.reset(1000, 300);
    s.setCoinOn(true);
    s.choose(0, "coupon", 500, "Y1");
    ASSERT_EQ(s.realCost(), 200);
    // The toggle and the coupon outlive the reload: 1000 less 500 leaves 500, of which the new
    // balance pays 100, so 400 remain where 200 did.
    s.reloadCost(1000, 100);  // Qel币 spent meanwhile
    EXPECT_EQ(s.coinCost(), 100);
    EXPECT_EQ(s.coupCost(), 500);
    EXPECT_EQ(s.realCost(), 400);
    EXPECT_EQ(s.coinCost() + s.coupCost() + s.realCost(), s.cost());
}

}  // namespace
