// The doctor's page against the product server's stand-in: its four loads,
// the recent consultations page by page, the free clinic, following, the
// entries and the way back.
#include <gtest/gtest.h>

#include <algorithm>

#include "home/QVKAskHistory.h"
#include "home/QVKDoctorInfomationController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "tests/home/DoctorTest.h"
#include "widgets/QVKDocIconCell.h"

using peers::Answer;
using peers::RecordedRequest;
using pf::Value;
using qv::QVKDoctorInfomationController;

namespace doctor_page_test {

const std::string kRest = "/vudadedUza/rest/";

// All fields are text, the star number too.
Value doctor() {
    return Value::dict({{"doctor_id", "D9"},
                        {"name", "李明华"},
                        {"title_name", "主任医师"},
                        {"desc_sub", "心内科"},
                        {"hos_name", "第一医院"},
                        {"star_num", "4"},
                        {"good_disease", "高血压"},
                        {"simple_desc", "简介"}});
}
// One bookable service with its price; the price shows up in the service row as "¥30/次".
Value option(const char* cost) { return Value::dict({{"id", "S1"}, {"service_cost", cost}}); }
// The whole record behind the page. By default there is no free clinic and the doctor isn't
// followed. Phone consultation is offered at 50, video has an empty list, and the three empty
// clinic times are there only to be counted: they give the "3" in the first entry.
Value detail(Value tuwen, Value yizhen = Value::dict(), const char* flag = "0") {
    return Value::dict({{"doctor", doctor()},
                        {"attentionFlag", flag},
                        {"tuwen", tuwen},
                        {"yizhen", yizhen},
                        {"phonezx", Value::array({option("50")})},
                        {"videozx", Value::array()},
                        {"yuyue", Value::array({Value::dict(), Value::dict(), Value::dict()})}});
}
// Only the order number makes two asks different, and the paging recognises known ones by it.
Value ask(const std::string& no) {
    return Value::dict({{"order_no", no}, {"question", "问题" + no}, {"add_date", "2016-11-01"}});
}

// Fixture for the doctor's page, with answers for its four loads and for following. The table's
// sections are 0 for the doctor's head with the follow button, 1 for the services, 3 for the
// entries and 4 for the recent asks under their head row. Tests address cells by these numbers and
// by view tags, so both must change together with the page.
class DoctorPageTest : public qvtest::DoctorTest {
protected:
    void SetUp() override {
        DoctorTest::SetUp();
        // The three consultation forms are opened as placeholders, which keep the values given to
        // them for the tests to read.
        for (const char* name :
             {"QVKPictureAdviceViewController", "QVKAskByPhoneController", "QVKVideoAdviceViewController"})
            pf::PlaceholderViewController::registerPlaceholder(name);
        serveDetail(detail(option("30")));
        // This total is a number while the articles' total below is text; the entry rows must show
        // both.
        server.route("GET", kRest + "orderEvaluate/evaluation/{id}", peers::RouteEffect::Reads,
                     qvtest::ok(Value::dict({{"totals", 4}})));
        server.route("GET", kRest + "article/articleList/*", peers::RouteEffect::Reads,
                     qvtest::ok(Value::dict({{"articleList", Value::dict({{"totals", "12"}})}})));
        server.route("GET", kRest + "order/findOrderByDoctorId", peers::RouteEffect::Reads,
                     [](const RecordedRequest& r) {
                         std::string page = peers::queryItem(r.decryptedQuery, "pageNo");
                         // Pages 1 and 2 bring five different asks. Any later page repeats A4 and
                         // A5, which is how the server's side of the end of the list looks here.
                         Value rows = page == "1"   ? Value::array({ask("A1"), ask("A2"), ask("A3")})
                                      : page == "2" ? Value::array({ask("A4"), ask("A5")})
                                                    : Value::array({ask("A4"), ask("A5")});
                         return qvtest::ok(Value::dict({{"pageData", rows}}));
                     });
        server.route("GET", kRest + "attention/*", peers::RouteEffect::Reads, qvtest::ok(Value()));
    }
    void serveDetail(const Value& d) {
        // May be called again in mid-test: the newer record answers the next load, which is how a
        // test changes what the server holds.
        server.route("GET", kRest + "doctorSearch/doctorDetail/{id}", peers::RouteEffect::Reads, qvtest::ok(d));
    }
    std::shared_ptr<QVKDoctorInfomationController> open(bool waitForAll = true) {
        page = std::make_shared<QVKDoctorInfomationController>();
        page->setDocID(Value("D9"));
        push(page);
        // A test whose detail is stalled or fails passes false, because shown() needs the doctor's
        // rows and would never come true.
        if (waitForAll) {
            until([&] { return shown(); }, "the page");
            // The other answers may still come and reload the rows under a
            // test's tap: all four are in before a test goes on.
            settleNetwork();
        }
        return page;
    }
    // The doctor's rows drawn (the record came) and three asks listed under
    // their head row.
    static bool shown() { return rows(0) > 0 && rows(4) == 4; }
    // The cell is fetched anew at each call. After a reload a cell kept from before may no longer
    // be the one on screen.
    static std::shared_ptr<pf::UITableViewCell> row(int section, int r = 0) {
        return table()->cellForRowAtIndexPath({section, r});
    }
    // The count beside an entry: row 0 for the clinic times, row 1 for the ratings, row 2 for the
    // articles. Empty text means that its load hasn't been applied yet.
    std::string entry(int r) { return row(3, r)->detailTextLabel()->text(); }
    std::shared_ptr<pf::UIButton> follow() {
        return std::dynamic_pointer_cast<pf::UIButton>(row(0)->contentView()->viewWithTag(1));
    }
    // Tag 11 is the picture consultation and tag 13 the video one.
    std::shared_ptr<pf::UIButton> service(int tag) {
        return std::dynamic_pointer_cast<pf::UIButton>(row(1)->contentView()->viewWithTag(tag));
    }
    // The page opened last. Tests compare it with the top screen to see whether they have left it.
    std::shared_ptr<QVKDoctorInfomationController> page;
};

TEST_F(DoctorPageTest, FourLoadsAtOnceEachAppliedWhenItComes) {
    server.route("GET", kRest + "orderEvaluate/evaluation/{id}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"totals", -1}})));
    // Only the detail is held back, so the three other loads must show their results without it.
    server.fail("GET", kRest + "doctorSearch/doctorDetail/{id}", peers::Fault::stall(5));
    open(false);
    until([&] { return rows(4) == 4 && !entry(1).empty() && !entry(2).empty() && server.requests().size() == 4; },
          "the three other answers and the stalled request");
    auto paths = [&] {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.decryptedPath + "?" + r.decryptedQuery);
        return out;
    }();
    // The loads go out together and may be recorded in any order, so the paths are sorted before
    // they are compared.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{kRest + "article/articleList/D9/0/1/10?acId=",
                                               kRest + "doctorSearch/doctorDetail/D9?userId=10001",
                                               kRest + "order/findOrderByDoctorId?doctorId=D9&pageNo=1&pageSize=3",
                                               kRest + "orderEvaluate/evaluation/D9?pageNo=1&pageSize=1"}));
    EXPECT_EQ(entry(0), "") << "no detail yet";
    // The server's -1 is shown as 0; a count never goes below zero on screen.
    EXPECT_EQ(entry(1), "0") << "a total below zero";
    EXPECT_EQ(entry(2), "12");
    EXPECT_EQ(table()->numberOfRowsInSection(4), 4);
    for (int section : {0, 1, 2})
        EXPECT_EQ(table()->numberOfRowsInSection(section), 0) << "no record: no doctor's rows";

    server.releaseStalls();
    until([&] { return rows(0) > 0; }, "the detail");
    // The three clinic times of the record.
    EXPECT_EQ(entry(0), "3");
    // Each count shows beside its title, though it came after the row was
    // first drawn (the row is reused with its new text).
    for (int r = 0; r < 3; ++r) {
        auto count = row(3, r)->detailTextLabel();
        EXPECT_TRUE(pf::Inspector::isOnScreen(*count)) << r;
        // The label must be at least as wide as its text, or the count would be cut off; the next
        // check keeps it to the right of the title.
        EXPECT_GE(count->frame().size.width, pf::TextMetrics::widthOfText(count->text(), count->font())) << r;
        EXPECT_GT(count->frame().origin.x, 110) << r;
    }
    EXPECT_TRUE(seen("李明华"));
    // The picture and phone prices use the sign ¥ and the video column the wide ￥. The expected
    // texts must keep that difference.
    EXPECT_TRUE(seen("¥30/次"));
    EXPECT_TRUE(seen("¥50/次"));
    EXPECT_TRUE(seen("￥0/次")) << "the video column, not offered";
    EXPECT_TRUE(service(11)->isEnabled());
    EXPECT_FALSE(service(13)->isEnabled());

    signOut();
    // Cleared before the second page opens, so that the wait for four requests counts only its own
    // loads.
    server.clearRequests();
    open(false);
    settleRequests(4);
    EXPECT_EQ(requestsTo(kRest + "doctorSearch").at(0).decryptedQuery, "userId=") << "never \"(null)\"";
}

TEST_F(DoctorPageTest, AFailedDetailSaysSoAndShowsNoMadeUpDoctor) {
    // An unreadable answer and none at all (a server error's body is read
    // as the answer, as the frame hands it over).
    for (const auto& fault : {peers::Fault::garbage(), peers::Fault::closeConnection()}) {
        server.fail("GET", kRest + "doctorSearch/doctorDetail/{id}", fault);
        // The history keeps the first round's message too. Only entries from this mark on count,
        // or the second fault would pass on the first one's failure.
        std::size_t mark = pf::ProgressHUD::history().size();
        open(false);
        until(
            [&] {
                // The history is searched, not the current state, because a later message may
                // already have replaced the failure.
                const auto& h = pf::ProgressHUD::history();
                for (std::size_t i = mark; i < h.size(); ++i)
                    if (h[i].kind == pf::ProgressHUDKind::Error && h[i].status == "加载数据失败") return true;
                return false;
            },
            "the failure said");
        until([&] { return rows(4) == 4; }, "the other loads");
        // These are the texts that a page drawn from an empty record would show: empty brackets
        // and prices of zero.
        EXPECT_FALSE(seen("()"));
        EXPECT_FALSE(seen("¥0/次"));
        EXPECT_FALSE(seen("￥0/次"));
        for (int section : {0, 1, 2}) EXPECT_EQ(table()->numberOfRowsInSection(section), 0);
        // The entries don't depend on the detail, so their three rows stay.
        EXPECT_EQ(table()->numberOfRowsInSection(3), 3);
    }
}

TEST_F(DoctorPageTest, LoadMoreAsksTheNextPageOnceOneArrivedAndEndsOnKnownOrders) {
    open();
    // The qualified name is needed: in this declaration a plain table would already mean the new
    // variable.
    auto table = qvtest::DoctorTest::table();
    auto footer = table->refreshFooter();
    server.fail("GET", kRest + "order/findOrderByDoctorId", peers::Fault::closeConnection());
    pf::UIEvents::scrollToEnd(table);
    // Two requests, the first load and the failed one. Waiting for Idle as well makes sure that
    // the failure has been handled before the next scroll.
    until([&] { return requestsTo(kRest + "order/").size() == 2 && footer->state() == pf::RefreshState::Idle; },
          "the failed page");

    server.clearFaults();
    // Back to the top first, so that reaching the end again counts as a new request for more.
    pf::UIEvents::scroll(table, {0, 0});
    pf::UIEvents::scrollToEnd(table);
    // The head row, three asks from page 1 and two from page 2.
    until([&] { return rows(4) == 6; }, "page 2");
    EXPECT_EQ(footer->state(), pf::RefreshState::Idle);
    pf::UIEvents::scroll(table, {0, 0});
    pf::UIEvents::scrollToEnd(table);
    until([&] { return footer->state() == pf::RefreshState::NoMoreData; }, "no more data");
    EXPECT_EQ(rows(4), 6) << "known order numbers add nothing";
    std::vector<std::string> pages;
    for (const auto& r : requestsTo(kRest + "order/")) pages.push_back(qvtest::queryItem(r, "pageNo"));
    // The page number moves on only after a page has arrived: 2 is asked again after the failure,
    // and 3 comes after it succeeded.
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "2", "3"}));
}

TEST_F(DoctorPageTest, TheFreeClinicDecidesThePictureFormsKind) {
    // The open flag is a Value so that a case can send the number 1 in place of the text "1"; the
    // page treats the two differently.
    auto places = [](Value open, int waiting) {
        return Value::dict({{"id", "Y1"}, {"isopenclinic", open}, {"waiting_num", waiting}});
    };
    // badge is the free clinic's mark on the picture column, and reacts says whether its button is
    // enabled. An empty typeCode means that no form opens, an empty alert that nothing is said.
    struct Case {
        const char* what;
        Value detail;
        bool badge, reacts;
        std::string typeCode, alert;
    };
    // typeCode 5 needs the flag as the text "1" and places left; otherwise a priced service opens
    // the form with 1. With the flag as a number the badge still shows, but the form opens with 1
    // and an alert tells that there are no free places today.
    std::vector<Case> cases{
        {"places today", detail(option("30"), places("1", 3)), true, true, "5", ""},
        {"no places", detail(option("30"), places("1", 0)), false, true, "1", ""},
        {"free clinic only", detail(Value::dict(), places("1", 2)), true, true, "5", ""},
        {"open as a number", detail(option("30"), places(1, 2)), true, true, "1", "医生当日未开通义诊名额"},
        {"neither", detail(Value::dict(), places("1", 0)), false, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the screens and alerts of the case before, so that top() and the last alert
        // belong to this one.
        startAfresh();
        serveDetail(c.detail);
        open();
        EXPECT_EQ(static_cast<bool>(row(1)->contentView()->viewWithTag(10001)->viewWithTag(9999)), c.badge);
        EXPECT_EQ(service(11)->isEnabled(), c.reacts);
        // Without a picture service the column shows a price of zero, even where the free clinic
        // keeps its button enabled.
        if (!c.detail["tuwen"].count()) {
            EXPECT_TRUE(seen("¥0/次"));
        }
        // The result of the tap isn't asserted, because in the last case the button is disabled
        // and nothing should happen.
        pf::UIEvents::tap(service(11));
        finishAnimations();
        if (!c.typeCode.empty())
            until([&] { return std::dynamic_pointer_cast<pf::PlaceholderViewController>(top()) != nullptr; },
                  "the form");
        auto form = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
        if (c.typeCode.empty()) {
            EXPECT_EQ(top(), page) << "no reaction";
            continue;
        }
        ASSERT_TRUE(form);
        EXPECT_EQ(form->standsFor(), "QVKPictureAdviceViewController");
        // The form gets the doctor's whole record, not just the chosen service.
        EXPECT_EQ(form->valueForKey("doctorDic"), c.detail);
        EXPECT_EQ(form->valueForKey("typeCode"), Value(c.typeCode));
        auto alerts = alertMessages();
        EXPECT_EQ(alerts.empty() ? "" : alerts.back(), c.alert);
    }

    signOut();
    startAfresh();
    serveDetail(detail(option("30")));
    open();
    pf::UIEvents::tap(service(12));
    finishAnimations();
    // Signed out, a service leads to the login screen in place of its form.
    EXPECT_TRUE(top()->isKindOfClass("QVKLoginCtrl"));
}

TEST_F(DoctorPageTest, FollowingChangesTheButtonOnceTheServerAccepted) {
    open();
    EXPECT_EQ(follow()->currentTitle(), "关注");
    server.fail("GET", kRest + "attention/*", peers::Fault::stall(5));
    ASSERT_TRUE(pf::UIEvents::tap(follow()));
    // The page's four loads and the follow request make five.
    ASSERT_TRUE(server.waitForRequests(5));
    pf::UIEvents::settle();
    // The request is out but unanswered, so a title that changed already would claim something the
    // server hasn't accepted.
    EXPECT_EQ(follow()->currentTitle(), "关注") << "not before the answer";
    server.clearFaults();
    server.releaseStalls();
    until([&] { return follow()->currentTitle() == "已关注"; }, "followed");
    EXPECT_EQ(follow()->imageForState(pf::UIControlStateNormal)->name(), "Oval 392");
    EXPECT_EQ(requestsTo(kRest + "attention/").back().decryptedPath, kRest + "attention/addDocAttention/10001/U/D9/AD");

    // Reloading draws the head anew. The title must come from the state the page keeps, since the
    // loaded record still says not followed.
    table()->reloadData();
    EXPECT_EQ(follow()->currentTitle(), "已关注") << "a redrawn head keeps it";
    // The request itself succeeds here but its body refuses. The person sees the server's message
    // and the button stays as it was.
    server.route("GET", kRest + "attention/*", peers::RouteEffect::Reads,
                 Answer::json(Value::dict({{"success", "false"}, {"msg", "请稍后再试"}})));
    ASSERT_TRUE(pf::UIEvents::tap(follow()));
    until([&] { return !alertMessages().empty(); }, "the refusal");
    EXPECT_EQ(alertMessages().back(), "请稍后再试");
    EXPECT_EQ(follow()->currentTitle(), "已关注");
    EXPECT_EQ(requestsTo(kRest + "attention/").back().decryptedPath, kRest + "attention/cancelAttention/10001/D9/AD");
    // The alert has to be dismissed before the button beneath it can be tapped again.
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    server.route("GET", kRest + "attention/*", peers::RouteEffect::Reads, qvtest::ok(Value()));
    ASSERT_TRUE(pf::UIEvents::tap(follow()));
    until([&] { return follow()->currentTitle() == "关注"; }, "unfollowed");
    EXPECT_EQ(follow()->imageForState(pf::UIControlStateNormal)->name(), "空心");

    signOut();
    // Counted after signing out, so the last check shows that the tap led to the login without
    // sending anything.
    std::size_t sent = requestsTo(kRest + "attention/").size();
    ASSERT_TRUE(pf::UIEvents::tap(follow()));
    finishAnimations();
    EXPECT_TRUE(top()->isKindOfClass("QVKLoginCtrl"));
    EXPECT_EQ(requestsTo(kRest + "attention/").size(), sent);
}

// A follow or an unfollow whose answer is lost: the person is told that it
// is not known, and the button shows what the server holds once the
// doctor's record is read again. Each tap sends one request.
TEST_F(DoctorPageTest, AFollowWhoseAnswerIsLostSaysSoAndShowsTheServersState) {
    open();
    // The handler keeps the server's side of the story: it reads from the path whether this is a
    // follow or an unfollow and changes the served record to match, so the next load of the detail
    // tells the truth.
    server.route("GET", kRest + "attention/*", peers::RouteEffect::Reads, [this](const RecordedRequest& r) {
        const bool followed = pf::contains(r.decryptedPath, "/addDocAttention/");
        serveDetail(detail(option("30"), Value::dict(), followed ? "1" : "0"));
        return qvtest::ok(Value());
    });
    // The request still reaches the handler and takes effect; only the answer is lost. The page
    // can learn the outcome only by reading the record again.
    server.fail("GET", kRest + "attention/*", peers::Fault::answerLost());
    // The first round follows and the second undoes it, so both directions are tested from the
    // state the round before left.
    for (const std::string now : {"已关注", "关注"}) {
        std::size_t sent = requestsTo(kRest + "attention/").size(), alerts = alertMessages().size();
        ASSERT_TRUE(pf::UIEvents::tap(follow()));
        until([&] { return follow()->currentTitle() == now; }, "the state the server holds");
        ASSERT_EQ(alertMessages().size(), alerts + 1) << now;
        EXPECT_EQ(alertMessages().back(), "网络异常，请稍后查看");
        // One request per tap: sending it again by itself after a lost answer would show here as a
        // second one.
        EXPECT_EQ(requestsTo(kRest + "attention/").size(), sent + 1) << now;
        ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    }
}

TEST_F(DoctorPageTest, EveryPictureOfThePageIsDrawn) {
    open();
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{});
    // The entry rows are fetched and checked one by one in addition to the whole view.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(qvtest::missingPictures(*row(3, r)), std::set<std::string>{}) << r;
    EXPECT_EQ(qvtest::missingPictures(*table()->refreshFooter()), std::set<std::string>{}) << "the load-more spinner";
}

TEST_F(DoctorPageTest, AFlagOtherThanZeroOrOneShowsNeitherTitleNorImage) {
    // Only "0" and "1" have a look of their own; with any other flag the button stays blank
    // instead of guessing a state.
    serveDetail(detail(option("30"), Value::dict(), "2"));
    open();
    EXPECT_EQ(follow()->currentTitle(), "");
    EXPECT_FALSE(follow()->imageForState(pf::UIControlStateNormal));
}

TEST_F(DoctorPageTest, EntriesOpenTheirScreensAndBackHidesTheBarForTheSearch) {
    // Pushed from a screen that hides the bar, the page shows its own.
    push(std::make_shared<pf::UIViewController>());
    // The screen below now has no bar, which is the state that going back has to restore.
    nav_->setNavigationBarHidden(true, false);
    page = std::make_shared<QVKDoctorInfomationController>();
    page->setDocID(Value("D9"));
    nav_->pushViewController(page, false);
    until([&] { return shown(); }, "the page");
    EXPECT_FALSE(nav_->isNavigationBarHidden());
    EXPECT_TRUE(seen("医生主页"));
    // Row 1 is the ratings entry, and the screen it opens receives the whole record as curItemDic.
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {3, 1}));
    finishAnimations();
    auto ratings = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(ratings);
    EXPECT_EQ(ratings->valueForKey("curItemDic"), detail(option("30")));
    nav_->popViewControllerAnimated(false);
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {3, 0}));
    finishAnimations();
    EXPECT_TRUE(top()->isKindOfClass("QVKDocTimeViewController"));
    nav_->popViewControllerAnimated(false);
    // Coming back from an entry must not lose the bar; only leaving the page itself hides it.
    EXPECT_FALSE(nav_->isNavigationBarHidden());

    // This value makes the page hide the bar on its way back, as the search screen below has none.
    page->setChageString("search");
    page->backAction();
    finishAnimations();
    EXPECT_TRUE(nav_->isNavigationBarHidden());
    EXPECT_NE(top(), page);

    // A swipe back to a screen without a bar takes the bar away too.
    open();
    page->setChageString("search");
    // Pushed over the screen without a bar, the new page has brought the bar back, so the check
    // after the swipe starts from a visible one.
    EXPECT_FALSE(nav_->isNavigationBarHidden());
    // The swipe leaves the page without the test calling backAction, so hiding the bar can't
    // depend on that call alone.
    ASSERT_TRUE(pf::UIEvents::swipeBack(nav_));
    finishAnimations();
    EXPECT_NE(top(), page);
    EXPECT_TRUE(nav_->isNavigationBarHidden());
}

}  // namespace doctor_page_test
