// The older registration flow: the department accordion, the doctor list
// with its week grid, date choice and pinyin search, the schedule detail
// with its success page, and the confirmation pop-up that registers, locks
// and pays or books.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "registration/AppointmentSucess.h"
#include "registration/DoctorCell.h"
#include "registration/DoctorList.h"
#include "registration/DoctorSchedule.h"
#include "registration/DoctorScheduleDetail.h"
#include "registration/QVKSearchAppReg.h"
#include "registration/QWZAppRegViewController.h"
#include "registration/QWZAppointRegistrationViewController.h"
#include "registration/RegisterSuccess.h"
#include "tests/registration/HospitalTestSupport.h"

namespace oldertest {

using namespace hospitaltest;
using pf::Value;

// Wraps list items in an answer whose ResultCode is 0. With an empty string the answer still says
// success but carries an empty ResultList, which is how the tests stage "no rows" and "done
// without its record".
std::string answerOf(const std::string& items) {
    return "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>" + items +
           "</ResultList></Response>";
}

// One doctor for answerOf. The arguments go into the XML unescaped, so they must hold no markup
// characters. Doctors made here share title and remark and differ only in code, name and clinic
// note.
std::string doctorItem(const std::string& code, const std::string& name, const std::string& note = "") {
    return "<Doctor><doctorCode>" + code + "</doctorCode><doctorNote>" + note + "</doctorNote><doctorName>" + name +
           "</doctorName><doctorTitle>主任医师</doctorTitle><doctorRemark>擅长</doctorRemark></Doctor>";
}

// Common ground of the suites below: opens a screen in a navigation stack and reads back what it
// sent and showed.
class OlderRegistrationTest : public HospitalTest {
protected:
    // A plain root controller goes in first, so the screen under test is pushed on top of
    // something and can leave by popping. The settle() at the end lets tests read the first
    // request and its rows as soon as this returns.
    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen) {
        showInNavigation(std::make_shared<pf::UIViewController>());
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    static Value fields(const peers::HospitalServer::Request& r) { return r.requestFields; }
    static pf::ProgressHUDState hud() { return pf::ProgressHUD::state(); }
    // The date that many 86400-second days from now; the default of 1 gives tomorrow. On
    // 2026-12-14, day() is "2026-12-15". Schedules built from it therefore lie ahead whenever the
    // tests are run.
    std::string day(int offset = 1) const {
        return pf::NSDateFormatter("yyyy-MM-dd").stringFromDate(pf::Date{pf::wallClockNow() + offset * 86400.0});
    }
};

// Departments ------------------------------------------------------------

class DepartmentsTest : public OlderRegistrationTest {
protected:
    std::shared_ptr<qv::QWZAppointRegistrationViewController> picker;
    // A nil department leaves the property untouched instead of setting it to nil, which covers
    // the entry without a department. Each call builds a new picker and replaces the one held in
    // the fixture.
    void openPicker(const Value& deparment = {}) {
        picker = std::make_shared<qv::QWZAppointRegistrationViewController>();
        if (!deparment.isNil()) picker->setValueForKey(deparment, "deparment");
        open(picker);
    }
    // Row 0 is the department's head, so a closed section counts 1 and an open one counts 1 plus
    // its sub-departments. The table is looked up on each call, so the count belongs to the screen
    // now showing.
    std::int64_t rows(std::int64_t section) {
        return pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(section);
    }
    // A missing cell reads as an empty string, so a wrong row shows up as a failed comparison and
    // not as a null dereference.
    static std::string text(std::int64_t section, std::int64_t row) {
        auto cell = pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({section, row});
        return cell ? cell->textLabel()->text() : std::string();
    }
    // The sub-departments listed under the head of the section.
    std::vector<std::string> subRows(std::int64_t section) {
        std::vector<std::string> out;
        // Starts at 1 to leave out the head in row 0; a closed section gives an empty list.
        for (std::int64_t r = 1; r < rows(section); ++r) out.push_back(text(section, r));
        return out;
    }
    // Toggles a section and waits for its answer, so the rows can be read straight away. The
    // late-answer test taps without this helper, because there the first answer is held back on
    // purpose.
    bool tapHead(std::int64_t section) {
        bool ok = pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {section, 0});
        settle();
        return ok;
    }
};

TEST_F(DepartmentsTest, TheListAndTheDocumentsWithAndWithoutADepartment) {
    readyWithCards();
    openPicker();
    ASSERT_EQ(requests("20201").size(), 1u);
    // Comparing the whole text fixes the order of the elements and shows that no departmentCode
    // element is sent when none was given.
    EXPECT_EQ(*requests("20201")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</terminalType>"
              "<hospitalId>H001</hospitalId></Request>");
    EXPECT_EQ(picker->title(), "预约挂号");
    ASSERT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfSections(), 3);
    EXPECT_EQ((std::vector<std::string>{text(0, 0), text(1, 0), text(2, 0)}),
              (std::vector<std::string>{"内科", "外科", "儿科"}));
    EXPECT_FALSE(pf::ProgressHUD::isVisible());

    // The records button pushes the records screen.
    ASSERT_TRUE(pf::UIEvents::tapText("查询挂号、预约记录"));
    finish();
    EXPECT_TRUE(nav->topViewController()->isKindOfClass("QVKSearchAppReg"));

    // Forgets the first picker's request, so the count of one below belongs to the second picker
    // alone.
    hospital.clearRequests();
    openPicker(Value("01"));
    ASSERT_EQ(requests("20201").size(), 1u);
    // With a department the same request gains one element, placed last, after hospitalId.
    EXPECT_TRUE(pf::hasSuffix(*requests("20201")[0].requestXML,
                              "<hospitalId>H001</hospitalId><departmentCode>01</departmentCode></Request>"));
}

// Only identify() runs here, so there is a user but no hospital bound. The screen has to explain
// itself with an error before it leaves, and it must not send a request without a hospital.
TEST_F(DepartmentsTest, WithoutAHospitalNothingIsSentAndTheScreenLeaves) {
    identify();
    openPicker();
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(hud().kind, pf::ProgressHUDKind::Error);
    EXPECT_EQ(hud().status, "还没有绑定医院");
    // The two waits bracket the moment of leaving: after the 0.4 step the screen is still on top
    // with its message, and after a further 0.2 it is gone.
    finishAnimations(0.4);
    EXPECT_EQ(nav->topViewController(), picker);
    finish(0.2);
    EXPECT_NE(nav->topViewController(), picker);
}

TEST_F(DepartmentsTest, OneDepartmentOpensAtATimeAndASubDepartmentOpensItsDoctors) {
    readyWithCards();
    openPicker();
    ASSERT_TRUE(tapHead(0));
    ASSERT_EQ(requests("20202").size(), 1u);
    EXPECT_EQ(fields(requests("20202")[0])["departmentCode"], "01");
    // Four rows are the head and three sub-departments, so row 3 below is the last of them.
    EXPECT_EQ(rows(0), 4);
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({0, 3})->textLabel()->text(),
              "消化内科");
    EXPECT_TRUE(
        pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({0, 1})->isKindOfClass("DepartmentCell2"));

    // B while A is open: A closes, B opens with its own rows.
    ASSERT_TRUE(tapHead(1));
    // Index 1 is the second request of this kind; index 0 was the first department's. Closing the
    // first section sent nothing of its own, or the indexes would shift.
    EXPECT_EQ(fields(requests("20202")[1])["departmentCode"], "02");
    EXPECT_EQ(rows(0), 1);
    EXPECT_EQ(rows(1), 3);
    EXPECT_EQ(subRows(1), (std::vector<std::string>{"普通外科", "骨科"}));

    // The open head closes it, sending nothing.
    ASSERT_TRUE(tapHead(1));
    EXPECT_EQ(rows(1), 1);
    EXPECT_EQ(requests("20202").size(), 2u);

    // Opens the first section again, since its sub-department in row 3 exists only while the
    // section is open.
    ASSERT_TRUE(tapHead(0));
    ASSERT_TRUE(pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {0, 3}));
    finish();
    auto doctors = top<qv::DoctorList>();
    ASSERT_TRUE(doctors);
    // The doctor list must ask with the code of the sub-department tapped, 0102, and not with its
    // parent's 01. The name goes along too, as the doctor's cell shows it below.
    EXPECT_EQ(fields(requests("20203").back())["departmentCode"], "0102");
    auto doctor = std::dynamic_pointer_cast<qv::DoctorCell>(
        pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(doctor);
    EXPECT_EQ(doctor->departmentName()->text(), "消化内科");
}

// With no sub-departments an open section has one row, exactly like a closed one. The turned
// accessory on the head is the only sign left that the tap opened it.
TEST_F(DepartmentsTest, AnEmptyAnswerShowsTheTurnedHeadAlone) {
    readyWithCards();
    hospital.setAnswer("20202", answerOf(""));
    openPicker();
    ASSERT_TRUE(tapHead(2));
    EXPECT_EQ(requests("20202").size(), 1u);
    EXPECT_EQ(rows(2), 1);
    auto head = pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({2, 0});
    ASSERT_TRUE(head && head->accessoryView());
    // Compared with a default transform, so the check holds for whatever angle the accessory is
    // turned by.
    EXPECT_NE(head->accessoryView()->transform(), pf::CGAffineTransform());
}

TEST_F(DepartmentsTest, ALateAnswerForADepartmentNoLongerOpenIsDropped) {
    readyWithCards();
    // Read by the handler while the test itself goes on tapping, hence atomic. It is declared
    // before the handler that captures it by reference.
    std::atomic<bool> release{false};
    // Holds back only the answer for department 01. That request, once released, and the others
    // get their usual demo answer; where demo has no string, the handler returns nothing.
    hospital.setHandler([&](const peers::HospitalServer::Request& r) -> std::optional<std::string> {
        if (r.requestCode == "20202" && r.requestFields["departmentCode"] == "01")
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Value a = demo.answer(r.path, r.requestCode.value_or(""), r.requestFields);
        if (a.isString()) return a.str();
        return std::nullopt;
    });
    openPicker();
    // No settle() after this tap: the answer for 01 must still be outstanding when the second head
    // is tapped.
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {0, 0});
    ASSERT_TRUE(pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {1, 0}));
    // Waits until the second section shows its head and two sub-departments, 3 rows. Only then is
    // the first answer released, so it is sure to come last.
    qvtest::waitFor([&] { return rows(1) == 3; });
    release = true;
    settle();
    // The late answer must neither replace the open section's rows nor open the first section
    // again: the counts stay 1 and 3.
    EXPECT_EQ(subRows(1), (std::vector<std::string>{"普通外科", "骨科"}));
    EXPECT_EQ(rows(0), 1);
    EXPECT_EQ(rows(1), 3);
}

// Doctors ----------------------------------------------------------------

class DoctorsTest : public OlderRegistrationTest {
protected:
    std::shared_ptr<qv::DoctorList> list;
    // Code and name are set before the screen is pushed, because the first request already carries
    // the department code and the cells show the name.
    void openList(const char* code = "0101", const char* name = "心内科") {
        list = std::make_shared<qv::DoctorList>();
        list->setValueForKey(Value(code), "departmentCode");
        list->setValueForKey(Value(name), "departmentName");
        open(list);
    }
    // Whichever table is visible at the moment: the doctor list itself, or the search results
    // while they cover it. Take it again after typing rather than keeping an earlier one.
    static std::shared_ptr<pf::UITableView> table() { return pf::visibleViewOfClass<pf::UITableView>(); }
    // Gives null for a missing row or a cell of another class, so callers test the result before
    // reading labels.
    static std::shared_ptr<qv::DoctorCell> doctorRow(const std::shared_ptr<pf::UITableView>& t, std::int64_t row) {
        return std::dynamic_pointer_cast<qv::DoctorCell>(t->cellForRowAtIndexPath({0, row}));
    }
    // The names the search's results list.
    std::vector<std::string> found(const std::string& text) {
        // The field is cleared before typing, so the results belong to this text alone even when a
        // test searches several times in a row. The text stays in place afterwards and the results
        // remain on screen.
        auto field = pf::visibleViewOfClass<pf::UISearchBar>()->searchField();
        pf::UIEvents::clearText(field);
        pf::UIEvents::type(field, text);
        std::vector<std::string> out;
        // The results' table shows over the list while there is text.
        auto results = table();
        for (std::int64_t r = 0; r < results->numberOfRowsInSection(0); ++r)
            if (auto cell = doctorRow(results, r)) out.push_back(cell->doctorName()->text());
        return out;
    }
};

// The slot numbers run over the week twice: mornings are 0 to 6 from Monday, afternoons 7 to 13.
// 周二全天 is Tuesday morning 1 and afternoon 1 + 7 = 8; 周五下午 is 4 + 7 = 11. In the undivided note the
// repeats are kept: Tuesday gives 8 for 下午 and 1, 8 for 全天, then Friday gives 11 and 4, 11.
TEST_F(DoctorsTest, SlotsOfAClinicNote) {
    using V = std::vector<int>;
    EXPECT_EQ(qv::DoctorList::parseWeekDate("周二全天)<br/>周五下午)"), (V{1, 8, 11}));
    // Without ")" the note is one part: every half-day word for both days.
    EXPECT_EQ(qv::DoctorList::parseWeekDate("周二全天<br/>周五下午"), (V{8, 1, 8, 11, 4, 11}));
    // Days in one part share its half-day word, so 上午 marks Monday 0 and Wednesday 2. A part that
    // names no day, like the next one, gives no slots.
    EXPECT_EQ(qv::DoctorList::parseWeekDate("周一周三上午)"), (V{0, 2}));
    EXPECT_EQ(qv::DoctorList::parseWeekDate("门诊)"), V{});
    EXPECT_EQ(qv::DoctorList::parseWeekDate(""), V{});
}

TEST_F(DoctorsTest, TheFirstRequestAndTheRowsWithTheirWeekGrid) {
    readyWithCards();
    // A number unlike the usual test phone, so the request below shows that the stored band_phone
    // is the one sent. The schDate element is present but empty until a date is chosen.
    defaults().setObject(Value("13900000009"), "band_phone");
    openList();
    ASSERT_EQ(requests("20203").size(), 1u);
    EXPECT_EQ(*requests("20203")[0].requestXML,
              "<Request><phoneNo>13900000009</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</terminalType>"
              "<hospitalId>H001</hospitalId><departmentCode>0101</departmentCode><schDate></schDate></Request>");
    EXPECT_EQ(list->title(), "选择医生");
    ASSERT_EQ(table()->numberOfRowsInSection(0), 1);

    auto cell = doctorRow(table(), 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->doctorName()->text(), "李明华");
    EXPECT_EQ(cell->doctorTitle()->text(), "主任医师");
    EXPECT_EQ(cell->departmentName()->text(), "心内科");
    std::vector<std::string> days;
    std::vector<pf::CGPoint> marks;
    // The grid mixes two kinds of subviews: labels carry the day numbers, and the rest are marks
    // for clinic half days. Sorting them by class lets each kind be checked by itself.
    for (const auto& v : cell->weekImageView()->subviews()) {
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) days.push_back(l->text());
        else marks.push_back(v->frame().origin);
    }
    EXPECT_EQ(days, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    // A mark's x is 7 + 8 × day, with Monday as 0, and its y is 21 for the morning and 31 for the
    // afternoon. Tuesday gives x 15 in both halves and Friday afternoon gives 39, 31: slots 1, 8
    // and 11.
    EXPECT_EQ(marks, (std::vector<pf::CGPoint>{{15, 21}, {15, 31}, {39, 31}}));

    // A reused row holds only its own doctor's marks: 消化内科's two doctors.
    openList("0102", "消化内科");
    EXPECT_EQ(fields(requests("20203").back())["departmentCode"], "0102");
    ASSERT_EQ(table()->numberOfRowsInSection(0), 2);
    // Both rows are asked of the list one after the other, so marks left over from the first
    // doctor would show up in the second one's grid. The seven day labels must not pile up either.
    auto first = std::dynamic_pointer_cast<qv::DoctorCell>(list->tableViewCellForRowAtIndexPath(*table(), {0, 0}));
    EXPECT_EQ(first->weekImageView()->subviews().size(), 7u + 2u);  // 周一上午, 周三下午
    auto again = std::dynamic_pointer_cast<qv::DoctorCell>(list->tableViewCellForRowAtIndexPath(*table(), {0, 1}));
    EXPECT_EQ(again->doctorName()->text(), "韩秀兰");
    EXPECT_EQ(again->departmentName()->text(), "消化内科");
    std::vector<pf::CGPoint> secondMarks;
    for (const auto& v : again->weekImageView()->subviews())
        if (!std::dynamic_pointer_cast<pf::UILabel>(v)) secondMarks.push_back(v->frame().origin);
    EXPECT_EQ(secondMarks, (std::vector<pf::CGPoint>{{15, 21}, {31, 21}}));  // 周二上午, 周四上午
}

TEST_F(DoctorsTest, SearchByPinyinInitialsSyllablesChineseAndLatinNames) {
    readyWithCards();
    // The names overlap on purpose: 李明 is the start of 李明华, Anna Li shares the syllable "li" with
    // both, and 施伟东 matches none of the searches and so must stay out of the results.
    hospital.setAnswer("20203", answerOf(doctorItem("A", "李明华") + doctorItem("B", "李明") +
                                         doctorItem("C", "施伟东") + doctorItem("D", "Anna Li")));
    openList();
    using N = std::vector<std::string>;
    EXPECT_EQ(found("lmh"), N{"李明华"});
    // Upper case finds the same as lower case, and a syllable in the middle of the name is enough.
    EXPECT_EQ(found("MING"), (N{"李明华", "李明"}));
    EXPECT_EQ(found("l"), (N{"李明华", "李明", "Anna Li"}));  // pinyin and initials match: once
    EXPECT_EQ(found("明华"), N{"李明华"});
    EXPECT_EQ(found("anna"), N{"Anna Li"});
    EXPECT_EQ(found("xyz"), N{});

    // The second row of the results opens the second match.
    found("ming");
    auto results = table();
    ASSERT_TRUE(results);
    ASSERT_FALSE(results->isHidden());
    ASSERT_EQ(results->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(pf::UIEvents::selectRow(results, {0, 1}));
    finish();
    auto schedule = top<qv::DoctorSchedule>();
    ASSERT_TRUE(schedule);
    // The schedule asked is the second match's, and names it.
    ASSERT_FALSE(requests("20204").empty());
    // The row's index must be looked up among the matches. Code B is 李明, the second name the
    // search gave.
    EXPECT_EQ(fields(requests("20204").back())["doctorCode"], "B");
    EXPECT_EQ(fields(requests("20204").back())["departmentCode"], "0101");
    EXPECT_TRUE(pf::Inspector::viewWithText("李明"));
    EXPECT_TRUE(pf::Inspector::viewWithText("心内科"));
}

// China is 13 hours ahead of New York in December. 07:30 on the 21st in China is still 18:30 on
// the 20th on the device, so formatting in the device's zone would send 2026-12-20. The 23:30 case
// is the 20th in both zones and guards against a shift the other way.
TEST_F(DoctorsTest, AConfirmedDateIsTheDayInChinaWhateverTheDeviceZone) {
    readyWithCards();
    // Set before the list is opened, so the screen is built and used wholly in the foreign zone.
    pf::Settings::shared().set("device.timeZone", Value("America/New_York"));
    openList();
    struct Case {
        const char* picked;  // in China time
        const char* sent;
    } cases[] = {{"2026-12-20 23:30", "2026-12-20"}, {"2026-12-21 07:30", "2026-12-21"}};
    // Turns the China times of the cases into instants for the picker, independent of the device
    // zone set above.
    pf::NSDateFormatter china("yyyy-MM-dd HH:mm");
    china.setTimeZone(*pf::NSTimeZone::timeZoneWithName("Asia/Shanghai"));
    for (const auto& c : cases) {
        // The first item on the right of the bar opens the date chooser; each round opens it
        // afresh after the previous one has closed.
        ASSERT_TRUE(pf::UIEvents::tap(list->navigationItem()->rightBarButtonItems().front()->customView()));
        finish();
        auto picker = pf::visibleViewOfClass<pf::UIDatePicker>();
        auto toolbar = pf::visibleViewOfClass<pf::UIToolbar>();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(toolbar);
        // On the screen, whatever the view's place under the bar: the bar's
        // top 280 points above the screen's bottom, the picker ending above it.
        auto onScreen = [](const pf::UIView& v) { return v.convertRectToView(v.bounds(), nullptr); };
        EXPECT_EQ(onScreen(*toolbar).origin.y, qv::screenHeight() - 280);
        EXPECT_LE(pf::CGRectGetMaxY(onScreen(*picker)), qv::screenHeight());
        ASSERT_TRUE(pf::UIEvents::pickDate(picker, *china.dateFromString(c.picked)));
        // The toolbar's last item confirms the date. Only this tap sends the request with schDate.
        ASSERT_TRUE(pf::UIEvents::tap(toolbar->viewForItem(*toolbar->items().back())));
        settle();
        EXPECT_EQ(fields(requests("20203").back())["schDate"], c.sent);
        finish();
        // The request has gone out by settle(), but the bar has slid away only after finish(), so
        // its final place is read last.
        EXPECT_EQ(toolbar->frame().origin.y, qv::screenHeight() - 20);
    }
}

// Schedule detail --------------------------------------------------------

class ScheduleDetailTest : public OlderRegistrationTest {
protected:
    std::shared_ptr<qv::DoctorScheduleDetail> detail;
    // A complete schedule period for tomorrow, with the date in scheduleCode matching
    // scheduleDate. The two counts vary by test: left governs registering and leftToBook governs
    // booking. They are strings, as are the fees.
    Value period(const char* left = "30", const char* leftToBook = "30") {
        return Value::dict({{"scheduleCode", Value("S_D001_" + day() + "_0")},
                            {"scheduleDate", Value(day())},
                            {"sessionName", "上午"},
                            {"startTime", "08:00"},
                            {"endTime", "11:30"},
                            {"doctorSessType", "专家门诊"},
                            {"regFee", "5.00"},
                            {"checkFee", "10.00"},
                            {"availableNum", Value(left)},
                            {"availableAppNum", Value(leftToBook)}});
    }
    // The period must be set before the screen opens, as its rows and buttons are built from it.
    void openDetail(const Value& schedule) {
        detail = std::make_shared<qv::DoctorScheduleDetail>();
        detail->setValueForKey(schedule, "dictionary");
        open(detail);
    }
    // Expects the row to exist; check the number of rows first where that is in doubt.
    std::string row(const std::shared_ptr<pf::UITableView>& t, std::int64_t r) {
        return t->cellForRowAtIndexPath({0, r})->textLabel()->text();
    }
};

TEST_F(ScheduleDetailTest, RowsAndTheButtonsByTheCounts) {
    readyWithCards();
    openDetail(period());
    EXPECT_EQ(detail->title(), "医生排班信息");
    EXPECT_EQ(row(pf::visibleViewOfClass<pf::UITableView>(), 1), "出诊时段: 上午 08:00~11:30");
    EXPECT_EQ(row(pf::visibleViewOfClass<pf::UITableView>(), 6), "可挂号数: 30");
    struct Case {
        const char* left;
        const char* leftToBook;
        bool regHidden, bookHidden;
    } cases[] = {{"0", "0", true, true}, {"5", "0", false, true}, {"0", "5", true, false}};
    for (const auto& c : cases) {
        openDetail(period(c.left, c.leftToBook));
        EXPECT_EQ(!pf::Inspector::buttonWithTitle("挂号"), c.regHidden) << c.left << c.leftToBook;
        EXPECT_EQ(!pf::Inspector::buttonWithTitle("预约"), c.bookHidden) << c.left << c.leftToBook;
    }
}

TEST_F(ScheduleDetailTest, WithoutASchedulePeriodItSaysSoAndSendsNothing) {
    readyWithCards();
    // An empty dictionary, and one with places left but an empty schedule code. The second shows
    // that a count of 5 is not enough: without a code there is nothing to register for.
    for (const Value& given : {Value::dict(), Value::dict({{"scheduleCode", ""}, {"availableNum", "5"}})}) {
        openDetail(given);
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->numberOfRowsInSection(0), 0);
        EXPECT_TRUE(pf::Inspector::viewWithText("没有查询到数据"));
        // "(null)" is what a missing value turns into when it is formatted into a caption.
        EXPECT_FALSE(seenPart("(null)"));
        EXPECT_FALSE(pf::Inspector::buttonWithTitle("挂号"));
        EXPECT_FALSE(pf::Inspector::buttonWithTitle("预约"));
        // With both buttons gone the actions are called directly, to show that they check the
        // period themselves and do not rely on the buttons being hidden.
        detail->registerAction();
        detail->appointmentAction();
        settle();
        EXPECT_TRUE(requests("20205").empty());
        EXPECT_TRUE(requests("20208").empty());
        EXPECT_EQ(nav->topViewController(), detail);
    }
}

TEST_F(ScheduleDetailTest, RegisterWithoutPaymentThenBookShowsEachRecord) {
    readyWithCards();
    defaults().setObject(Value("13800138000"), "user_name");
    // Places for registering but none for booking, so of the two buttons only 挂号 is there to tap.
    openDetail(period("5", "0"));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("挂号")));
    settle();
    ASSERT_EQ(requests("20205").size(), 1u);
    Value f = fields(requests("20205")[0]);
    // The keys are compared as a list, so their order counts as well as their presence.
    EXPECT_EQ(f.dictValue().keys(),
              (std::vector<std::string>{"phoneNo", "terminalId", "terminalType", "hospitalId", "scheduleCode",
                                        "patientCard", "patientId", "payModeCode", "payBankCode", "payCardNo", "payFee",
                                        "payInsuFeeStr", "payTradeNo"}));
    // The payment fields are sent although nothing is paid; they must be present and empty, not
    // left out.
    for (const char* pay : {"payModeCode", "payBankCode", "payCardNo", "payFee", "payInsuFeeStr", "payTradeNo"})
        EXPECT_EQ(f[pay], "") << pay;
    EXPECT_EQ(f["terminalId"], "feedc0de");
    EXPECT_EQ(f["patientCard"], "600001234");
    finish();
    auto success = top<qv::AppointmentSucess>();
    ASSERT_TRUE(success);
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(table->numberOfRowsInSection(0), 9);
    const std::string seqCaption = "排队序号： ";
    std::string seq = row(table, 0);
    ASSERT_TRUE(pf::hasPrefix(seq, seqCaption));
    // size() counts bytes and so does substr, which makes the cut right for the multi-byte
    // caption. The prefix check before it guarantees the text is long enough.
    seq = seq.substr(seqCaption.size());
    EXPECT_FALSE(seq.empty());
    EXPECT_EQ(row(table, 8), "卡号余额： 200.00");
    EXPECT_TRUE(!pf::Inspector::buttonWithTitle("挂号"));

    // Goes back to the same detail screen. Booking is then called directly, since with leftToBook
    // at 0 there is no 预约 button to tap.
    nav->popViewControllerAnimated(false);
    detail->appointmentAction();
    settle();
    ASSERT_EQ(requests("20208").size(), 1u);
    // A booking carries no payment fields, and here scheduleCode comes before hospitalId, the
    // reverse of the registration.
    EXPECT_EQ(fields(requests("20208")[0]).dictValue().keys(),
              (std::vector<std::string>{"phoneNo", "terminalId", "terminalType", "scheduleCode", "hospitalId",
                                        "patientCard", "patientId"}));
    finish();
    auto booked = nav->topViewController();
    auto registered = std::dynamic_pointer_cast<qv::RegisterSuccess>(booked);
    ASSERT_TRUE(registered);
    // The booking's own number, not the registration's.
    std::string booking = row(pf::visibleViewOfClass<pf::UITableView>(), 0);
    ASSERT_TRUE(pf::hasPrefix(booking, seqCaption));
    EXPECT_NE(booking.substr(seqCaption.size()), seq);
    EXPECT_FALSE(booking.substr(seqCaption.size()).empty());
}

// A booking whose answer is lost, cannot be read (a registration without
// its fee) or says done without the record: the hospital may hold it. Sent
// once, the outcome said not known, and the registrations and appointments
// open, read afresh, instead of the button inviting a second booking.
TEST_F(ScheduleDetailTest, ABookingWhoseOutcomeIsNotKnownSaysSoAndOpensTheRecords) {
    readyWithCards();
    struct Answer {
        const char* what;
        std::optional<std::string> items;  // none: the answer is dropped
    };
    // A registration record complete but for its fees, which the screen cannot turn into a
    // registration.
    const std::string noFee =
        "<OPRegisterInfo><seqCode>3</seqCode><departmentName>心内科</departmentName><doctorName>李明华</doctorName>"
        "<doctorSessType>专家门诊</doctorSessType><admitDate>2026-12-15</admitDate><admitTimeRange>08:00-11:30"
        "</admitTimeRange></OPRegisterInfo>";
    for (const char* code : {"20205", "20208"}) {
        // Three outcomes for each request: no answer at all, a record without its fee, and a
        // success with an empty list. After the skip below, registering runs all three and booking
        // two.
        for (const Answer& a : {Answer{"lost", std::nullopt}, Answer{"unreadable", noFee},
                                Answer{"done without its record", std::string()}}) {
            if (std::string(code) == "20208" && a.items == noFee) continue;  // the booking reads no fee
            SCOPED_TRACE(std::string(code) + ", " + a.what);
            openDetail(period());
            // Cleared once the detail is open, so the count of one below covers the action alone
            // and a repeated sending would show.
            hospital.clearRequests();
            if (a.items) hospital.setAnswer(code, answerOf(*a.items));
            else hospital.dropAnswersOf(code);
            if (std::string(code) == "20205") detail->registerAction();
            else detail->appointmentAction();
            finish();
            hospital.dropAnswersOf("");
            EXPECT_EQ(requests(code).size(), 1u);
            EXPECT_EQ(lastAlert(), "网络异常，请稍后查看");
            // Neither failure message may appear, because it would claim that the hospital holds
            // nothing.
            EXPECT_NE(hud().status, std::string(code) == "20205" ? "挂号失败" : "预约失败");
            EXPECT_TRUE(std::dynamic_pointer_cast<qv::QVKSearchAppReg>(nav->topViewController()));
            EXPECT_FALSE(requests("20206").empty());  // the registrations read again
            // Closes the alert so that the next round starts without it.
            pf::UIEvents::chooseAlertButton("确定");
        }
    }
}

// Confirmation pop-up ----------------------------------------------------

class Presenter : public pf::UIViewController, public qv::QWZAppRegViewControllerDelegate {
public:
    // Counters and not flags, so a result reported twice shows up as 2.
    int successes = 0, failures = 0;
    void didPaySuccess() override { ++successes; }
    void didPayFail() override { ++failures; }
};

class ConfirmationTest : public OlderRegistrationTest {
protected:
    std::shared_ptr<Presenter> host;
    std::shared_ptr<qv::QWZAppRegViewController> popup;
    // Everything the pop-up needs is set before it is presented. The action is "register" or
    // "appoint", and the default fees of 5 and 10 add up to the 15.000000 the tests look for.
    void present(const char* action, const char* regFee = "5", const char* checkFee = "10") {
        host = std::make_shared<Presenter>();
        showInNavigation(host);
        popup = std::make_shared<qv::QWZAppRegViewController>();
        popup->setValueForKey(Value(action), "actionType");
        popup->setValueForKey(Value::dict({{"scheduleCode", Value("S_D001_" + day() + "_0")},
                                           {"startTime", "08:00"},
                                           {"endTime", "11:30"},
                                           {"regFee", Value(regFee)},
                                           {"checkFee", Value(checkFee)}}),
                              "dic");
        popup->setValueForKey(Value::dict({{"doctorCode", "D001"}, {"dep_code", "0101"}}), "currentDocInfo");
        // The delegate is passed as an object value, so the presenter is cast to its NSObject base
        // first.
        popup->setValueForKey(Value(std::static_pointer_cast<pf::NSObject>(host)), "delegate");
        pf::UIViewController_Popup::presentPopupViewController(host, popup, false);
        settle();
    }
    // Asks the presenter, not the pop-up, so it also works after closing. Call finish() first, or
    // a closing still under way may be missed.
    bool shown() const { return pf::UIViewController_Popup::popupViewController(*host) != nullptr; }
    // Buttons lying directly in the pop-up's view, in subview order and without the action button.
    // Tests pick modes by index: in the usual answer 0 is payment on site and 1 is Alipay.
    std::vector<std::shared_ptr<pf::UIButton>> modeButtons() const {
        std::vector<std::shared_ptr<pf::UIButton>> out;
        for (const auto& v : popup->view()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v);
                b && b->accessibilityIdentifier() != "actionButton")
                out.push_back(b);
        return out;
    }
};

TEST_F(ConfirmationTest, TheFeeIsTheExactSumWithSixDecimals) {
    struct Case {
        const char *a, *b, *sum;
    } cases[] = {{"5", "10", "15.000000"},      {"5.1", "10.2", "15.300000"},  {"0.1", "0.2", "0.300000"},
                 {"12.5yuan", "", "12.500000"}, {"abc", "-1.25", "-1.250000"}, {"0.0000005", "0", "0.000001"}};
    for (const auto& c : cases) EXPECT_EQ(qv::QWZAppRegViewController::decimalSum(c.a, c.b), c.sum) << c.a << c.b;
}

TEST_F(ConfirmationTest, ModeOneRegistersAtOnceAndTellsThePresenterOnce) {
    readyWithCards();
    present("register");
    EXPECT_TRUE(pf::Inspector::viewWithText("08:00-11:30"));
    ASSERT_EQ(requests("20224").size(), 1u);
    // The modes are asked for with the fee already summed, 5 + 10, in the same six-decimal form
    // that the registration sends later.
    EXPECT_EQ(fields(requests("20224")[0])["payFee"], "15.000000");
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("挂号"));
    auto modes = modeButtons();
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0]->currentTitle(), "现场支付");

    ASSERT_TRUE(pf::UIEvents::tap(modes[0]));
    settle();
    ASSERT_EQ(requests("20205").size(), 1u);
    Value f = fields(requests("20205")[0]);
    EXPECT_EQ(f["payModeCode"], "1");
    EXPECT_EQ(f["payFee"], "15.000000");
    EXPECT_EQ(f["phoneNo"], kPhone);
    EXPECT_TRUE(pf::hasPrefix(lastAlert(), "挂号成功,排队序号为"));
    // Together with the prefix check this proves that a number follows the caption.
    EXPECT_NE(lastAlert(), "挂号成功,排队序号为");
    finish();
    EXPECT_FALSE(shown());
    // Counted after the pop-up has closed, so a second report made while closing would be caught.
    EXPECT_EQ(host->successes, 1);
}

TEST_F(ConfirmationTest, ThreeModesShareTheStripAndAnUnknownCodeDoesNothing) {
    readyWithCards();
    hospital.setAnswer("20224",
                       answerOf("<PayMode><payModeCode>1</payModeCode><payModeDesc>现场</payModeDesc></PayMode>"
                                "<PayMode><payModeCode>2</payModeCode><payModeDesc>医保</payModeDesc></PayMode>"
                                "<PayMode><payModeCode>3</payModeCode><payModeDesc>支付宝</payModeDesc>"
                                "</PayMode>"));
    present("register");
    auto modes = modeButtons();
    ASSERT_EQ(modes.size(), 3u);
    pf::CGFloat W = popup->view()->bounds().size.width, H = popup->view()->bounds().size.height;
    // The widths below hold for 320 points only: 320 / 3 is 106.67 for each button, which puts
    // them at 0, 106.67 and 213.33. The strip is the bottom 40 points.
    ASSERT_EQ(W, 320);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(modes[i]->frame().origin.x, 106.67 * static_cast<double>(i), 0.01);
        EXPECT_NEAR(modes[i]->frame().size.width, 106.67, 0.01);
        EXPECT_EQ(modes[i]->frame().origin.y, H - 40);
    }
    hospital.clearRequests();
    // The second button has payModeCode 2, which the pop-up has no way to pay with. The tap must
    // send nothing and leave the pop-up open for another choice.
    ASSERT_TRUE(pf::UIEvents::tap(modes[1]));
    settle();
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(shown());
}

TEST_F(ConfirmationTest, AlipayPaysTheLockedNumberAndCountsOnce) {
    readyWithCards();
    present("register");
    auto modes = modeButtons();
    ASSERT_EQ(modes.size(), 2u);
    ASSERT_TRUE(pf::UIEvents::tap(modes[1]));
    settle();
    // Paying by Alipay first locks the place at the hospital; the payment started afterwards
    // refers to that lock.
    ASSERT_EQ(requests("20226").size(), 1u);
    EXPECT_EQ(fields(requests("20226")[0])["departmentCode"], "0101");
    auto& alipay = pf::AlipaySDK::defaultService();
    ASSERT_TRUE(alipay.hasPendingPayment());
    // The trade is the hospital's lock: its notice page takes it.
    std::string trade = alipayTrade();
    ASSERT_FALSE(trade.empty());

    // The hospital heard Alipay's notice; the notification of the same
    // return comes too: one success only.
    EXPECT_EQ(walletPaid(trade, "15.00"), "success");
    // The same result arrives twice, by the SDK's callback and by the notification. Whichever
    // comes first settles the payment, and the other must change nothing.
    alipay.finishPayment(Value::dict({{"resultStatus", "9000"}}));
    pf::NSNotificationCenter::defaultCenter().postNotificationName("AlipayResult",
                                                                   Value::dict({{"resultStatus", "9000"}}));
    settle();
    EXPECT_EQ(alertMessages().back(), "缴费成功!");
    finish();
    EXPECT_FALSE(shown());
    EXPECT_EQ(host->successes, 1);
    EXPECT_EQ(host->failures, 0);
}

TEST_F(ConfirmationTest, WithoutTheHospitalsNoticeThePaymentIsBeingConfirmedAndTheRecordsOpen) {
    readyWithCards();
    present("register");
    ASSERT_TRUE(pf::UIEvents::tap(modeButtons()[1]));
    settle();
    // Alipay reports success, but the hospital has heard nothing. The wallet's word alone must not
    // count as paid, so the pop-up stays with its pending message.
    pf::AlipaySDK::defaultService().finishPayment(Value::dict({{"resultStatus", "9000"}}));
    settle();
    EXPECT_EQ(pf::ProgressHUD::state().status, qv::PaymentConfirmation::kPending);
    EXPECT_TRUE(shown());
    // A second tap pays nothing while the hospital has not confirmed.
    std::size_t locks = requests("20226").size();
    pf::UIEvents::tap(modeButtons()[1]);
    settle();
    EXPECT_EQ(requests("20226").size(), locks);
    // Moves the clock on by 10 in steps of 2. The settle() in each step lets requests started by
    // that step finish before time goes on.
    for (int i = 0; i < 5; ++i) {
        pf::RunLoop::main().advance(2);
        settle();
    }
    finish();
    EXPECT_EQ(alertMessages().back(), "支付结果确认中，请稍后在“挂号记录”中查看");
    EXPECT_FALSE(shown());
    // No success is reported for a payment still unconfirmed. The presenter gets didPayFail
    // instead, once, although the alert speaks of a result being confirmed and not of a failure.
    EXPECT_EQ(host->successes, 0);
    EXPECT_EQ(host->failures, 1);  // the records open
}

TEST_F(ConfirmationTest, AnAlipayResultWithoutAPaymentOfItsOwnIsIgnored) {
    readyWithCards();
    present("register");
    // The notification is heard by every listener in the app, so a success code may belong to
    // another screen's payment. This pop-up has started none and must keep still.
    pf::NSNotificationCenter::defaultCenter().postNotificationName("AlipayResult",
                                                                   Value::dict({{"resultStatus", "9000"}}));
    settle();
    EXPECT_TRUE(shown());
    EXPECT_EQ(host->successes + host->failures, 0);
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(ConfirmationTest, BookingLeavesThePopupOpen) {
    readyWithCards();
    present("appoint");
    // Booking involves no payment, so the pay modes are never asked for.
    EXPECT_TRUE(requests("20224").empty());
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("预约"));
    std::shared_ptr<pf::UIView> book;
    // Found by its identifier among the pop-up's own subviews, so no other button titled 预约 can be
    // tapped by mistake.
    for (const auto& v : popup->view()->subviews())
        if (v->accessibilityIdentifier() == "appointButton") book = v;
    ASSERT_TRUE(pf::UIEvents::tap(book));
    settle();
    ASSERT_EQ(requests("20208").size(), 1u);
    EXPECT_EQ(fields(requests("20208")[0])["terminalId"], "feedc0de");
    EXPECT_EQ(lastAlert(), "预约成功");
    // Gives a closing the time to complete, so finding the pop-up still open afterwards means that
    // none was started. The presenter is told nothing either.
    finish();
    EXPECT_TRUE(shown());
    EXPECT_EQ(host->successes, 0);
}

TEST_F(ConfirmationTest, NoPayModeLeavesNoWayToRegister) {
    readyWithCards();
    // A successful answer with an empty list of modes. Registering needs a mode, so the alert has
    // to explain the missing buttons.
    hospital.setAnswer("20224", answerOf(""));
    present("register");
    EXPECT_EQ(lastAlert(), "未获取到支付方式");
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("挂号"));
    EXPECT_TRUE(modeButtons().empty());
}

}  // namespace oldertest
