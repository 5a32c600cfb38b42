// The task list (fetched at each appearance, the empty text, a row opening
// the form page) and the form page (its three addresses, escaping, the
// refresh picture and the reload).
#include <gtest/gtest.h>

#include "careplan/QVKFormDetailViewController.h"
#include "careplan/QVKPatientFormsViewController.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "platform/ui/Inspector.h"
#include "tests/careplan/CarePlanTest.h"

using peers::Answer;
using pf::Value;
using qv::QVKFormDetailViewController;
using qv::QVKPatientFormsViewController;
using namespace qvtest;

namespace {

const std::string kPlans = kCarePlan + "plan/userPlans/10001";

// A nil flag leaves type_flag out of the record, while an empty string keeps the key with an empty
// value. The form page builds different addresses for the two, so they must not be mixed up.
Value task(const char* id, const char* title, Value flag, const char* link) {
    Value t = Value::dict(
        {{"plan_id", id}, {"writer", "李医生"}, {"title", title}, {"plan_exec_date", "2026-12-14"}, {"link", link}});
    if (!flag.isNil()) t.setObject(flag, "type_flag");
    return t;
}

class TaskListTest : public CarePlanTest {
protected:
    static constexpr const char* kNoTasks = "亲，暂时没有待办任务哦";
};

TEST_F(TaskListTest, FetchesOnEachAppearanceAndShowsTheEmptyTextUntilTasksCome) {
    server.route("GET", kPlans, peers::RouteEffect::Reads, carePlanOk(Value::array()));
    // This answers the visit records screen, which the test opens on its way to making the task
    // list appear a second time.
    server.route("GET", kCarePlan + "healing/userGetHealing/10001", peers::RouteEffect::Reads,
                 carePlanOk(Value::array()));
    auto list = open<QVKPatientFormsViewController>("QVKPatientFormsViewController");
    settleRequests(1);
    EXPECT_EQ(list->title(), "我的任务");
    EXPECT_FALSE(table()) << "the list is hidden";
    auto empty = pf::Inspector::viewWithText(kNoTasks);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->frame(), pf::CGRectMake(0, 100, qv::screenWidth(), 30));
    EXPECT_EQ(requestsTo(kPlans).back().header("duvededkey"), "4");

    // Tasks appear on the server; coming back from the visit records shows them.
    server.route("GET", kPlans, peers::RouteEffect::Reads,
                 carePlanOk(Value::array({task("P12", "高血压周随访表", Value("1"), "/form/a.htm?x=1"),
                                          task("P13", "血压照片上传", Value(""), "")})));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("就诊记录")));
    finishAnimations();
    EXPECT_TRUE(top()->isKindOfClass("QVKPatientMedicalInfoViewController"));
    // Popping makes the list appear again, and that alone has to cause the second fetch; the test
    // never asks for a reload. Without animation the return is immediate.
    nav_->popViewControllerAnimated(false);
    settleRequests(2);
    // Requests are counted by address, one for each appearance, so whatever the visit records
    // screen asks for does not disturb the number.
    EXPECT_EQ(requestsTo(kPlans).size(), 2u);
    ASSERT_TRUE(table());
    EXPECT_FALSE(seen(kNoTasks));
    ASSERT_EQ(table()->numberOfRowsInSection(0), 2);
    auto cell = table()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(cell);
    // In a task row tag 1 is the title label and tag 2 the date label.
    EXPECT_EQ(std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(1))->text(), "血压照片上传");
    EXPECT_EQ(std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(2))->text(),
              "计划执行时间：2026-12-14");
    EXPECT_EQ(table()->rectForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 0)).size.height, 70);

    // A row opens the form page with planId, writer and the whole record.
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0)));
    finishAnimations();
    auto form = std::dynamic_pointer_cast<QVKFormDetailViewController>(top());
    ASSERT_TRUE(form);
    // The properties are read by name. planId is the record's plan_id, and dic is checked through
    // its link, which the form page needs to build its address.
    EXPECT_EQ(form->valueForKey("planId"), "P12");
    EXPECT_EQ(form->valueForKey("writer"), "李医生");
    EXPECT_EQ(form->valueForKey("dic")["link"], "/form/a.htm?x=1");
}

TEST_F(TaskListTest, ARowStaysInsideTheScreenAndAMissingDateShowsNothing) {
    // The two records lack a date in different ways: here the key is present and holds null, in
    // the next the key is gone. Both must show the caption with nothing after it, not a word such
    // as "null".
    Value null = task("P20", "高血压周随访表", Value("1"), "/form/a.htm?x=1");
    null.setObject(Value::null(), "plan_exec_date");
    Value absent = task("P21", "血压照片上传", Value(""), "");
    absent.removeObjectForKey("plan_exec_date");
    // This title is far too long for one line, so a label sized to its text would run past the
    // right edge.
    Value longTitle = task("P22", "出院后第一次高血压、糖尿病及用药情况综合随访评估问卷", Value("1"), "/form/a.htm");
    server.route("GET", kPlans, peers::RouteEffect::Reads, carePlanOk(Value::array({null, absent, longTitle})));
    open<QVKPatientFormsViewController>("QVKPatientFormsViewController");
    settleRequests(1);
    const pf::CGFloat W = qv::screenWidth();
    const char* dates[] = {"计划执行时间：", "计划执行时间：", "计划执行时间：2026-12-14"};
    for (std::int64_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto cell = table()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell);
        auto title = std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(1));
        auto date = std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(2));
        EXPECT_EQ(date->text(), dates[row]);
        // Converting to a null view gives window coordinates, so the offsets of the cell and the
        // list are included. On a screen 320 wide neither label may reach beyond 305.
        for (const auto& label : {title, date})
            EXPECT_LE(CGRectGetMaxX(label->convertRectToView(label->bounds(), nullptr)), W - 15);
    }
}

TEST_F(TaskListTest, AFailedAnswerAlertsAndLeavesTheListEmpty) {
    struct Case {
        const char* what;
        Answer answer;
        const char* alert;
    };
    // Both "FALSE" and "false" must count as a refusal. The server's msg is shown when there is
    // one; a refusal without it and an answer that cannot be parsed share the text 网络异常.
    const Case cases[] = {
        {"refused with a message", Answer::text(R"({"success":"FALSE","msg":"暂无权限"})"), "暂无权限"},
        {"refused without one", Answer::text(R"({"success":"false"})"), "网络异常"},
        {"not JSON", Answer::text("<html>"), "网络异常"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.route("GET", kPlans, peers::RouteEffect::Reads, c.answer);
        open<QVKPatientFormsViewController>("QVKPatientFormsViewController");
        settleRequests(1);
        // The whole list of alerts is compared, so a second alert for the same failure would fail
        // the test too.
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
        // A hidden list and a visible one without rows are both accepted here.
        EXPECT_TRUE(!table() || table()->numberOfRowsInSection(0) == 0);
        // A failed fetch must not be passed off as having no tasks, so the empty text stays away.
        EXPECT_FALSE(seen(kNoTasks));
        // Each case expects exactly one alert, so the alerts of the case before must be gone
        // before the next begins.
        startAfresh();
    }
}

class FormPageTest : public CarePlanTest {
protected:
    // Every page under the web root is a small form.
    void serveForms() {
        // The page is HTML for the web view, not one of the JSON answers, hence its own content
        // type and no cipher.
        Answer page = Answer::text("<html><body>表单</body></html>");
        page.contentType = "text/html; charset=utf-8";
        page.cipher = Answer::Cipher::Never;
        server.route("GET", "/csm/*", peers::RouteEffect::Reads, page);
    }
    // This waits only for loading to end, which does not say that it went well; the tests look at
    // the html or the refresh picture afterwards.
    void untilLoaded() {
        until([&] { return !page()->isLoading(); }, "the form page");
    }
    static std::shared_ptr<pf::UIWebView> page() { return pf::visibleViewOfClass<pf::UIWebView>(); }
    // The picture shown in place of a page that failed; a tap loads again.
    static std::shared_ptr<pf::UIView> refreshPicture() { return pf::viewWithPicture("refresh"); }
    // The three properties are set under the names the task list uses when a row is chosen, so a
    // form opened here starts from the same input.
    std::shared_ptr<QVKFormDetailViewController> openForm(Value planId, Value writer, Value dic) {
        return open<QVKFormDetailViewController>("QVKFormDetailViewController",
                                                 {{"planId", planId}, {"writer", writer}, {"dic", dic}});
    }
};

TEST_F(FormPageTest, TheAddressByTypeFlag) {
    const std::string root = qv::productServer() + "/csm";
    struct Case {
        const char* what;
        Value dic;
        std::string address;
    };
    // The flag decides the address. "1" adds plan, flag, writer, isPlan and client to the link; an
    // empty flag drops the link for the photo form; a missing flag and "2" both add only planId
    // and client. The links already carry a query, so what is added begins with &.
    const Case cases[] = {
        {"flag 1: link, plan, writer", Value::dict({{"type_flag", "1"}, {"link", "/form/plan.htm?form=week"}}),
         root + "/form/plan.htm?form=week&dto.params.planId=P12&dto.params.flag=plan&dto.params.writer=D001"
                "&dto.params.isPlan=0&dto.params.client=qvk"},
        {"empty flag: the photo form, link ignored",
         Value::dict({{"type_flag", ""}, {"link", "/form/plan.htm?form=week"}}),
         root + "/msg/msgCtrl.htm?BLHMI=photoForm&dto.params.planId=P12&dto.params.flag=plan&dto.params.writer=D001"},
        {"absent flag: link and plan only", Value::dict({{"link", "/form/plan.htm?form=medicine"}}),
         root + "/form/plan.htm?form=medicine&dto.params.planId=P12&dto.params.client=qvk"},
        {"another flag", Value::dict({{"type_flag", "2"}, {"link", "/f.htm?a=1"}}),
         root + "/f.htm?a=1&dto.params.planId=P12&dto.params.client=qvk"},
    };
    serveForms();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = openForm(Value("P12"), Value("D001"), c.dic);
        EXPECT_EQ(form->title(), "表单内容");
        // The address is known as soon as the form is open, so it is checked before waiting for
        // the page.
        EXPECT_EQ(page()->url(), c.address);
        EXPECT_TRUE(page()->scalesPageToFit());
        // The view fetches the page itself, past any cache, waiting 10 s at most.
        const auto& request = page()->request();
        EXPECT_EQ(request.URL(), c.address);
        EXPECT_EQ(request.cachePolicy(), pf::NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
        EXPECT_EQ(request.timeoutInterval(), 10);
        untilLoaded();
        EXPECT_NE(page()->html().find("表单"), std::string::npos);
        EXPECT_FALSE(spinning());
        EXPECT_FALSE(refreshPicture());
        ASSERT_FALSE(server.requests().empty());
        // The server records the target without scheme and host, so the length of productServer is
        // cut off the front and the comparison starts at /csm.
        EXPECT_EQ(server.requests().back().target, c.address.substr(qv::productServer().size()));
        startAfresh();
    }
}

TEST_F(FormPageTest, PlanAndWriterAreEscapedAsQueryValues) {
    // Left as it is, the & in the plan would start a new parameter x. Escaped, the space becomes
    // %20, & becomes %26 and = becomes %3D. Each of the writer's three characters is three bytes
    // in UTF-8, which gives nine escapes.
    openForm(Value("P 1&x=2"), Value("李医生"), Value::dict({{"type_flag", ""}}));
    EXPECT_EQ(page()->url(),
              qv::productServer() +
                  "/csm/msg/msgCtrl.htm?BLHMI=photoForm&dto.params.planId=P%201%26x%3D2&dto.params.flag=plan"
                  "&dto.params.writer=%E6%9D%8E%E5%8C%BB%E7%94%9F");
}

TEST_F(FormPageTest, AFailedLoadShowsTheRefreshPictureAndATapLoadsTheSameAddress) {
    // The connection breaks off: no page.
    serveForms();
    // The fault names the path without a query, yet it applies to the link's /form/p.htm?f=1. The
    // forms are served first, so that the reload finds a page once the fault is cleared.
    server.fail("GET", "/csm/form/p.htm", peers::Fault::closeConnection());
    openForm(Value("P12"), Value("D001"), Value::dict({{"type_flag", "1"}, {"link", "/form/p.htm?f=1"}}));
    // The address is kept from before the failure to show that the tap loads the same one, with
    // its plan and writer.
    const std::string address = page()->url();
    until([&] { return refreshPicture() != nullptr; }, "the refresh picture");
    auto picture = refreshPicture();
    // The picture is centred across the screen and in the height less 64. On 320 by 568 it stands
    // at x = (320 - 119) / 2 = 100.5 and y = (568 - 64 - 80) / 2 = 212.
    EXPECT_EQ(picture->frame(),
              pf::CGRectMake((qv::screenWidth() - 119) / 2, (qv::screenHeight() - 64 - 80) / 2, 119, 80));
    EXPECT_TRUE(spinning());

    // The network is back.
    server.clearFaults();
    // The fault has to be cleared before this tap, or the reload would break off as well.
    ASSERT_TRUE(pf::UIEvents::tap(picture));
    // The picture goes at the tap itself, not when the page arrives; the check after untilLoaded
    // shows that it has not come back.
    EXPECT_FALSE(refreshPicture());
    EXPECT_EQ(page()->url(), address);
    untilLoaded();
    EXPECT_NE(page()->html().find("表单"), std::string::npos);
    EXPECT_FALSE(refreshPicture());
}

TEST_F(FormPageTest, OnlyAnAddressOnTheWebRootIsLoaded) {
    // A link the web root's address cannot hold is not loaded: the refresh
    // picture shows at once.
    for (const char* link : {"/form/a b.htm?f=1", "/form/表单.htm?f=1"}) {
        SCOPED_TRACE(link);
        openForm(Value("P12"), Value("D001"), Value::dict({{"link", link}}));
        // Nothing is waited for: no load begins, so an idle view, an empty address and the picture
        // must all be there right after opening.
        EXPECT_FALSE(page()->isLoading());
        EXPECT_TRUE(page()->url().empty());
        EXPECT_TRUE(refreshPicture());
        startAfresh();
    }
}

}  // namespace
