// The hospital's records: the report screen with its two sliding pages and
// their reports, prescriptions, diagnoses, the guide and the survey, against
// the demo hospital.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Look.h"
#include "peers/DemoSupport.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/SlideSwitchView.h"
#include "registration/DiagnosisViewController.h"
#include "registration/DoctorAdviceVC.h"
#include "registration/LeadingExaminingViewController.h"
#include "registration/LisReportDetail.h"
#include "registration/LisReportList.h"
#include "registration/QVKReportCtrl.h"
#include "registration/QWZLeadDetailViewController.h"
#include "registration/QWZLeadTailTableViewCell.h"
#include "registration/QWZSurviceContentViewController.h"
#include "registration/QWZhistoryDiagnosisTableViewCell.h"
#include "registration/QWZhistoryViewController.h"
#include "registration/RecipeViewController.h"
#include "registration/RisReportDetail.h"
#include "registration/RisReportList.h"
#include "registration/SurviceClassViewController.h"
#include "tests/registration/HospitalTestSupport.h"

namespace hospitalrecordstest {

using namespace hospitaltest;
using pf::NSIndexPath;
using pf::Value;

// The demo hospital's records were written as of this day; they follow today.
const std::string kWritten = "2026-12-15";
// Expected dates are written as they stood on kWritten's day and pass through here before being
// compared, whether a date alone or a date with a time. A bare literal would match only while
// today is that day.
std::string shown(const std::string& dated) { return peers::asShownToday(dated, kWritten); }

// The helpers read what the last open() left behind: the demo hospital's log of requests and
// whichever views are visible. A test therefore opens its screen before it calls them.
class HospitalRecordsTest : public HospitalTest {
protected:
    // The phone number is stored before the screen exists, so the first load can already send it.
    // A plain controller lies underneath, which makes the screen a pushed one, and finish() comes
    // last so that a test can look at requests and rows straight away.
    template <class T>
    std::shared_ptr<T> open() {
        readyWithCards();
        defaults().setObject(Value(kPhone), "user_name");
        auto screen = std::make_shared<T>();
        showInNavigation(std::make_shared<pf::UIViewController>());
        nav->pushViewController(screen, false);
        finish();
        return screen;
    }
    std::string field(const std::string& code, const char* name, std::size_t i = 0) const {
        auto r = requests(code);
        return i < r.size() ? r[i].requestFields[name].stringValue() : std::string("<none>");
    }
    // Returns the label's markup, font tags included, so exact comparisons must spell out the
    // tags. The label is found by tag 1; with no cell or no such label the result is empty.
    static std::string richText(const std::shared_ptr<pf::UITableView>& table, const NSIndexPath& ip) {
        auto cell = table->cellForRowAtIndexPath(ip);
        auto label = cell ? std::dynamic_pointer_cast<pf::RichTextLabel>(cell->contentView()->viewWithTag(1)) : nullptr;
        return label ? label->text() : std::string();
    }
    // Walks the history from its newest entry back and stops at the first error, so later entries
    // of another kind do not hide it. The result is empty if there was no error.
    static std::string hudError() {
        const auto& h = pf::ProgressHUD::history();
        for (auto it = h.rbegin(); it != h.rend(); ++it)
            if (it->kind == pf::ProgressHUDKind::Error) return it->status;
        return {};
    }
    // The row comes first and the section second: row(1, 1) is the second row of the second
    // section, and row(0, 2) the first row of the third.
    static NSIndexPath row(std::int64_t r, std::int64_t s = 0) { return NSIndexPath::indexPathForRow(r, s); }
    // Searches anew at each call, so after a push or a pop it follows the screen on show. The
    // report screen has two lists, and its tests ask the wanted page for myTable() instead.
    static std::shared_ptr<pf::UITableView> table() { return pf::visibleViewOfClass<pf::UITableView>(); }
    static std::shared_ptr<pf::SlideSwitchView> pages() { return pf::visibleViewOfClass<pf::SlideSwitchView>(); }
    // How many of the cell's pictures are the named one.
    static int picturesIn(const std::shared_ptr<pf::UITableViewCell>& cell, const std::string& name) {
        int n = 0;
        // Looks only at the direct subviews of the content view; a picture nested deeper is not
        // counted, and an image view without an image is passed over.
        for (const auto& v : cell->contentView()->subviews())
            if (auto i = std::dynamic_pointer_cast<pf::UIImageView>(v); i && i->image() && i->image()->name() == name)
                ++n;
        return n;
    }
    // A success answer with the items given.
    static std::string answer(const std::string& items) {
        // Empty items still leave a ResultList in the answer. That matters to the screens: an
        // empty list is a success with nothing to show, while an answer without the element counts
        // as failed.
        return "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>" + items +
               "</ResultList></Response>";
    }
};

TEST_F(HospitalRecordsTest, ReportScreenLoadsBothPagesAndEverySelectionReloads) {
    auto screen = open<qv::QVKReportCtrl>();
    EXPECT_EQ(screen->title(), "报告结果");
    // The imaging page loads as its view is set up, the lab page when page 0
    // is reported selected (the two calls run side by side); both for all dates.
    auto sent = codes();
    // Either call may be logged first, so the codes are sorted before they are compared.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"20301", "20401"}));
    for (const char* code : {"20301", "20401"}) {
        EXPECT_EQ(field(code, "startDate"), "");
        EXPECT_EQ(field(code, "endDate"), "");
        EXPECT_EQ(field(code, "admId"), "");
        EXPECT_EQ(field(code, "terminalId"), "feedc0de");
    }
    auto slides = pages();
    ASSERT_TRUE(slides);
    auto tabs = slides->tabs();
    EXPECT_EQ(tabs->titles(), (std::vector<std::string>{"检验报告", "检查报告"}));
    EXPECT_EQ(screen->lisList()->myTable()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->risList()->myTable()->numberOfRowsInSection(0), 2);

    // One way to choose a page, with the single request it must cause and the page index it must
    // end on.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* code;
        std::size_t selected;
    };
    // The steps build on each other: the second taps the tab that the first has already selected
    // and must still reload, and the third starts from page 1 to swipe back to page 0.
    for (const Step& s : {Step{"tab 2", [&] { pf::UIEvents::tap(tabs->segments()[1]); }, "20401", 1},
                          Step{"tab 2 again", [&] { pf::UIEvents::tap(tabs->segments()[1]); }, "20401", 1},
                          Step{"swipe back", [&] { slides->content()->swipeToItemAtIndex(0); }, "20301", 0}}) {
        // Emptied before each step, so that codes() holds this step's request alone and not those
        // of the opening or of the step before.
        hospital.clearRequests();
        s.act();
        finish();
        EXPECT_EQ(codes(), std::vector<std::string>{s.code}) << s.what;
        EXPECT_EQ(slides->selectedIndex(), s.selected) << s.what;
        EXPECT_EQ(field(s.code, "startDate"), "") << s.what;
    }
}

TEST_F(HospitalRecordsTest, LabReportsMarkHighAndLowItems) {
    auto screen = open<qv::QVKReportCtrl>();
    auto lis = screen->lisList();
    EXPECT_NE(richText(lis->myTable(), row(0)).find("血常规"), std::string::npos);
    // Only "报告已出" gets the blue badge.
    auto badgeColour = [&](int r) {
        auto accessory = lis->myTable()->cellForRowAtIndexPath(row(r))->accessoryView();
        // The badge is the last subview of the lab cell's accessory view. A view added after it
        // there would be taken for the badge.
        return accessory->subviews().back()->backgroundColor()->description();
    };
    EXPECT_EQ(badgeColour(0), qv::RGB(100, 141, 226).description());
    EXPECT_EQ(badgeColour(1), qv::RGB(196, 196, 197).description());

    // The two ids checked below belong to the first report, so they show that the chosen row's own
    // data goes out with 20302.
    pf::UIEvents::selectRow(lis->myTable(), row(0));
    finish();
    auto detail = top<qv::LisReportDetail>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(field("20302", "ordLabId"), "LAB1001");
    EXPECT_EQ(field("20302", "ordItemId"), "LI0101");
    EXPECT_EQ(field("20302", "terminalType"), "ios");
    ASSERT_EQ(table()->numberOfRowsInSection(0), 5);
    // ↑, "", ↓, missing, ↑: the flag, and pink for the marked, else white
    // on odd rows and grey on even ones.
    const pf::UIColor pink = qv::RGB(255, 92, 155), white = pf::UIColor::whiteColor();
    // Rows 0, 2 and 4 are all marked in this report, so the unmarked rows, 1 and 3, are both odd
    // and expect white. The grey of even rows does not occur here.
    const std::pair<const char*, pf::UIColor> expected[] = {
        {"偏高", pink}, {"正常", white}, {"偏低", pink}, {"正常", white}, {"偏高", pink}};
    for (int r = 0; r < 5; ++r) {
        auto cell = table()->cellForRowAtIndexPath(row(r));
        // The panel with tag 10 carries the row's colour and holds the labels: tag 13 the flag,
        // tag 12 the value joined to its unit by a slash.
        auto panel = cell->contentView()->viewWithTag(10);
        EXPECT_EQ(std::static_pointer_cast<pf::UILabel>(panel->viewWithTag(13))->text(), expected[r].first) << r;
        EXPECT_EQ(panel->backgroundColor()->description(), expected[r].second.description()) << r;
    }
    EXPECT_EQ(std::static_pointer_cast<pf::UILabel>(
                  table()->cellForRowAtIndexPath(row(1))->contentView()->viewWithTag(10)->viewWithTag(12))
                  ->text(),
              "4.61/10^12/L");
    // The arrow must match exactly: with a blank after it the text is no longer a mark and reads
    // as normal.
    EXPECT_EQ(qv::LisReportDetail::flagText(Value("↑ ")), "正常");
}

TEST_F(HospitalRecordsTest, ImagingReportsWithoutStatusOrReviewer) {
    auto screen = open<qv::QVKReportCtrl>();
    auto ris = screen->risList();
    // The imaging page has to be the one on show before a row of it is chosen. The tap also
    // reloads its list, hence the finish() that follows.
    pf::UIEvents::tap(pages()->tabs()->segments()[1]);
    finish();
    auto badge = [&](int r) {
        // Here the accessory view is itself the badge button, unlike the lab list, where the badge
        // lies inside the accessory view. The cast gives null if that changes.
        return std::dynamic_pointer_cast<pf::UIButton>(ris->myTable()->cellForRowAtIndexPath(row(r))->accessoryView());
    };
    EXPECT_EQ(badge(0)->currentTitle(), "报告已出");
    // The second report has no status, and gets the unpublished title on the same grey that the
    // lab list uses for its second row.
    EXPECT_EQ(badge(1)->currentTitle(), "未发布");
    EXPECT_EQ(badge(1)->backgroundColor()->description(), qv::RGB(196, 196, 197).description());
    EXPECT_FALSE(seen("暂无检查报告"));

    pf::UIEvents::selectRow(ris->myTable(), row(1));
    finish();
    auto detail = top<qv::RisReportDetail>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(field("20402", "studyId"), "ST3002");
    // The detail call is expected to send another terminalId than the lists, whose calls send
    // "feedc0de".
    EXPECT_EQ(field("20402", "terminalId"), "123");
    EXPECT_EQ(detail->title(), "检查报告明细");
    ASSERT_EQ(table()->numberOfSections(), 2);
    // No reviewer: two blanks before the review date.
    EXPECT_EQ(richText(table(), row(1, 1)), "<font size=16 color='#4a4a4a'></font><font size=16 color='#4a4a4a'>  " +
                                                shown("2026-12-12") + "</font>");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 5);
}

TEST_F(HospitalRecordsTest, BrokenAndRefusedReportListsSayGetFailed) {
    auto screen = open<qv::QVKReportCtrl>();
    auto ris = screen->risList();
    pf::UIEvents::tap(pages()->tabs()->segments()[1]);
    finish();
    struct Case {
        const char* what;
        std::string doc;
    };
    // A complete item but for its studyId. One such item is enough to have the whole answer
    // refused, although its result code is 0.
    const std::string item =
        "<RisReportList><ordItemDesc>CT</ordItemDesc><ordStatus>A</ordStatus><ordStartDate>2026-12-01</ordStartDate>"
        "<ordStartTime>08:00</ordStartTime><ordItemId>1</ordItemId><admId>2</admId></RisReportList>";
    for (const Case& c :
         {Case{"no studyId", answer(item)}, Case{"not XML", "<<oops"},
          Case{"no ResultList", "<Response><ResultCode>0</ResultCode></Response>"},
          Case{"refused", "<Response><ResultCode>3</ResultCode><ResultDesc>忙</ResultDesc></Response>"}}) {
        hospital.setAnswer("20401", c.doc);
        // Asks for the list directly instead of tapping the tab, so that each case is one plain
        // reload with the answer just set.
        ris->getRistReport();
        finish();
        EXPECT_EQ(hudError(), "获取失败") << c.what;
        EXPECT_EQ(ris->myTable()->numberOfRowsInSection(0), 2) << c.what;  // the rows held stay
    }
    // An empty answer: the empty view and the no-report label.
    hospital.setAnswer("20401", answer(""));
    ris->getRistReport();
    finish();
    // The two rows that outlasted the failed answers go now: an empty list is a valid result and
    // replaces what was held.
    EXPECT_EQ(ris->myTable()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(seen("暂无检查报告"));
}

TEST_F(HospitalRecordsTest, ReportDateSearchNeedsBothDates) {
    auto screen = open<qv::QVKReportCtrl>();
    auto lis = screen->lisList();
    // The loads made on opening are dropped, so the empty codes() further down means that the
    // search itself sent nothing.
    hospital.clearRequests();
    // 2026-12-08 22:30 at UTC+8, in the demo's days.
    const pf::Date day(1796740200 + 86400.0 * static_cast<double>(peers::daysSinceWritten(kWritten)));
    // The day moves on by 86400 seconds for each day since kWritten: with 3 days, 259200 seconds
    // are added and the pick falls on the 11th at 22:30. shown() moves the expected date to match.
    // Only the start is picked at first, which must stop the search.
    pickDay("开始日期", day);
    finish();
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("查询")));
    finish();
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(hudError(), "请选择日期");
    // The start date picked earlier is still held after the refused search, so adding the end date
    // is enough.
    pickDay("结束日期", day);
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("查询")));
    finish();
    ASSERT_EQ(codes(), std::vector<std::string>{"20301"});
    // The same day at both ends is a valid range. It narrows the lab list from two reports to one.
    EXPECT_EQ(field("20301", "startDate"), shown("2026-12-08"));
    EXPECT_EQ(field("20301", "endDate"), shown("2026-12-08"));
    EXPECT_EQ(lis->myTable()->numberOfRowsInSection(0), 1);
}

TEST_F(HospitalRecordsTest, PrescriptionsOpenTheirDrugLines) {
    auto list = open<qv::RecipeViewController>();
    EXPECT_EQ(list->title(), "我的处方");
    EXPECT_EQ(field("20501", "startDate"), "");
    EXPECT_EQ(field("20501", "admId"), "");
    ASSERT_EQ(table()->numberOfRowsInSection(0), 2);
    // No orderLoc: the doctor and a blank; the date never shows.
    const std::string second = richText(table(), row(1));
    // Finding the doctor proves that the row has text; only then does not finding the date below
    // mean that it is left out.
    EXPECT_NE(second.find(">严志强 </font>"), std::string::npos);
    EXPECT_EQ(second.find(shown("2026-12-10")), std::string::npos);

    // Changed after the list has loaded, to show that the detail's phoneNo comes from the stored
    // value as it is by then and not from one the list kept.
    defaults().setObject(Value("user-typed"), "user_name");
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), row(0));
    finish();
    auto detail = top<qv::DoctorAdviceVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(field("20502", "prescNo"), "CF202612080001");
    EXPECT_EQ(field("20502", "invoiceId"), "INV5001");
    EXPECT_EQ(field("20502", "phoneNo"), "user-typed");
    ASSERT_EQ(table()->numberOfRowsInSection(0), 2);
    // The longer usage text makes its own row taller.
    auto h0 = detail->tableViewHeightForRowAtIndexPath(*pf::visibleViewOfClass<pf::UITableView>(), row(0));
    auto h1 = detail->tableViewHeightForRowAtIndexPath(*pf::visibleViewOfClass<pf::UITableView>(), row(1));
    EXPECT_GT(h1, h0);

    // The answer is replaced before the second prescription is chosen, since opening the detail
    // sends the request at once.
    hospital.setAnswer("20502", "<Response><ResultCode>1</ResultCode><ResultDesc>无此处方</ResultDesc></Response>");
    // Brings the list back on show; until then the visible table is the detail's, and choosing a
    // row would act on the wrong one.
    nav->popViewControllerAnimated(false);
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), row(1));
    finish();
    EXPECT_EQ(hudError(), "信息获取失败");
    // A refused answer does not keep the detail from opening: it stays on top with its message and
    // an empty table.
    ASSERT_TRUE(top<qv::DoctorAdviceVC>());
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
}

TEST_F(HospitalRecordsTest, DiagnosisRowsOpenIndependently) {
    auto screen = open<qv::DiagnosisViewController>();
    EXPECT_EQ(screen->title(), "诊断信息");
    EXPECT_EQ(field("20701", "admId"), "");
    ASSERT_EQ(table()->numberOfSections(), 3);
    // The header's markup closes its fonts with opening tags: the label still
    // reads the doctor and the time.
    auto header = screen->tableViewViewForHeaderInSection(*table(), 0);
    std::shared_ptr<pf::RichTextLabel> label;
    // Takes the last rich text label among the children of the header's first subview, so the
    // header's nesting matters to this test.
    for (auto& v : header->subviews()[0]->subviews())
        if (auto l = std::dynamic_pointer_cast<pf::RichTextLabel>(v)) label = l;
    ASSERT_TRUE(label);
    // plainText() is the text as read, without the markup that text() gives, so it shows whether
    // the odd tags leak into what the user sees.
    EXPECT_EQ(label->plainText(), "李明华\n" + shown("2026-12-08 09:30"));

    struct Row {
        int section;
        const char* closed;  // the main line
        const char* note;    // the note once open
    };
    // In section 1 the note repeats the main line. The check for an open row therefore looks for
    // the note together with its "备注：" label, as the bare text is there when the row is closed
    // too.
    for (const Row& r : {Row{0, "门诊", "低盐饮食，按时服药，两周后复诊"},
                         Row{1, "急性上呼吸道感染", "急性上呼吸道感染"}, Row{2, "腰肌劳损", "注意休息，避免久坐"}}) {
        // The whole markup is compared, so a closed row may hold the main line and nothing more.
        EXPECT_EQ(richText(table(), row(0, r.section)),
                  std::string("<font size=16 color='#4a4a4a'>") + r.closed + "</font>");
        const auto closedHeight = screen->tableViewHeightForRowAtIndexPath(*table(), row(0, r.section));
        // Flips the one row named. The rows are not closed again in this loop, which leaves all
        // three open for the checks after it.
        screen->expandAction(row(0, r.section));
        finish();
        EXPECT_NE(richText(table(), row(0, r.section)).find(std::string("备注：") + r.note), std::string::npos);
        EXPECT_GT(screen->tableViewHeightForRowAtIndexPath(*table(), row(0, r.section)), closedHeight);
    }
    // All three open at once; a second tap closes one.
    for (int section : {0, 1, 2}) EXPECT_NE(richText(table(), row(0, section)).find("备注："), std::string::npos);
    // The second call closes section 1 only; section 0 must keep its note, as each row has its own
    // open state.
    screen->expandAction(row(0, 1));
    finish();
    EXPECT_NE(richText(table(), row(0, 0)).find("备注："), std::string::npos);
    EXPECT_EQ(richText(table(), row(0, 1)).find("备注："), std::string::npos);
}

TEST_F(HospitalRecordsTest, HistoryKeepsOneOpenRow) {
    auto screen = open<qv::QWZhistoryViewController>();
    EXPECT_EQ(screen->title(), "历次诊断");
    // A reference to the table, which the screen on show keeps alive; it must not be used once
    // that screen is gone.
    auto& list = *table();
    auto heights = [&] {
        std::vector<double> out;
        for (int r = 0; r < 3; ++r) out.push_back(screen->tableViewHeightForRowAtIndexPath(list, row(r)));
        return out;
    };
    EXPECT_EQ(heights(), (std::vector<double>{95, 95, 95}));
    // The cell is fetched again for each tap, so the button belongs to the row as the table gives
    // it now and not to a cell from before a reload.
    auto button = [&](int r) {
        return std::dynamic_pointer_cast<qv::QWZhistoryDiagnosisTableViewCell>(list.cellForRowAtIndexPath(row(r)))
            ->extendBtn;
    };
    pf::UIEvents::tap(button(1));
    finish();
    // An open row is 50 taller, 145 against 95. Opening row 2 next must bring row 1 back to 95.
    EXPECT_EQ(heights(), (std::vector<double>{95, 145, 95}));
    pf::UIEvents::tap(button(2));
    finish();
    EXPECT_EQ(heights(), (std::vector<double>{95, 95, 145}));
    // Tapping the open row again leaves it open, unlike the diagnosis screen, where a second tap
    // closes it.
    pf::UIEvents::tap(button(2));
    finish();
    EXPECT_EQ(heights(), (std::vector<double>{95, 95, 145}));
}

TEST_F(HospitalRecordsTest, GuideEntriesAndTheirSteps) {
    auto screen = open<qv::LeadingExaminingViewController>();
    EXPECT_EQ(screen->title(), "导诊服务");
    EXPECT_EQ(field("20801", "phoneNo"), kPhone);
    ASSERT_EQ(table()->numberOfSections(), 2);
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), row(0, 0));
    finish();
    auto detail = top<qv::QWZLeadDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "导诊服务") << "the steps are titled by the list they came from";
    ASSERT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 3);
    ASSERT_TRUE(pf::viewWithPicture("img_lead_line"));
    EXPECT_EQ(pf::viewWithPicture("img_lead_line")->frame().size.height, 133);
    auto cell = std::dynamic_pointer_cast<qv::QWZLeadTailTableViewCell>(
        pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath(row(2)));
    // Steps are numbered from 1 while rows count from 0, so row 2 shows "3".
    EXPECT_EQ(cell->orderNumberLabel->text(), "3");
    EXPECT_EQ(cell->descLabel->text(), "进入3号诊室就诊");

    // A step with "*" stays whole; no entry at all hides the table.
    hospital.setAnswer("20801",
                       answer("<GuidInfo><guidCat>取药</guidCat><recLoc>药房</recLoc><recLocSite>一层</recLocSite>"
                              "<GuidItemList><GuidItem><itemDesc>凭*号单取药</itemDesc></GuidItem>"
                              "<GuidItem><itemDesc>核对</itemDesc></GuidItem></GuidItemList></GuidInfo>"));
    // A new screen is opened because the answer set above is read when the list loads; the earlier
    // one holds the old entries.
    auto again = open<qv::LeadingExaminingViewController>();
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), row(0, 0));
    finish();
    ASSERT_TRUE(top<qv::QWZLeadDetailViewController>());
    auto steps = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(steps->numberOfRowsInSection(0), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<qv::QWZLeadTailTableViewCell>(steps->cellForRowAtIndexPath(row(0)))
                  ->descLabel->text(),
              "凭*号单取药");
    hospital.setAnswer("20801", answer(""));
    open<qv::LeadingExaminingViewController>();
    // The finder gives null when no table is visible, so this checks that the list is hidden and
    // not merely empty.
    EXPECT_FALSE(pf::visibleViewOfClass<pf::UITableView>()) << "no list shows";
    EXPECT_TRUE(seen("暂无导诊信息"));
}

TEST_F(HospitalRecordsTest, SurveyAnswersNeedANoteUnderThreeStarsAndAreKept) {
    auto list = open<qv::SurviceClassViewController>();
    ASSERT_EQ(table()->numberOfRowsInSection(0), 3);
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), row(0));
    finish();
    auto answerScreen = top<qv::QWZSurviceContentViewController>();
    ASSERT_TRUE(answerScreen);
    // The answer screen's lit star is a picture of another name than the one on the list,
    // "satisfy_full_star", which is counted at the end.
    EXPECT_FALSE(pf::viewWithPicture("satisfy_content_full_star")) << "no star lit";
    EXPECT_TRUE(seen("50"));

    hospital.clearRequests();
    // Stars are numbered from 1, so this gives two stars, one too few to be sent without a note.
    // The refusal must come before any request.
    pf::UIEvents::tap(answerScreen->star(2));
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交"));
    finish();
    EXPECT_EQ(lastAlert(), "评价少于三颗星时必须填写意见");
    EXPECT_TRUE(requests("20902").empty());
    pf::UIEvents::chooseAlertButton("确定");

    // The note's limit: typed, 50 − the edit's start; a paste past 50 is refused.
    auto note = pf::visibleViewOfClass<pf::UITextView>();
    // The character goes in at position 0, so the counter reads 50 − 0 = 50 although the note now
    // holds one.
    pf::UIEvents::type(note, "好");
    EXPECT_TRUE(seen("50"));
    // With the one character already there the paste would make 51. It is refused whole, not cut
    // to the 49 that would fit.
    pf::UIEvents::paste(note, std::string(50, 'a'));
    EXPECT_EQ(note->text(), "好");
    // Counted in characters a person sees: 49 thumbs with a skin tone fill
    // the note (four UTF-16 units each), and a fiftieth goes no further.
    std::string thumbs;
    // One character and 49 thumbs make exactly 50, so this paste is taken. Counted in UTF-16 units
    // it would be 1 + 49 × 4 = 197, far over the limit.
    for (int i = 0; i < 49; ++i) thumbs += "👍🏽";
    pf::UIEvents::paste(note, thumbs);
    EXPECT_EQ(note->text(), "好" + thumbs);
    pf::UIEvents::type(note, "👍🏽");
    EXPECT_EQ(note->text(), "好" + thumbs);
    // The range is in UTF-16 units: "好" takes one, so starting at 1 with a length of 197 − 1 = 196
    // removes all the thumbs and leaves it standing.
    pf::UIEvents::deleteBackward(note, 1, pf::NSRange{1, pf::utf16Length(note->text()) - 1});
    EXPECT_EQ(note->text(), "好");
    // Removes the last character, so the note is empty again when three stars are sent and surNote
    // must be "".
    pf::UIEvents::deleteBackward(note);
    pf::UIEvents::dismissKeyboard();

    // Three is the lowest rating that goes out without a note; the same empty note was refused
    // with two.
    pf::UIEvents::tap(answerScreen->star(3));
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交"));
    finish();
    ASSERT_EQ(requests("20902").size(), 1u);
    EXPECT_EQ(field("20902", "surClass"), "3");
    EXPECT_EQ(field("20902", "surNote"), "");
    EXPECT_EQ(field("20902", "surUser"), "D001");
    // Back on the list, which reloads with the answer kept.
    EXPECT_EQ(nav->topViewController(), list);
    // Three lit stars in the first row match the surClass of 3 that was sent, so the list shows
    // the rating just given.
    EXPECT_EQ(picturesIn(table()->cellForRowAtIndexPath(row(0)), "satisfy_full_star"), 3);
}

}  // namespace hospitalrecordstest
