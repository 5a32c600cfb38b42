// Amounts read only within the range money is kept in: a figure out of it,
// or not finite, is no amount, never one wrapped round into another; a
// money button acts only on a figure that reads and is not below zero.
#include <gtest/gtest.h>

#include <limits>

#include "core/MoneyText.h"

namespace {

using pf::Value;
using qv::Fen;
using qv::kMaxFen;

TEST(MoneyText, AmountsReadOnlyWithinTheRange) {
    struct Case {
        Value in;
        std::optional<Fen> fen;
    } cases[] = {
        {Value(-1e308), std::nullopt},
        {Value(1e308), std::nullopt},
        {Value(std::numeric_limits<double>::infinity()), std::nullopt},
        {Value(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {Value(9.3e16), std::nullopt},  // llround's own range: wrapped round before
        {Value("-92233720368547758.08"), std::nullopt},
        {Value("99999999999999999999"), std::nullopt},
        {Value("10000000000.01"), std::nullopt},
        {Value(1e10), kMaxFen},
        {Value("10000000000"), kMaxFen},
        {Value("-10000000000.00"), -kMaxFen},
        {Value(static_cast<std::int64_t>(123)), 12300},
        {Value("-1e308"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::fenFromYuan(c.in), c.fen) << c.in.description();
}

TEST(MoneyText, SumsAndProductsLeavingTheRangeDoNotRead) {
    const std::optional<Fen> none;
    EXPECT_EQ(qv::addFen(100, 250), 350);
    EXPECT_EQ(qv::addFen(kMaxFen, 1), none);
    EXPECT_EQ(qv::addFen(-kMaxFen, -1), none);
    EXPECT_EQ(qv::addFen(none, 1), none);
    EXPECT_EQ(qv::timesFen(1925, 2), 3850);
    EXPECT_EQ(qv::timesFen(0, std::numeric_limits<std::int64_t>::max()), 0);
    EXPECT_EQ(qv::timesFen(kMaxFen, 2), none);
    EXPECT_EQ(qv::timesFen(2, std::numeric_limits<std::int64_t>::max()), none);
    EXPECT_EQ(qv::timesFen(-5, std::numeric_limits<std::int64_t>::min()), none);
    EXPECT_EQ(qv::timesFen(none, 1), none);
}

TEST(MoneyText, AMoneyButtonActsOnlyOnAPayableFigure) {
    struct Case {
        Value in;
        const char* shown;  // as the cart writes it, or the note
    } cases[] = {
        {Value("38.5"), "38.5"},
        {Value(0), "0.0"},
        {Value("-0.01"), qv::kAmountUnreadable},
        {Value(-1e308), qv::kAmountUnreadable},
        {Value("abc"), qv::kAmountUnreadable},
        {Value(), qv::kAmountUnreadable},
    };
    for (const auto& c : cases) {
        std::optional<Fen> figure = qv::payableFen(c.in);
        EXPECT_EQ(qv::moneyFigureText(figure, qv::oneDecimalYuan), c.shown) << c.in.description();
        EXPECT_EQ(qv::moneyButtonLive(figure), std::string(c.shown) != qv::kAmountUnreadable) << c.in.description();
    }
}

TEST(MoneyText, OneDecimalRoundsHalfAwayFromZero) {
    struct Case {
        Fen fen;
        const char* shown;
    } cases[] = {{10790, "107.9"}, {10795, "108.0"}, {0, "0.0"}, {-4, "0.0"}, {-5, "-0.1"}, {-150, "-1.5"}};
    for (const auto& c : cases) EXPECT_EQ(qv::oneDecimalYuan(c.fen), c.shown) << c.fen;
}

}  // namespace
