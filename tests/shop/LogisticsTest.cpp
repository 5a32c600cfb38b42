// "物流详情" against the demo: the order's carrier and parcel, then its
// trace; answers in any letter case, refusals, a trace of one entry, and
// values that travel escaped.
#include <gtest/gtest.h>

#include "peers/DemoSupport.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "shop/QVKLogisticsViewController.h"
#include "tests/shop/ShopPaymentTest.h"

namespace {

using pf::Value;
using qv::QVKLogisticsViewController;
using qvtest::kRest;

class LogisticsTest : public qvtest::ShopPaymentTest {
protected:
    // Both keys are set before the push, as the detail request carries them. The wait covers the
    // detail request only; whether a trace request follows depends on its answer, so callers await
    // that themselves. The count of 1 assumes no earlier detail request is still recorded.
    std::shared_ptr<QVKLogisticsViewController> open(const char* orderNo, const char* orderId) {
        auto screen = std::make_shared<QVKLogisticsViewController>();
        screen->setValueForKey(Value(orderNo), "orderNo");
        screen->setValueForKey(Value(orderId), "orderId");
        push(screen);
        awaitRequests(kRest + "medicineOrder/orderDetail/", 1);
        settleNetwork();
        return screen;
    }
    // Looks through the whole history, not just the message now showing, so an error that has
    // already faded still counts. The table of cases below relies on afresh() emptying it: its
    // last case expects no error after three that do.
    static bool toldError() {
        for (const auto& s : pf::ProgressHUD::history())
            if (s.kind == pf::ProgressHUDKind::Error && s.status == "加载物流信息失败") return true;
        return false;
    }
    // The timeline's pieces in a row: dots by size, line segments.
    static std::pair<std::vector<pf::CGFloat>, int> timeline(const std::shared_ptr<pf::UITableViewCell>& cell) {
        std::vector<pf::CGFloat> dots;
        int segments = 0;
        // Pieces are told apart by shape alone: a rounded corner makes a dot, a width of exactly
        // 0.5 with a greater height makes a line segment. Labels and other views are passed over.
        // Dots keep the order of the subviews, so {6, 10} also fixes which was added first.
        for (const auto& v : cell->contentView()->subviews()) {
            pf::CGRect f = v->frame();
            if (v->layer()->cornerRadius > 0) dots.push_back(f.size.width);
            else if (f.size.width == 0.5 && f.size.height > 0.5) ++segments;
        }
        return {dots, segments};
    }
};

TEST_F(LogisticsTest, FollowsThePaidOrdersParcel) {
    auto screen = open("M2016060303", "MO3");
    // The trace request can go only after the detail is answered, because its path is built from
    // the carrier code and parcel number found there.
    awaitRequests(kRest + "medicineOrder/orderExpress/", 1);
    auto detail = requestsTo(kRest + "medicineOrder/orderDetail/")[0];
    EXPECT_EQ(detail.decryptedPath, kRest + "medicineOrder/orderDetail/10001");
    EXPECT_EQ(detail.decryptedQuery, "orderId=MO3&orderNo=M2016060303");
    EXPECT_EQ(requestsTo(kRest + "medicineOrder/orderExpress/")[0].decryptedPath,
              kRest + "medicineOrder/orderExpress/shunfeng/SFM2016060303");
    EXPECT_EQ(screen->title(), "物流详情");
    EXPECT_TRUE(seen("顺丰速运"));
    EXPECT_TRUE(seen("M2016060303"));
    EXPECT_TRUE(seen(pf::Settings::shared().string("service.phone")));
    // Stops the test here if the count is wrong, since rows 0 and 1 are asked for below.
    ASSERT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 5);
    // Signed for three days after the order (made two days before the day
    // the demo's orders were written as of, which follows today).
    EXPECT_TRUE(seen(peers::demoDay(-2) + " 10:26:31"));
    // The newest entry is green and the line starts at its dot; the oldest
    // ends at its own.
    auto first = timeline(
        pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0)));
    // The newest entry has two dots, of 6 and 10, and a single segment, as nothing precedes it.
    EXPECT_EQ(first.first, (std::vector<pf::CGFloat>{6, 10}));
    EXPECT_EQ(first.second, 1);
    auto middle = timeline(
        pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 0)));
    // A row between others has the small dot alone and two segments, one towards each neighbour.
    EXPECT_EQ(middle.first, (std::vector<pf::CGFloat>{6}));
    EXPECT_EQ(middle.second, 2);
    EXPECT_FALSE(toldError());
}

TEST_F(LogisticsTest, AnswersInAnyCaseRefusalsAndATraceOfOneEntry) {
    // The success flag is text, so its letter case can vary. The carrier code and parcel number
    // are present each time, so only the flag decides whether the trace is asked for.
    auto detailAnswer = [](const char* success) {
        return peers::Answer::json(
            Value::dict({{"success", success},
                         {"data", Value::dict({{"orderInfo", Value::dict({{"expressComName", "顺丰速运"},
                                                                          {"orderNo", "M1"},
                                                                          {"expressComCode", "shunfeng"},
                                                                          {"expressId", "SF1"}})}})}}));
    };
    auto traceAnswer = [](const char* success, Value express) {
        return peers::Answer::json(
            Value::dict({{"success", success}, {"data", Value::dict({{"express", std::move(express)}})}}));
    };
    Value one = Value::array({Value::dict({{"context", "已签收"}, {"time", "2016-06-06 10:26:31"}})});
    // Each case pairs a detail answer with a trace answer. A detail that is refused or unreadable
    // must stop the trace request altogether, even though a good trace is ready.
    struct Case {
        const char* what;
        peers::Answer detail, trace;
        // The trace requests expected, then the rows. A trace that is text instead of a list gives
        // 0 rows but tells no error, unlike a refused one.
        std::size_t traces, rows;
        bool error;
    } cases[] = {
        {"upper case", detailAnswer("TRUE"), traceAnswer("True", one), 1, 1, false},
        {"refused detail", peers::demoRefused("订单不存在"), traceAnswer("true", one), 0, 0, true},
        {"unreadable detail", peers::Answer::text("fail"), traceAnswer("true", one), 0, 0, true},
        {"refused trace", detailAnswer("true"), peers::demoRefused("暂无物流信息"), 1, 0, true},
        {"trace not a list", detailAnswer("true"), traceAnswer("true", Value("none")), 1, 0, false},
    };
    for (const auto& c : cases) {
        afresh();
        // Earlier requests are dropped so that the counts below belong to this case alone.
        server.clearRequests();
        server.route("GET", kRest + "medicineOrder/orderDetail/{user}", peers::RouteEffect::Reads, c.detail);
        server.route("GET", kRest + "medicineOrder/orderExpress/{code}/{id}", peers::RouteEffect::Reads, c.trace);
        auto screen = open("M1", "1");
        // With 0 expected there is nothing to await; open() has already let the network settle, so
        // a trace request sent by mistake would be counted.
        if (c.traces) awaitRequests(kRest + "medicineOrder/orderExpress/", c.traces);
        EXPECT_EQ(requestsTo(kRest + "medicineOrder/orderExpress/").size(), c.traces) << c.what;
        EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0),
                  static_cast<std::int64_t>(c.rows))
            << c.what;
        EXPECT_EQ(toldError(), c.error) << c.what;
        // A single entry is the newest and the oldest at once: it keeps both dots, and each end
        // rule removes one segment.
        if (c.rows == 1) {
            auto row = timeline(pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath(
                pf::NSIndexPath::indexPathForRow(0, 0)));
            EXPECT_EQ(row.first, (std::vector<pf::CGFloat>{6, 10}));
            EXPECT_EQ(row.second, 0) << "one entry: no line above or below";
        }
    }
}

TEST_F(LogisticsTest, ValuesTravelEscapedAsOneSegmentOrQueryValue) {
    std::string parcelSeen;
    server.route("GET", kRest + "medicineOrder/orderDetail/{user}", peers::RouteEffect::Reads,
                 [](const peers::RecordedRequest& r) {
                     // The order number is sent back as the server decoded it, so finding it on
                     // the screen proves the whole way there and back.
                     return peers::demoOk(Value::dict(
                         {{"orderInfo", Value::dict({{"orderNo", Value(peers::queryItem(r.decryptedQuery, "orderNo"))},
                                                     {"expressComCode", "sf"},
                                                     {"expressId", "A/B 1%"}})}}));
                 });
    server.route("GET", kRest + "medicineOrder/orderExpress/{code}/{id}", peers::RouteEffect::Reads,
                 [&](const peers::RecordedRequest& r) {
                     // The parcel number holds a slash, a space and a percent sign. Sent raw, the
                     // slash would split it into two segments and the path would no longer fit the
                     // route.
                     parcelSeen = r.param("id");
                     return peers::demoOk(Value::dict({{"express", Value::array()}}));
                 });
    auto screen = open("M 1&x=2", "7");
    awaitRequests(kRest + "medicineOrder/orderExpress/", 1);
    // The space becomes %20, the ampersand %26 and the equals sign %3D. Unescaped, "&x=2" would be
    // read as a query item of its own and the order number would end at "M 1".
    EXPECT_EQ(requestsTo(kRest + "medicineOrder/orderDetail/")[0].decryptedQuery, "orderId=7&orderNo=M%201%26x%3D2");
    EXPECT_TRUE(seen("M 1&x=2"));
    EXPECT_EQ(parcelSeen, "A/B 1%");
}

TEST_F(LogisticsTest, ALongContextMakesItsRowTallerByItsMeasure) {
    pf::CGFloat width = QVKLogisticsViewController::contextWidth();
    // One character gives the measure of a single line, the yardstick for the long text at the
    // same size and width.
    pf::CGFloat line = QVKLogisticsViewController::heightForString("短", 12, width);
    std::string longText(200, 'a');
    // The 200 letters are 40 groups of five, and each becomes four characters and a space. The
    // text stays 200 characters long but gains places to wrap.
    longText = pf::replaceAll(longText, "aaaaa", "快件到达 ");
    EXPECT_GT(QVKLogisticsViewController::heightForString(longText, 12, width), line * 2);
    // The measure holds one line more than the text.
    EXPECT_GT(line, pf::TextMetrics::boundingSize("短", pf::UIFont::systemFontOfSize(12),
                                                  pf::CGSizeMake(width, pf::TextMetrics::kUnlimited))
                        .height);
}

}  // namespace
