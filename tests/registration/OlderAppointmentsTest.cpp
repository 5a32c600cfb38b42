// The older flow's doctor schedule (its seven-day grid, the pop-up its
// buttons open, the favourites) and the appointment list with its detail,
// over real SOAP against the hospital stand-in on the virtual clock.
#include <gtest/gtest.h>

#include "core/Look.h"
#include "core/ScreenByName.h"
#include "peers/DemoSupport.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "registration/AppointmentQuery.h"
#include "registration/DoctorSchedule.h"
#include "registration/GetNumberInfo.h"
#include "registration/QWZAppRegViewController.h"
#include "registration/QWZAppointQueryTableViewCell.h"
#include "tests/registration/HospitalTestSupport.h"

namespace olderappointmentstest {

using namespace hospitaltest;
using pf::Value;

// 2026-01-04 17:00 in Shanghai, a Sunday.
constexpr double kSunday = 1767603600.0 - 86400;

// Builds a hospital answer around the given items. The parts are joined as they stand, without
// escaping, so items must be well-formed XML and desc plain text. With the defaults it is a
// success; answerOf("") is a success with an empty ResultList, and answerOf("", -1, text) a
// refusal carrying that text.
std::string answerOf(const std::string& items, int code = 0, const std::string& desc = "成功") {
    return "<Response><ResultCode>" + std::to_string(code) + "</ResultCode><ResultDesc>" + desc +
           "</ResultDesc><ResultList>" + items + "</ResultList></Response>";
}

// One schedule entry; what the caller does not pass is fixed. The two counts differ, so a button's
// title tells which one was read: availableNum gives "3", availableAppNum "7". The weekDay stays
// 星期日 whatever the date, so 2026-01-07, a Wednesday, says Sunday too: expectations have to rest on
// scheduleDate.
std::string scheduleItem(const std::string& date, const std::string& session, const std::string& code,
                         const std::string& hours = "<startTime>08:00</startTime><endTime>11:30</endTime>") {
    return "<Schedule><scheduleCode>" + code + "</scheduleCode><sessionName>" + session +
           "</sessionName><availableAppNum>7</availableAppNum><availableNum>3</availableNum><scheduleDate>" + date +
           "</scheduleDate><doctorSessType>专家门诊</doctorSessType><regFee>5.00</regFee><checkFee>10.00</checkFee>" +
           hours + "<weekDay>星期日</weekDay></Schedule>";
}

// Fixture for the schedule tests and the base of the appointment tests. SetUp leaves an identified
// person at hospital 1 with a bare root screen in the navigation; a test then sets its answers and
// calls openSchedule. The helpers below read the schedule member, so they need that call first.
class OlderAppointmentsTest : public HospitalTest {
protected:
    // Null until openSchedule, which puts a new screen here on each call.
    std::shared_ptr<qv::DoctorSchedule> schedule;
    static Value fields(const peers::HospitalServer::Request& r) { return r.requestFields; }

    void SetUp() override {
        HospitalTest::SetUp();
        pf::useVirtualClock(kSunday);
        readyWithCards();
        showInNavigation(std::make_shared<pf::UIViewController>());
    }
    // Opened as the doctor list opens it: by name, the record, the texts.
    void openSchedule() {
        // The department goes in twice, as dep_code in the record and as departmentCode by key.
        // Both are "0101", so a request with that value does not show which of the two it came
        // from; give them different values to find out.
        auto screen = qv::screenNamed("DoctorSchedule");
        screen->performSelector("initWithDoctorInfo:", {Value::dict({{"doctorCode", "D001"}, {"dep_code", "0101"}})});
        for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{{"doctorName", "李明华"},
                                                                                   {"departmentName", "心内科"},
                                                                                   {"doctorTitle", "主任医师"},
                                                                                   {"doctorRemark", "擅长高血压"},
                                                                                   {"doctorCode", "D001"},
                                                                                   {"departmentCode", "0101"}})
            screen->setValueForKey(Value(v), k);
        schedule = std::dynamic_pointer_cast<qv::DoctorSchedule>(screen);
        // A failed ASSERT leaves this helper only, not the test that called it. The push and the
        // wait below are then skipped and the member is null.
        ASSERT_TRUE(schedule);
        nav->pushViewController(schedule, false);
        // The schedule is asked for over HTTP, so the grid can be examined only once the answer
        // was applied.
        settle();
    }
    // Picks the entries' buttons out of the screen by their background image; 收藏 is not among
    // them. Only direct subviews are searched, and their order is kept: the first test expects it
    // to be the order of the entries in the answer.
    std::vector<std::shared_ptr<pf::UIButton>> gridButtons() const {
        std::vector<std::shared_ptr<pf::UIButton>> out;
        for (const auto& v : schedule->view()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v);
                b && b->backgroundImageForState(pf::UIControlStateNormal))
                out.push_back(b);
        return out;
    }
    // The header labels have no names, so they are found by their height: 212 for the dates, 232
    // for the weekdays. The comparison is exact, so a layout moved by even part of a point yields
    // an empty list here.
    std::vector<std::string> labelTexts(pf::CGFloat y) const {
        std::vector<std::string> out;
        for (const auto& v : schedule->view()->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v); l && l->frame().origin.y == y)
                out.push_back(l->text());
        return out;
    }
    // Null when no pop-up is open, and also when the open one is of another class, so a test can
    // use it for both "open" and "closed".
    std::shared_ptr<qv::QWZAppRegViewController> popup() const {
        return std::dynamic_pointer_cast<qv::QWZAppRegViewController>(
            pf::UIViewController_Popup::popupViewController(*schedule));
    }
};

TEST_F(OlderAppointmentsTest, ScheduleOnASundayPlacesEachEntryByDayAndSession) {
    // Set before the screen opens, because opening sends the request. The entries' positions count
    // too: "today" is the fifth, index 4, although two of those before it get no button.
    hospital.setAnswer("20204", answerOf(scheduleItem("2026-01-01", "上午", "past") +  // earlier: today
                                         scheduleItem("2026-01-07", "下午", "plus3",   // +3 days
                                                      "<startTime>13:30</startTime><endTime>17:00</endTime>") +
                                         scheduleItem("2026-01-11", "上午", "plus7") +  // +7 days: none
                                         scheduleItem("2026-01-04", "晚上", "night") +  // no row: none
                                         scheduleItem("2026-01-04", "全天", "today")));
    openSchedule();
    ASSERT_EQ(requests("20204").size(), 1u);
    EXPECT_EQ(requests("20204")[0].requestFields["doctorCode"], "D001");
    EXPECT_EQ(requests("20204")[0].requestFields["departmentCode"], "0101");
    EXPECT_EQ(schedule->title(), "医生信息");
    EXPECT_TRUE(pf::Inspector::viewWithText("李明华"));
    EXPECT_TRUE(pf::Inspector::viewWithText("擅长高血压"));
    EXPECT_FALSE(pf::Inspector::viewWithText("暂无排班信息"));
    EXPECT_FALSE(pf::ProgressHUD::isVisible());

    // Both header rows start at the clock's day, 1/4, and cover seven days, so the last column is
    // 1/10. The entry of 1/11 falls just past it.
    EXPECT_EQ(labelTexts(232), (std::vector<std::string>{"日", "一", "二", "三", "四", "五", "六"}));
    EXPECT_EQ(labelTexts(212), (std::vector<std::string>{"1/4", "1/5", "1/6", "1/7", "1/8", "1/9", "1/10"}));

    // The width is divided by eight, and the button of day n stands at n * W / 8 + 42: day 0 at
    // 42, day 3 at 3 * W / 8 + 42. The sessions lie 41 points apart: 上午 at 265, 下午 at 306, 全天 at
    // 347.
    const pf::CGFloat W = qv::screenWidth();
    // The tag is twice the entry's index, plus one when the button books. "past" has index 0 and
    // registers: 0. "plus3" has index 1 and books: 2 + 1 = 3. "today" has index 4 and registers:
    // 8. An entry dated before today counts as today's, so it registers and shows the count 3; a
    // later day books and shows 7.
    struct Expected {
        pf::CGRect frame;
        std::int64_t tag;
        const char* image;
        const char* title;
    } expected[] = {{pf::CGRectMake(42, 265, 22, 22), 0, "btn_register", "3"},
                    {pf::CGRectMake(3 * W / 8 + 42, 306, 22, 22), 3, "btn_appoint", "7"},
                    {pf::CGRectMake(42, 347, 22, 22), 8, "btn_register", "3"}};
    auto buttons = gridButtons();
    // Must stop the test on a mismatch: the loop indexes expected by the button's position, and
    // the touches further down use buttons[1] and buttons[2].
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->frame(), expected[i].frame);
        EXPECT_EQ(buttons[i]->tag(), expected[i].tag);
        EXPECT_EQ(buttons[i]->currentBackgroundImage()->name(), expected[i].image);
        EXPECT_EQ(buttons[i]->currentTitle(), expected[i].title);
    }

    // A touch-down opens the pop-up over a blurred background: an odd tag
    // books the entry at half the tag, an even one registers.
    ASSERT_TRUE(pf::UIEvents::touchDown(buttons[1]));
    ASSERT_TRUE(pf::UIEvents::touchUp());
    // The pop-up arrives with an animation, so settle alone is not enough before looking for it.
    finish();
    ASSERT_TRUE(popup());
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("预约"));
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("挂号"));
    EXPECT_TRUE(pf::Inspector::viewWithText("13:30-17:00"));  // plus3's hours
    // Counts the matching direct subviews instead of just finding one, so a second blur laid over
    // the first would fail too.
    auto background = [&](const char* identifier) {
        std::size_t n = 0;
        for (const auto& v : schedule->view()->subviews()) n += v->accessibilityIdentifier() == identifier;
        return n;
    };
    EXPECT_EQ(background("popupBlur"), 1u);
    EXPECT_EQ(background("popupDimming"), 0u);

    // A tap on the pop-up keeps it; a tap outside closes it.
    ASSERT_TRUE(pf::UIEvents::tapAt({20, 20}));
    finish();
    ASSERT_TRUE(popup());
    ASSERT_TRUE(pf::UIEvents::tapAt({W / 2, 500}));
    finish();
    EXPECT_FALSE(popup());

    // Uses a button collected before the first pop-up, so the test also relies on the grid staying
    // in place while a pop-up opens and closes.
    ASSERT_TRUE(pf::UIEvents::touchDown(buttons[2]));
    ASSERT_TRUE(pf::UIEvents::touchUp());
    finish();
    ASSERT_TRUE(popup());
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("挂号"));
    // "past" has the same hours, so this text alone does not prove the right entry. The
    // scheduleCode of the lock request below does.
    EXPECT_TRUE(pf::Inspector::viewWithText("08:00-11:30"));  // today's
    // The pop-up holds the doctor's record: its lock names the department.
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("支付宝")));
    settle();
    ASSERT_EQ(requests("20226").size(), 1u);
    EXPECT_EQ(requests("20226")[0].requestFields["scheduleCode"], "today");
    EXPECT_EQ(requests("20226")[0].requestFields["departmentCode"], "0101");

    // The pop-up's result closes it and opens the older records.
    schedule->didPayFail();
    finish();
    EXPECT_FALSE(popup());
    EXPECT_TRUE(nav->topViewController()->isKindOfClass("QVKSearchAppReg"));
}

// Each outcome has its own way of being told: an empty list by the label, a refusal by the
// hospital's words in the overlay, an unreadable entry and a SOAP fault by an alert. Each case
// checks that the other ways stay silent.
TEST_F(OlderAppointmentsTest, ScheduleWithoutEntriesRefusedBrokenOrUnanswered) {
    // A null hudError or alert means that none may appear, not that it goes unchecked.
    struct Case {
        const char* name;
        std::string answer;  // empty: a SOAP fault
        bool noSchedule;
        const char* hudError;
        const char* alert;
    } cases[] = {
        {"none", answerOf(""), true, nullptr, nullptr},
        {"refused", answerOf("", -1, "医生停诊"), false, "医生停诊", nullptr},
        {"broken", answerOf("<Schedule><scheduleCode>x</scheduleCode></Schedule>"), false, nullptr, "信息获取失败"},
        {"fault", "", false, nullptr, "停机维护"},
    };
    // Only the fault's text is set here; it is answered while the mode is Fault, which the loop
    // switches on for the last case.
    hospital.setFault("soap:Server", "停机维护");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages pile up over the cases, so each case compares with the count at its own
        // start.
        std::size_t alerts = alertMessages().size();
        if (c.answer.empty()) hospital.setMode(peers::HospitalServer::Mode::Fault);
        else hospital.setAnswer("20204", c.answer);
        openSchedule();
        hospital.setMode(peers::HospitalServer::Mode::Answer);
        EXPECT_EQ(pf::Inspector::viewWithText("暂无排班信息") != nullptr, c.noSchedule);
        EXPECT_TRUE(gridButtons().empty());
        EXPECT_TRUE(labelTexts(232).empty());  // no header either
        if (c.hudError) {
            EXPECT_EQ(pf::ProgressHUD::state().kind, pf::ProgressHUDKind::Error);
            EXPECT_EQ(pf::ProgressHUD::state().status, c.hudError);
        } else {
            EXPECT_FALSE(pf::ProgressHUD::isVisible());
        }
        if (c.alert) {
            ASSERT_EQ(alertMessages().size(), alerts + 1);
            EXPECT_EQ(lastAlert(), c.alert);
            // Closes the alert, which would otherwise still be up when the screen is popped and
            // the next case opens.
            pf::UIEvents::chooseAlertButton(0);
        } else {
            EXPECT_EQ(alertMessages().size(), alerts);
        }
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// The screen chooses its text by the code. Success leaves the button disabled; any of the three
// errors enables it again for another try.
TEST_F(OlderAppointmentsTest, FavouritesTellEachCodeAndLeaveTheButtonAsItSays) {
    openSchedule();
    struct Case {
        int code;
        const char* text;
        pf::ProgressHUDKind kind;
        bool enabledAfter;
    } cases[] = {{0, "收藏成功", pf::ProgressHUDKind::Success, false},
                 {201, "入参不完整", pf::ProgressHUDKind::Error, true},
                 {202, "重复收藏", pf::ProgressHUDKind::Error, true},
                 {-1, "信息获取失败", pf::ProgressHUDKind::Error, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The description is the same in each answer and matches none of the expected texts, so a
        // screen that showed it would fail.
        hospital.setAnswer("20212", "<Response><ResultCode>" + std::to_string(c.code) +
                                        "</ResultCode><ResultDesc>不显示</ResultDesc></Response>");
        // Enabled by hand because the case with code 0 leaves it disabled, and the next tap would
        // not get through.
        pf::Inspector::buttonWithTitle("收藏")->setEnabled(true);
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("收藏")));
        // Has to be checked before settle: the button is disabled from the tap until the answer
        // comes, which keeps a second tap from sending the request again.
        EXPECT_FALSE(pf::Inspector::buttonWithTitle("收藏")->isEnabled());
        settle();
        EXPECT_EQ(pf::ProgressHUD::state().kind, c.kind);
        EXPECT_EQ(pf::ProgressHUD::state().status, c.text);
        EXPECT_EQ(pf::Inspector::buttonWithTitle("收藏")->isEnabled(), c.enabledAfter);
        // A favourite is a change: its result text holds the screen while
        // it shows, and a person waits for it to go.
        pf::RunLoop::main().advance(2);
        settle();
    }
    // The whole record is compared, so an extra field fails as well. The phone is "(null)"
    // although SetUp stored band_phone: the number is not taken from there. The tests that follow
    // store user_name first.
    EXPECT_EQ(fields(requests("20212").back()), Value::dict({{"phoneNo", "(null)"},
                                                             {"terminalId", "feedc0de"},
                                                             {"terminalType", "ios"},
                                                             {"hospitalId", "H001"},
                                                             {"departmentCode", "0101"},
                                                             {"doctorCode", "D001"}}));
}

TEST_F(OlderAppointmentsTest, TheDemoSchedulesAWeekAndRefusesAFavouriteTwice) {
    defaults().setObject(Value(kPhone), "user_name");
    openSchedule();
    // Seven days from the stand-in's today, the doctor's two sessions each.
    ASSERT_EQ(requests("20204").size(), 1u);
    auto asked = requests("20204")[0];
    // The demo is asked again with the recorded path and fields, which gives the text to count in:
    // seven days of two sessions make 14 entries.
    std::string answer = demo.answer(asked.path, "20204", asked.requestFields).str();
    std::size_t entries = 0;
    for (std::size_t at = answer.find("<Schedule>"); at != std::string::npos; at = answer.find("<Schedule>", at + 1))
        ++entries;
    EXPECT_EQ(entries, 14u);
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("收藏")));
    settle();
    EXPECT_EQ(pf::ProgressHUD::state().status, "收藏成功");
    pf::RunLoop::main().advance(2);  // the result text of the change gone
    settle();
    // The first success left the button disabled; without this the second tap would never reach
    // the demo, which remembers the favourite.
    pf::Inspector::buttonWithTitle("收藏")->setEnabled(true);
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("收藏")));
    settle();
    EXPECT_EQ(pf::ProgressHUD::state().status, "重复收藏");
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("收藏")->isEnabled());
}

// Appointments ----------------------------------------------------------------

class AppointmentsTest : public OlderAppointmentsTest {
protected:
    std::shared_ptr<qv::AppointmentQuery> list;
    void SetUp() override {
        OlderAppointmentsTest::SetUp();
        defaults().setObject(Value(kPhone), "user_name");
    }
    // Pushes a new list on each call and pops none, so a test that opens two has the older one
    // beneath. The helpers look at the visible table, which is the newer one's.
    void openList() {
        list = std::make_shared<qv::AppointmentQuery>();
        nav->pushViewController(list, false);
        settle();
    }
    // The result text of a change holds the screen while it shows: a person
    // waits for it to go.
    void resultGone() {
        pf::RunLoop::main().advance(2);
        settle();
    }
    // Opens the row's sheet and presses a button on it, then waits for the calls that follow. It
    // is false when the row cannot be selected or the sheet lacks the button. An alert raised by
    // the choice stays open, and the caller has to close it.
    bool chooseInSheet(std::int64_t row, const std::string& button) {
        if (!pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {0, row})) return false;
        bool ok = pf::UIEvents::chooseAlertButton(button);
        settle();
        return ok;
    }
};

TEST_F(AppointmentsTest, TheListAndItsSheetCancelOrNumberOnlyOpenAppointments) {
    openList();
    ASSERT_EQ(requests("20209").size(), 1u);
    EXPECT_EQ(list->title(), "预约查询");
    // 张三's appointments in the demo: open, cancelled.
    ASSERT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 2);
    auto cell = std::dynamic_pointer_cast<qv::QWZAppointQueryTableViewCell>(
        list->tableViewCellForRowAtIndexPath(*pf::visibleViewOfClass<pf::UITableView>(), {0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->sortNumberLabel->text(), "5号");
    EXPECT_EQ(cell->priceLabel->text(), "15.00元");
    EXPECT_EQ(cell->timeLabel->text(), peers::asShownToday("2026-12-18", "2026-12-15") + "下午13:30-17:00");

    // Every button of a closed appointment's sheet, 取消 too, says "预约".
    for (const char* button : {"取消预约", "取号", "取消"}) {
        SCOPED_TRACE(button);
        std::size_t alerts = alertMessages().size();
        ASSERT_TRUE(chooseInSheet(1, button));
        ASSERT_EQ(alertMessages().size(), alerts + 2);  // the sheet, then the alert
        EXPECT_EQ(lastAlert(), "预约");
        pf::UIEvents::chooseAlertButton(0);
    }
    // The refusals above were decided on the phone: neither a cancellation nor a number request
    // went out.
    EXPECT_TRUE(requests("20210").empty());
    EXPECT_TRUE(requests("20211").empty());

    // An open one: the number at the chosen hospital; the list, read again
    // beneath the overlay's text, shows it numbered, and its sheet no
    // longer cancels it.
    ASSERT_TRUE(chooseInSheet(0, "取号"));
    ASSERT_EQ(requests("20211").size(), 1u);
    EXPECT_EQ(fields(requests("20211")[0])["appId"], "APP001");
    EXPECT_EQ(fields(requests("20211")[0])["hospitalId"], "H001");
    EXPECT_EQ(pf::ProgressHUD::state().status, "取号成功");
    EXPECT_TRUE(pf::ProgressHUD::isVisible());
    EXPECT_EQ(requests("20209").size(), 2u);
    EXPECT_EQ(list->appointmentList()[0]["appStatus"], "已取号");
    // While the result text shows it takes the touches, so the next row could not be chosen.
    resultGone();
    ASSERT_TRUE(chooseInSheet(0, "取消预约"));
    EXPECT_EQ(lastAlert(), "预约");
    EXPECT_TRUE(requests("20210").empty());
}

// The hospital cancels and its answer is lost: the list and the detail say
// that the outcome is not known; the list, read again, shows the
// appointment cancelled.
TEST_F(AppointmentsTest, ACancellationWhoseAnswerWasLostIsSaidAsNotKnown) {
    openList();
    hospital.dropAnswersOf("20210");
    ASSERT_TRUE(chooseInSheet(0, "取消预约"));
    EXPECT_EQ(lastAlert(), "网络异常，请稍后查看");
    // The first read came from opening the list, the second from the lost answer. The demo did
    // cancel, so the second shows the new status.
    EXPECT_EQ(requests("20209").size(), 2u);
    EXPECT_EQ(list->appointmentList()[0]["appStatus"], "已取消");
    pf::UIEvents::chooseAlertButton("确定");

    auto detail = std::make_shared<qv::AppointmentQueryDetail>();
    // A record made by hand: the id and the status code "I" of an open appointment are enough for
    // the cancel button to show.
    detail->setValueForKey(Value::dict({{"appId", "APP002"}, {"appStatusCode", "I"}}), "dictionary");
    nav->pushViewController(detail, false);
    settle();
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("取消预约")));
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    settle();
    // One from the list and one from the detail, so neither sends the cancellation again by itself
    // after losing the answer.
    EXPECT_EQ(requests("20210").size(), 2u);
    EXPECT_EQ(lastAlert(), "网络异常，请稍后查看");
}

// An answer to a change that cannot be read is no word of the hospital's:
// the change may have been made. It is said as not known, never as a
// failure, and the list is read again.
TEST_F(AppointmentsTest, AChangeWhoseAnswerCannotBeReadIsNotKnown) {
    for (const auto& [button, code] : {std::pair{"取消预约", "20210"}, std::pair{"取号", "20211"}}) {
        SCOPED_TRACE(button);
        // The fixed text replaces the demo's answer, so nothing is cancelled there: in the second
        // pass row 0 is still open, as 取号 needs.
        hospital.setAnswer(code, "not xml <<<");
        openList();
        // Drops the read made by opening the list, so the single 20209 counted below is the one
        // after the change.
        hospital.clearRequests();
        ASSERT_TRUE(chooseInSheet(0, button));
        EXPECT_EQ(requests(code).size(), 1u);
        EXPECT_EQ(lastAlert(), "网络异常，请稍后查看");
        EXPECT_NE(pf::ProgressHUD::state().kind, pf::ProgressHUDKind::Error) << pf::ProgressHUD::state().status;
        EXPECT_EQ(requests("20209").size(), 1u) << "the list is read again";
        pf::UIEvents::chooseAlertButton("确定");
    }
}

// Clicks at one spot, 0.6 s apart: the first presses the sheet's 取消预约,
// the next land where the list lies beneath it. The change's overlay, and
// its result text after it, take them: one appointment is cancelled and no
// other sheet opens.
TEST_F(AppointmentsTest, AStreamOfClicksAtOneSpotCancelsOneAppointment) {
    // Six open appointments, enough rows to lie beneath the sheet's button. A click that got
    // through would therefore open another sheet.
    std::string rows;
    for (int i = 1; i <= 6; ++i)
        rows += "<OPRegisterInfo><appId>APP10" + std::to_string(i) + "</appId><seqCode>" + std::to_string(i) +
                "</seqCode><admitDate>2026-12-18</admitDate><admitTimeRange>08:00-11:30</admitTimeRange>"
                "<admitAddress>门诊楼二层</admitAddress><sessionName>上午</sessionName><doctorName>严志强</doctorName>"
                "<doctorSessType>普通门诊</doctorSessType><appStatusCode>I</appStatusCode><appStatus>已预约</appStatus>"
                "<departmentName>消化内科</departmentName><feeSum>15.00</feeSum></OPRegisterInfo>";
    // This answer stays the same after the cancellation, so a list read again still shows six open
    // rows and would still allow a second cancel.
    hospital.setAnswer("20209", answerOf(rows));
    openList();
    ASSERT_TRUE(pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {0, 0}));
    // The button's place is taken only after the sheet has stopped moving; measured earlier, the
    // clicks would miss it.
    finish();
    auto cancel = pf::Inspector::buttonWithTitle("取消预约");
    ASSERT_TRUE(cancel);
    const pf::CGRect b = cancel->bounds();
    // The button's centre in window coordinates, which a null target view stands for. It is kept
    // as a point because the button is gone after the first click.
    const pf::CGPoint spot = cancel->convertPointToView({b.size.width / 2, b.size.height / 2}, nullptr);
    // Counted with the first sheet already open, so one more message means that a click reached
    // the list.
    const std::size_t shown = alertMessages().size();
    // Settling after each click lets the answer arrive, so the later clicks meet the result text.
    // The three steps of 0.6 s make 1.8 s, less than the 2 s the other tests wait for that text to
    // go.
    for (int click = 0; click < 3; ++click) {
        pf::UIEvents::tapAt(spot);
        settle();
        pf::RunLoop::main().advance(0.6);
    }
    settle();
    EXPECT_EQ(requests("20210").size(), 1u);
    EXPECT_EQ(alertMessages().size(), shown) << "no other sheet opened";
}

TEST_F(AppointmentsTest, AnEmptyListShowsTheLabelAndABrokenOneTellsIt) {
    hospital.setAnswer("20209", answerOf(""));
    openList();
    EXPECT_FALSE(pf::visibleViewOfClass<pf::UITableView>()) << "no list shows";
    EXPECT_TRUE(seen("暂无预约记录"));

    hospital.setAnswer("20209", answerOf("<OPRegisterInfo><appId>A</appId></OPRegisterInfo>"));
    openList();
    // The list tells an unreadable entry in the overlay, where the schedule screen tells it in an
    // alert.
    EXPECT_EQ(pf::ProgressHUD::state().status, "信息获取失败");
    // Either no table or a table without rows will do; what matters is that the incomplete
    // appointment is not offered.
    auto rows = pf::visibleViewOfClass<pf::UITableView>();
    EXPECT_TRUE(!rows || rows->numberOfRowsInSection(0) == 0) << "no appointment listed";
}

TEST_F(AppointmentsTest, TheDetailConfirmsItsCancelAndOpensTheNumberWithTheBalance) {
    openList();
    Value entry = list->appointmentList()[0];
    auto detail = std::make_shared<qv::AppointmentQueryDetail>();
    detail->setValueForKey(entry, "dictionary");
    nav->pushViewController(detail, false);
    settle();
    EXPECT_EQ(detail->title(), "预约明细");
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(table->numberOfRowsInSection(0), 9);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 6})->textLabel()->text(), "就诊时段： 下午 13:30-17:00");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 8})->textLabel()->text(), "号别费用： 15.00");

    // "取消" of the confirmation sends nothing; "确定" cancels, at the chosen hospital.
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("取消预约")));
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("取消"));
    settle();
    EXPECT_TRUE(requests("20210").empty());
    // Set only after the declined confirmation was checked. Being a refusal, it leaves the
    // appointment open, which the 取号 step further down depends on.
    hospital.setAnswer("20210", answerOf("", -1, "已过取消时间"));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("取消预约")));
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    settle();
    // Two taps on the button but one request: only the confirmed one was sent.
    ASSERT_EQ(requests("20210").size(), 1u);
    EXPECT_EQ(fields(requests("20210")[0])["hospitalId"], "H001");
    EXPECT_EQ(pf::ProgressHUD::state().status, "已过取消时间");
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("取消预约"));
    resultGone();

    // The number: the queue-number screen with the first record.
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("取号")));
    finish();
    // The detail is covered by the next screen, so its button is no longer among those a person
    // sees.
    EXPECT_TRUE(!pf::Inspector::buttonWithTitle("取号"));
    auto info = top<qv::GetNumberInfo>();
    ASSERT_TRUE(info);
    // The same number that the list's cell shows for this appointment as "5号".
    EXPECT_TRUE(seen("排队序号： 5"));
    EXPECT_TRUE(seen("余额： 85.00"));
}

TEST_F(AppointmentsTest, TheDetailOfAClosedAppointmentHasNoButtons) {
    openList();
    auto detail = std::make_shared<qv::AppointmentQueryDetail>();
    // Row 1 is the demo's cancelled appointment. The record goes in through the setter here, where
    // the other tests use the key "dictionary".
    detail->setDictionary(list->appointmentList()[1]);
    nav->pushViewController(detail, false);
    settle();
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("取消预约"));
    EXPECT_TRUE(!pf::Inspector::buttonWithTitle("取号"));
}

}  // namespace olderappointmentstest
