/*
 * Reads yuan amounts into whole fen, calculates with them and writes them back as text.
 * fenFromYuan sends texts to fenFromText, which works digit by digit without floating point, and
 * rounds numbers itself. A failed reading travels as nullopt through addFen and timesFen, so a sum
 * with one unreadable term is unreadable too, until moneyFigureText turns it into a notice.
 */
#include "core/MoneyText.h"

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
        // Tested before each further digit: `whole` is at most ten billion here, so neither the
        // next step nor the later multiplication by 100 can overflow. The exact limit is applied
        // at the end.
        if (whole > kMaxFen / 100) return std::nullopt;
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
            // Only the third decimal decides the rounding; later ones are checked to be digits and
            // otherwise ignored.
            if (place < 2) cents = cents * 10 + (text[at] - '0');
            else if (place == 2) roundUp = text[at] >= '5';
        }
        // A single decimal stands for tens of fen: "0.5" has cents 5, which becomes 50.
        if (place == 1) cents *= 10;
        // This may bring cents to 100, and the sum below carries it: "1.995" gives 1 * 100 + 100 =
        // 200 fen.
        if (roundUp) ++cents;
    }
    // Refuses a lone "." and anything left over, as in "12a"; "5." and ".5" do read, as 500 and 50
    // fen.
    if (!digits || at != text.size()) return std::nullopt;
    Fen fen = whole * 100 + cents;
    if (fen > kMaxFen) return std::nullopt;
    return negative ? -fen : fen;
}

std::optional<Fen> inRange(Fen fen) {
    if (fen > kMaxFen || fen < -kMaxFen) return std::nullopt;
    return fen;
}

}  // namespace

std::optional<Fen> fenFromYuan(const Value& yuan) {
    if (yuan.isString()) return fenFromText(yuan.str());
    if (yuan.isNumber()) {
        // Compared before it is rounded: llround of what is out of its range is undefined.
        double fen = yuan.doubleValue() * 100;
        if (!std::isfinite(fen) || std::fabs(fen) > static_cast<double>(kMaxFen)) return std::nullopt;
        return inRange(static_cast<Fen>(std::llround(fen)));
    }
    return std::nullopt;
}

Fen fenOrZero(const Value& yuan) { return fenFromYuan(yuan).value_or(0); }

std::optional<Fen> addFen(std::optional<Fen> a, std::optional<Fen> b) {
    if (!a || !b) return std::nullopt;
    return inRange(*a + *b);  // both within kMaxFen: the sum cannot overflow
}

std::optional<Fen> timesFen(std::optional<Fen> amount, std::int64_t count) {
    if (!amount) return std::nullopt;
    if (*amount == 0) return Fen{0};
    // Dividing the limit instead of multiplying the amounts keeps the test itself from
    // overflowing. The bounds on count come first, so llabs never meets the lowest int64, and a
    // zero count skips the division.
    if (count > kMaxFen || count < -kMaxFen || (count != 0 && std::llabs(*amount) > kMaxFen / std::llabs(count)))
        return std::nullopt;
    return *amount * count;
}

std::optional<Fen> payableFen(const Value& yuan) {
    std::optional<Fen> fen = fenFromYuan(yuan);
    if (!moneyButtonLive(fen)) return std::nullopt;
    return fen;
}

std::string moneyFigureText(const std::optional<Fen>& figure, std::string (*write)(Fen)) {
    return moneyButtonLive(figure) ? write(*figure) : std::string(kAmountUnreadable);
}

std::string yuanText(Fen fen) {
    // The sign is written separately because the division would lose it: -5 fen has 0 whole yuan
    // and must still read "-0.05".
    Fen magnitude = fen < 0 ? -fen : fen;
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (fen < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

std::string oneDecimalYuan(Fen fen) {
    // Adding 5 to the magnitude rounds halves away from zero: -145 gives 150 / 10 = 15, written
    // "-1.5", while -4 gives 0.
    Fen tenths = ((fen < 0 ? -fen : fen) + 5) / 10;
    // A loss of less than half a ten-fen reads as none: "0.0", never "-0.0".
    return (fen < 0 && tenths ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

Fen orderFreightFen(Fen goodsTotal) { return goodsTotal < 10000 ? 800 : 0; }

std::string orderText(const Value& v) {
    if (v.isString()) return v.str();
    if (v.isNumber() && !v.isBool()) return v.stringValue();
    return {};
}

}  // namespace qv
