/*
 * Computes order amounts in whole fen and measures the texts that show them. An unreadable figure
 * travels through the sums as nullopt, so a caller gets a complete amount or none.
 */
#include "shop/ShopMoney.h"

#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UILabel.h"

namespace qv {

namespace {
using Kind = RowField::Kind;
constexpr RowField kCartLine[] = {
    {"id", Kind::Key},
    {"medicineId", Kind::TextOrNumber, true},
    {"goodsName", Kind::Text},
    {"specifications", Kind::Text},
    {"imgUrl", Kind::Text},
    {"price", Kind::Amount, true},
    {"buyAmount", Kind::Count, true},
};
}  // namespace

const RowShape kCartLineShape = kCartLine;

std::optional<Fen> checkedLinesFen(const pf::Value& lines) {
    // Starting from 0 makes a cart with nothing checked total 0, not nullopt. Two checked lines,
    // 12.50 yuan twice and 8 yuan once, give 2500 + 800 = 3300 fen. Unchecked lines are skipped
    // before their figures are read.
    std::optional<Fen> total = 0;
    for (const auto& line : lines.arrayValue()) {
        if (!(line["isOpen"] == "YES")) continue;
        std::optional<std::int64_t> count = wholeCount(line["buyAmount"]);
        total = addFen(total, count ? timesFen(fenFromYuan(line["price"]), *count) : std::nullopt);
    }
    return total;
}

std::optional<Fen> lineFen(const pf::Value& price, std::int64_t quantity) {
    std::optional<Fen> fen = timesFen(payableFen(price), quantity);
    return moneyButtonLive(fen) ? fen : std::nullopt;
}

// Goods of 9999 fen cost 800 freight, 10000 cost none; goods of 0 give 800 too.
Fen freightFen(Fen goods) { return goods < kFreeShippingFen ? kFreightFen : 0; }

pf::CGSize sizeWithString(const std::string& text, double fontSize, double maxX, double maxY) {
    pf::CGFloat w = maxX > 0 ? maxX : pf::TextMetrics::kUnlimited;
    pf::CGFloat h = maxY > 0 ? maxY : pf::TextMetrics::kUnlimited;
    return pf::TextMetrics::boundingSize(text, pf::UIFont::systemFontOfSize(fontSize), {w, h});
}

std::shared_ptr<pf::UILabel> fittedLabel(const std::string& text, pf::CGPoint at, const pf::UIColor& colour) {
    auto l = std::make_shared<pf::UILabel>();
    l->setFont(pf::UIFont::systemFontOfSize(15));
    l->setTextColor(colour);
    l->setNumberOfLines(1);
    l->setText(text);
    // Font and text must be set by now, since the fitted size depends on both; setFrame then moves
    // the label and keeps that size.
    l->sizeToFit();
    l->setFrame({at, l->frame().size});
    return l;
}

}  // namespace qv
