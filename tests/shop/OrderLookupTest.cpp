// The order a lost answer would have made, looked for in the order list's
// rows as any server writes them: id, orderNo, status, statusDesc,
// disabled, createTime, shareAmount and lines of imgUrl, goodsName,
// standard, price and buyAmount, and nothing else.
#include <gtest/gtest.h>

#include "platform/foundation/JSON.h"
#include "platform/foundation/NSDateFormatter.h"
#include "shop/OrderLookup.h"

using pf::Value;
using Found = qv::UnsureChange::Found;

namespace {

// Every time in the tests is this instant plus or minus an offset, so the expected verdicts don't
// depend on when the tests run.
constexpr double kSent = 1797000000;  // when the order went (a minute's 40th second)

// Drops the seconds, as the server's createTime does, so a row's time is known only to the minute.
std::string minuteText(double at) { return pf::NSDateFormatter("yyyy-MM-dd HH:mm").stringFromDate(pf::Date{at}); }

// The amount is a Value because the tests pass it both as text ("1") and as a number (2). The
// price is the same on every line, so no expected verdict turns on it.
Value line(const char* name, Value amount) {
    return Value::dict(
        {{"imgUrl", ""}, {"goodsName", name}, {"standard", "24粒"}, {"price", "12.50"}, {"buyAmount", amount}});
}

// The defaults, status "0" and disabled 0, make a row that may match; a case overrides one of them
// to rule the row out. The orderNo is "M" before the id, so "MO2" gives "MMO2".
Value row(const char* id, Value createTime, Value share, Value lines, const char* status = "0", int disabled = 0) {
    return Value::dict({{"id", id},
                        {"orderNo", std::string("M") + id},
                        {"status", status},
                        {"statusDesc", "待付款"},
                        {"disabled", disabled},
                        {"createTime", createTime},
                        {"shareAmount", share},
                        {"orderDetail", lines}});
}

Value list(Value rows) {
    return Value::dict({{"success", "true"}, {"data", Value::dict({{"pageData", rows}, {"totals", rows.count()}})}});
}

}  // namespace

TEST(OrderLookupTest, AskedOfEveryStatusAndTheNewest200) {
    EXPECT_EQ(qv::SentOrder::listURL("http://h/rest", "10001"),
              "http://h/rest/medicineOrder/orderList/10001/1/200?status=");
}

// The sent amount is in hundredths: 2 × 12.50 + 15.00 + 8.00 = 48.00, hence 4800.
TEST(OrderLookupTest, TheOrderIsKnownByItsLinesAmountAndTimeOrSaidUnclear) {
    // Two pieces of 阿莫西林胶囊 at 12.50 and one of 板蓝根颗粒 at 15.00, 8.00 freight.
    qv::SentOrder sent{{{"阿莫西林胶囊", 2}, {"板蓝根颗粒", 1}}, 4800, kSent};
    // In the reverse of the sent order, with one count as text: neither may keep the lines from
    // matching.
    Value ours = Value::array({line("板蓝根颗粒", "1"), line("阿莫西林胶囊", 2)});
    // One minute after sending still counts as made; five minutes before leaves it unclear; an
    // hour before is another order.
    Value now(minuteText(kSent)), later(minuteText(kSent + 60)), before(minuteText(kSent - 300)),
        long_ago(minuteText(kSent - 3600));
    // "Another quantity" carries the amount three pieces would give, 3 × 12.50 + 15.00 + 8.00 =
    // 60.50. Different lines mean Missing even at 48.00, while the same lines at 52.00 are
    // Unclear.
    struct Case {
        const char* what;
        Value rows;
        Found found;
        const char* id;
    } cases[] = {
        {"the one row made as it went", Value::array({row("MO2", now, "48.00", ours)}), Found::Made, "MO2"},
        {"made the next minute, the amount a number", Value::array({row("MO2", later, Value(48), ours)}), Found::Made,
         "MO2"},
        {"the same order an hour ago, and nothing new", Value::array({row("MO1", long_ago, "48.00", ours)}),
         Found::Missing, ""},
        {"other lines only", Value::array({row("MO2", now, "48.00", Value::array({line("阿莫西林胶囊", 2)}))}),
         Found::Missing, ""},
        {"another quantity",
         Value::array({row("MO2", now, "60.50", Value::array({line("板蓝根颗粒", 1), line("阿莫西林胶囊", 3)}))}),
         Found::Missing, ""},
        {"paid or cancelled rows are not it",
         Value::array({row("MO2", now, "48.00", ours, "1"), row("MO3", now, "48.00", ours, "0", 1)}), Found::Missing,
         ""},
        {"two such orders this minute", Value::array({row("MO3", now, "48.00", ours), row("MO2", now, "48.00", ours)}),
         Found::Unclear, ""},
        {"one made five minutes before it went", Value::array({row("MO1", before, "48.00", ours)}), Found::Unclear, ""},
        {"the lines at another amount", Value::array({row("MO2", now, "52.00", ours)}), Found::Unclear, ""},
        {"a row without its time", Value::array({row("MO2", Value(), "48.00", ours)}), Found::Unclear, ""},
        {"the new one beside the same order an hour ago",
         Value::array({row("MO2", now, "48.00", ours), row("MO1", long_ago, "48.00", ours)}), Found::Made, "MO2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so an id found by one can't pass for the next one's.
        Value found;
        EXPECT_EQ(sent.lookIn(list(c.rows), &found), c.found);
        // Outside Made the expected id is empty: an unclear or missing order must hand over no id.
        EXPECT_EQ(found["orderId"].stringValue(), c.id);
        if (c.found == Found::Made) {
            EXPECT_EQ(found["orderNo"].stringValue(), std::string("M") + c.id);
        }
    }
}

TEST(OrderLookupTest, AListNotReadIsUnread) {
    // Unread is kept apart from Missing: an answer that can't be read doesn't show that no order
    // was made.
    qv::SentOrder sent{{{"阿莫西林胶囊", 1}}, 2050, kSent};
    for (const char* text : {R"({"success":"false","msg":"系统繁忙"})", R"({"success":"true","data":{}})", "fail"}) {
        SCOPED_TRACE(text);
        // The out parameter may be null when only the verdict is wanted.
        EXPECT_EQ(sent.lookIn(pf::parseJSON(text), nullptr), Found::Unread);
    }
}
