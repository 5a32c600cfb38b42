// The account screen: the three first pages, the tab it opens on, load-more
// with its de-duplication and end of list, the balance and transaction
// texts, and the coupon cell's expiry at the day boundary.
#include <gtest/gtest.h>

#include "account/centre/QVKAccountTableViewCell.h"
#include "account/centre/QVKAccountViewController.h"
#include "core/Look.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/Settings.h"
#include "tests/account/centre/CentreTest.h"
#include "widgets/QVKYouHuiQuanTableViewCell.h"

using peers::Answer;
using pf::Value;
using qv::QVKAccountViewController;

namespace {

// Builds a page whose records differ in nothing but their id, so a test on repeats depends on the
// id alone.
Value records(std::initializer_list<const char*> ids) {
    Value page = Value::array();
    for (const char* id : ids)
        page.addObject(Value::dict(
            {{"id", id}, {"trans_note", "咨询支出"}, {"trans_date", "2016-05-09 10:00:00"}, {"trans_amount", -5}}));
    return page;
}

// Wraps the records as a successful answer. The success flag is the string "true", not a boolean,
// and the list sits under data, then pageData.
Answer pageAnswer(const Value& pageData) {
    return Answer::json(Value::dict({{"success", "true"}, {"data", Value::dict({{"pageData", pageData}})}}));
}

// The start of the decrypted path; page number, page size and list kind follow, as in "1/10/L" for
// the first page of the Qel币 list.
const std::string kDetail = "/vudadedUza/rest/user/accountDetail/U10001/";

// The label within the view (shown or not) that reads the text.
std::shared_ptr<pf::UILabel> labelShowing(const std::shared_ptr<pf::UIView>& view, const std::string& text) {
    // Tests the view itself before going depth first into its subviews, so the first match in that
    // order is returned, or null when no label has exactly this text.
    if (auto l = std::dynamic_pointer_cast<pf::UILabel>(view); l && l->text() == text) return l;
    for (const auto& v : view->subviews())
        if (auto l = labelShowing(v, text)) return l;
    return nullptr;
}
bool showsPicture(const std::shared_ptr<pf::UIView>& view, const std::string& name) {
    // The image is checked for null before its name is read, as an image view may be empty.
    if (auto i = std::dynamic_pointer_cast<pf::UIImageView>(view); i && i->image() && i->image()->name() == name)
        return true;
    for (const auto& v : view->subviews())
        if (showsPicture(v, name)) return true;
    return false;
}

// Opens the account screen over a server whose list pages come from a small table. The helpers
// read the list now on screen, so a test that switches tabs must let the animation finish before
// it uses them.
class AccountBalancesTest : public qvtest::CentreTest {
protected:
    std::shared_ptr<QVKAccountViewController> open(const std::string& index) {
        auto screen = std::make_shared<QVKAccountViewController>();
        // The balances and the index are set before the push, so the screen has both when it first
        // appears. The balance 12.34 is later expected as ￥12.3, and 30 as 30个.
        screen->setDataDict(
            Value::dict({{"lb", Value::dict({{"balance", 12.34}})}, {"jf", Value::dict({{"balance", 30}})}}));
        screen->setIndex(index);
        push(screen);
        return screen;
    }
    // Pages of the Qel币 list answered from a table: page number -> answer.
    void servePages(std::map<std::string, Answer> pages) {
        // The route catches all three kinds of list. The table is captured by value, so it
        // outlives the call, and a second call replaces the answers of the first.
        server.route("GET", kDetail + "{page}/10/{kind}", peers::RouteEffect::Reads,
                     [pages](const peers::RecordedRequest& r) {
                         // The key is kind then page, so "L2" is the second page of the Qel币 list.
                         // A page missing from the table is answered as a successful but empty
                         // one, not as an error.
                         auto it = pages.find(r.param("kind") + r.param("page"));
                         return it == pages.end() ? pageAnswer(Value::array()) : it->second;
                     });
    }
    // The records listed on the tab shown (its first section holds the balance).
    static std::int64_t listed() { return table() ? table()->numberOfRowsInSection(1) : 0; }
    static pf::RefreshState footerState() { return table()->refreshFooter()->state(); }
    // The blue line under the chosen tab.
    static std::shared_ptr<pf::UIView> underline() {
        // The line has no name to look for, so it is found by its looks: a label without text, 3
        // high, in the app's blue.
        for (auto& l : pf::Inspector::visibleViewsOfClass<pf::UILabel>())
            if (l->text().empty() && l->frame().size.height == 3 && l->backgroundColor() == qv::appBlue()) return l;
        return nullptr;
    }
    static std::string texts(const std::shared_ptr<pf::UITableView>& table, const pf::NSIndexPath& ip) {
        // Joins the cell's direct label children in subview order with a bar after each, so a cell
        // with one label gives "￥12.3|". Labels nested deeper are left out.
        std::string out;
        auto cell = table->cellForRowAtIndexPath(ip);
        if (!cell) return "(no cell)";
        for (const auto& v : cell->contentView()->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) out += l->text() + "|";
        return out;
    }
};

TEST_F(AccountBalancesTest, OpensOnTheChosenTabAfterRequestingTheThreeFirstPages) {
    struct Case {
        std::string index;
        int tab;
    };
    // The indexes "1" to "3" map to tabs 0 to 2, and an empty index opens the last tab, the
    // coupons.
    for (const Case& c : std::vector<Case>{{"1", 0}, {"2", 1}, {"3", 2}, {"", 2}}) {
        SCOPED_TRACE("index \"" + c.index + "\"");
        // Forgets the requests of the round before, so that the wait for three counts this
        // screen's alone.
        server.clearRequests();
        servePages({});
        open(c.index);
        ASSERT_TRUE(server.waitForRequests(3));
        std::vector<std::string> paths;
        for (const auto& r : server.requests()) {
            paths.push_back(r.decryptedPath);
            EXPECT_TRUE(r.pathWasEncrypted);
            EXPECT_EQ(r.method, "GET");
        }
        // The three reads may arrive in any order, so the paths are sorted before the comparison.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, (std::vector<std::string>{kDetail + "1/10/J", kDetail + "1/10/L", kDetail + "1/10/Y"}));

        // Each tab is w = 230 * 0.33 = 75.9 wide with a step of 105.9, which puts the line at 15,
        // 120.9 or 226.8.
        pf::CGFloat W = 320, w = (W - 90) * 0.33;
        ASSERT_TRUE(underline());
        EXPECT_DOUBLE_EQ(underline()->frame().origin.x, c.tab * (w + 30) + 15);
        // Only the chosen tab's list is on screen: the balance, the points or
        // the coupons (no balance, their rules row alone).
        EXPECT_EQ(seen("￥12.3"), c.tab == 0);
        EXPECT_EQ(seen("30个"), c.tab == 1);
        EXPECT_TRUE(pf::Inspector::buttonWithTitle("使用规则"));
        // Converting to a null view gives window coordinates; x = 0 means the list found is the
        // one slid fully into place, not a neighbour beside the screen.
        EXPECT_DOUBLE_EQ(table()->convertRectToView(table()->bounds(), nullptr).origin.x, 0);
        // Its three reads answered: one still out would answer the next
        // screen's too.
        settleNetwork();
        nav_->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(AccountBalancesTest, BalanceHeadersAndTabSwitching) {
    servePages({});
    open("1");
    // Row {0, 0} holds the balance, here 12.34 cut to one decimal.
    EXPECT_EQ(texts(table(), {0, 0}), "￥12.3|");
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("积分")));
    finishAnimations();
    EXPECT_EQ(texts(table(), {0, 0}), "30个|");
    EXPECT_FALSE(seen("￥12.3")) << "the Qel币 list slid away";
    EXPECT_EQ(pf::Inspector::buttonWithTitle("积分")->currentTitleColor(), pf::UIColor::rgb255(77, 187, 254));
    EXPECT_EQ(pf::Inspector::buttonWithTitle("Qel币")->currentTitleColor(), pf::UIColor::rgb255(65, 65, 65));
}

TEST_F(AccountBalancesTest, LoadMoreTakesRecordsUpToTheFirstRepeatAndThenEnds) {
    // The second page repeats "a" in third place. Records c and d before it are taken, while e
    // after it is dropped although it is new, and the repeat marks the end of the list.
    servePages({{"L1", pageAnswer(records({"a", "b"}))}, {"L2", pageAnswer(records({"c", "d", "a", "e"}))}});
    open("1");
    // The three lists' first pages, all of them, before any count is taken.
    ASSERT_TRUE(server.waitForRequests(3));
    until([&] { return listed() == 2; }, "the first page");

    ASSERT_TRUE(pf::UIEvents::scrollToEnd(table()));
    until([&] { return footerState() == pf::RefreshState::NoMoreData; }, "the second page");
    EXPECT_EQ(listed(), 4) << "a, b, then c and d before the repeated a";

    // The count is taken before the scroll and compared once requests have settled, so a page
    // asked for late would still be noticed.
    std::size_t before = server.requests().size();
    pf::UIEvents::scrollToEnd(table());
    settleRequests(before);
    EXPECT_EQ(server.requests().size(), before) << "no page after the end of the list";
}

TEST_F(AccountBalancesTest, EmptyLoadMorePageEndsNormallyOnlyWhileRecordsAreListed) {
    // Pages from 2 on are missing from the table and so come back empty. With one record listed,
    // an empty page returns the footer to idle and still moves the page number on, so the next
    // scroll asks for page 3.
    servePages({{"L1", pageAnswer(records({"a"}))}});
    open("1");
    until([&] { return listed() == 1; }, "the first page");
    pf::UIEvents::scrollToEnd(table());
    // Both conditions are needed: the footer may be idle before the request has gone out, and the
    // request alone does not show that its answer was handled.
    until([&] { return requestsTo(kDetail + "2/10/L").size() == 1 && footerState() == pf::RefreshState::Idle; },
          "page 2");
    pf::UIEvents::scrollToEnd(table());
    until([&] { return requestsTo(kDetail + "3/10/L").size() == 1 && footerState() == pf::RefreshState::Idle; },
          "page 3, the empty page 2 counted");
    EXPECT_EQ(listed(), 1);

    // Points: nothing listed and an empty page: the end.
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("积分")));
    finishAnimations();
    pf::UIEvents::scrollToEnd(table());
    until([&] { return requestsTo(kDetail + "2/10/J").size() == 1; }, "points page 2");
    // The same empty page ends this list because no points record is listed, where the Qel币 list
    // with its one record went on.
    until([&] { return footerState() == pf::RefreshState::NoMoreData; }, "the end of the points");
}

TEST_F(AccountBalancesTest, AFailedLoadMorePageIsAskedForAgain) {
    // The second page reports failure with the string "false". Unlike an empty page it must not
    // move the page number on, or its records would be skipped.
    servePages({{"L1", pageAnswer(records({"a"}))}, {"L2", Answer::text("{\"success\":\"false\"}")}});
    open("1");
    until([&] { return listed() == 1; }, "the first page");
    pf::UIEvents::scrollToEnd(table());
    until([&] { return requestsTo(kDetail + "2/10/L").size() == 1 && footerState() == pf::RefreshState::Idle; },
          "the failed page");
    EXPECT_EQ(listed(), 1);

    servePages({{"L1", pageAnswer(records({"a"}))}, {"L2", pageAnswer(records({"b"}))}});
    pf::UIEvents::scrollToEnd(table());
    until([&] { return listed() == 2; }, "page 2 again");
    // Two requests for page 2, the failed one and its repeat, and none for page 3.
    EXPECT_EQ(requestsTo(kDetail + "2/10/L").size(), 2u);
    EXPECT_TRUE(requestsTo(kDetail + "3/10/L").empty());
}

TEST_F(AccountBalancesTest, CouponTableHasTheRulesRowAndOneRowPerCoupon) {
    Value coupons = Value::array({Value::dict({{"id", "y1"}, {"balance", 10}, {"end_date", "30/12/31"}}),
                                  Value::dict({{"id", "y2"}, {"balance", 20}, {"end_date", "30/06/30"}}),
                                  Value::dict({{"id", "y3"}, {"balance", 5}, {"end_date", "16/05/31"}})});
    servePages({{"Y1", pageAnswer(coupons)}});
    open("3");
    // Coupons have no balance section: the rules row and the coupons share section 0, so three
    // coupons give 1 + 3 = 4 rows.
    until([&] { return table()->numberOfRowsInSection(0) == 4; }, "the rules row and the coupons");
    EXPECT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("使用规则")));
    finishAnimations();
    EXPECT_STREQ(top()->className(), "QVKUseRulesViewController");
    EXPECT_EQ(top()->title(), "使用规则");
}

TEST(AccountTransactionCell, ShowsDateWeekdayAmountColourAndIcon) {
    struct Case {
        Value record;
        std::string date, weekday, amount, icon;
        bool red;
    };
    // The date keeps its text up to and including the space before the time, and one without a
    // time is shown whole. The note picks the picture, whose name may differ from it, as 首次登录 and
    // 首次登陆 do; without a note it is "Rectangle 196". Just the negative amount is red, so 0 is blue
    // like 5, and an amount may be a number or a string.
    const std::vector<Case> cases = {
        {Value::dict({{"trans_note", "注册赠送"}, {"trans_date", "2016-05-09 10:00:00"}, {"trans_amount", 5}}),
         "2016-05-09 ", "星期一", "5", "注册赠送", false},
        {Value::dict({{"trans_note", "首次登录"}, {"trans_date", "2016-05-15 08:00:00"}, {"trans_amount", -5}}),
         "2016-05-15 ", "星期天", "-5", "首次登陆", true},
        {Value::dict({{"trans_date", "2016-5-7"}, {"trans_amount", "0"}}), "2016-5-7", "星期六", "0", "Rectangle 196",
         false},
    };
    for (const auto& c : cases) {
        auto cell = std::make_shared<qv::QVKAccountTableViewCell>(c.record);
        EXPECT_TRUE(labelShowing(cell, c.date)) << c.date;
        EXPECT_TRUE(labelShowing(cell, c.weekday)) << c.weekday;
        EXPECT_TRUE(showsPicture(cell, c.icon)) << c.icon;
        auto amount = labelShowing(cell, c.amount);
        ASSERT_TRUE(amount) << c.amount;
        EXPECT_EQ(amount->textColor(), c.red ? pf::UIColor::rgb255(247, 108, 108) : pf::UIColor::rgb255(85, 161, 238));
        // Left edge plus width must be 310 whatever the text, so amounts of different length line
        // up on the right.
        EXPECT_DOUBLE_EQ(amount->frame().origin.x + amount->frame().size.width, 310);
    }
}

// The label within the view, at any depth, that reads the text.
std::shared_ptr<pf::UILabel> labelReading(const pf::UIView& root, const std::string& text) {
    // Takes a reference, so it also works on a cell held on the stack, which labelShowing() with
    // its shared pointer cannot take. The root itself is not tested, just what lies below it.
    for (const auto& v : root.subviews()) {
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v); l && l->text() == text) return l;
        if (auto inner = labelReading(*v, text)) return inner;
    }
    return nullptr;
}

class CouponCellTest : public qvtest::AppTest {};

TEST_F(CouponCellTest, ExpiresFromTheDayAfterItsEndDate) {
    // Fixes the zone before the formatter is made, so that midnight falls at the same instant on
    // any machine.
    pf::Settings::shared().set("device.timeZone", Value("Asia/Shanghai"));
    pf::NSDateFormatter f("yyyy-MM-dd HH:mm:ss");
    Value coupon = Value::dict({{"balance", 5}, {"end_date", "16/05/31"}});
    struct Case {
        const char* now;
        bool expired;
    };
    // The end date counts as a full day: the coupon is good at its first and last second and
    // expired one second later, at 00:00:00 on 1 June.
    for (const Case& c :
         {Case{"2016-05-31 00:00:00", false}, Case{"2016-05-31 23:59:59", false}, Case{"2016-06-01 00:00:00", true}}) {
        // The clock is set before the cell is built, and each round builds a new cell, so none
        // carries over the state of an earlier time.
        pf::useVirtualClock(f.dateFromString(c.now)->seconds);
        qv::QVKYouHuiQuanTableViewCell cell(coupon);
        // The short end date 16/05/31 is shown with a four-digit year and dashes.
        auto validity = labelReading(cell, "有效期至2016-05-31");
        ASSERT_TRUE(validity) << c.now;
        EXPECT_TRUE(labelReading(cell, "5")) << "the amount";
        EXPECT_EQ(cell.cardView()->image()->name(), c.expired ? "优惠券过期" : "优惠券") << c.now;
        EXPECT_EQ(validity->textColor(),
                  c.expired ? pf::UIColor::rgb255(140, 140, 140) : pf::UIColor::rgb255(247, 108, 108));
    }
    // An end date already written with a full year and dashes is shown unchanged.
    qv::QVKYouHuiQuanTableViewCell plain(Value::dict({{"balance", 5}, {"end_date", "2030-01-01"}}));
    EXPECT_TRUE(labelReading(plain, "有效期至2030-01-01"));
}

}  // namespace
