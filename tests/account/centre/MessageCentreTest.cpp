// The message centre: the paged list on the older API, marking read before
// opening, and what each kind of message opens.
#include <gtest/gtest.h>

#include "account/centre/QVKTotalMessageViewController.h"
#include "core/ListAnswer.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/ViewFinders.h"
#include "tests/account/centre/CentreTest.h"

using peers::Answer;
using pf::Value;
using qv::QVKTotalMessageViewController;

namespace message_centre_test {

// Prefix of the list's address up to the page number, so kList + "2" is page 2. Looking up
// requests by the bare prefix gathers the pages together, which is how listRequests() counts them.
const std::string kList = "/duveded/zorvApi/message/messageList/15/";
// The 1 fills the {status} place of the updateStatus route and the message id follows: kRead +
// "31" is the read mark of message 31.
const std::string kRead = "/duveded/zorvApi/message/updateStatus/1/";

// Title and content are built from the kind's code, so an alert text such as "内容G" tells which
// message produced it. The json argument is JSON text inside a string, not a nested dict, which
// lets a test hand over text that does not parse.
Value message(Value id, const char* code, Value status, Value orderNo = Value(), Value json = Value()) {
    return Value::dict({{"id", id},
                        {"code_id", code},
                        {"title", std::string("标题") + code},
                        {"content", std::string("内容") + code},
                        {"status", status},
                        {"order_no", orderNo},
                        {"json", json}});
}

// success is the string "true", not a boolean. Three messages on one page go with totals 3 and
// pageSize 1, while one message on each of three pages goes with 3 and 3, so pageSize carries the
// number of pages here.
Answer listAnswer(const Value& pageData, int totals, int pageSize) {
    return Answer::json(
        Value::dict({{"success", "true"},
                     {"data", Value::dict({{"totals", totals}, {"pageSize", pageSize}, {"pageData", pageData}})}}));
}

// A test first sets the server's list answer, then calls open(), and waits with until() because
// the answer arrives later. The static helpers read what is on screen rather than the controller's
// state, and rows() gives 0 while there is no table, so polling may start at once.
class MessageCentreTest : public qvtest::CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        // Unread messages need this answer before they open. Routing the same pattern again
        // replaces it, which is how a test turns the read mark into a refusal.
        server.route("GET", "/duveded/zorvApi/message/updateStatus/{status}/{id}", peers::RouteEffect::Reads,
                     Answer::text(R"({"success":"true"})"));
    }
    // Every page answers with the same messages and the given page count.
    void serveList(const Value& pageData, int totals = 1, int pageSize = 1) {
        server.route("GET", kList + "{page}", peers::RouteEffect::Reads, listAnswer(pageData, totals, pageSize));
    }
    // Returns as soon as the screen is pushed, before the list is answered. The controller is kept
    // in screen so that tests can compare it with top() to see whether something opened over it.
    std::shared_ptr<QVKTotalMessageViewController> open() {
        screen = std::make_shared<QVKTotalMessageViewController>();
        push(screen);
        return screen;
    }
    std::size_t listRequests() const { return requestsTo(kList).size(); }
    // The messages listed, and whether the empty picture shows over them.
    static std::size_t rows() { return table() ? static_cast<std::size_t>(table()->numberOfRowsInSection(0)) : 0; }
    static bool emptyShown() { return pf::viewWithPicture("pic_data_empty") != nullptr; }
    static bool noteShown() { return seen(qv::kListUnreadable); }
    std::shared_ptr<QVKTotalMessageViewController> screen;
};

// The three messages carry status 0, 1 and 2, so one answer covers the unread dot in its three
// cases.
TEST_F(MessageCentreTest, ListsPagesOfTheOlderApiWithEscapedParams) {
    serveList(Value::array({message(1, "G", 0), message(2, "D", 1), message(3, "L", 2)}), 3);
    open();
    until([&] { return rows() == 3; }, "the first page");
    auto r = requestsTo(kList + "1").at(0);
    EXPECT_FALSE(r.pathWasEncrypted);
    EXPECT_EQ(r.header("duvededkey"), "1");
    // The params are JSON, which is full of quotes and braces, so finding none of these in the raw
    // query shows that they were escaped.
    EXPECT_EQ(r.query.find_first_of(" \n\"{}"), std::string::npos) << r.query;
    Value params = pf::parseJSON(qvtest::queryItem(r, "params"));
    EXPECT_EQ(params, Value::dict({{"user_id", "10001"}, {"enable", "0"}}));
    EXPECT_NE(qvtest::queryItem(r, "params").find('\n'), std::string::npos) << "pretty-printed";

    auto list = table();
    // The dot view is present in read rows too and is merely hidden there, so the lookup by tag
    // gives a view to ask in either case.
    auto dot = [&](int row) { return list->cellForRowAtIndexPath({0, row})->contentView()->viewWithTag(10002); };
    EXPECT_FALSE(dot(0)->isHidden());
    EXPECT_TRUE(dot(1)->isHidden());
    EXPECT_FALSE(dot(2)->isHidden()) << "status 2 counts as unread";
    auto icon = std::dynamic_pointer_cast<pf::UIImageView>(
        list->cellForRowAtIndexPath({0, 1})->contentView()->viewWithTag(10001));
    EXPECT_EQ(icon->image()->name(), "message2");
    EXPECT_TRUE(!emptyShown());
}

// Each page brings the same single message, and repeated ids are not merged, so the row count
// equals the number of pages loaded.
TEST_F(MessageCentreTest, LoadMoreStopsAtThePageCountAndNoTotalsShowTheEmptyView) {
    serveList(Value::array({message(1, "G", 1)}), 3, 3);
    open();
    until([&] { return listRequests() == 1 && rows() == 1; }, "page 1");
    auto list = table();
    pf::UIEvents::scrollToEnd(list);
    until([&] { return rows() == 2; }, "page 2");
    pf::UIEvents::scrollToEnd(list);
    until([&] { return rows() == 3; }, "page 3");
    EXPECT_EQ(requestsTo(kList + "2").size(), 1u);
    EXPECT_EQ(requestsTo(kList + "3").size(), 1u);

    // At the last page the footer still starts refreshing as if there were more, then ends by
    // itself without a request.
    pf::UIEvents::scrollToEnd(list);
    EXPECT_EQ(list->refreshFooter()->state(), pf::RefreshState::Refreshing);
    finishAnimations(0.3);
    EXPECT_EQ(list->refreshFooter()->state(), pf::RefreshState::Idle) << "ended 0.2 s later";
    // That no request was sent can be checked only after things have settled; an immediate count
    // could miss a late fourth one.
    settleRequests(3);
    EXPECT_EQ(listRequests(), 3u) << "no page past the count";

    // This replaces the earlier answer for the same route, so the pull to refresh now gets an
    // empty page with both counts 0.
    serveList(Value::array(), 0, 0);
    pf::UIEvents::pullToRefresh(list);
    until([&] { return emptyShown(); }, "the empty view");
    EXPECT_EQ(rows(), 3u) << "the rows stay under the empty view";
}

TEST_F(MessageCentreTest, AFailedPageIsAskedForAgain) {
    serveList(Value::array({message(1, "G", 1)}), 2, 2);
    open();
    until([&] { return rows() == 1; }, "page 1");
    // The fault lies over the route without removing it, so clearFaults() brings the earlier list
    // answer back with no new serveList().
    server.fail("GET", kList + "{page}", peers::Fault::closeConnection());
    pf::UIEvents::scrollToEnd(table());
    until([&] { return !alertMessages().empty(); }, "the failure");
    EXPECT_EQ(requestsTo(kList + "2").size(), 1u);
    EXPECT_FALSE(emptyShown()) << "the listed message stays in sight";

    server.clearFaults();
    pf::UIEvents::chooseAlertButton("确定");
    pf::UIEvents::scrollToEnd(table());
    until([&] { return rows() == 2; }, "page 2 on the next pull");
    // Two requests for page 2 show that the failure did not move the page number on: the next pull
    // asks for page 2 again instead of skipping to 3.
    EXPECT_EQ(requestsTo(kList + "2").size(), 2u);
}

// A failed first page is no empty list: the note says so in its place, and
// a tap on it asks again.
TEST_F(MessageCentreTest, AFailedFirstPageIsAskedForAgainByATapOnTheNote) {
    // The fault holds although the route is set after it, so the first request fails and the good
    // answer waits behind it.
    server.fail("GET", kList + "{page}", peers::Fault::closeConnection());
    serveList(Value::array({message(1, "G", 1)}), 1, 1);
    open();
    until([&] { return noteShown(); }, "the failed first page");
    EXPECT_FALSE(emptyShown());
    // The fault has to go before the tap, or the repeated request would fail as well.
    server.clearFaults();
    pf::UIEvents::chooseAlertButton("确定");
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::viewWithText(qv::kListUnreadable)));
    until([&] { return rows() == 1; }, "page 1 on a tap of the note");
    EXPECT_FALSE(noteShown());
    EXPECT_FALSE(emptyShown());
}

TEST_F(MessageCentreTest, LoadMoreBeforeAnyAnswerSendsNothing) {
    server.fail("GET", kList + "{page}", peers::Fault::closeConnection());
    open();
    until([&] { return noteShown(); }, "the failed first page");
    // The first page failed, so no page count is known yet. The method is called directly and must
    // send nothing, which leaves the count at the one failed request.
    screen->loadMoreMessages();
    settleRequests(1);
    EXPECT_EQ(listRequests(), 1u);
}

// One table row: a message and what selecting it must push. With an empty pushed the loop stops
// after checking that the list is still on top, so properties and animated are not read.
struct Route {
    Value record;
    std::string pushed;  // class, or "" for none
    Value properties;    // as recorded, in order
    bool animated;
};

TEST_F(MessageCentreTest, EachKindOpensItsTarget) {
    // The messages have status 1, so they open without a read mark. Kind O has the number 1234 as
    // its order number and still opens the doctor's page; a string order number leads to the
    // thread instead. Text that is not JSON still opens the article page, with both properties
    // null.
    const std::vector<Route> routes = {
        {message(11, "C", 1, Value(), "{\"id\":\"A7\"}"), "QVKAppointOrderViewController",
         Value::dict({{"appoinId", "A7"}}), true},
        {message(12, "D", 1, Value(), "{\"doctorId\":\"D9\"}"), "QVKDoctorInfomationController",
         Value::dict({{"docID", "D9"}}), true},
        {message(13, "O", 1, 1234, "{\"doctorId\":\"D8\"}"), "QVKDoctorInfomationController",
         Value::dict({{"docID", "D8"}}), true},
        {message(14, "A6", 1, "K1"), "QVKAdviceDetailViewController", Value::dict({{"orderNo", "K1"}}), true},
        {message(15, "J", 1, Value(), "{\"doctorId\":\"D3\",\"articleId\":\"880\"}"), "QVKEINformationDetailCtrl",
         Value::dict({{"doctorId", "D3"}, {"articleId", "880"}}), true},
        {message(16, "M", 1, Value(), "{\"id\":\"P1\",\"writer\":\"李\",\"link\":\"f.jsp\"}"),
         "QVKFormDetailViewController",
         Value::dict({{"planId", "P1"}, {"writer", "李"}, {"dic", Value::dict({{"link", "f.jsp"}})}}), true},
        {message(17, "N", 1, Value(), "{\"from_user_id\":\"D5\",\"from_user_name\":\"王医生\"}"),
         "QVKConversationViewController",
         Value::dict({{"userId", "10001"},
                      {"doctorId", "D5"},
                      {"createId", "10001"},
                      {"titleName", "王医生"},
                      {"userType", "U"}}),
         true},
        {message(18, "J", 1, Value(), "not json"), "QVKEINformationDetailCtrl",
         Value::dict({{"doctorId", Value::null()}, {"articleId", Value::null()}}), true},
        {message(19, "L", 1), "", Value(), false},
        {message(20, "X", 1), "", Value(), false},
    };
    // The records go in the order of routes, so row i of the list belongs to routes[i].
    Value all = Value::array();
    for (const auto& r : routes) all.addObject(r.record);
    serveList(all, static_cast<int>(routes.size()));
    open();
    until([&] { return rows() == routes.size(); }, "the list");

    for (std::size_t i = 0; i < routes.size(); ++i) {
        const Route& r = routes[i];
        SCOPED_TRACE(r.record["code_id"].str());
        // Selecting needs the list on top again. Going back also reloads it, but the server
        // repeats the same answer, so the row numbers stay valid.
        nav_->popToViewController(screen, false);
        pf::UIEvents::settle();
        ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, static_cast<std::int64_t>(i)}));
        auto pushed = top();
        if (r.pushed.empty()) {
            EXPECT_EQ(pushed, screen);
            continue;
        }
        ASSERT_STREQ(pushed->className(), r.pushed.c_str());
        auto placeholder = std::dynamic_pointer_cast<pf::PlaceholderViewController>(pushed);
        ASSERT_TRUE(placeholder);
        // The whole record is compared, so a missing property, a wrong value or an extra one fails
        // the test.
        EXPECT_EQ(Value(placeholder->recordedValues()), r.properties);
        // An animated push is still Appearing at this moment, while one without animation is
        // already Appeared. The check must therefore come before finishAnimations().
        EXPECT_EQ(pushed->appearance(), r.animated ? pf::UIViewController::Appearance::Appearing
                                                   : pf::UIViewController::Appearance::Appeared);
        finishAnimations();
    }
    EXPECT_TRUE(requestsTo(kRead).empty()) << "read messages are not marked again";
}

TEST_F(MessageCentreTest, UnreadMessagesAreMarkedReadBeforeTheyOpen) {
    serveList(Value::array({message(31, "A6", 0, "K2"), message(32, "L", 0), message(33, "G", 0)}), 3);
    open();
    until([&] { return rows() == 3; }, "the list");

    // The stall holds back the answer to the read mark, which gives the test a moment when the
    // mark is sent but not yet answered.
    server.fail("GET", "/duveded/zorvApi/message/updateStatus/{status}/{id}", peers::Fault::stall(10));
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 0}));
    until([&] { return requestsTo(kRead + "31").size() == 1; }, "the read mark");
    EXPECT_EQ(top(), screen) << "nothing opens before the read mark is answered";
    server.clearFaults();
    server.releaseStalls();
    until([&] { return top() != screen; }, "the thread");
    EXPECT_EQ(requestsTo(kRead + "31").size(), 1u);
    EXPECT_EQ(requestsTo(kRead + "31")[0].header("duvededkey"), "1");
    EXPECT_STREQ(top()->className(), "QVKAdviceDetailViewController");

    nav_->popToViewController(screen, false);
    // The server's list does not change, so after the reload the three messages are unread again
    // and selecting them sends new marks.
    until([&] { return rows() == 3 && listRequests() == 2; }, "the reload on return");
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 1}));
    until([&] { return requestsTo(kRead + "32").size() == 1; }, "the read mark of kind L");
    // Waits for the requests sent so far, so that a page opened by the answer to the mark would be
    // on top by now.
    settleRequests(server.requests().size());
    EXPECT_EQ(top(), screen) << "kind L opens nothing";

    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 2}));
    until([&] { return !alertMessages().empty(); }, "the alert of kind G");
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"内容G"}));

    server.route("GET", "/duveded/zorvApi/message/updateStatus/{status}/{id}", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"false"})"));
    pf::UIEvents::chooseAlertButton("确定");
    // Row 0 opened its page earlier in this test; with the mark refused, the same row must show
    // the alert and open nothing.
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 0}));
    // alertMessages() keeps the texts of closed alerts, so the refusal is the second entry, after
    // that of kind G.
    until([&] { return alertMessages().size() == 2; }, "the refusal");
    EXPECT_EQ(alertMessages()[1], "更新消息状态失败");
    EXPECT_EQ(top(), screen);
}

TEST_F(MessageCentreTest, ThanksFollowTheSurveyText) {
    serveList(Value::array({message(41, "I", 1)}));
    open();
    until([&] { return rows() == 1; }, "the list");
    // The message is already read, so no request comes first and the alert can be checked without
    // waiting.
    pf::UIEvents::selectRow(table(), {0, 0});
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"内容I\n谢谢您的参与！"}));
}

TEST_F(MessageCentreTest, ConsultationMessagesWithAnOrderNumberOpenTheThreadAfterTheOrderDetail) {
    // The first message has both an order number and a doctorId, and the order number wins. Its
    // space tests the escaping of the path.
    serveList(Value::array({message(51, "D", 1, "Q 1", "{\"doctorId\":\"D9\"}"), message(52, "O", 1, "Q2")}), 2);
    server.route("GET", "/vudadedUza/rest/order/orderDetail/{orderNo}", peers::RouteEffect::Reads,
                 [](const peers::RecordedRequest& r) {
                     if (r.param("orderNo") == "Q2") return Answer::text(R"({"success":"false"})");
                     return Answer::text(R"({"success":"true","data":{"total_amount":0}})");
                 });
    open();
    until([&] { return rows() == 2; }, "the list");

    // The history keeps growing, so the count is taken before the selection and compared with one
    // more.
    std::size_t shows = pf::ProgressHUD::history().size();
    pf::UIEvents::selectRow(table(), {0, 0});
    EXPECT_EQ(pf::ProgressHUD::history().size(), shows + 1) << "the overlay shows while the order detail loads";
    until([&] { return top() != screen; }, "the thread");
    auto detail = requestsTo("/vudadedUza/rest/order/orderDetail/").at(0);
    EXPECT_TRUE(detail.pathWasEncrypted);
    // The order number is escaped before the path is encrypted, so the decrypted path still shows
    // %20 for the space.
    EXPECT_EQ(detail.decryptedPath, "/vudadedUza/rest/order/orderDetail/Q%201");
    auto thread = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->standsFor(), "QVKClinicPicturesViewController");
    // The thread gets the order number unescaped, and the numeric total_amount 0 arrives as the
    // string "0".
    EXPECT_EQ(Value(thread->recordedValues()), Value::dict({{"orderNo", "Q 1"}, {"service_cost", "0"}}));
    EXPECT_EQ(thread->appearance(), pf::UIViewController::Appearance::Appeared) << "pushed without animation";
    EXPECT_FALSE(pf::Inspector::hud().visible);

    nav_->popToViewController(screen, false);
    // Waits for the second list request, so that the next selection does not hit a list about to
    // be reloaded.
    until([&] { return listRequests() == 2 && rows() == 2; }, "the reload");
    pf::UIEvents::selectRow(table(), {0, 1});
    until([&] { return !alertMessages().empty(); }, "the failure");
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"查询此订单消息失败"}));
    EXPECT_EQ(top(), screen);
}

}  // namespace message_centre_test
