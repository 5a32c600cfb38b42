// The order detail's cells: the totals with the freight rule, the goods row's
// right-aligned quantity and its separator, the address that wraps.
#include <gtest/gtest.h>

#include "core/Look.h"
#include "core/MoneyText.h"
#include "shop/QVKAddressCell.h"
#include "shop/QVKPriceCell.h"
#include "shop/QVKTotalsCell.h"
#include "shop/QVKdetailCell.h"
#include "tests/support/ScreenTest.h"

namespace {

using pf::Value;

// Takes only the labels lying directly in the content view, in subview order, so a test can pick
// one by index: the paid cell's amount is [0] and its caption [1]. A cell that adds its labels in
// another order breaks those lookups.
std::vector<std::shared_ptr<pf::UILabel>> labels(const pf::UITableViewCell& cell) {
    std::vector<std::shared_ptr<pf::UILabel>> out;
    for (const auto& v : cell.contentView()->subviews())
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) out.push_back(l);
    return out;
}

std::vector<std::string> texts(const pf::UITableViewCell& cell) {
    std::vector<std::string> out;
    for (const auto& l : labels(cell)) out.push_back(l->text());
    return out;
}

class OrderDetailCellsTest : public qvtest::ScreenTest {};

// Both cells are given the bare total and must agree on the freight: 99.9 is under 100, so 8.0 is
// charged and 107.9 paid, while exactly 100 already goes free. A nil total counts as zero for the
// sum, which leaves the freight of 8.0 to pay.
TEST_F(OrderDetailCellsTest, TotalsApplyTheFreightRule) {
    struct Case {
        Value total;
        std::vector<std::string> price, paid;
    } cases[] = {
        {Value("99.9"), {"商品总额", "运费", "¥99.9", "¥8.0"}, {"¥ 107.9", "实付款:"}},
        {Value(100), {"商品总额", "运费", "¥100", "¥0.0"}, {"¥ 100.0", "实付款:"}},
        {Value("250"), {"商品总额", "运费", "¥250", "¥0.0"}, {"¥ 250.0", "实付款:"}},
        {Value(), {"商品总额", "运费", "¥", "¥8.0"}, {"¥ 8.0", "实付款:"}},
        // A total that does not read is said, and is no amount paid.
        {Value("abc"), {"商品总额", "运费", qv::kAmountUnreadable, "¥8.0"}, {qv::kAmountUnreadable, "实付款:"}},
        {Value("-20"), {"商品总额", "运费", qv::kAmountUnreadable, "¥8.0"}, {qv::kAmountUnreadable, "实付款:"}}};
    for (const auto& c : cases) {
        qv::QVKPriceCell price;
        price.init(c.total);
        EXPECT_EQ(texts(price), c.price) << c.total.description();
        qv::QVKTotalsCell paid;
        paid.init(c.total);
        EXPECT_EQ(texts(paid), c.paid) << c.total.description();
        auto amount = labels(paid)[0];
        // The amount ends 10 points from the screen's right edge whatever its length. The caption
        // starts 45 points left of the amount, so it shifts with the amount's width.
        EXPECT_DOUBLE_EQ(amount->frame().origin.x + amount->frame().size.width, qv::screenWidth() - 10);
        EXPECT_DOUBLE_EQ(labels(paid)[1]->frame().origin.x, amount->frame().origin.x - 45);
    }
}

TEST_F(OrderDetailCellsTest, GoodsRowsQuantityAndSeparator) {
    Value line =
        Value::dict({{"goodsName", "布洛芬缓释胶囊"}, {"standard", "0.3g×20粒"}, {"price", "15.8"}, {"buyAmount", 2}});
    Value big = line;
    big.setObject(Value(123), "buyAmount");
    // A separator is known here only by its place, an image view at y 79, so moving it in the cell
    // means changing this number too.
    auto separators = [](const pf::UITableViewCell& cell) {
        int n = 0;
        for (const auto& v : cell.contentView()->subviews())
            if (std::dynamic_pointer_cast<pf::UIImageView>(v) && v->frame().origin.y == 79) ++n;
        return n;
    };
    qv::QVKdetailCell single;
    single.init(line, Value::array({line}));
    EXPECT_EQ(separators(single), 0);
    auto x2 = labels(single).back();
    EXPECT_EQ(x2->text(), "X2");
    EXPECT_DOUBLE_EQ(x2->frame().origin.x + x2->frame().size.width, qv::screenWidth() - 11);
    qv::QVKdetailCell third;
    // The last of three lines carries one separator, where the order's only line above carries
    // none.
    third.init(big, Value::array({line, line, big}));
    EXPECT_EQ(separators(third), 1);
    auto x123 = labels(third).back();
    EXPECT_EQ(x123->text(), "X123");
    EXPECT_DOUBLE_EQ(x123->frame().origin.x + x123->frame().size.width, qv::screenWidth() - 11);
    // Both quantities end at the same edge, so the longer "X123" has to start further left than
    // "X2".
    EXPECT_LT(x123->frame().origin.x, x2->frame().origin.x);
    EXPECT_EQ(texts(single)[0], "布洛芬缓释胶囊");
    EXPECT_EQ(labels(single)[0]->frame().size.height, 13);
}

TEST_F(OrderDetailCellsTest, ALongAddressWraps) {
    qv::QVKAddressCell cell;
    cell.init(Value("浙江省 青禾市 滨江区 江南大道 88 号 3 幢 1201 室，门卫代收，工作日送货，请提前电话联系"));
    auto address = labels(cell)[1];
    EXPECT_LE(address->frame().size.width, qv::screenWidth() - 80);
    // More than two line heights at size 12 shows that the text ran on to further lines within the
    // allowed width.
    EXPECT_GT(address->frame().size.height, pf::UIFont::systemFontOfSize(12).lineHeight() * 2);
    EXPECT_EQ(address->numberOfLines(), 0);
}

}  // namespace
