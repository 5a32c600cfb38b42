// The older consultation order screen and the one-screen discount chooser:
// layout and bottom button by type and status, the refund under the older
// path, pictures and footer, entry modes, the discount arithmetic and the
// split it sends, Alipay results, and the chooser's answers.
#include <gtest/gtest.h>
#include <httplib.h>

#include "consult/records/QVKAdviceRecordViewController.h"
#include "consult/records/RecordClasses.h"
#include "core/Look.h"
#include "orders/QVKFavourableViewController.h"
#include "orders/QVKOrderInfoViewController.h"
#include "orders/QVKPayMethodViewController.h"
#include "peers/PayNotices.h"
#include "peers/WeChatPayPeer.h"
#include "platform/device/CallJournal.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/WeChatSDK.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "tests/orders/OrdersTest.h"
#include "widgets/CNImageCollectionView.h"

namespace orderinfo {

using pf::Value;
using qv::QVKOrderInfoViewController;
using qvtest::kRest;

// The tests drive the screen with canned pay records or the demo's own orders, and read it back
// through its button, its cells and the requests it sent. Helpers that return text use "(hidden)"
// where nothing shows, so that a missing control can be compared like a label.
class OrderInfoTest : public qvtest::OrdersTest {
protected:
    // A pay record of the demo's user, answered in place of the demo's.
    void answerRecord(Value record) {
        // The pattern takes whatever order and user are asked for, so the id given to `open` does
        // not choose the answer while this route stands.
        server.route("GET", kRest + "orderPay/advOrderPay/{id}/{user}", peers::RouteEffect::Reads, qvtest::ok(record));
    }
    // The status is given as text but stored as a number. `extra` is written last and so replaces
    // a default of the same key, for instance a "coin" of "10" in place of "0".
    static Value record(const char* type, const char* status, Value extra = Value::dict()) {
        Value r = Value::dict({{"type_code", type},
                               {"type_desc", "电话咨询"},
                               {"status", Value(status).integerValue()},
                               {"status_desc", "状态"},
                               {"service_cost", "30"},
                               {"coin", "0"},
                               {"left_times", 10},
                               {"limitUnit", "分钟"},
                               {"order_no", "Q2016050801"},
                               {"question", "头痛"},
                               {"add_date", "2016-05-09 09:30:00"}});
        for (const auto& [k, v] : extra.dictValue()) r.setObject(v, k);
        return r;
    }
    // Both keys are set before the push because the screen's load depends on them. The loads are
    // counted first, so that the wait is for this screen's own request and not an earlier one.
    // From `from` 2 on this request is not awaited, as a joint consultation uses another path.
    std::shared_ptr<QVKOrderInfoViewController> open(const std::string& orderId, std::int64_t from = 0) {
        auto s = std::make_shared<QVKOrderInfoViewController>();
        s->setValueForKey(Value(orderId), "orderId");
        s->setValueForKey(Value(from), "orderFrom");
        std::size_t loads = requestsTo(kRest + "orderPay/advOrderPay/").size();
        push(s);
        if (from < 2) awaitRequests(kRest + "orderPay/advOrderPay/", loads + 1);
        return s;
    }
    // The pictures of the grid below the order's rows.
    static std::size_t pictureCount() {
        // A missing table, footer, grid or list counts as 0 instead of failing, so `until` can
        // poll this while the pictures are still on their way.
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        auto footer = table ? table->tableFooterView() : nullptr;
        if (footer)
            for (const auto& v : footer->subviews())
                if (auto grid = std::dynamic_pointer_cast<qv::CNImageCollectionView>(v))
                    return grid->dataList() ? grid->dataList()->size() : 0;
        return 0;
    }
    static std::string button() {
        auto b = footButton();
        return b ? b->titleForState(pf::UIControlStateNormal).value_or("") : "(hidden)";
    }
    // The cell is built by asking the screen directly, so its text reflects the present state and
    // the section need not be on screen. The first rich label directly in the content view counts;
    // without one the result is empty.
    static std::string cellText(const std::shared_ptr<QVKOrderInfoViewController>& s, std::int64_t section) {
        auto cell = s->tableViewCellForRowAtIndexPath(*s->myTable(), pf::NSIndexPath::indexPathForRow(0, section));
        for (const auto& v : cell->contentView()->subviews())
            if (auto rich = std::dynamic_pointer_cast<pf::RichTextLabel>(v)) return rich->plainText();
        return {};
    }
    // A label that is missing and one that is hidden both read "(hidden)"; a shown label without
    // text reads as an empty string. Tests below rely on that difference.
    static std::string rightText(const std::shared_ptr<QVKOrderInfoViewController>& s, std::int64_t row) {
        auto cell = s->tableViewCellForRowAtIndexPath(*s->myTable(), pf::NSIndexPath::indexPathForRow(row, 0));
        auto label = std::dynamic_pointer_cast<pf::UILabel>(
            cell->contentView()->viewWithTag(QVKOrderInfoViewController::kRightTextTag));
        return label && !label->isHidden() ? label->text() : "(hidden)";
    }
    // Both steps of a payment are answered here: the split, which returns a bill id, and the
    // confirmation, which the screen sends when nothing is left to pay.
    void routeSplit() {
        server.route("POST", kRest + "orderPay/addPayList/*", peers::RouteEffect::Changes,
                     qvtest::ok(Value::dict({{"userBillId", "UB1"}})));
        server.route("POST", kRest + "orderPay/updateOrderLedPay/{bill}", peers::RouteEffect::Changes,
                     qvtest::ok(Value()));
    }
};

TEST_F(OrderInfoTest, LayoutAndBottomButtonFollowTypeAndStatus) {
    // `left` goes in as left_times and can decide the case by itself: type 1 with status 4 gives 3
    // sections and 继续缴费 at 0 left, but 2 sections and 评价 at 2 left.
    struct Case {
        const char* type;
        const char* status;
        std::int64_t left;
        std::int64_t sections;
        const char* button;
    } cases[] = {
        {"2", "0", 10, 3, "缴费"},    {"1", "4", 0, 3, "继续缴费"},  {"1", "4", 2, 2, "评价"},
        {"1", "7", 2, 3, "继续缴费"}, {"3", "1", 10, 2, "申请退费"}, {"2", "6", 10, 2, "退费成功"},
        {"2", "13", 10, 2, "退费中"}, {"5", "0", 0, 2, "缴费"},      {"2", "9", 10, 2, "(hidden)"},
        {"6", "0", 0, 2, "(hidden)"},
    };
    for (const auto& c : cases) {
        answerRecord(record(c.type, c.status, Value::dict({{"left_times", c.left}})));
        auto s = open("AO800001");
        SCOPED_TRACE(std::string(c.type) + "/" + c.status);
        EXPECT_EQ(s->numberOfSectionsInTableView(*s->myTable()), c.sections);
        EXPECT_EQ(button(), c.button);
        if (std::string(c.button) == "继续缴费" || std::string(c.button) == "缴费") {
            EXPECT_EQ(footButton()->backgroundColor(), qv::RGB(175, 223, 121));
        }
        // The next pass must find only its own screen, since the button is looked up among what is
        // visible and not through `s`.
        startAfresh();
    }

    // A phone order shows its call time; the rating state starts nothing.
    answerRecord(record("2", "0"));
    auto phone = open("AO800001");
    EXPECT_NE(cellText(phone, 1).find("通话时长：10分钟"), std::string::npos) << cellText(phone, 1);
    startAfresh();
    answerRecord(record("1", "4", Value::dict({{"left_times", 2}})));
    auto rated = open("AO800001");
    // The count is taken after the load and compared after the network has settled, so a late
    // request would be noticed too.
    std::size_t sent = server.requests().size();
    pf::UIEvents::tap(footButton());
    settleNetwork();
    EXPECT_EQ(server.requests().size(), sent);
    EXPECT_TRUE(alertMessages().empty());
    startAfresh();

    // A hidden button stays hidden when a later load has a known status.
    answerRecord(record("2", "9"));
    auto unknown = open("AO800001");
    answerRecord(record("2", "0"));
    unknown->getOrderAndPayInfo();
    awaitRequests(kRest + "orderPay/advOrderPay/", 2);
    // The status shows that the second answer did arrive; without this check a button still hidden
    // could just mean that nothing had loaded.
    EXPECT_EQ(unknown->valueForKey("status"), Value("0"));
    EXPECT_EQ(button(), "(hidden)");
}

// A cost that is not an amount to pay is said where it stands, and neither
// 缴费 nor 申请退费 takes a tap over it.
TEST_F(OrderInfoTest, NoPaymentOrRefundOverACostThatCannotBeRead) {
    // The costs fail in different ways: a negative amount as text and as a number, text that is no
    // number, and 1e308, which is a finite double but far more than a 64-bit count of fen can
    // hold.
    struct Case {
        const char* type;
        const char* status;
        std::int64_t left;
        Value cost;
        const char* button;
    } cases[] = {
        {"2", "0", 10, Value("-5"), "缴费"},
        {"2", "0", 10, Value("abc"), "缴费"},
        {"1", "4", 0, Value(1e308), "继续缴费"},
        {"3", "1", 10, Value(-1), "申请退费"},
    };
    routeSplit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost.description() + " " + c.button);
        startAfresh();
        answerRecord(record(c.type, c.status, Value::dict({{"left_times", c.left}, {"service_cost", c.cost}})));
        auto s = open("AO800001");
        EXPECT_EQ(button(), c.button);
        EXPECT_FALSE(footButton()->isEnabled());
        // The amount stands in the section before the last: index 1 when there are 3 sections,
        // index 0 when there are 2.
        EXPECT_NE(cellText(s, s->numberOfSectionsInTableView(*s->myTable()) - 2).find("应付金额：金额无法读取"),
                  std::string::npos);
        if (s->numberOfSectionsInTableView(*s->myTable()) == 3) {
            EXPECT_NE(rightText(s, 2).find(qv::kAmountUnreadable), std::string::npos) << rightText(s, 2);
        }
        pf::UIEvents::tap(footButton());
        // A disabled button does not pass on the tap, so the handler is also called directly. This
        // proves that the handler refuses by itself and does not lean on the button's state.
        s->payBtnClicked();
        settleNetwork();
        finishAnimations();
        EXPECT_TRUE(requestsTo(kRest + "orderPay/addPayList/").empty());
        EXPECT_TRUE(alertMessages().empty());
        EXPECT_FALSE(paySheet());
    }
}

TEST_F(OrderInfoTest, RefundAsksFirstAndGoesUnderTheOlderPath) {
    answerRecord(record("1", "14"));
    auto s = open("AO800001");
    pf::UIEvents::tap(footButton());
    EXPECT_EQ(alertMessages().back(), "确认退费么");
    pf::UIEvents::chooseAlertButton("取消");
    settleNetwork();
    // 取消 must send nothing, hence the search over the whole older prefix and not only the refund's
    // own path.
    EXPECT_TRUE(requestsTo(kRest + "zorvApi/").empty());
    pf::UIEvents::tap(footButton());
    pf::UIEvents::chooseAlertButton("确定");
    // The first load came from opening the screen; the second follows the refund, so waiting for
    // it also means that the refund has been answered.
    awaitRequests(kRest + "orderPay/advOrderPay/", 2);
    auto refunds = requestsTo(kRest + "zorvApi/adv/returnAdvOrder/");
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(refunds[0].method, "GET");
    EXPECT_EQ(refunds[0].decryptedPath, kRest + "zorvApi/adv/returnAdvOrder/10001/U10001/Q2016050801/1");
    bool told = false;
    // The message may be gone again by now, so the overlay's history is searched and not what it
    // shows at this moment.
    for (const auto& state : pf::ProgressHUD::history()) told |= state.status == "已申请退费";
    EXPECT_TRUE(told);
    // The demo's own order is read here, because the canned record keeps answering status 14
    // however the refund went.
    EXPECT_EQ(demo.orders("10001")[0]["status_desc"], "退费中");
}

// A refund whose answer is lost may have been asked: the person is told
// that it is not known, and the order is read again. It went once.
TEST_F(OrderInfoTest, ARefundWhoseAnswerIsLostSaysSoAndReadsTheOrderAgain) {
    answerRecord(record("1", "14"));
    // The fault loses the answer, not the request: the demo still carries out the refund, as the
    // last check of this test shows.
    server.fail("GET", kRest + "zorvApi/adv/returnAdvOrder/*", peers::Fault::answerLost());
    auto s = open("AO800001");
    pf::UIEvents::tap(footButton());
    pf::UIEvents::chooseAlertButton("确定");
    awaitRequests(kRest + "orderPay/advOrderPay/", 2);
    // The question stays the last message until the outcome is told, so the wait ends only when a
    // different one follows.
    until([&] { return !alertMessages().empty() && alertMessages().back() != "确认退费么"; }, "the outcome");
    EXPECT_EQ(alertMessages().back(), "网络异常，请稍后查看");
    EXPECT_EQ(requestsTo(kRest + "zorvApi/adv/returnAdvOrder/").size(), 1u);
    EXPECT_EQ(demo.orders("10001")[0]["status_desc"], "退费中");
}

TEST_F(OrderInfoTest, PicturesArriveOffTheMainThreadAndSizeTheFooter) {
    std::string base = server.baseURL() + "/peers/orders/";
    Value pictures = Value::array();
    // The extensions mix upper and lower case, and all four must count as pictures.
    for (const char* name : {"a.jpg", "b.PNG", "c.png", "d.JPG"})
        pictures.addObject(Value::dict(
            {{"attachmentName", name},
             {"attachmentURL", base + (name[0] == 'a' || name[0] == 'd' ? "older_report.jpg" : "older_tongue.png")}}));
    // The fifth attachment uses the other pair of keys and is a sound file. The grid must stay at
    // 4, so it may not be taken for a picture.
    pictures.addObject(
        Value::dict({{"upload_attachment_name", "e.mp3"}, {"upload_attachment_url", base + "reply_voice.mp3"}}));
    answerRecord(record("2", "0", Value::dict({{"attachmentList", pictures}, {"question", Value::null()}})));
    auto s = open("AO800001");
    until([&] { return pictureCount() == 4; }, "four pictures");
    EXPECT_EQ(s->myTable()->tableFooterView()->frame().size.height, 275);
    // No telephone and no patient name: "未填写"; a null question leaves nothing.
    EXPECT_NE(cellText(s, 2).find("患者姓名：未填写"), std::string::npos) << cellText(s, 2);
    EXPECT_EQ(cellText(s, 2).find("null"), std::string::npos);
    bool unfilled = false;
    auto cell = s->tableViewCellForRowAtIndexPath(*s->myTable(), pf::NSIndexPath::indexPathForRow(0, 2));
    for (const auto& v : cell->contentView()->subviews())
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) unfilled |= l->text() == "未填写";
    EXPECT_TRUE(unfilled);
    startAfresh();

    // The demo's phone order: a sheet, a photo and a voice note.
    demo.install(server);
    auto demoOrder = open("AO800002");
    until([&] { return pictureCount() == 2; }, "two pictures");
    EXPECT_EQ(demoOrder->myTable()->tableFooterView()->frame().size.height, 275);
    EXPECT_NE(cellText(demoOrder, 2).find("王小明"), std::string::npos) << cellText(demoOrder, 2);
    startAfresh();
    answerRecord(record("3", "1"));
    auto bare = open("AO800001");
    // An order without pictures keeps a footer of 65. Both 2 and 4 pictures give 275, which is 210
    // more, so the height does not change between those two counts.
    EXPECT_EQ(bare->myTable()->tableFooterView()->frame().size.height, 65);
    // A video order without its time: the label stays, "(null)" does not.
    EXPECT_NE(cellText(bare, 0).find("咨询时间："), std::string::npos);
    EXPECT_EQ(cellText(bare, 0).find("null"), std::string::npos);
}

TEST_F(OrderInfoTest, EntryModesChooseTheBackButtonAndTheLoad) {
    answerRecord(record("2", "0"));
    // With orderFrom 1 the screen loads as usual but carries the "< 首页" button, and tapping that
    // leaves the screen.
    auto home = open("AO800001", 1);
    ASSERT_TRUE(pf::UIEvents::tapText("< 首页"));
    finishAnimations();
    EXPECT_NE(top(), home);
    startAfresh();

    std::size_t loads = requestsTo(kRest + "orderPay/advOrderPay/").size();
    // `open` is not used here, because the order information has to be handed over between setting
    // the keys and the push.
    auto joint = std::make_shared<QVKOrderInfoViewController>();
    joint->setValueForKey(Value("AO800002"), "orderId");
    joint->setValueForKey(Value(2), "orderFrom");
    joint->initWithOrderInfo(
        Value::dict({{"pay_money", "50"},
                     {"status", "0"},
                     {"type_code", "2"},
                     {"advOrder", Value::dict({{"order_type", "2"}, {"service_cost", "50"}, {"status", "0"}})}}));
    push(joint);
    awaitRequests(kRest + "consOrderPay/orderPay/", 1);
    EXPECT_EQ(requestsTo(kRest + "consOrderPay/orderPay/")[0].decryptedPath,
              kRest + "consOrderPay/orderPay/AO800002/U10001");
    EXPECT_EQ(joint->title(), "会诊详情");
    EXPECT_EQ(button(), "缴费");
    // The unchanged count shows that a joint consultation asks only its own path and does not load
    // the ordinary order as well.
    EXPECT_EQ(requestsTo(kRest + "orderPay/advOrderPay/").size(), loads);
}

TEST_F(OrderInfoTest, DiscountsMakeTheSplit) {
    routeSplit();
    struct Case {
        const char* name;
        const char* cost;
        const char* coin;
        const char* type;  // the chooser's answer: "", "score" or "coupon"
        // Money is in fen, so 2500 is 25.00. The path lists the letters first and then the amounts
        // in the same order. With cost 30, a coupon of 12.00 leaves 18.00; Qel币 takes 10.00 and
        // 8.00 remains to be paid, which gives ",A,C,D/,8.00,10.00,Y9_12.00". A coupon of 40.00 is
        // cut to the cost of 30.00.
        qv::Fen money;
        const char* path;  // after the user id
    } cases[] = {
        {"Qel币 pays all", "30", "50", "", 0, ",C/,30.00"},
        {"points then Qel币", "30", "10", "score", 2500, ",B,C/,25.00,5.00"},
        {"coupon and Qel币", "30", "10", "coupon", 1200, ",A,C,D/,8.00,10.00,Y9_12.00"},
        {"coupon, Qel币 covers the rest", "30", "50", "coupon", 1200, ",C,D/,18.00,Y9_12.00"},
        {"coupon worth more", "30", "0", "coupon", 4000, ",D/,Y9_30.00"},
        {"free order", "0", "10", "", 0, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerRecord(record("2", "0", Value::dict({{"service_cost", c.cost}, {"coin", c.coin}})));
        auto s = open("AO800001");
        // The screen is given the answer as the chooser would give it: row -1 goes with points and
        // row 0 with the first coupon. An empty type skips the call, so the screen keeps its
        // opening state.
        if (*c.type)
            s->passValue(Value(""), c.money, c.type, Value("Y9"),
                         pf::NSIndexPath::indexPathForRow(std::string(c.type) == "score" ? -1 : 0, 0));
        std::size_t confirms = requestsTo(kRest + "orderPay/updateOrderLedPay/").size();
        std::size_t splits = requestsTo(kRest + "orderPay/addPayList/").size();
        std::size_t loads = requestsTo(kRest + "orderPay/advOrderPay/").size();
        pf::UIEvents::tap(footButton());
        awaitRequests(kRest + "orderPay/addPayList/", splits + 1);
        EXPECT_EQ(requestsTo(kRest + "orderPay/addPayList/").back().decryptedPath,
                  kRest + "orderPay/addPayList/AO800001/10001/" + c.path);
        // With nothing left to pay there is no pay sheet: the split is confirmed at once, the
        // order is loaded again and the success is told. Of these cases only the coupon with Qel币
        // leaves a rest, 8.00, and opens the sheet.
        if (s->split().realCost() == 0) {
            awaitRequests(kRest + "orderPay/updateOrderLedPay/", confirms + 1);
            awaitRequests(kRest + "orderPay/advOrderPay/", loads + 1);
            EXPECT_EQ(alertMessages().back(), "亲，您已支付成功！");
            EXPECT_FALSE(paySheet());
        } else {
            EXPECT_TRUE(paySheet());
        }
        startAfresh();
    }

    // The rows tell the state, also when built again; the toggle takes
    // Qel币 from what is left after points.
    answerRecord(record("2", "0", Value::dict({{"coin", "10"}})));
    auto s = open("AO800001");
    EXPECT_EQ(rightText(s, 0), "可抵10.00元");
    EXPECT_EQ(rightText(s, 2), "实际支付金额：20.00元");
    // Points take 25.00 of the 30.00, so only 5.00 is left for Qel币 to cover although 10 are held.
    s->passValue(Value(""), 2500, "score", Value(""), pf::NSIndexPath::indexPathForRow(-1, 0));
    EXPECT_EQ(rightText(s, 1), "积分可抵25.00元");
    EXPECT_EQ(rightText(s, 0), "可抵5.00元");
    ASSERT_TRUE(pf::UIEvents::selectRow(s->myTable(), pf::NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(rightText(s, 0), "(hidden)");
    // The label is written with a full-width colon when first built and with a plain one after a
    // change, and these comparisons are exact.
    EXPECT_EQ(rightText(s, 2), "实际支付金额:5.00元");
    ASSERT_TRUE(pf::UIEvents::selectRow(s->myTable(), pf::NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(rightText(s, 0), "可抵5.00元");
    EXPECT_EQ(rightText(s, 2), "实际支付金额:0.00元");
    // An empty type with row -2 takes the choice back. Qel币 is on again by now, so 10.00 of it and
    // 20.00 to pay make up the 30.00, hence A and C.
    s->passValue(Value(""), 0, "", Value(""), pf::NSIndexPath::indexPathForRow(-2, 0));
    EXPECT_EQ(rightText(s, 1), "");
    EXPECT_EQ(s->split().modesText(), ",A,C");

    // Row 1 opens the shared chooser with the screen's choice.
    ASSERT_TRUE(pf::UIEvents::selectRow(s->myTable(), pf::NSIndexPath::indexPathForRow(1, 0)));
    auto chooser = std::dynamic_pointer_cast<qv::QVKFavourableViewController>(top());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->index(), -2);
}

TEST_F(OrderInfoTest, AlipayResultCountsOnceAndOnlyForThisScreensPayment) {
    auto s = open("AO800002");  // 50, Qel币 12 on: 38 left
    auto& center = pf::NSNotificationCenter::defaultCenter();
    // A success result comes before any payment was handed over. It must neither say paid nor
    // change the button.
    center.postNotificationName("AlipayResult", {}, Value::dict({{"resultStatus", "9000"}}));
    settleNetwork();
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(button(), "缴费");

    pf::UIEvents::tap(footButton());
    awaitRequests(kRest + "orderPay/addPayList/", 1);
    auto first = paySheet();
    ASSERT_TRUE(first);
    // Closing the sheet and tapping again sends a second split, so the order string below must
    // carry the newest bill and not the first one.
    s->closeActionSheet();
    finishAnimations();
    EXPECT_FALSE(paySheet());
    pf::UIEvents::tap(footButton());
    awaitRequests(kRest + "orderPay/addPayList/", 2);
    ASSERT_TRUE(paySheet());
    EXPECT_NE(paySheet(), first);  // made anew
    ASSERT_TRUE(pf::UIEvents::tapText("支付宝支付"));
    auto& alipay = pf::AlipaySDK::defaultService();
    ASSERT_TRUE(alipay.hasPendingPayment());
    EXPECT_NE(alipay.pendingOrderString().find("out_trade_no=\"" + lastBill() + "\""), std::string::npos);
    EXPECT_NE(alipay.pendingOrderString().find("total_fee=\"38.00\""), std::string::npos);

    // The pay service's notice reached the server, which the screen asks
    // (its own load) before it says paid, then reloads.
    httplib::Client payService("127.0.0.1", server.port());
    auto notice = payService.Post(
        "/duveded/pay/notify_mob_url.jsp",
        peers::walletNoticeForm(Value::dict(
            {{"out_trade_no", Value(lastBill())}, {"total_fee", "38.00"}, {"trade_status", "TRADE_SUCCESS"}})),
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(notice);
    alipay.finishPayment(Value::dict({{"resultStatus", "9000"}}));
    // Its load, then the ask, whose answer the screen shows.
    awaitRequests(kRest + "orderPay/advOrderPay/", 2);
    settleNetwork();
    EXPECT_EQ(alertMessages().back(), "亲，您已支付成功！");
    EXPECT_FALSE(footButton());
    std::size_t alerts = alertMessages().size();
    // The same success again must be ignored, as its payment is already settled: no further alert
    // and no further load.
    center.postNotificationName("AlipayResult", {}, Value::dict({{"resultStatus", "9000"}}));
    settleNetwork();
    EXPECT_EQ(alertMessages().size(), alerts);
    EXPECT_EQ(requestsTo(kRest + "orderPay/advOrderPay/").size(), 2u);
}

TEST_F(OrderInfoTest, WeChatKeepsTheOverlayWhileThePayRequestIsOut) {
    peers::WeChatPayPeer merchant;
    ASSERT_GT(merchant.start(), 0);
    // The merchant's address is set before the first payment, so that the pay request goes to the
    // local peer.
    pf::Settings::shared().set("wechatPay.base", Value(merchant.baseURL()));
    pf::WeChatSDK::registerApp(pf::Settings::shared().string("wechat.appId"), "wx_pay");
    auto s = open("AO800002");  // 50, Qel币 12 on: 38 left
    // `n` is the total of requests the merchant has had, so the second payment passes 2. The
    // ASSERTs leave only this lambda, not the test.
    auto payByWeChat = [&](std::size_t n) {
        std::size_t splits = requestsTo(kRest + "orderPay/addPayList/").size();
        pf::UIEvents::tap(footButton());
        awaitRequests(kRest + "orderPay/addPayList/", splits + 1);
        ASSERT_TRUE(paySheet());
        ASSERT_TRUE(pf::UIEvents::tapText("微信支付"));
        ASSERT_TRUE(merchant.waitForRequests(n));
        settleNetwork();
    };
    payByWeChat(1);
    Value order = peers::weChatXMLFields(merchant.requests().back().body);
    // The merchant is told the amount in fen: 38.00 becomes 3800.
    EXPECT_EQ(order["total_fee"], "3800");
    EXPECT_EQ(order["out_trade_no"].stringValue(), lastBill());
    std::size_t sent = 0;
    for (const auto& e : pf::CallJournal::shared().entries("WeChatSDK")) sent += e.call == "sendReq";
    EXPECT_EQ(sent, 1u);
    EXPECT_TRUE(pf::ProgressHUD::isVisible());

    // The person cancels in WeChat (the application delegate frees the
    // order); without a prepay_id the overlay goes and the refusal is told.
    qv::PaymentConfirmation::refused(qv::PaymentConfirmation::lastHandedOver());
    merchant.refuse("订单已关闭");
    payByWeChat(2);
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    EXPECT_EQ(alertMessages().back(), "订单已关闭");
    merchant.stop();
}

TEST_F(OrderInfoTest, TheRecordsListOpensTheOlderScreenForCalls) {
    qv::registerConsultRecordClasses();
    qv::registerOrdersClasses();
    // The list's row of the demo's phone order.
    Value row = demo.orders("10001")[1];
    ASSERT_EQ(row["id"], "AO800002");
    // The row's type text is set by hand and the list is answered with this single row, so that
    // row 0 is certain to be the phone order.
    row.setObject(Value("电话咨询"), "type_desc");
    server.route("GET", kRest + "order/orderList/{user}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"pageData", Value::array({row})}, {"pageSize", 1}})));
    auto list = std::make_shared<qv::QVKAdviceRecordViewController>();
    push(list);
    awaitRequests(kRest + "order/orderList/", 1);
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0)));
    auto screen = std::dynamic_pointer_cast<QVKOrderInfoViewController>(top());
    ASSERT_TRUE(screen);
    awaitRequests(kRest + "orderPay/advOrderPay/", 1);
    EXPECT_EQ(requestsTo(kRest + "orderPay/advOrderPay/")[0].decryptedPath,
              kRest + "orderPay/advOrderPay/AO800002/10001");
    EXPECT_EQ(screen->title(), "(老版本)订单详情");
    EXPECT_EQ(button(), "缴费");
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{});
}

// The fixture is its own delegate: each answer of the chooser lands in `answers`, where the tests
// read its text, money, type, coupon and row together.
class PayMethodTest : public qvtest::OrdersTest, public qv::PassValueDelegate {
protected:
    void passValue(const Value& object, qv::Fen money, const std::string& type, const Value& couponid,
                   const pf::NSIndexPath& indexPath) override {
        answers.push_back({object.stringValue(), money, type, couponid.stringValue(), indexPath});
    }
    struct Answer {
        std::string text;
        qv::Fen money;
        std::string type, couponId;
        pf::NSIndexPath indexPath;
    };
    std::vector<Answer> answers;
    std::shared_ptr<qv::QVKPayMethodViewController> open(Value coupons, std::optional<pf::NSIndexPath> chosen) {
        auto s = std::make_shared<qv::QVKPayMethodViewController>();
        s->setDicDetail(Value::dict({{"maxPoints", "55"}, {"points", 550}, {"couponList", coupons}}));
        // The test framework owns the fixture, so the shared pointer gets a deleter that does
        // nothing; the usual one would destroy the fixture a second time.
        s->setDelegate(std::shared_ptr<qv::PassValueDelegate>(this, [](auto*) {}));
        s->setSelectedIndexPath(chosen);
        push(s);
        return s;
    }
    // Section 0 holds the points row and section 1 the coupons. "none" means the cell has no mark
    // view, which differs from one that shows the unselected picture.
    static std::string check(const std::shared_ptr<qv::QVKPayMethodViewController>& s, std::int64_t section,
                             std::int64_t row) {
        auto cell = s->tableViewCellForRowAtIndexPath(*pf::visibleViewOfClass<pf::UITableView>(),
                                                      pf::NSIndexPath::indexPathForRow(row, section));
        auto image = std::dynamic_pointer_cast<pf::UIImageView>(
            cell->contentView()->viewWithTag(qv::QVKPayMethodViewController::kCheckTag));
        return image ? image->image()->name() : "none";
    }
};

TEST_F(PayMethodTest, ChoicesAndAnswers) {
    Value coupons = Value::array({Value::array({"Y1", "10", "30/12/31"}), Value::array({"Y2", "20", "30/06/30"})});
    // Without a choice: points prepared, only the points row marked.
    auto s = open(coupons, std::nullopt);
    EXPECT_EQ(check(s, 0, 0), "coupon_sel");
    EXPECT_EQ(check(s, 1, 0), "none");
    // 100 points are worth 1 yuan, so 550 points make 5.50 yuan and the answer's 550 fen.
    EXPECT_TRUE(seen("积分550    (可抵5.50元)"));
    s->okAction();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "积分抵5.50元");
    EXPECT_EQ(answers[0].money, 550);
    EXPECT_EQ(answers[0].type, "score");
    startAfresh();

    // A coupon chosen before reads "%@元优惠券"; tapped again, nothing.
    auto kept = open(coupons, pf::NSIndexPath::indexPathForRow(1, 1));
    EXPECT_EQ(check(kept, 0, 0), "coupon_unsel");
    EXPECT_EQ(check(kept, 1, 1), "coupon_sel");
    kept->okAction();
    ASSERT_EQ(answers.size(), 2u);
    // A choice kept from before and one made now are worded differently: "20元优惠券" here, "优惠券抵10元"
    // after a tap.
    EXPECT_EQ(answers[1].text, "20元优惠券");
    startAfresh();
    answers.clear();
    auto one = open(coupons, pf::NSIndexPath::indexPathForRow(1, 1));
    ASSERT_TRUE(
        pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 1)));
    one->okAction();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "优惠券抵10元");
    // The coupon's "10" is in yuan and the answer in fen, hence 1000.
    EXPECT_EQ(answers[0].money, 1000);
    startAfresh();
    answers.clear();
    auto c = open(coupons, pf::NSIndexPath::indexPathForRow(1, 1));
    ASSERT_TRUE(
        pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 1)));
    // The second tap on the same row takes the choice back. Text, money and type come out empty or
    // 0, yet the coupon id stays Y1, so a receiver must go by the type and not by the id. The row
    // given back is in section 2, past the two sections in use.
    ASSERT_TRUE(
        pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 1)));
    c->okAction();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "");
    EXPECT_EQ(answers[0].money, 0);
    EXPECT_EQ(answers[0].type, "");
    EXPECT_EQ(answers[0].couponId, "Y1");
    EXPECT_EQ(answers[0].indexPath, pf::NSIndexPath::indexPathForRow(0, 2));
    startAfresh();

    // No coupons: the points row alone.
    auto none = open(Value::array(), std::nullopt);
    EXPECT_EQ(none->tableViewNumberOfRowsInSection(*pf::visibleViewOfClass<pf::UITableView>(), 1), 0);
    EXPECT_EQ(none->tableViewNumberOfRowsInSection(*pf::visibleViewOfClass<pf::UITableView>(), 0), 1);
}

}  // namespace orderinfo
