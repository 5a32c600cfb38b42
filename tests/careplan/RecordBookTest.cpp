// The medical record book: groups, then the first page of the chosen group.
#include <gtest/gtest.h>

#include "careplan/QVKMedicalRecoderViewController.h"
#include "core/ListAnswer.h"
#include "core/Look.h"
#include "peers/CarePlanDemo.h"
#include "peers/DemoSupport.h"
#include "platform/ui/Inspector.h"
#include "tests/careplan/CarePlanTest.h"

using pf::NSIndexPath;
using pf::Value;
using qv::QVKMedicalRecoderViewController;
using namespace qvtest;

namespace record_book_test {

const std::string kRest = "/vudadedUza/rest/";
const std::string kGroups = kRest + "phrGroup/listGroup/10001";
const std::string kList = kRest + "phr/listPhr/10001/";

class RecordBookTest : public CarePlanTest {
protected:
    std::shared_ptr<QVKMedicalRecoderViewController> openBook(std::size_t requests) {
        auto s = open<QVKMedicalRecoderViewController>("QVKMedicalRecoderViewController");
        // The list is asked for once the group answer has been handled.
        for (std::size_t n = 1; n <= requests; ++n) settleRequests(n);
        return s;
    }
    static std::vector<std::string> row(QVKMedicalRecoderViewController& s, std::int64_t section) {
        auto cell = s.tableViewCellForRowAtIndexPath(*table(), NSIndexPath::indexPathForRow(0, section));
        std::vector<std::string> texts;
        for (std::int64_t tag = 1; tag <= 3; ++tag)
            texts.push_back(std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(tag))->text());
        return texts;
    }
    // The row of groups over the list.
    static std::shared_ptr<pf::UISegmentedControl> groups() { return pf::visibleViewOfClass<pf::UISegmentedControl>(); }
};

// Over the demo world: the user's two groups, 22 records in all (20 of them
// in the first group) and a page of 15.
TEST_F(RecordBookTest, GroupsThenTheFirstPageOfTheChosenGroup) {
    peers::CarePlanDemo demo;
    std::string error;
    ASSERT_TRUE(demo.load(peers::carePlanDemoDataFile(), &error)) << error;
    demo.install(server, uploads);

    auto screen = openBook(2);
    auto segments = groups();
    ASSERT_TRUE(segments);
    ASSERT_EQ(segments->numberOfSegments(), 3u);
    EXPECT_EQ(segments->titleForSegmentAtIndex(0), "全部");
    EXPECT_EQ(segments->titleForSegmentAtIndex(1), "本人");
    EXPECT_EQ(segments->titleForSegmentAtIndex(2), "家人");
    EXPECT_EQ(segments->frame(), pf::CGRectMake(11, 5, qv::screenWidth() - 22, 35));
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
    ASSERT_EQ(requestsTo(kGroups).size(), 1u);
    EXPECT_EQ(requestsTo(kGroups)[0].method, "GET");
    ASSERT_EQ(requestsTo(kList + "-1/create_time/1/15").size(), 1u);
    EXPECT_EQ(screen->numberOfSectionsInTableView(*table()), 15);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 1);

    ASSERT_TRUE(pf::UIEvents::chooseSegment(segments, 1));
    settleRequests(3);
    ASSERT_EQ(requestsTo(kList + "G1/create_time/1/15").size(), 1u);
    EXPECT_EQ(screen->numberOfSectionsInTableView(*table()), 15);  // 20 records, one page

    ASSERT_TRUE(pf::UIEvents::chooseSegment(segments, 2));
    settleRequests(4);
    ASSERT_EQ(requestsTo(kList + "G2/create_time/1/15").size(), 1u);
    ASSERT_EQ(screen->numberOfSectionsInTableView(*table()), 2);
    EXPECT_EQ(row(*screen, 0),
              (std::vector<std::string>{"王乐乐", peers::asShownToday("2026-10-20 15:10", "2026-12-15"),
                                        "急性支气管炎，咳嗽三天"}));
    EXPECT_EQ(row(*screen, 1)[0], "王建国");
}

std::shared_ptr<pf::UIView> navigationItemBack(pf::UIViewController& screen) {
    return screen.navigationItem()->leftBarButtonItem()->customView();
}

Value entry(const char* name) {
    return Value::dict({{"patName", name}, {"createTime", "2026-12-01"}, {"diagDesc", std::string(name) + "的诊断"}});
}

// Entries one per section in answer order; a group whose list is refused
// alerts its message and shows none of the group before: the list says in its
// place that it was not read. A group answer without a list builds no
// control, and says so.
TEST_F(RecordBookTest, SectionsInOrderAndARefusedGroupShowsNoneOfTheOneBefore) {
    server.route("GET", kGroups, peers::RouteEffect::Reads,
                 carePlanOk(Value::array({Value::dict({{"group_id", "A"}, {"group_desc", "甲"}})})));
    server.route("GET", kList + "{group}/create_time/1/15", peers::RouteEffect::Reads,
                 carePlanOk(Value::dict({{"pageData", Value::array({entry("甲"), entry("乙"), entry("丙")})}})));
    auto screen = openBook(2);
    ASSERT_EQ(screen->numberOfSectionsInTableView(*table()), 3);
    EXPECT_EQ(row(*screen, 0)[0], "甲");
    EXPECT_EQ(row(*screen, 1)[2], "乙的诊断");
    EXPECT_EQ(row(*screen, 2)[0], "丙");
    EXPECT_EQ(table()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)).size.height, 57);

    server.route("GET", kList + "{group}/create_time/1/15", peers::RouteEffect::Reads, peers::demoRefused("M"));
    ASSERT_TRUE(pf::UIEvents::chooseSegment(groups(), 1));
    settleRequests(3);
    EXPECT_EQ(alertMessages().back(), "M");
    EXPECT_EQ(screen->numberOfSectionsInTableView(*table()), 0);
    EXPECT_TRUE(seen(qv::kListUnreadable));

    startAfresh();
    server.clearRequests();
    server.route("GET", kGroups, peers::RouteEffect::Reads, carePlanOk(Value::dict()));
    openBook(1);
    EXPECT_FALSE(groups());
    EXPECT_TRUE(requestsTo(kList).empty());
    EXPECT_TRUE(seen(qv::kListUnreadable));
}

// A group chosen shows only its own records: in every way its list is not
// read it says so in their place, a tap there reads it again, and the answer
// of a group chosen before, coming after, is not shown.
TEST_F(RecordBookTest, AGroupNotReadSaysSoAndAnEarlierGroupsAnswerIsNotShown) {
    server.route("GET", kGroups, peers::RouteEffect::Reads,
                 carePlanOk(Value::array({Value::dict({{"group_id", "A"}, {"group_desc", "甲"}})})));
    server.route("GET", kList + "{group}/create_time/1/15", peers::RouteEffect::Reads,
                 [](const peers::RecordedRequest& r) {
                     return carePlanOk(Value::dict({{"pageData", Value::array({entry(r.param("group").c_str())})}}));
                 });
    auto screen = openBook(2);
    // Acts, then waits for the request it sends and the answer's handling.
    auto asking = [&](const std::function<void()>& act) {
        const std::size_t before = server.requests().size();
        act();
        until([&] { return server.requests().size() > before; }, "the list asked for");
        settleNetwork();
        finishAnimations();
    };
    for (const auto& failure : listFailures()) {
        SCOPED_TRACE(failure.name);
        ASSERT_EQ(row(*screen, 0)[0], "-1");
        server.fail("GET", kList + "{group}/create_time/1/15", failure.fault);
        asking([&] { ASSERT_TRUE(pf::UIEvents::chooseSegment(groups(), 1)); });
        EXPECT_EQ(screen->numberOfSectionsInTableView(*table()), 0);
        EXPECT_TRUE(seen(qv::kListUnreadable));
        while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");
        server.clearFaults();
        asking([&] { ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::viewWithText(qv::kListUnreadable))); });
        ASSERT_EQ(screen->numberOfSectionsInTableView(*table()), 1);
        EXPECT_EQ(row(*screen, 0)[0], "A");
        EXPECT_FALSE(seen(qv::kListUnreadable));
        asking([&] { ASSERT_TRUE(pf::UIEvents::chooseSegment(groups(), 0)); });
    }
    // 全部 asked, then 甲 before 全部's answer came: 甲's rows only.
    server.fail("GET", kList + "-1/create_time/1/15", peers::Fault::stall());
    ASSERT_TRUE(pf::UIEvents::chooseSegment(groups(), 0));
    asking([&] { ASSERT_TRUE(pf::UIEvents::chooseSegment(groups(), 1)); });
    until([&] { return screen->numberOfSectionsInTableView(*table()) == 1; }, "甲's rows");
    server.releaseStalls();
    settleNetwork();
    ASSERT_EQ(screen->numberOfSectionsInTableView(*table()), 1);
    EXPECT_EQ(row(*screen, 0)[0], "A");
}

TEST_F(RecordBookTest, AddOpensTheEntryFormAndBackPopsEach) {
    server.route("GET", kGroups, peers::RouteEffect::Reads, carePlanOk(Value::array()));
    server.route("GET", kList + "-1/create_time/1/15", peers::RouteEffect::Reads, carePlanOk(Value::dict()));
    auto screen = openBook(2);
    auto add = std::static_pointer_cast<pf::UIButton>(screen->navigationItem()->rightBarButtonItem()->customView());
    EXPECT_EQ(add->titleForState(pf::UIControlStateNormal), "添加");
    finishAnimations();                                           // the progress overlay fades out
    EXPECT_EQ(screen->numberOfSectionsInTableView(*table()), 0);  // no list of records
    ASSERT_TRUE(pf::UIEvents::tap(add));
    EXPECT_TRUE(top()->isKindOfClass("QVKAddMedicalRecordViewController"));
    auto back = navigationItemBack(*top());
    ASSERT_TRUE(pf::UIEvents::tap(back));
    EXPECT_EQ(top(), screen);
    ASSERT_TRUE(pf::UIEvents::tap(navigationItemBack(*screen)));
    EXPECT_NE(top(), screen);
}

}  // namespace record_book_test
