// The consultation records and their rows against the stand-in server.
#include <gtest/gtest.h>

#include "consult/records/QVKMyAskRecordCOntrollerViewController.h"
#include "consult/records/QVKMyAskRecordCell.h"
#include "core/ListAnswer.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/ViewFinders.h"
#include "tests/consult/ConsultFormTest.h"

using pf::Value;
using qv::QVKMyAskRecordCell;
using qv::QVKMyAskRecordCOntrollerViewController;
using namespace qvtest;

namespace {

// Builds one consultation record. A null status leaves out status_desc and a nil rating leaves out
// evalute_status, so a missing key can be tested apart from one that holds a value. The numeric
// "status" stays "1" throughout: the tests vary the description, and that is what the buttons and
// heights follow.
Value row(const char* id, const char* type, const char* status, Value rated = Value()) {
    Value r = Value::dict({{"id", id},
                           {"order_no", pf::format("NO%@", id)},
                           {"type_code", type},
                           {"status", "1"},
                           {"name", "李明华"},
                           {"title_name", "主任医师"},
                           {"desc_sub", "心内科"},
                           {"hos_name", "青禾市第一人民医院"},
                           {"question", "头疼"},
                           {"service_cost", "30"},
                           {"add_date", "2016-05-03 10:20"}});
    if (status) r.setObject(Value(status), "status_desc");
    if (!rated.isNil()) r.setObject(rated, "evalute_status");
    return r;
}

// Wraps rows as one page whose total equals its own row count.
Value page(Value rows) { return Value::dict({{"pageData", rows}, {"totals", Value(static_cast<long>(rows.count()))}}); }

// Titles of the buttons placed directly in the cell's content view, ordered by tag and not by when
// they were added. The expected lists in the button test are therefore in tag order.
std::vector<std::string> buttonTitles(const std::shared_ptr<pf::UITableViewCell>& cell) {
    std::vector<std::pair<long, std::string>> found;
    for (const auto& v : cell->contentView()->subviews())
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v)) found.push_back({b->tag(), b->currentTitle()});
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (const auto& [tag, title] : found) out.push_back(title);
    return out;
}

// Serves the four kinds of records. Kinds 1 to 3 share one path and differ only in the typeCode
// query, while kind 4, the appointments, has its own path. Tests change the rows with routeKind,
// act on the screen, and compare the requests made with the lists it then holds.
class RecordsTest : public ConsultFormTest {
protected:
    void SetUp() override {
        ConsultFormTest::SetUp();
        pf::PlaceholderViewController::registerPlaceholder("QVKAppointOrderViewController");
        routeKind("1,6", Value::array({row("11", "1", "已答复"), row("12", "6", "待答复")}));
        routeKind("2", Value::array({row("21", "2", "待通话")}));
        // Kind 3 is left empty on purpose: choosing an empty kind asks for its page again, which a
        // kind with rows does not do.
        routeKind("3", Value::array());
        server.route("GET", kRest + "app/myApp/{user}/{size}/{page}", peers::RouteEffect::Reads,
                     ok(page(Value::array({Value::dict({{"id", "A7001"}, {"name", "李明华"}})}))));
    }
    // Sets the rows of one type code and routes the shared path again with the whole table, so the
    // codes set earlier go on being served. It can be called in the middle of a test to change
    // what the next reading finds.
    void routeKind(const std::string& code, const Value& rows) {
        kinds_.setObject(rows, code);
        Value all = kinds_;
        server.route("GET", kRest + "order/orderList/{user}", peers::RouteEffect::Reads,
                     [all](const peers::RecordedRequest& r) {
                         return peers::demoOk(page(all[peers::queryItem(r.decryptedQuery, "typeCode")]));
                     });
    }
    // Opens the records and waits for the first page of each of the four kinds. Later counts build
    // on this: the next list request is the fifth.
    std::shared_ptr<QVKMyAskRecordCOntrollerViewController> open() {
        auto screen = std::make_shared<QVKMyAskRecordCOntrollerViewController>();
        push(screen);
        until([&] { return requestsTo(kRest).size() >= 4; }, "the first pages");
        settleNetwork();
        return screen;
    }
    // Shortens the list requests to kind and page, for example "1,6/1" or "app/1", in the order
    // the server got them. Requests to other paths, such as deletions, are skipped, so they do not
    // disturb the counts.
    std::vector<std::string> listRequests() const {
        std::vector<std::string> out;
        for (const auto& r : requestsTo(kRest)) {
            if (r.decryptedPath.find("orderList") != std::string::npos)
                out.push_back(queryItem(r, "typeCode") + "/" + queryItem(r, "pageNo"));
            else if (r.decryptedPath.find("myApp") != std::string::npos)
                out.push_back("app" + r.decryptedPath.substr(r.decryptedPath.rfind('/')));
        }
        return out;
    }
    Value kinds_ = Value::dict();
};

TEST_F(RecordsTest, EveryAppearanceLoadsTheFourKindsAndMergesById) {
    auto screen = open();
    // Sent in the order 1 to 4, each once; they reach the
    // server in any order.
    auto sent = listRequests();
    // Sorted because the arrival order is not fixed; only the set of requests is compared.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"1,6/1", "2/1", "3/1", "app/1"}));
    EXPECT_EQ(screen->list(1).count(), 2u);
    EXPECT_EQ(screen->list(2).count(), 1u);
    EXPECT_EQ(screen->list(4).count(), 1u);
    // Each record is a section of its own, so the two records of kind 1 make two sections. Tests
    // elsewhere pick a record by its section, with row 0.
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfSections(), 2);

    std::size_t before = requestsTo(kRest).size();
    screen->chooseKind(2);  // rows already there: nothing is asked
    // Gives an unwanted request time to go out before the count is compared.
    pf::RunLoop::main().runFor(0.1);
    EXPECT_EQ(requestsTo(kRest).size(), before);
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfSections(), 1);
    screen->chooseKind(3);  // empty: its first page again
    until([&] { return requestsTo(kRest).size() == before + 1; }, "kind 3");
    EXPECT_EQ(listRequests().back(), "3/1");
}

TEST_F(RecordsTest, AFailedLoadMoreAsksForTheSamePageAgain) {
    auto screen = open();
    // The fault covers the path shared by kinds 1 to 3; here only kind 1 asks for a page while it
    // lasts.
    server.fail("GET", kRest + "order/orderList/{user}", peers::Fault::closeConnection());
    screen->loadMore();
    until([&] { return listRequests().size() == 5; }, "page 2");
    settleNetwork();
    // The counter holds the next page to ask for. Page 1 was read, so it is 2, and a failure
    // leaves it there; had it moved on, the rows of page 2 would be skipped for good.
    EXPECT_EQ(screen->pageCounter(1), 2);
    server.clearFaults();
    // Page 2 now brings record 11, which is already in the list.
    routeKind("1,6", Value::array({row("11", "1", "已答复")}));
    screen->loadMore();
    until([&] { return listRequests().size() == 6; }, "page 2 again");
    settleNetwork();
    EXPECT_EQ(listRequests()[4], "1,6/2");
    EXPECT_EQ(listRequests()[5], "1,6/2");
    // Only the page that was read moves the counter on, from 2 to 3. The list still has two
    // records, as the repeated 11 is merged by its id and not added.
    EXPECT_EQ(screen->pageCounter(1), 3);
    EXPECT_EQ(screen->list(1).count(), 2u);
}

// A kind whose list gives none, in any way, says so in the list's place:
// no rows and no bare list with its footer; a tap on the note reads it again.
TEST_F(RecordsTest, AKindWhoseListIsNotReadSaysSoInItsPlace) {
    auto screen = open();
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    // Goes through the ways a list can fail to be read. Each round breaks the list, shows the
    // screen again, and then recovers by a tap, so the next round starts from a list in order.
    for (const auto& failure : listFailures()) {
        SCOPED_TRACE(failure.name);
        server.fail("GET", kRest + "order/orderList/{user}", failure.fault);
        // Taken anew in each round, as the recorded requests pile up over the whole test.
        const std::size_t before = listRequests().size();
        // Called directly to stand for the screen coming back into view, which asks for the four
        // kinds again.
        screen->viewWillAppear(false);
        until([&] { return listRequests().size() >= before + 4; }, "the four kinds");
        settleNetwork();
        finishAnimations();
        EXPECT_TRUE(screen->unread(1));
        EXPECT_TRUE(seen(qv::kListUnreadable));
        // The rows read earlier are gone too: the note takes the place of the list and is not laid
        // over it.
        EXPECT_EQ(table->numberOfSections(), 0);
        // The appointments come from another path, which has no fault, so one kind's failure must
        // not mark the others.
        EXPECT_FALSE(screen->unread(4)) << "the requests were read";
        server.clearFaults();
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::viewWithText(qv::kListUnreadable)));
        // Four requests from the appearance and one from the tap: only the kind on show is read
        // again, from its first page.
        until([&] { return listRequests().size() == before + 5; }, "kind 1 again");
        settleNetwork();
        finishAnimations();
        EXPECT_EQ(listRequests().back(), "1,6/1");
        EXPECT_FALSE(seen(qv::kListUnreadable));
        EXPECT_EQ(table->numberOfSections(), 2);
    }
    // A kind chosen shows its own note, or its rows.
    server.fail("GET", kRest + "order/orderList/{user}", peers::Fault::garbage());
    screen->viewWillAppear(false);
    settleNetwork();
    screen->chooseKind(4);
    settleNetwork();
    EXPECT_FALSE(seen(qv::kListUnreadable));
    EXPECT_EQ(table->numberOfSections(), 1);
    screen->chooseKind(2);
    settleNetwork();
    finishAnimations();
    EXPECT_TRUE(seen(qv::kListUnreadable));
}

TEST_F(RecordsTest, ButtonsAndHeightsByStatusTypeAndRating) {
    // Type, status and rating decide together. With "待答复", type 1 can ask for a refund and is 140
    // high, while type 5 has no button and is 93. With "已完成", an unrated record offers a rating,
    // and one rated "1" offers deletion and a look at the rating. No buttons does not always mean
    // the low row: an unpaid type 5 has none and is still 140 high.
    struct Case {
        long kind;
        Value record;
        std::vector<std::string> buttons;
        double height;
    } cases[] = {
        {1, row("1", "1", nullptr), {}, 140},
        {1, row("1", "1", "未缴费"), {"删除订单", "去支付"}, 140},
        {1, row("1", "5", "未缴费"), {}, 140},
        {1, row("1", "1", "待答复"), {"申请退款"}, 140},
        {1, row("1", "5", "待答复"), {}, 93},
        {1, row("1", "6", "已完成"), {"去评价"}, 140},
        {1, row("1", "1", "已完成", Value("1")), {"删除订单", "查看评价"}, 140},
        {1, row("1", "1", "新答复", Value("")), {"去评价"}, 140},
        {1, row("1", "1", "已取消"), {}, 93},
        {1, row("1", "1", "领取中"), {"删除订单"}, 140},
        {2, row("1", "2", "通话中"), {}, 93},
        {2, row("1", "2", "待通话"), {"申请退款"}, 140},
        {3, row("1", "3", "待审核"), {}, 93},
        {3, row("1", "3", "已挂断"), {"去评价"}, 140},
    };
    for (const auto& c : cases) {
        // Prints the record of a failing case, since the table gives its cases no names.
        SCOPED_TRACE(c.record.description());
        auto cell = std::make_shared<QVKMyAskRecordCell>(c.record);
        EXPECT_EQ(buttonTitles(cell), c.buttons);
        // The height is worked out from kind and record without a cell, so it has to be kept in
        // step with the buttons the cell builds for the same record.
        EXPECT_EQ(QVKMyAskRecordCOntrollerViewController::rowHeight(c.kind, c.record), c.height);
    }
    // A record without status_desc shows "暂无数据" in its place, and that text has no colour of its
    // own.
    auto noStatus = std::make_shared<QVKMyAskRecordCell>(row("1", "1", nullptr));
    EXPECT_TRUE(pf::Inspector::describeView(*noStatus).description().find("暂无数据") != std::string::npos);
    EXPECT_EQ(QVKMyAskRecordCell::statusColor("暂无数据"), std::nullopt);
    EXPECT_EQ(QVKMyAskRecordCell::statusColor("新答复"), qv::RGB(98, 188, 121));
}

TEST_F(RecordsTest, RowsOpenTheirScreensWithTheirProperties) {
    // Routed before the screen opens, so that the first loading already brings the rating of
    // record 11. Record 12 has none, and its screen must get a nil rating.
    routeKind("1,6", Value::array({row("11", "1", "已答复", Value("1")), row("12", "6", "待答复")}));
    auto screen = open();
    // One case for each kind of target. Kind 1 leads to two screens by type: type 1 opens the
    // pictures thread and type 6 the quick one. The cost "30" arrives as "30.00", while the other
    // values are handed over unchanged.
    struct Case {
        long kind;
        long section;
        const char* opens;
        Value properties;
    } cases[] = {
        {1, 0, "QVKClinicPicturesViewController",
         Value::dict(
             {{"orderNo", "NO11"}, {"evalute_status", "1"}, {"service_cost", "30.00"}, {"statusDesc", "已答复"}})},
        {1, 1, "QVKAdviceDetailViewController",
         Value::dict({{"orderNo", "NO12"}, {"evalute_status", Value()}, {"statusDesc", "待答复"}})},
        {2, 0, "QVKAdviceOrderViewController",
         Value::dict({{"orderId", "21"},
                      {"orderNo", "NO21"},
                      {"doctorName", "李明华"},
                      {"adviceType", "2"},
                      {"payStatus", "1"},
                      {"titleName", "主任医师"},
                      {"desc_sub", "心内科"},
                      {"hos_name", "青禾市第一人民医院"}})},
        {4, 0, "QVKAppointOrderViewController", Value::dict({{"appoinId", "A7001"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        // Done first, as a section number only makes sense for the kind the table is showing.
        screen->chooseKind(c.kind);
        screen->tableViewDidSelectRowAtIndexPath(*pf::visibleViewOfClass<pf::UITableView>(),
                                                 pf::NSIndexPath::indexPathForRow(0, c.section));
        finishAnimations();
        ASSERT_TRUE(top()->isKindOfClass(c.opens));
        // Checks just the properties listed for the case; others set on the screen do not matter
        // here.
        for (const auto& key : c.properties.dictValue().keys())
            EXPECT_EQ(top()->valueForKey(key), c.properties[key]) << key;
        nav_->popToViewController(screen, false);
        finishAnimations();
        // Coming back makes the list load again, so this is settled before the next kind is
        // chosen.
        settleNetwork();
        pf::ProgressHUD::dismiss();  // the threads' polls are not routed here
    }
}

TEST_F(RecordsTest, DeleteByKindThenTheAlertAndPageOneAgain) {
    // A quick question is deleted by POST with its id alone, other consultations by GET with the
    // id and the user. Two different answers are routed so that the alert shows which deletion was
    // made.
    server.route("POST", kRest + "quickOrder/deleteOrder/{id}", peers::RouteEffect::Changes,
                 peers::demoOk(Value(), "删除成功"));
    server.route("GET", kRest + "order/deleteAdvOrder/{id}/{uid}", peers::RouteEffect::Reads,
                 peers::demoOk(Value(), "已删除"));
    auto screen = open();
    // The second record is number 12 of type 6, so this must take the quick route.
    screen->rowAction(screen->list(1)[1], QVKMyAskRecordCell::kDelete);
    until([&] { return alertMessages().size() == 1; }, "the quick delete");
    EXPECT_EQ(alertMessages().back(), "删除成功");
    auto quick = requestsTo(kRest + "quickOrder/deleteOrder/");
    ASSERT_EQ(quick.size(), 1u);
    EXPECT_EQ(quick[0].method, "POST");
    EXPECT_EQ(quick[0].decryptedPath, kRest + "quickOrder/deleteOrder/12");
    // A fifth list request, for page one of kind 1: after a deletion only the kind concerned is
    // read again, not all four.
    until([&] { return listRequests().size() == 5 && listRequests().back() == "1,6/1"; }, "page 1 again");
    settleNetwork();

    // Record 11 is of type 1 and goes by the other route, whose path ends in the record id and the
    // user's id.
    screen->rowAction(screen->list(1)[0], QVKMyAskRecordCell::kDelete);
    until([&] { return alertMessages().size() == 2; }, "the other delete");
    auto other = requestsTo(kRest + "order/deleteAdvOrder/");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].method, "GET");
    EXPECT_EQ(other[0].decryptedPath, kRest + "order/deleteAdvOrder/11/U10001");
}

// A deletion whose answer is lost may have been made: the person is told
// that it is not known, never that loading failed, and the list is read
// again from page one.
TEST_F(RecordsTest, ADeleteWhoseAnswerIsLostSaysSoAndReadsTheListAgain) {
    const std::string deletion = kRest + "order/deleteAdvOrder/{id}/{uid}";
    // The deletion takes effect when the request is handled: from then on the list is served
    // without record 11, whatever becomes of the answer.
    server.route("GET", deletion, peers::RouteEffect::Reads, [this](const peers::RecordedRequest&) {
        routeKind("1,6", Value::array({row("12", "6", "待答复")}));
        return peers::demoOk(Value(), "删除订单成功");
    });
    // The handler above still runs and only its answer is dropped, so the server has deleted the
    // record while the app cannot know it.
    server.fail("GET", deletion, peers::Fault::answerLost());
    auto screen = open();
    screen->rowAction(screen->list(1)[0], QVKMyAskRecordCell::kDelete);
    // Page one has to replace the old list here. Merging by id alone would keep record 11 and
    // leave the count at 2.
    until([&] { return screen->list(1).count() == 1; }, "the list read again");
    EXPECT_EQ(screen->list(1)[0]["id"], "12");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常，请稍后查看"});
    EXPECT_NE(pf::Inspector::hud().status, "加载数据失败");
    // The deletion is sent once: a lost answer does not make the app repeat it.
    EXPECT_EQ(requestsTo(kRest + "order/deleteAdvOrder/").size(), 1u);
}

TEST_F(RecordsTest, RowButtonsPayRefundAndRate) {
    auto screen = open();
    Value r = screen->list(1)[0];
    // Asking for a refund opens the order screen, which gets the record's "status" as payStatus;
    // no request for the refund is made from the row itself.
    screen->rowAction(r, QVKMyAskRecordCell::kRefund);
    auto order = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(order);
    EXPECT_EQ(Value(order->recordedValues())["payStatus"], "1");
    // The list must be on top again, so that the next check of top() sees the screen opened by the
    // rating button.
    nav_->popToViewController(screen, false);
    screen->rowAction(r, QVKMyAskRecordCell::kRate);
    ASSERT_TRUE(top()->isKindOfClass("QVKEvaluateViewController"));
    // The whole dictionary is compared, so an extra key would fail too. Most keys change their
    // names on the way: name becomes doctorName, title_name titleName, hos_name hospitalName and
    // order_no orderNo, while desc_sub keeps its own.
    EXPECT_EQ(top()->valueForKey("dataDic"), Value::dict({{"doctorName", "李明华"},
                                                          {"titleName", "主任医师"},
                                                          {"desc_sub", "心内科"},
                                                          {"hospitalName", "青禾市第一人民医院"},
                                                          {"orderNo", "NO11"}}));
}

}  // namespace
