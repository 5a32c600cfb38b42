// The department choice that starts a registration (first level on the
// left, second level on the right) and the two booking result screens.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ScreenByName.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ViewFinders.h"
#include "registration/QVKAppointRegisterViewController.h"
#include "registration/QVKDoctorListViewController.h"
#include "registration/QVKResultViewController.h"
#include "registration/RegisterSuccess.h"
#include "tests/registration/HospitalTestSupport.h"

namespace departmentchoicetest {

using namespace hospitaltest;
using pf::Value;

// Builds the XML of one hospital answer by plain concatenation. Nothing is escaped, so items goes
// in as markup and code and desc must not hold characters that XML reserves.
std::string answerOf(const std::string& code, const std::string& desc, const std::string& items) {
    return "<Response><ResultCode>" + code + "</ResultCode><ResultDesc>" + desc + "</ResultDesc><ResultList>" + items +
           "</ResultList></Response>";
}

// Adds to the hospital fixture a way to open the department screen and to address its two tables
// by side, so the tests can read and tap a column without knowing how the view is built.
class DepartmentChoiceTest : public HospitalTest {
protected:
    // Replaced by each openScreen call. Tests compare it with the navigation's top controller to
    // tell whether the screen is still there.
    std::shared_ptr<qv::QVKAppointRegisterViewController> screen;
    // Puts a plain controller underneath first, so that the department screen has something to go
    // back to when it leaves by itself. A code has to be set before the push, because the push is
    // what makes the screen load and send its first request.
    void openScreen(const std::string& depCode = {}) {
        showInNavigation(std::make_shared<pf::UIViewController>());
        screen = std::make_shared<qv::QVKAppointRegisterViewController>();
        if (!depCode.empty()) screen->setCurrentDepCode(depCode);
        nav->pushViewController(screen, false);
        settle();
    }
    // The departments' column on the left, or their sub-departments' on the right.
    static std::shared_ptr<pf::UITableView> column(bool left) {
        // Picks the visible table with the smallest x for the left and the largest for the right.
        // The comparisons are strict, so with a single table on screen both sides give that same
        // one, and with none the result is null.
        std::shared_ptr<pf::UITableView> out;
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if (!out ||
                (left ? t->frame().origin.x < out->frame().origin.x : t->frame().origin.x > out->frame().origin.x))
                out = t;
        return out;
    }
    // Looks the column up again at each tap, then settles so that the request a tap causes is
    // answered before the caller checks. The result says whether the row could be selected, which
    // is why callers assert it.
    bool tap(bool left, std::int64_t row) {
        bool ok = pf::UIEvents::selectRow(column(left), {0, row});
        settle();
        return ok;
    }
    static std::int64_t rows(const std::shared_ptr<pf::UITableView>& t) { return t->numberOfRowsInSection(0); }
    // The department names a column reads, top to bottom.
    static Value names(const std::shared_ptr<pf::UITableView>& t) {
        // Collected as a Value array so that a whole column compares with one literal, which
        // checks the number of rows, their order and their text at once.
        Value out = Value::array();
        for (std::int64_t r = 0; r < rows(t); ++r)
            out.addObject(Value(t->cellForRowAtIndexPath({0, r})->textLabel()->text()));
        return out;
    }
};

// Only identify() runs here, with no hospital chosen. The screen must put up its error before any
// request goes out, and then leave without a tap.
TEST_F(DepartmentChoiceTest, WithoutAHospitalNothingIsSentAndTheScreenLeaves) {
    identify();
    openScreen();
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(pf::ProgressHUD::state().kind, pf::ProgressHUDKind::Error);
    EXPECT_EQ(pf::ProgressHUD::state().status, "还没有绑定医院");
    // Brackets the delay before the screen leaves: after 0.4 seconds it is still on top, and after
    // 0.2 more it is gone, so the user has time to read the error.
    finishAnimations(0.4);
    EXPECT_EQ(nav->topViewController(), screen);
    finish(0.2);
    EXPECT_NE(nav->topViewController(), screen);
    EXPECT_TRUE(requests().empty());
}

TEST_F(DepartmentChoiceTest, TheFirstLevelChoosesItsFirstRowAndLoadsItsSecondLevelOnce) {
    readyWithCards();
    openScreen();
    EXPECT_EQ(screen->title(), "科室选择");
    // The exact list also proves the absence of repeats: one request for the first level and one
    // for the second, although the first row was chosen by the screen and not by a tap.
    EXPECT_EQ(codes(), (std::vector<std::string>{"20201", "20202"}));
    // Compares the whole document, so the order of the elements counts, and so does the absence of
    // departmentCode when no code was set.
    EXPECT_EQ(*requests("20201")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</terminalType>"
              "<hospitalId>H001</hospitalId></Request>");
    // The second level is asked for with the code of the row chosen automatically: row 0, 内科, has
    // code 01.
    EXPECT_EQ(requests("20202")[0].requestFields["departmentCode"], "01");
    EXPECT_EQ(names(column(true)), Value::array({"内科", "外科", "儿科"}));
    EXPECT_EQ(column(true)->indexPathForSelectedRow(), pf::NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(names(column(false)), Value::array({"心内科", "呼吸内科", "消化内科"}));
    EXPECT_FALSE(pf::ProgressHUD::isVisible());

    // Another first-level department replaces the right column.
    ASSERT_TRUE(tap(true, 1));
    // One request from opening and one from this tap. Choosing a first-level row reloads the right
    // column and does not push a screen.
    EXPECT_EQ(requests("20202").size(), 2u);
    EXPECT_EQ(names(column(false)), Value::array({"普通外科", "骨科"}));
    EXPECT_EQ(nav->topViewController(), screen);

    // A first-level code set before the view loads narrows 20201.
    hospital.clearRequests();
    // The log was cleared just before, so entry 0 of 20201 belongs to this new screen. The suffix
    // check pins departmentCode as the last element, after hospitalId.
    openScreen("01");
    EXPECT_TRUE(pf::hasSuffix(*requests("20201")[0].requestXML,
                              "<hospitalId>H001</hospitalId><departmentCode>01</departmentCode></Request>"));
}

// A row's position must not be taken for its code: row 2 of 内科, 消化内科, has code 0102 and not 0103.
// The doctors' request has to carry the code that came with the row.
TEST_F(DepartmentChoiceTest, ASecondLevelDepartmentOpensItsDoctors) {
    readyWithCards();
    openScreen();
    ASSERT_TRUE(tap(false, 2));
    finish();
    ASSERT_TRUE(top<qv::QVKDoctorListViewController>());
    // The third row of the answer's order is 0102: its doctors are asked for.
    ASSERT_FALSE(requests("20203").empty());
    EXPECT_EQ(requests("20203").back().requestFields["departmentCode"], "0102");
}

// Runs both levels through answers that give no usable list. A refusal on the first level ends in
// an alert and one on the second in the overlay, while an empty first level stays silent.
TEST_F(DepartmentChoiceTest, RefusedEmptyAndBrokenAnswers) {
    const std::string refusedQuietly = answerOf("-1", "", "");
    // Reports success but lists a department with a name and no departmentCode. Such an entry
    // cannot be asked about further, so it counts as a failed load on either level.
    const std::string broken = answerOf("0", "", "<Department><departmentName>内科</departmentName></Department>");
    struct Case {
        const char* name;
        const char* code;  // the request answered here
        std::string answer;
        std::string alert;        // the standard alert's message, if any
        std::string hudError;     // the overlay's error text, if any
        std::size_t secondLevel;  // 20202s sent
    } cases[] = {
        {"first level refused without a reason", "20201", refusedQuietly, "网络异常", "", 0},
        {"first level empty", "20201", answerOf("0", "", ""), "", "", 0},
        {"first level without a code", "20201", broken, "", "信息获取失败", 0},
        {"second level refused", "20202", answerOf("-1", "无此科室", ""), "", "无此科室", 1},
        {"second level without a code", "20202", broken, "", "信息获取失败", 1},
    };
    readyWithCards();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces one request code's answer and leaves the others to the demo, so a second-level
        // case still gets a good first level to start from.
        hospital.setHandler([&](const peers::HospitalServer::Request& r) -> std::optional<std::string> {
            if (r.requestCode == c.code) return c.answer;
            return demoAnswer(r);
        });
        hospital.clearRequests();
        // The alert log keeps growing over the cases, so each one is judged by what was added
        // after this mark.
        std::size_t alertsBefore = pf::Inspector::alertLog().size();
        openScreen();
        // Zero in the first-level cases, since without a usable first row there is no code to ask
        // with; one where the 20202 answer itself is the bad one.
        EXPECT_EQ(requests("20202").size(), c.secondLevel);
        EXPECT_EQ(rows(column(false)), 0);
        if (!c.alert.empty()) {
            // An assertion and not an expectation, because the lines below read the newest entry
            // and would otherwise judge an alert of an earlier case.
            ASSERT_EQ(pf::Inspector::alertLog().size(), alertsBefore + 1);
            EXPECT_EQ(pf::Inspector::alertLog().back()["title"], "提示");
            EXPECT_EQ(lastAlert(), c.alert);
        } else {
            EXPECT_EQ(pf::Inspector::alertLog().size(), alertsBefore);
        }
        if (!c.hudError.empty()) {
            EXPECT_EQ(pf::ProgressHUD::state().kind, pf::ProgressHUDKind::Error);
            EXPECT_EQ(pf::ProgressHUD::state().status, c.hudError);
        } else {
            EXPECT_FALSE(pf::ProgressHUD::isVisible());
        }
        finish();
    }
}

// Answers may arrive in another order than their requests were sent. Here the answer for 内科 comes
// after the one for 外科, and it must be dropped instead of overwriting the newer choice.
TEST_F(DepartmentChoiceTest, OnlyTheLastFirstLevelChoiceFillsTheRightColumn) {
    readyWithCards();
    // Both are atomic because the handler waits on one thread while the test goes on tapping on
    // another.
    std::atomic<bool> release{false};
    std::atomic<int> heldBack{0};
    // The first 20202 (内科) is held until the second choice has been shown.
    hospital.setHandler([&](const peers::HospitalServer::Request& r) -> std::optional<std::string> {
        // The counter goes up only for 20202 with code 01, as the conditions before it
        // short-circuit. The first such request sees 0 and is held; a later one would pass
        // straight through.
        if (r.requestCode == "20202" && r.requestFields["departmentCode"] == "01" && heldBack++ == 0)
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return demoAnswer(r);
    });
    // Opened by hand and not through openScreen, and tapped below without tap(), because both
    // helpers settle while the answer is still being held.
    showInNavigation(std::make_shared<pf::UIViewController>());
    screen = std::make_shared<qv::QVKAppointRegisterViewController>();
    nav->pushViewController(screen, false);
    // Makes sure the request for 内科 has reached the handler before the second choice is made;
    // otherwise the two would not overlap.
    qvtest::waitFor([&] { return heldBack.load() == 1; });
    ASSERT_EQ(rows(column(true)), 3);
    ASSERT_TRUE(pf::UIEvents::selectRow(column(true), {0, 1}));
    // Two rows mean that 外科 is shown, as 内科 would give three. Only then is the older answer let
    // go.
    qvtest::waitFor([&] { return rows(column(false)) == 2; });
    release = true;
    settle();
    EXPECT_EQ(names(column(false)), Value::array({"普通外科", "骨科"}));
}

// Booking results ----------------------------------------------------------

TEST_F(DepartmentChoiceTest, TheResultCardForABookingAndForAPayment) {
    // The card shows the hospital's name, which the entry below does not contain; it comes from
    // the hospital chosen here.
    chooseHospital();
    Value entry = Value::dict({{"doctorName", "李明华"},
                               {"doctorSessType", "专家门诊"},
                               {"scheduleDate", "2026-01-06"},
                               {"weekDay", "星期二"},
                               {"sessionName", "上午"},
                               {"startTime", "08:00"},
                               {"endTime", "11:30"}});
    // The same entry is shown twice, and isPay alone switches the title and the success text. Each
    // pass also checks that the other wording is absent.
    for (bool paid : {false, true}) {
        SCOPED_TRACE(paid);
        showInNavigation(std::make_shared<pf::UIViewController>());
        auto result = std::dynamic_pointer_cast<qv::QVKResultViewController>(
            qv::pushScreenNamed(nav, "QVKResultViewController", {{"resultDic", entry}, {"isPay", Value(paid)}}, false));
        ASSERT_TRUE(result);
        settle();
        EXPECT_EQ(result->title(), paid ? "挂号" : "预约");
        EXPECT_TRUE(pf::Inspector::viewWithText(paid ? "付款成功" : "预约成功"));
        EXPECT_FALSE(pf::Inspector::viewWithText(paid ? "预约成功" : "付款成功"));
        for (const char* text :
             {"李明华", "青禾市第一人民医院", "专家门诊", "2026-01-06", "星期二", "上午", "08:00", "-", "11:30"})
            EXPECT_TRUE(pf::Inspector::viewWithText(text)) << text;
    }
    // Taps on the card left by the last pass, the paid one. The records open above it, so the
    // result card must be second from the top of the stack.
    ASSERT_TRUE(pf::UIEvents::tapText("查看挂号记录"));
    finish();
    EXPECT_TRUE(nav->topViewController()->isKindOfClass("QVKSearchRegViewController"));
    EXPECT_TRUE(nav->viewControllers()[nav->viewControllers().size() - 2]->isKindOfClass("QVKResultViewController"));
}

TEST_F(DepartmentChoiceTest, TheBookedRegistrationInEightRows) {
    struct Case {
        const char* name;
        Value record;
        // Expected text by row, top to bottom. It needs eight entries, since the loop below
        // indexes it with the row number.
        std::vector<std::string> texts;
    } cases[] = {
        {"the presenter's nine entries",
         Value::dict({{"seqCode", "12"},
                      {"departmentName", "心内科"},
                      {"doctorName", "李明华"},
                      {"doctorSessType", "专家门诊"},
                      {"feeSum", ""},
                      {"admitAddress", ""},
                      {"admitDate", "2026-01-06"},
                      {"admitTimeRange", "08:00-11:30"},
                      {"balance", ""}}),
         {"排队序号： 12", "就诊科室： 心内科", "医生姓名： 李明华", "医生职称： 专家门诊", "挂号费用： ",
          "就诊地点： ", "就诊时期： 2026-01-06", "就诊时段：  08:00-11:30"}},
        {"with a session",
         Value::dict({{"seqCode", "3"},
                      {"departmentName", "骨科"},
                      {"doctorName", "王刚"},
                      {"doctorSessType", "普通门诊"},
                      {"feeSum", "12.5"},
                      {"admitAddress", "门诊楼二层"},
                      {"admitDate", "2026-01-07"},
                      {"admitTimeRange", "13:30-17:00"},
                      {"balance", "100"},
                      {"sessionName", "下午"}}),
         {"排队序号： 3", "就诊科室： 骨科", "医生姓名： 王刚", "医生职称： 普通门诊", "挂号费用： 12.5",
          "就诊地点： 门诊楼二层", "就诊时期： 2026-01-07", "就诊时段： 下午 13:30-17:00"}},
    };
    // The records hold nine and ten entries but the table has eight rows: balance has no row, and
    // sessionName shares the row of the time range. Without a session that row keeps both spaces,
    // as in "就诊时段：  08:00-11:30".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showInNavigation(std::make_shared<pf::UIViewController>());
        auto success = std::dynamic_pointer_cast<qv::RegisterSuccess>(
            qv::pushScreenNamed(nav, "RegisterSuccess", {{"dictionary", c.record}}, false));
        ASSERT_TRUE(success);
        settle();
        EXPECT_EQ(success->title(), "预约成功");
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        ASSERT_EQ(table->numberOfRowsInSection(0), 8);
        for (std::int64_t i = 0; i < 8; ++i) {
            auto cell = table->cellForRowAtIndexPath({0, i});
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->textLabel()->text(), c.texts[static_cast<std::size_t>(i)]);
            auto bg = std::dynamic_pointer_cast<pf::UIImageView>(cell->backgroundView());
            ASSERT_TRUE(bg && bg->image());
            // The background follows the position: row 0 has the top piece, row 7 the bottom one,
            // and rows 1 to 6 the middle one.
            EXPECT_EQ(bg->image()->name(), i == 0 ? "bg_cell_first" : i == 7 ? "bg_cell_last" : "bg_cell");
        }
    }
}

}  // namespace departmentchoicetest
