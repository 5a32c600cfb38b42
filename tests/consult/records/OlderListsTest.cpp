// The older record lists that no screen opens.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include "consult/records/QVKAdviceRecordCtrl.h"
#include "consult/records/QVKAdviceRecordViewController.h"
#include "platform/foundation/Format.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "tests/consult/ConsultFormTest.h"

using pf::Value;
using qv::QVKAdviceRecordViewController;
using namespace qvtest;

namespace {

// Builds one record as the list service sends it. The order number is derived from the id, so id
// "3" gives "NO3". Status and reply status are Values, not strings, because the tests pass them
// both as text and as numbers. The department deliberately holds a line break, which the summary
// test expects to be gone from the shown text.
Value consultation(const char* id, const char* type, const char* kind, Value status = Value("1"),
                   Value replyStatus = Value("0"), Value rated = Value("")) {
    return Value::dict({{"id", id},
                        {"order_no", pf::format("NO%@", id)},
                        {"type_code", type},
                        {"type_desc", kind},
                        {"status", status},
                        {"status_desc", "已答复"},
                        {"reply_status", replyStatus},
                        {"newReply", Value::dict({{"reply_content", "多喝水"}})},
                        {"evalute_status", rated},
                        {"name", "李明华"},
                        {"desc_sub", "心内\n科"},
                        {"hos_name", "青禾市第一人民医院"},
                        {"upload_attachment_url", Value::null()}});
}

// Serves both older lists from two fixed routes, set before a test pushes its screen, because the
// screen asks for its list as soon as it is shown. Tests usually wait until the request has been
// recorded, let the network settle so that the answer is in the table, and only then read rows or
// requests.
class OlderListsTest : public ConsultFormTest {
protected:
    // Every page of consultations: the same six.
    static peers::Answer consultations() {
        // The position of each record matters, as tests select by row: row 0 is picture and text,
        // row 1 a phone consultation whose status is the number 3, row 2 a quick question. The
        // answer ignores the page asked for, so a second page brings the same six ids again.
        return ok(Value::dict(
            {{"pageSize", 1},
             {"pageData",
              Value::array({consultation("1", "1", "图文咨询"), consultation("2", "2", "电话咨询", Value(3)),
                            consultation("3", "6", "快速提问"), consultation("4", "5", "义诊"),
                            consultation("5", "3", "视频咨询"), consultation("6", "9", "其他")})}}));
    }
    void SetUp() override {
        ConsultFormTest::SetUp();
        server.route("GET", kRest + "order/orderList/{user}", peers::RouteEffect::Reads, consultations());
        // Here pageSize is the number of pages to be had, not of rows in a page: each page holds
        // one row, and the paging test stops after page 3.
        server.route("GET", kRest + "app/myApp/{user}/{size}/{page}", peers::RouteEffect::Reads,
                     ok(Value::dict({{"pageSize", 3}, {"pageData", Value::array({Value::dict({{"id", "A7001"}})})}})));
    }
    // Pages of appointments asked for so far, oldest first. The route ends in the page number, so
    // whatever follows the last slash is the page, kept as text.
    std::vector<std::string> appointmentPages() const {
        std::vector<std::string> out;
        for (const auto& r : requestsTo(kRest + "app/myApp/"))
            out.push_back(r.decryptedPath.substr(r.decryptedPath.rfind('/') + 1));
        return out;
    }
};

TEST_F(OlderListsTest, TheFirstFormShowsAnEmptyRowPerPictureKind) {
    auto screen = std::make_shared<qv::QVKAdviceRecordCtrl>();
    push(screen);
    until([&] { return requestsTo(kRest + "order/orderList/").size() == 1; }, "the list");
    settleNetwork();
    // This form does not page: it asks once for up to 1000 records and names the five type codes
    // it wants in a single request.
    EXPECT_EQ(queryItem(requestsTo(kRest + "order/orderList/")[0], "pageSize"), "1000");
    EXPECT_EQ(queryItem(requestsTo(kRest + "order/orderList/")[0], "typeCode"), "1,2,3,5,6");
    // Three of the six records served get a row; the other three are left out of the table.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 3);
}

TEST_F(OlderListsTest, AppointmentsPageUpToTheTotalThenTheControlsEnd) {
    auto screen = std::make_shared<QVKAdviceRecordViewController>();
    push(screen);
    // The appointments are asked for only once their tab is chosen, which is why the wait for page
    // 1 comes after this line.
    screen->chooseTab(2);
    until([&] { return appointmentPages().size() == 1; }, "page 1");
    settleNetwork();
    // One page at a time: each answer has to be in before the next loadMore. Calling back() in the
    // wait is valid because page 1 is already in the list.
    for (const char* page : {"2", "3"}) {
        screen->loadMore();
        until([&] { return appointmentPages().back() == page; }, page);
        settleNetwork();
    }
    // Three pages of one row each. They all carry the id A7001, so this list adds rows without
    // merging them by id.
    EXPECT_EQ(screen->rows().count(), 3u);
    auto footer = table()->refreshFooter();
    ASSERT_TRUE(footer);
    // Pulls the footer once more with page 3 of 3 already read. No request goes out, so there is
    // no answer to end the refreshing; the screen has to end it by itself after a short delay.
    footer->beginRefreshing();
    pf::RunLoop::main().runFor(0.1);
    // After 0.1 seconds there is still no page 4 and the footer is still turning; 0.2 seconds
    // later it must have stopped. The two checks together place the end of the refreshing between
    // those moments.
    EXPECT_EQ(appointmentPages(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(footer->state(), pf::RefreshState::Refreshing);
    pf::RunLoop::main().advance(0.2);
    EXPECT_NE(footer->state(), pf::RefreshState::Refreshing);
}

TEST_F(OlderListsTest, NewReplyOnlyBeforeStatusSeven) {
    // The marker needs reply status 2 and a status other than 7. Status 1 with reply 2 reads
    // "新回复"; status 7 with the same reply falls back to the record's own status_desc, and so does
    // reply status 1. Both fields are given as text and as numbers, since either form must compare
    // alike.
    struct Case {
        Value status, replyStatus;
        std::string line;
        bool marker;
    } cases[] = {{Value("1"), Value("2"), "新回复", true},
                 {Value(7), Value("2"), "已答复", false},
                 {Value("7"), Value(2), "已答复", false},
                 {Value("1"), Value("1"), "已答复", false}};
    for (const auto& c : cases) {
        Value row = consultation("1", "1", "图文咨询", c.status, c.replyStatus);
        // The line and the marker come from two separate functions that must agree. The builder
        // puts a newReply into all of these rows, so the presence of reply text alone must not
        // raise the marker.
        EXPECT_EQ(QVKAdviceRecordViewController::statusLine(row), c.line);
        EXPECT_EQ(QVKAdviceRecordViewController::showsNewReply(row), c.marker);
    }
}

TEST_F(OlderListsTest, TheSummaryIndentsEveryLinePastThePhoto) {
    auto screen = std::make_shared<QVKAdviceRecordViewController>();
    push(screen);
    until([&] { return requestsTo(kRest + "order/orderList/").size() == 1; }, "the list");
    settleNetwork();
    auto cell = table()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    std::shared_ptr<pf::RichTextLabel> summary;
    // Depth-first search through the cell's views. It is a std::function because the lambda calls
    // itself by name, and since each hit overwrites the one before, the last label found is the
    // one kept.
    std::function<void(const std::shared_ptr<pf::UIView>&)> find = [&](const std::shared_ptr<pf::UIView>& v) {
        if (auto r = std::dynamic_pointer_cast<pf::RichTextLabel>(v)) summary = r;
        for (const auto& sub : v->subviews()) find(sub);
    };
    find(cell);
    ASSERT_TRUE(summary);
    // Lays the text out again at the label's own width, so the lines compared include those made
    // by wrapping, each with its own indent. A first-line indent alone would not pass.
    auto lines = pf::TextMetrics::lines(summary->attributedText(), summary->font(), summary->frame().size.width);
    std::vector<std::pair<std::string, double>> shown;
    for (const auto& l : lines) shown.emplace_back(l.text, l.indent);
    // The department "心内\n科" has become "心内科", so its line break starts no line of its own. The
    // record has no question, hence the placeholder text on the third line.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, double>>{
                         {"李明华", 60}, {"心内科 青禾市第一人民医院", 60}, {" 暂无问题描述", 60}}));
    // The photo's right edge, in the label's coordinates, is left of the indent.
    EXPECT_LT(15 + 40 - summary->frame().origin.x, 60);
}

TEST_F(OlderListsTest, ConsultationRowsOpenTheOlderOrderScreenOrTheQuickThread) {
    // Registered before a row is chosen, so that the order screen opened by name is a placeholder
    // which records the values set on it.
    pf::PlaceholderViewController::registerPlaceholder("QVKOrderInfoViewController");
    auto screen = std::make_shared<QVKAdviceRecordViewController>();
    push(screen);
    until([&] { return requestsTo(kRest + "order/orderList/").size() == 1; }, "the list");
    settleNetwork();
    screen->tableViewDidSelectRowAtIndexPath(*table(), pf::NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(top(), screen);  // picture and text opens nothing
    // Row 1 is record "2". Its status is served as the number 3 and must arrive on the order
    // screen as a number, not as the text "3".
    screen->tableViewDidSelectRowAtIndexPath(*table(), pf::NSIndexPath::indexPathForRow(1, 0));
    auto order = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(order);
    EXPECT_EQ(order->standsFor(), "QVKOrderInfoViewController");
    EXPECT_EQ(Value(order->recordedValues()), Value::dict({{"orderId", "2"}, {"status", 3}, {"evaluateStatus", "0"}}));
    // Back to the list first, so that the screen found on top after the next choice is the one
    // opened by row 2 and not the order screen.
    nav_->popToViewController(screen, false);
    finishAnimations();
    screen->tableViewDidSelectRowAtIndexPath(*table(), pf::NSIndexPath::indexPathForRow(2, 0));
    ASSERT_TRUE(top()->isKindOfClass("QVKAdviceDetailViewController"));
    EXPECT_EQ(top()->valueForKey("orderNo"), "NO3");
}

}  // namespace

namespace {

// Loads two pages, scrolls, opens an order and comes back. The list must then read both pages
// again while showing the old rows, and swap the new ones in without moving. The held fourth
// answer makes the state between the two pages observable.
TEST_F(OlderListsTest, BackFromTheOrderScreenThePagesShownAreReadAgain) {
    pf::PlaceholderViewController::registerPlaceholder("QVKOrderInfoViewController");
    // The second page read again (the fourth request) waits at the server
    // until the test has looked at the list meanwhile: the first page's
    // answer asks for it at once, so without the wait the list between the
    // two could not be seen for certain.
    auto gate = std::make_shared<std::promise<void>>();
    // Shared, because the route handler captures it by copy and a plain future cannot be copied.
    std::shared_future<void> opened = gate->get_future().share();
    // The handler increments this through the pointer, so copies of the handler share one count;
    // it is atomic because requests may be handled off the test's thread.
    auto served = std::make_shared<std::atomic<int>>(0);
    server.route("GET", kRest + "order/orderList/{user}", peers::RouteEffect::Reads,
                 [opened, served](const peers::RecordedRequest&) {
                     // Requests 1 and 2 are the first loading of the two pages, 3 is page one read
                     // again and 4 is page two read again. Only the fourth is held back.
                     if (++*served == 4) opened.wait();
                     return consultations();
                 });
    // Opened once the test has looked, or at its end whatever happened.
    struct Gate {
        std::shared_ptr<std::promise<void>> promise;
        bool opened = false;
        void open() {
            // A promise can be set only once and throws the second time. The flag lets the test
            // open the gate itself and the destructor run afterwards.
            if (!std::exchange(opened, true)) promise->set_value();
        }
        // A failed ASSERT returns from the test early; without this the handler would go on
        // waiting for a gate that nobody opens.
        ~Gate() { open(); }
    } secondPageAgain{gate};
    auto screen = std::make_shared<QVKAdviceRecordViewController>();
    push(screen);
    const auto loads = [&] { return requestsTo(kRest + "order/orderList/"); };
    until([&] { return loads().size() == 1; }, "the list");
    settleNetwork();
    screen->loadMore();
    until([&] { return loads().size() == 2; }, "the second page");
    settleNetwork();
    // Two pages of the same six records give 12 rows, so repeated ids are not merged here. Rows
    // added again on return would show as 18 or 24.
    ASSERT_EQ(screen->rows().count(), 12u);
    const pf::CGFloat place = 300;
    pf::UIEvents::scroll(table(), {0, place});
    // Makes sure the table is long enough to have really scrolled to 300; otherwise the later
    // check of the place would prove nothing.
    ASSERT_EQ(table()->contentOffset().y, place);

    // Row 1 is used because a picture and text row, such as row 0, opens no screen and so there
    // would be no return to test.
    screen->tableViewDidSelectRowAtIndexPath(*table(), pf::NSIndexPath::indexPathForRow(1, 0));
    ASSERT_NE(top(), screen);
    nav_->popToViewController(screen, false);
    finishAnimations();
    // At least three, not exactly three: the fourth request follows at once and may already be
    // there when this is first checked.
    until([&] { return loads().size() >= 3; }, "the first page again");
    until([&] { return loads().size() == 4; }, "the second page asked again");
    // Page one has been read again and page two is still held. Showing the new rows now would
    // leave 6, and adding them would give 18.
    EXPECT_EQ(screen->rows().count(), 12u) << "the list shown stays whole while it is read again";
    // Opened before the network is settled, as the held answer cannot come in until then.
    secondPageAgain.open();
    settleNetwork();
    EXPECT_EQ(table()->contentOffset().y, place) << "and keeps its place";
    std::vector<std::string> pages;
    for (const auto& r : loads()) pages.push_back(queryItem(r, "pageNo"));
    // As many pages are read again as were shown, in order from page one.
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "1", "2"}));
    EXPECT_EQ(screen->rows().count(), 12u) << "read again, not added twice";
}

}  // namespace
