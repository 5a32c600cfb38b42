// The older records screen with the queue number, the registration query
// with its date range and detail, the queue-number result and the shared
// date helpers.
#include <gtest/gtest.h>

#include <algorithm>

#include "peers/DemoSupport.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/DateRangePicker.h"
#include "registration/GetNumberInfo.h"
#include "registration/HospitalRequests.h"
#include "registration/QVKSearchAppReg.h"
#include "registration/QWZRegisterQueryTableViewCell.h"
#include "registration/RegisterDetail.h"
#include "registration/RegisterQuery.h"
#include "registration/ShareMethods.h"
#include "tests/registration/HospitalTestSupport.h"

namespace recordquerytest {

using namespace hospitaltest;
using pf::Value;

// 2026-12-14 00:00:00 UTC.
constexpr double kDay = 1797206400;

// Helpers for screens that show one table. The lookups search the visible views at every call, so
// they follow the screen on top and need it settled first.
class RecordQueryTest : public HospitalTest {
protected:
    // Pushes the records over a plain root screen, so that a test can pop them again. The first
    // list has been asked for when this returns.
    std::shared_ptr<qv::QVKSearchAppReg> openRecords() {
        auto records = std::make_shared<qv::QVKSearchAppReg>();
        showInNavigation(std::make_shared<pf::UIViewController>());
        nav->pushViewController(records, false);
        finish();
        return records;
    }
    static std::shared_ptr<pf::UITableView> table() { return pf::visibleViewOfClass<pf::UITableView>(); }
    // "挂号", "预约", "未交费记录".
    static std::shared_ptr<pf::UISegmentedControl> kinds() { return pf::visibleViewOfClass<pf::UISegmentedControl>(); }
    // Button titles in index order, or an empty list when no sheet or alert is visible, so a
    // comparison also fails cleanly if the sheet never came.
    static std::vector<std::string> sheetButtons() {
        std::vector<std::string> out;
        if (auto sheet = pf::Inspector::visibleAlert())
            for (std::int64_t i = 0; i < sheet->numberOfButtons(); ++i) out.push_back(sheet->buttonTitleAtIndex(i));
        return out;
    }
    // Text of the label with tag 1. A row without a cell, or with another kind of view under that
    // tag, reads as empty, and a search in it then finds nothing. In derived fixtures this name
    // hides HospitalTest::rowText, which has to be called with its class name.
    static std::string rowText(const std::shared_ptr<pf::UITableView>& table, int row) {
        auto cell = table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0));
        auto label = cell ? std::dynamic_pointer_cast<pf::RichTextLabel>(cell->contentView()->viewWithTag(1)) : nullptr;
        return label ? label->text() : std::string();
    }
    // Closes the standard alert left on screen.
    static void closeAlert() { pf::UIEvents::chooseAlertButton("确定"); }
    // Searches the history instead of the current state, because a progress text has often been
    // replaced by the time settle() returns.
    static bool hudShowed(const std::string& status) {
        for (const auto& s : pf::ProgressHUD::history())
            if (s.status == status) return true;
        return false;
    }
};

// Opens the records, walks through the segments and then changes the patient. The requests are
// cleared before each segment, so the codes seen belong to that one choice.
TEST_F(RecordQueryTest, SegmentsLoadTheirListsAndAnEmptyListSaysSo) {
    readyWithCards();
    auto records = openRecords();
    EXPECT_EQ(codes(), std::vector<std::string>{"20206"});
    // The whole XML is compared, so the order of the elements and the empty start and end dates
    // are part of what is held fast.
    EXPECT_EQ(*requests("20206")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><startDate></startDate><endDate></endDate></Request>");
    ASSERT_EQ(table()->numberOfRowsInSection(0), 2);
    EXPECT_NE(rowText(table(), 0).find("8号 " + peers::asShownToday("2026-12-10 08:00-11:30", "2026-12-15")),
              std::string::npos);
    EXPECT_EQ(nav->topViewController()->title(), "记录查询");

    // What choosing a segment must bring: the code it sends, the number of rows and a piece of
    // text expected in row 0.
    struct Case {
        std::int64_t segment;
        const char* code;
        std::int64_t rows;
        std::string text;
    };
    // The last case goes back to segment 0, whose list was loaded on opening: choosing it again
    // must send 20206 again rather than show the old rows.
    for (const Case& c : {Case{1, "20209", 2, peers::asShownToday("2026-12-18 下午 13:30-17:00", "2026-12-15")},
                          Case{2, "20709", 1, "1800分钟"}, Case{0, "20206", 2, "门诊楼二层"}}) {
        hospital.clearRequests();
        pf::UIEvents::chooseSegment(kinds(), c.segment);
        settle();
        EXPECT_EQ(codes(), std::vector<std::string>{c.code});
        EXPECT_EQ(table()->numberOfRowsInSection(0), c.rows) << c.code;
        EXPECT_NE(rowText(table(), 0).find(c.text), std::string::npos) << c.code;
    }
    // Checked while rows are present, so that the notice for an empty list seen below is known to
    // appear only after the change of patient.
    EXPECT_FALSE(table()->emptyDataSet()->isShowing());

    // Another card has no records at all.
    defaults().setObject(card("张小明"), "patient");
    // The test asks for the list itself after storing the other patient. Segment 0 is still the
    // chosen one from the loop above.
    records->getRegList();
    settle();
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(table()->emptyDataSet()->isShowing());
    EXPECT_TRUE(pf::Inspector::viewWithText("没有查询到数据"));
}

TEST_F(RecordQueryTest, ALockedNumberWithoutRemainingTimeReadsZeroMinutes) {
    readyWithCards();
    auto records = openRecords();
    pf::UIEvents::chooseSegment(kinds(), 2);
    settle();
    // Formats a record made by hand that has a fee and a department but no remaining time.
    std::string text = records->rowMarkup(Value::dict({{"Fee", "15.00"}, {"admDept", "心内科"}}));
    EXPECT_NE(text.find("15.00元"), std::string::npos);
    // The angle brackets are needed: "0分钟" alone would also be found in "1800分钟", while ">0分钟<"
    // matches a lone zero only.
    EXPECT_NE(text.find(">0分钟<"), std::string::npos);
}

TEST_F(RecordQueryTest, AnAnswerForASegmentNoLongerSelectedIsDropped) {
    readyWithCards();
    auto records = openRecords();
    // Both loads go out before either answer is applied; whichever ends
    // last, the list is that of the locked numbers.
    pf::UIEvents::chooseSegment(kinds(), 1);
    // There is no settle between the two choices; with one, the first answer would be applied
    // before the second segment is chosen.
    pf::UIEvents::chooseSegment(kinds(), 2);
    settle();
    // Shows that the first load really went out, so its answer had to be dropped and was not
    // merely never asked for.
    EXPECT_EQ(requests("20209").size(), 1u);
    ASSERT_EQ(table()->numberOfRowsInSection(0), 1);
    // "申请时间" belongs to the row text of a locked number, so the row, and not just the count, comes
    // from segment 2.
    EXPECT_NE(rowText(table(), 0).find("申请时间"), std::string::npos);
}

// Row 0 can be refunded and row 1 cannot. The success comes as an alert, the refusal as an
// overlay.
TEST_F(RecordQueryTest, RefundAtOnceAndARefusalShowsInTheOverlay) {
    readyWithCards();
    auto records = openRecords();
    hospital.clearRequests();
    pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"退号", "取消"}));
    pf::UIEvents::chooseAlertButton("取消");
    settle();
    // "取消" in the sheet must send nothing, neither a refund nor a reload.
    EXPECT_TRUE(requests().empty());

    pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0));
    pf::UIEvents::chooseAlertButton("退号");
    settle();
    ASSERT_EQ(requests("20207").size(), 1u);
    // On this screen the refund carries the terminalId 123 and the type "iOS", whereas the list
    // request above and the withdrawals of RegisterQuery carry feedc0de and "ios". The comparison
    // is exact, so sharing one builder between them would show up here.
    EXPECT_EQ(*requests("20207")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>123</terminalId><terminalType>iOS</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><registerId>REG001</registerId></Request>");
    // The comma is the half-width one; the texts of RegisterQuery have the full-width "，".
    EXPECT_EQ(lastAlert(), "退号成功,费用已退回");
    // The refund is followed by a fresh list, in this order, so the row shows what the hospital
    // holds afterwards.
    EXPECT_EQ(codes(), (std::vector<std::string>{"20207", "20206"}));
    closeAlert();

    // A registration that cannot be refunded is offered "退号" all the same.
    std::size_t alerts = alertMessages().size();
    pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(1, 0));
    pf::UIEvents::chooseAlertButton("退号");
    settle();
    EXPECT_EQ(pf::ProgressHUD::state().kind, pf::ProgressHUDKind::Error);
    EXPECT_EQ(pf::ProgressHUD::state().status, "该挂号不能退号");
    EXPECT_EQ(alertMessages().size(), alerts + 1);  // only the sheet
}

// Follows two appointments through one list: a cancelled one that must stay closed, and one that
// is taken, refused a second time and then cancelled.
TEST_F(RecordQueryTest, ACancelledAppointmentBlocksOnlyItsOwnSheetAndTakingANumberReloads) {
    readyWithCards();
    auto records = openRecords();
    pf::UIEvents::chooseSegment(kinds(), 1);
    settle();
    // APP002 is cancelled: no sheet; APP001 keeps its own.
    std::size_t alerts = alertMessages().size();
    pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(1, 0));
    // alertMessages() counts sheets too, so an unchanged count means that no sheet opened.
    EXPECT_EQ(alertMessages().size(), alerts);
    pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"取号", "取消预约", "取消"}));

    hospital.clearRequests();
    pf::UIEvents::chooseAlertButton("取号");
    settle();
    EXPECT_TRUE(hudShowed("正在取号..."));
    ASSERT_EQ(requests("20211").size(), 1u);
    EXPECT_EQ(*requests("20211")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><appId>APP001</appId></Request>");
    EXPECT_EQ(lastAlert(), "取号成功");
    // Taking the number reloads the appointments with 20209, and the next line reads the new state
    // from the same row.
    EXPECT_EQ(codes(), (std::vector<std::string>{"20211", "20209"}));
    EXPECT_NE(rowText(table(), 0).find("已取号"), std::string::npos);
    closeAlert();

    // A second take is refused by the hospital, in the overlay.
    pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0));
    pf::UIEvents::chooseAlertButton("取号");
    settle();
    EXPECT_EQ(pf::ProgressHUD::state().status, "该预约不能取号");

    // Cancelling blocks that appointment from then on.
    pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0));
    pf::UIEvents::chooseAlertButton("取消预约");
    settle();
    // Counted again here, because the sheets opened since the first count have raised the number.
    alerts = alertMessages().size();
    pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(alertMessages().size(), alerts);
}

// Goes through three results: one with no payment under way, one abandoned and one paid. The paid
// one is reported twice, by the notification and by the service, and may act once only.
TEST_F(RecordQueryTest, APaymentResultActsOnceAndOnlyForThisScreensPayment) {
    readyWithCards();
    auto records = openRecords();
    std::size_t alerts = alertMessages().size();
    pf::NSNotificationCenter::defaultCenter().postNotificationName("AlipayResult",
                                                                   Value::dict({{"resultStatus", "9000"}}));
    settle();
    // No payment was started from this screen yet, so even a "9000" must leave it silent.
    EXPECT_EQ(alertMessages().size(), alerts);

    pf::UIEvents::chooseSegment(kinds(), 2);
    settle();
    // Opens the sheet of the locked number and pays again. It clears the requests after the sheet,
    // so codes() then begins with what "继续交费" sends.
    auto payAgain = [&] {
        pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0));
        EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"继续交费", "取消"}));
        hospital.clearRequests();
        pf::UIEvents::chooseAlertButton("继续交费");
        settle();
    };
    // A payment abandoned in Alipay.
    payAgain();
    // The status is matched letter for letter as the screen shows it.
    EXPECT_TRUE(hudShowed("Laoding..."));
    EXPECT_EQ(codes(), std::vector<std::string>{"20224"});
    auto& alipay = pf::AlipaySDK::defaultService();
    ASSERT_TRUE(alipay.hasPendingPayment());
    // 6001 is Alipay's status for a payment the user cancelled.
    alipay.finishPayment(Value::dict({{"resultStatus", "6001"}}));
    settle();
    EXPECT_EQ(lastAlert(), "缴费失败");
    closeAlert();

    // Paid: the hospital heard Alipay's notice, and the Alipay application
    // returns through the notification first.
    payAgain();
    ASSERT_TRUE(alipay.hasPendingPayment());
    // The notice has to come before the "9000" below: the screen asks the hospital, and finds the
    // payment only if the number is no longer locked.
    EXPECT_EQ(walletPaid("HIS20261213001", "15.00"), "success");
    hospital.clearRequests();
    pf::NSNotificationCenter::defaultCenter().postNotificationName("AlipayResult",
                                                                   Value::dict({{"resultStatus", "9000"}}));
    // Two requests follow one another from here, first the ask and then the reload, so the loop is
    // settled twice.
    settle();
    settle();
    EXPECT_EQ(lastAlert(), "交费成功");
    // After the payment the screen moves from the locked numbers to the registrations, where the
    // paid number now belongs.
    EXPECT_EQ(kinds()->selectedSegmentIndex(), 0);
    // Asked whether the hospital still holds the number, then the registrations.
    EXPECT_EQ(codes(), (std::vector<std::string>{"20709", "20206"}));
    closeAlert();
    std::size_t after = alertMessages().size();
    // The second report of the same payment, this time through the service. Neither a new alert
    // nor a new request may follow, so both are compared with what stood before.
    alipay.finishPayment(Value::dict({{"resultStatus", "9000"}}));
    settle();
    EXPECT_EQ(alertMessages().size(), after);
    EXPECT_EQ(codes(), (std::vector<std::string>{"20709", "20206"}));
}

TEST_F(RecordQueryTest, APoppedScreenNoLongerHearsPaymentResults) {
    readyWithCards();
    auto records = openRecords();
    pf::UIEvents::chooseSegment(kinds(), 2);
    settle();
    pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0));
    pf::UIEvents::chooseAlertButton("继续交费");
    settle();
    // Without a payment under way the silence below would prove little, since the screen ignores
    // results it did not ask for.
    ASSERT_TRUE(pf::AlipaySDK::defaultService().hasPendingPayment());
    // The local pointer keeps the popped screen alive to the end of the test. Its silence
    // therefore comes from leaving the screen, not from its destruction.
    nav->popViewControllerAnimated(false);
    finish();
    std::size_t alerts = alertMessages().size();
    pf::NSNotificationCenter::defaultCenter().postNotificationName("AlipayResult",
                                                                   Value::dict({{"resultStatus", "9000"}}));
    settle();
    EXPECT_EQ(alertMessages().size(), alerts);
}

TEST_F(RecordQueryTest, ThePickedDayIsTheDayAtUTCPlus8) {
    struct Case {
        // Seconds since 1970 in UTC. The expected day is that of the same moment eight hours
        // further on.
        double at;
        const char* day;
    };
    // 23:30 and 07:30 at UTC+8 on 12-14 are 15:30 on 12-14 and 23:30 on 12-13 UTC.
    for (const Case& c : {Case{kDay + 15.5 * 3600, "2026-12-14"}, Case{kDay - 0.5 * 3600, "2026-12-14"},
                          Case{kDay + 16.5 * 3600, "2026-12-15"}, Case{kDay + 12 * 3600, "2026-12-14"}})
        EXPECT_EQ(qv::DateRangePicker::dayOf(pf::Date{c.at}), c.day) << c.at;
    // The second argument is a number of hours, and a positive one moves forward: 16.5 hours into
    // the day plus 8 gives 24.5. A negative one moves back, as the -3 below shows.
    auto moved = qv::ShareMethods::getPriousDateFromDate(pf::Date{kDay + 16.5 * 3600}, 8);
    EXPECT_EQ(moved->seconds, kDay + 24.5 * 3600);
    EXPECT_EQ(qv::ShareMethods::getPriousDateFromDate(pf::Date{kDay}, -3)->seconds, kDay - 3 * 3600);
    // No date in gives no date out, instead of a moment counted from zero.
    EXPECT_FALSE(qv::ShareMethods::getPriousDateFromDate(std::nullopt, 8));
    EXPECT_EQ(qv::ShareMethods::getHOSID(), "1");
    qv::ShareMethods::showAltMsg("已保存");
    auto alert = pf::Inspector::visibleAlert();
    ASSERT_TRUE(alert);
    // This alert closes with "关闭" and not "确定", so closeAlert() does not fit it.
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "关闭");
    pf::UIEvents::chooseAlertButton("关闭");
}

// Adds the opening of the registration query and its date picker to the helpers for the records.
class RegisterQueryTest : public RecordQueryTest {
protected:
    std::shared_ptr<qv::RegisterQuery> openQuery() {
        // Stored before the screen is pushed, because the query is sent as soon as the screen
        // opens.
        defaults().setObject(Value(kPhone), "user_name");
        auto query = std::make_shared<qv::RegisterQuery>();
        showInNavigation(std::make_shared<pf::UIViewController>());
        nav->pushViewController(query, false);
        finish();
        return query;
    }
    // Picks the day for the date button showing the prompt and confirms it.
    void pick(const char* prompt, double at) {
        // Once a day is confirmed the button shows the day instead of the prompt, so a prompt
        // finds its button only until it has been set.
        pickDay(prompt, pf::Date{at});
        finish();
    }
    // Tells whether the date picker is on screen, by looking for its view and not for the toolbar.
    static bool pickerShown() { return pf::visibleViewOfClass<pf::UIDatePicker>() != nullptr; }
};

// Goes from a query without dates to one date and then to two. A half-filled range must be stopped
// before it reaches the hospital.
TEST_F(RegisterQueryTest, QueriesAllThenBetweenPickedDates) {
    readyWithCards();
    auto query = openQuery();
    EXPECT_EQ(*requests("20206")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><startDate></startDate><endDate></endDate></Request>");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("开始日期"));

    // Only the start date picked: nothing is sent.
    hospital.clearRequests();
    pick("开始日期", kDay + 15.5 * 3600);
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("2026-12-14"));
    // The prompt must be gone as well as the day present, which shows that the same button changed
    // its title.
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("开始日期"));
    EXPECT_FALSE(pickerShown());
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("查询"));
    settle();
    EXPECT_EQ(pf::ProgressHUD::state().status, "请选择日期");
    EXPECT_TRUE(requests().empty());

    // The title item names the button being set; "取消" sets nothing.
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("结束日期"));
    finish();
    EXPECT_TRUE(pickerShown());
    auto toolbar = pf::visibleViewOfClass<pf::UIToolbar>();
    ASSERT_TRUE(toolbar);
    // "取消", the title between two spaces, "确定".
    ASSERT_EQ(toolbar->items().size(), 5u);
    // Index 2 is the middle of the five items. The button inside it is reached through the
    // toolbar, because the item itself is not a view.
    auto titleView = std::dynamic_pointer_cast<pf::UIButton>(toolbar->viewForItem(*toolbar->items()[2]));
    ASSERT_TRUE(titleView);
    EXPECT_EQ(titleView->currentTitle(), "结束日期");
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("取消"));
    finish();
    EXPECT_FALSE(pickerShown());
    // The prompt is still there, so cancelling stored no day, and the pick below can find the
    // button by it.
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("结束日期"));

    // Five days after 12-14 at midnight UTC is 12-19, 08:00 at UTC+8, hence the endDate 2026-12-19
    // below.
    pick("结束日期", kDay + 5 * 86400);
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("查询"));
    settle();
    EXPECT_EQ(*requests("20206")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><startDate>2026-12-14</startDate><endDate>2026-12-19</endDate></Request>");
    // The query without dates gave two rows; between 12-14 and 12-19 one of them remains.
    ASSERT_EQ(table()->numberOfRowsInSection(0), 1);
    // REG001, number 8 on 12-16.
    EXPECT_NE(HospitalTest::rowText(table(), pf::NSIndexPath::indexPathForRow(0, 0)).find("8号"), std::string::npos);
}

TEST_F(RegisterQueryTest, RowsTellTheStateAndWithdrawFromTheSheet) {
    readyWithCards();
    std::string items;
    // Five records that differ in id and state only, so a difference between rows comes from the
    // state. The ids carry the state, as in R-正常, which later shows whose row was withdrawn. The
    // fee has spaces around it on purpose for the check of the price label.
    for (const char* state : {"退号", "正常", "出院", "取消", "就诊"})
        items += std::string("<OPRegisterInfo><registerId>R-") + state + "</registerId><registerState>" + state +
                 "</registerState><seqCode>8</seqCode><admitDate>2026-12-16</admitDate><registerDate>2026-12-10"
                 "</registerDate><doctorName>李明华</doctorName><doctorSessType>专家门诊</doctorSessType>"
                 "<departmentName>心内科</departmentName><sessionName>上午</sessionName><admitTimeRange>08:00-11:30"
                 "</admitTimeRange><feeSum> 15.00 </feeSum></OPRegisterInfo>";
    hospital.setAnswer("20207", "<Response><ResultCode>0</ResultCode><ResultDesc>退号成功</ResultDesc></Response>");
    // Set before the screen opens, because it loads at once. The answer is fixed, so the reload
    // after the withdrawal brings the same five rows.
    hospital.setAnswer("20206", "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>" +
                                    items + "</ResultList></Response>");
    auto query = openQuery();
    ASSERT_EQ(table()->numberOfRowsInSection(0), 5);
    // A table has cells only for visible rows. The frame is made five rows high so that each
    // record can be looked up without scrolling.
    pf::visibleViewOfClass<pf::UITableView>()->setFrame(pf::CGRectMake(0, 56, 320, 5 * qv::RegisterQuery::kRowHeight));
    pf::visibleViewOfClass<pf::UITableView>()->reloadData();
    pf::UIEvents::settle();
    auto cell = [&](int row) {
        return std::dynamic_pointer_cast<qv::QWZRegisterQueryTableViewCell>(
            pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0)));
    };
    const char* images[] = {"bg_register_cell_blue", "bg_register_cell_red", "bg_register_cell_yellow",
                            "bg_register_cell_green"};
    // Starts at row 1, as the withdrawn row 0 has no image in the table: row 1 "正常" is blue, row 2
    // "出院" red, row 3 "取消" yellow and row 4 "就诊" green.
    for (int row = 1; row < 5; ++row) {
        ASSERT_TRUE(cell(row));
        ASSERT_TRUE(cell(row)->bgImgeView->image());
        EXPECT_EQ(cell(row)->bgImgeView->image()->name(), images[row - 1]);
    }
    EXPECT_EQ(cell(1)->sortNumLabel->text(), "8号");
    // The record holds " 15.00 ", so the label must show the fee without its spaces.
    EXPECT_EQ(cell(1)->priceLabel->text(), "15.00");
    // Made of the admitDate and the admitTimeRange; the sessionName "上午" is left out here.
    EXPECT_EQ(cell(1)->timeLabel->text(), "2026-12-16 08:00-11:30");

    // A withdrawn registration offers nothing; another offers "退号".
    std::size_t alerts = alertMessages().size();
    hospital.clearRequests();
    // The result of the tap is asserted, so the unchanged count below means that the row offers
    // nothing, not that the tap missed it.
    ASSERT_TRUE(
        pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(alertMessages().size(), alerts);
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(sheetButtons(), (std::vector<std::string>{"退号", "取消"}));
    pf::UIEvents::chooseAlertButton("取消");
    settle();
    EXPECT_TRUE(requests().empty());
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(1, 0));
    pf::UIEvents::chooseAlertButton("退号");
    settle();
    // The id names row 1, the row whose sheet was open, and not another of the five.
    EXPECT_EQ(*requests("20207")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><registerId>R-正常</registerId></Request>");
    EXPECT_EQ(pf::ProgressHUD::state().kind, pf::ProgressHUDKind::Success);
    EXPECT_EQ(pf::ProgressHUD::state().status, "退号成功，费用已退回");
    EXPECT_EQ(codes(), (std::vector<std::string>{"20207", "20206"}));
    // While it withdrew, its overlay took the screen's touches: a later click
    // could not open a sheet on another row.
    const auto& shows = pf::ProgressHUD::history();
    // The spinner has been replaced by the success text by now, so it is looked up in the history.
    auto withdrawing = std::find_if(shows.begin(), shows.end(), [](const pf::ProgressHUDState& s) {
        return s.kind == pf::ProgressHUDKind::Spinner && s.status == "正在退号...";
    });
    // Must come before the use of the iterator below, which could not be read if nothing was
    // found.
    ASSERT_NE(withdrawing, shows.end());
    EXPECT_EQ(withdrawing->maskType, pf::ProgressHUDMaskType::Clear);
}

// After a withdrawal, and after one whose answer was lost, the list of the
// dates shown is read again without an overlay: the row reads the state the
// hospital now holds.
TEST_F(RegisterQueryTest, AWithdrawnRowShowsTheHospitalsStateEvenWhenTheAnswerWasLost) {
    // lost tells whether the hospital's answer to the withdrawal is dropped, and said is the text
    // the user then sees.
    struct Case {
        bool lost;
        const char* said;
    };
    for (const Case& c : {Case{false, "退号成功，费用已退回"}, Case{true, "网络异常，请稍后查看"}}) {
        SCOPED_TRACE(c.said);
        // The demo hospitals as they start.
        demo.install(product, hospital);
        readyWithCards();
        auto query = openQuery();
        // Reads the state from the table on screen at each call, so it also sees the rows after a
        // reload. A row without a cell gives an empty text.
        auto status = [&](int row) {
            auto cell = std::dynamic_pointer_cast<qv::QWZRegisterQueryTableViewCell>(
                table()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0)));
            return cell ? cell->statusLabel->text() : std::string();
        };
        // The demo's open registration, REG001.
        const int row = status(0) == "已挂号" ? 0 : 1;
        ASSERT_EQ(status(row), "已挂号");
        hospital.clearRequests();
        hospital.dropAnswersOf(c.lost ? "20207" : "");
        // The history also holds what opening the screen showed. This count marks where the
        // entries of the withdrawal begin.
        std::size_t shown = pf::ProgressHUD::history().size();
        pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(row, 0));
        pf::UIEvents::chooseAlertButton("退号");
        settle();
        // A lost answer is told in an alert, a success in the overlay.
        EXPECT_EQ(c.lost ? lastAlert() : pf::ProgressHUD::state().status, c.said);
        // The withdrawal's text stays while the list is read beneath it.
        EXPECT_TRUE(c.lost || pf::ProgressHUD::isVisible());
        // The list is read again in both cases, even though the lost withdrawal reported no
        // success.
        EXPECT_EQ(codes(), (std::vector<std::string>{"20207", "20206"}));
        const auto& shows = pf::ProgressHUD::history();
        // Only entries after the mark are searched: a loading overlay here would have replaced the
        // text about the withdrawal.
        EXPECT_TRUE(std::none_of(shows.begin() + static_cast<std::ptrdiff_t>(shown), shows.end(),
                                 [](const pf::ProgressHUDState& s) { return s.status == "正在获取信息..."; }));
        // With the lost answer too: the hospital had carried out the withdrawal, and only the
        // reload can tell the screen so.
        EXPECT_EQ(status(row), "已退号");
        // Only the lost case leaves an alert open; it must be gone before the next pass opens a
        // new screen.
        if (c.lost) closeAlert();
        nav->popViewControllerAnimated(false);
        finish();
    }
}

TEST_F(RegisterQueryTest, TheDetailWithdrawsAtTheFirstTapAndHidesItsButton) {
    readyWithCards();
    defaults().setObject(Value(kPhone), "user_name");
    auto record = Value::dict({{"registerId", "REG001"},
                               {"registerState", "已挂号"},
                               {"seqCode", "8"},
                               {"registerDate", "2026-12-10"},
                               {"admitDate", "2026-12-16"},
                               {"sessionName", "上午"},
                               {"admitTimeRange", "08:00-11:30"},
                               {"admitAddress", "门诊楼二层"},
                               {"doctorName", "李明华"},
                               {"doctorSessType", "专家门诊"},
                               {"departmentName", "心内科"},
                               {"feeSum", "15.00"}});
    // The record is given before the screen is shown, since title, rows and button are built from
    // it.
    auto detail = std::make_shared<qv::RegisterDetail>();
    detail->setDictionary(record);
    showInNavigation(detail);
    settle();
    EXPECT_EQ(detail->title(), "挂号明细");
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    EXPECT_EQ(table->numberOfRowsInSection(0), 10);
    // Scrolls the row into view and settles before asking for its cell, because rows outside the
    // visible part have none and the text is read without a check.
    auto text = [&](int row) {
        table->scrollToRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0), pf::UITableViewScrollPosition::Bottom,
                                      false);
        pf::UIEvents::settle();
        return table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0))->textLabel()->text();
    };
    EXPECT_EQ(text(0), "排队序号： 8");
    // The row joins the session name and the time range with a space.
    EXPECT_EQ(text(7), "就诊时段： 上午 08:00-11:30");
    EXPECT_EQ(text(9), "挂号总费用： 15.00");
    ASSERT_TRUE(pf::Inspector::buttonWithTitle("退号"));
    // No sheet comes in between: this one tap sends the request checked below.
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("退号"));
    settle();
    EXPECT_EQ(*requests("20207")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><registerId>REG001</registerId></Request>");
    // The button goes once the withdrawal succeeded, so the same registration cannot be sent twice
    // from here.
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("退号"));
    EXPECT_EQ(pf::ProgressHUD::state().status, "退号成功，费用已退回");

    auto withdrawn = std::make_shared<qv::RegisterDetail>();
    // The same record, now in the state "退号", opens a second detail, which must lack the button
    // from the start.
    record.setObject(Value("退号"), "registerState");
    withdrawn->setDictionary(record);
    nav->pushViewController(withdrawn, false);
    finish();
    // Makes sure the second detail is on top, as the first one has lost its button too and would
    // pass the next check.
    EXPECT_EQ(nav->topViewController(), withdrawn);
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("退号"));
}

TEST_F(RecordQueryTest, TheQueueNumberResultShowsNineRows) {
    auto info = std::make_shared<qv::GetNumberInfo>();
    // The address is empty and there is no session name, to see what the rows make of missing
    // values.
    info->setDictionary(Value::dict({{"seqCode", "5"},
                                     {"admitDate", "2026-12-18"},
                                     {"admitTimeRange", "13:30-17:00"},
                                     {"admitAddress", ""},
                                     {"doctorName", "严志强"},
                                     {"doctorSessType", "普通门诊"},
                                     {"departmentName", "消化内科"},
                                     {"feeSum", "15.00"},
                                     {"balance", "85.00"}}));
    showInNavigation(info);
    settle();
    EXPECT_EQ(info->title(), "取号成功");
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(table->numberOfRowsInSection(0), 9);
    std::vector<std::string> rows;
    // Read one by one with scrolling, since the rows need not fit on the screen together.
    for (int row = 0; row < 9; ++row) {
        table->scrollToRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0), pf::UITableViewScrollPosition::Bottom,
                                      false);
        pf::UIEvents::settle();
        rows.push_back(table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0))->textLabel()->text());
    }
    // Comparing the whole list fixes the order of the rows as well. The empty address keeps its
    // row with the caption alone, and without a session name the time range follows its caption
    // directly.
    EXPECT_EQ(rows, (std::vector<std::string>{"排队序号： 5", "就诊科室： 消化内科", "医生姓名： 严志强",
                                              "医生职称： 普通门诊", "就诊日期： 2026-12-18", "就诊时段： 13:30-17:00",
                                              "就诊地点： ", "挂号费用： 15.00", "余额： 85.00"}));
}

}  // namespace recordquerytest
