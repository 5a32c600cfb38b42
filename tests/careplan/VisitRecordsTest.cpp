// The visit records (basic row, cards on the time line) and the treatment
// items of a visit (groups, times, the form page of an item).
#include <gtest/gtest.h>

#include <algorithm>

#include "careplan/QVKFormDetailViewController.h"
#include "careplan/QVKPatientMedicalInfoViewController.h"
#include "careplan/QVKPatientMedicalItemInfoViewController.h"
#include "core/AllMethod.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/kit/SwipeableTableViewCell.h"
#include "tests/careplan/CarePlanTest.h"

using pf::NSIndexPath;
using pf::Value;
using qv::QVKPatientMedicalInfoViewController;
using qv::QVKPatientMedicalItemInfoViewController;
using namespace qvtest;

namespace {

const std::string kVisits = kCarePlan + "healing/userGetHealing/10001";

Value visit(const char* id, std::string name) {
    return Value::dict({{"id", id},
                        {"dossier_id", "DS1"},
                        {"healing_name", name},
                        {"healing_date", "2026-11-28"},
                        {"topic_name", "高血压随访"},
                        {"hos_name", Value::null()},
                        {"diagnose", "原发性高血压"}});
}

class VisitRecordsTest : public CarePlanTest {
protected:
    // The route must stand before open(), because the list is requested as the screen opens.
    std::shared_ptr<QVKPatientMedicalInfoViewController> openVisits(Value visits) {
        server.route("GET", kVisits, peers::RouteEffect::Reads, carePlanOk(visits));
        auto s = open<QVKPatientMedicalInfoViewController>("QVKPatientMedicalInfoViewController");
        settleRequests(1);
        return s;
    }
    template <class T>
    std::shared_ptr<T> label(const std::shared_ptr<pf::UITableViewCell>& cell, std::int64_t tag) {
        // The cast is unchecked, so T has to be the real class of the view with this tag. An
        // absent tag gives null, which the callers dereference at once.
        return std::static_pointer_cast<T>(cell->contentView()->viewWithTag(tag));
    }
    // The grey time line drawn behind the list's rows: a view one point wide.
    static std::shared_ptr<pf::UIView> timeLine() {
        // The line is known by its width of exactly 1, not by a tag. Null means that no line was
        // drawn.
        for (const auto& v : table()->subviews())
            if (v->frame().size.width == 1) return v;
        return nullptr;
    }
    // Whether the line lies under every row on screen (the red dots sit on
    // it, not under it), once the table has laid its rows out.
    static bool lineBehindTheRows() {
        auto t = table();
        // After a scroll the new rows may not be among the subviews until the layout has run.
        t->layoutIfNeeded();
        const auto& views = t->subviews();
        // Subviews run from back to front. With [line, row 0, row 1] the rows at 1 and 2 come
        // after the line at 0, so the answer is true; with [row 0, line, row 1] row 0 comes first
        // and the answer is false.
        auto line = std::find(views.begin(), views.end(), timeLine());
        // Without visible rows the loop below would compare nothing and return true, so an empty
        // table counts as a failure.
        if (line == views.end() || t->visibleCells().empty()) return false;
        for (const auto& cell : t->visibleCells())
            if (std::find(views.begin(), views.end(), cell) < line) return false;
        return true;
    }
};

TEST_F(VisitRecordsTest, TheBasicRowBySexAndBirthDate) {
    struct Case {
        Value info;
        std::string text;
    };
    // The text is name, two spaces, age, two spaces, sex. A missing part leaves its separators,
    // hence four spaces between 李芳 and 女. The expected age is computed, not written out, so the
    // case holds as years pass.
    const Case cases[] = {
        {Value::dict({{"name", "王小明"}, {"birthDate", "1991-01-01"}, {"genderCode", "1"}}),
         "王小明  " + qv::AllMethod::ageWithDateOfBirthday(Value("1991-01-01")) + "  男"},
        {Value::dict({{"name", "李芳"}, {"genderCode", "2"}}), "李芳    女"},
        {Value::dict({{"name", "乐乐"}}), "乐乐    "},  // no sex is made up
        {Value::dict({{"name", "乐乐"}, {"genderCode", ""}}), "乐乐    "},
    };
    for (const auto& c : cases) {
        // basicText() is static and reads this default, so no screen is opened. Replacing the
        // whole dictionary also drops the previous case's birth date and sex.
        pf::NSUserDefaults::standardUserDefaults().setObject(c.info, "user_info");
        EXPECT_EQ(QVKPatientMedicalInfoViewController::basicText(), c.text);
    }
}

TEST_F(VisitRecordsTest, VisitsOnTheTimeLine) {
    const std::string longName = "高血压合并糖尿病及高脂血症的第三次复诊随访记录";
    auto screen = openVisits(Value::array({visit("H1", "初诊"), visit("H2", longName)}));
    EXPECT_EQ(screen->title(), "就诊信息");
    auto table = this->table();
    ASSERT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 60);
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 1)).size.height, 200);
    ASSERT_TRUE(timeLine());
    // The height is 2 visits of 200 each; the 60-point basic row adds nothing to it.
    EXPECT_EQ(timeLine()->frame(), pf::CGRectMake(12, 82, 1, 400)) << "as long as the two visits";
    EXPECT_TRUE(lineBehindTheRows());
    table->setContentOffset({0, 200}, false);
    EXPECT_TRUE(lineBehindTheRows()) << "rows brought on screen later";

    auto shortRow = screen->tableViewCellForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(0, 1));
    auto longRow = screen->tableViewCellForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(1, 1));
    EXPECT_EQ(label<pf::UILabel>(shortRow, 3)->text(), "专题名称：高血压随访");
    EXPECT_EQ(label<pf::UILabel>(shortRow, 4)->text(), "就诊医院：");
    EXPECT_EQ(label<pf::UITextView>(shortRow, 8)->text(), "");
    // A name on two lines moves the lines below it down by the extra height.
    double extra =
        label<pf::UILabel>(longRow, 1)->frame().size.height - label<pf::UILabel>(shortRow, 1)->frame().size.height;
    // If the long name did not wrap, extra would be 0 and the loop below would pass without
    // testing any shift.
    EXPECT_GT(extra, 0);
    // Had the name grown by 20, a view at y 70 in the short row would have to be at 90 in the long
    // one.
    for (std::int64_t tag : {3, 4, 5, 6, 7, 8})
        EXPECT_DOUBLE_EQ(longRow->contentView()->viewWithTag(tag)->frame().origin.y,
                         shortRow->contentView()->viewWithTag(tag)->frame().origin.y + extra)
            << tag;

    // A visit opens its treatment items.
    ASSERT_TRUE(pf::UIEvents::selectRow(table, NSIndexPath::indexPathForRow(0, 1)));
    finishAnimations();
    auto items = std::dynamic_pointer_cast<QVKPatientMedicalItemInfoViewController>(top());
    ASSERT_TRUE(items);
    // Only the request matters here, as this test routes no answer for it: its path must hold the
    // tapped visit's two ids.
    until([&] { return requestsTo(kCarePlan + "healing/getHealingInfo/DS1/H1").size() == 1; }, "the items");
    EXPECT_EQ(queryItem(requestsTo(kCarePlan + "healing/getHealingInfo/DS1/H1").front(), "userType"), "0");
}

TEST_F(VisitRecordsTest, NoVisitsLeaveTheBasicRowAndALineOfNoHeight) {
    openVisits(Value::array());
    EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
    ASSERT_TRUE(timeLine());
    // The length is 0 visits times 200, yet the line view itself is still made, unlike on the
    // items screen without usable groups.
    EXPECT_EQ(timeLine()->frame().size.height, 0);
}

TEST_F(VisitRecordsTest, TreatmentItemsByGroup) {
    // A group becomes a section and its plan list the rows, so the second group gives a section
    // with 0 rows. The item's id F1 and plan_id P12 differ, which lets the checks below tell which
    // one was passed on.
    Value items = Value::dict(
        {{"user_id", "10001"},
         {"name", "王小明"},
         {"plans",
          Value::array({Value::dict({{"kind_name", "随访表单"},
                                     {"plan", Value::array({Value::dict({{"id", "F1"},
                                                                         {"plan_id", "P12"},
                                                                         {"writer", "李医生"},
                                                                         {"title", "周随访表"},
                                                                         {"plan_exec_date", "2026-12-14"},
                                                                         {"type_flag", "1"},
                                                                         {"link", "/form/plan.htm?form=week"}})})}}),
                        Value::dict({{"kind_name", "复查项目"}, {"plan", Value::array()}})})}});
    server.route("GET", kCarePlan + "healing/getHealingInfo/DS1/H1", peers::RouteEffect::Reads, carePlanOk(items));
    auto screen = open<QVKPatientMedicalItemInfoViewController>("QVKPatientMedicalItemInfoViewController",
                                                                {{"infoDic", visit("H1", "初诊")}});
    settleRequests(1);
    EXPECT_EQ(screen->title(), "治疗项目");
    auto table = this->table();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    ASSERT_TRUE(timeLine());
    // 35 + 80 + 35 = 150: the empty group has no row, but its header still lengthens the line.
    EXPECT_EQ(timeLine()->frame(), pf::CGRectMake(11.5, 18, 1, 35 + 80 + 35)) << "two headers and a row";
    EXPECT_TRUE(lineBehindTheRows());
    auto cell = screen->tableViewCellForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(label<pf::UILabel>(cell, 2)->text(), "计划执行时间：2026-12-14");
    EXPECT_EQ(label<pf::UILabel>(cell, 3)->text(), "实际执行时间：");

    // A swipe reveals the rule button, which opens the item's rule read-only.
    server.route("GET", kCarePlan + "rule/getRule/F1", peers::RouteEffect::Reads,
                 carePlanOk(Value::dict({{"id", "R1"}})));
    // Taken from the table, not from the screen's data source method as above, because the swipe
    // must reach the cell that is on screen.
    auto swipeable = std::dynamic_pointer_cast<pf::SwipeableTableViewCell>(
        table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(swipeable);
    ASSERT_TRUE(pf::UIEvents::swipe(swipeable, pf::UISwipeGestureRecognizerDirectionLeft));
    finishAnimations();
    ASSERT_TRUE(swipeable->isShowingRightButtons());
    ASSERT_TRUE(pf::UIEvents::tap(swipeable->rightUtilityButtons().front()));
    finishAnimations();
    auto cycle = top();
    ASSERT_TRUE(cycle->isKindOfClass("QVKCycleViewController"));
    // formId is the item's own id, while healingId comes from the visit in infoDic, since the item
    // does not hold H1.
    EXPECT_EQ(cycle->valueForKey("formId"), "F1");
    EXPECT_EQ(cycle->valueForKey("from"), "patient");
    EXPECT_EQ(cycle->valueForKey("healingId"), "H1");
    nav_->popViewControllerAnimated(false);
    finishAnimations();

    ASSERT_TRUE(pf::UIEvents::selectRow(table, NSIndexPath::indexPathForRow(0, 0)));
    finishAnimations();
    auto form = std::dynamic_pointer_cast<qv::QVKFormDetailViewController>(top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->valueForKey("planId"), "P12");
    EXPECT_EQ(form->valueForKey("dic")["id"], "F1");
}

TEST_F(VisitRecordsTest, EachItemsCardStaysInItsRowSoTheNextItemShows) {
    auto item = [](const char* id, const char* title) {
        return Value::dict({{"id", id}, {"plan_id", id}, {"title", title}, {"plan_exec_date", "2026-12-14"}});
    };
    Value items = Value::dict(
        {{"plans", Value::array({Value::dict({{"kind_name", "随访表单"},
                                              {"plan", Value::array({item("F1", "周随访表"), item("F2", "用药问卷"),
                                                                     item("F3", "血压照片")})}})})}});
    server.route("GET", kCarePlan + "healing/getHealingInfo/DS1/H1", peers::RouteEffect::Reads, carePlanOk(items));
    auto screen = open<QVKPatientMedicalItemInfoViewController>("QVKPatientMedicalItemInfoViewController",
                                                                {{"infoDic", visit("H1", "初诊")}});
    settleRequests(1);
    auto table = this->table();
    for (std::int64_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell);
        for (const auto& v : cell->contentView()->subviews())
            EXPECT_LE(CGRectGetMaxY(v->frame()), 80) << v->className();
        // What a finger on the item's title meets belongs to the item's own row.
        auto title = cell->contentView()->viewWithTag(1);
        // Converting to null gives window coordinates, where the hit is looked up. If row 0's card
        // reached below its 80 points, it could cover row 1's title, and the view hit there would
        // belong to row 0's cell.
        auto hit = pf::UIEvents::hitView(title->convertPointToView(pf::CGPointMake(5, 8), nullptr));
        ASSERT_TRUE(hit);
        EXPECT_TRUE(hit->isDescendantOfView(cell.get())) << hit->className();
    }
}

TEST_F(VisitRecordsTest, ItemsWithoutAListOfGroupsChangeNothing) {
    // The answer itself succeeds, but plans is a string and not an array of groups.
    server.route("GET", kCarePlan + "healing/getHealingInfo/DS1/H1", peers::RouteEffect::Reads,
                 carePlanOk(Value::dict({{"plans", "none"}})));
    open<QVKPatientMedicalItemInfoViewController>("QVKPatientMedicalItemInfoViewController",
                                                  {{"infoDic", visit("H1", "初诊")}});
    // The answer has to be in before the checks, because a screen still waiting could show 0
    // sections as well.
    settleRequests(1);
    EXPECT_EQ(table()->numberOfSections(), 0);
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_FALSE(timeLine());
}

}  // namespace
