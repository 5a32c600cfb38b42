// The search screen, its result lists and rows against the product
// server's stand-in: the queries on the wire, summary rows in arrival
// order, answers of an older query dropped, paging of the doctor list and
// the medicine grid, the disease detail.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/SearchKeyword.h"
#include "home/QVKSearchViewController.h"
#include "home/SearchLists.h"
#include "home/SearchRows.h"
#include "platform/ui/TextMetrics.h"
#include "tests/home/DoctorTest.h"

using peers::Answer;
using peers::RecordedRequest;
using pf::Value;

namespace {

const std::string kRest = "/vudadedUza/rest";

// The range is half open: doctors(15, 23) gives the eight rows D15 to D22. Equal ids come out of
// overlapping ranges, which the paging test uses to serve the same doctor on two pages.
Value doctors(int from, int to) {
    Value rows = Value::array();
    for (int i = from; i < to; ++i)
        rows.addObject(Value::dict({{"doctor_id", "D" + std::to_string(i)}, {"name", "医生" + std::to_string(i)}}));
    return rows;
}

// The handler answers after the given real delay.
template <class F>
std::function<Answer(const RecordedRequest&)> after(int ms, F answer) {
    // The delay and the answer are captured by copy, since the route keeps this handler after the
    // function that made it has returned.
    return [ms, answer](const RecordedRequest& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return answer(r);
    };
}

class SearchTest : public qvtest::DoctorTest {
protected:
    // A drag up past the end of the list, let go.
    static void pullUp(const std::shared_ptr<pf::UITableView>& table) {
        // The content height is read on the next line, so rows that have just arrived must be laid
        // out first.
        table->layoutIfNeeded();
        // A list rests at most at content height less frame height; this goes 40 points further.
        // With 1000 points of content in a frame of 400 the offset is 640 instead of 600. It needs
        // content taller than the frame to be a pull at the end.
        pf::UIEvents::scroll(table, {0, table->contentSize().height - table->frame().size.height + 40});
    }
    void SetUp() override {
        DoctorTest::SetUp();
        // The shop's screen, not linked here.
        pf::PlaceholderViewController::registerPlaceholder("QVKMedicineInfoViewController");
        // With zero totals as the default, a query gets four answers even in a test that sets
        // none. Tests that need other figures call serveTotals again, which replaces these routes.
        serveTotals(0, 0, 0, 0, 0);
        server.route("GET", kRest + "/doctorSearch/getIndexInfo/{a}/{b}", peers::RouteEffect::Reads,
                     qvtest::ok(Value::dict({{"docList", doctors(0, 6)}})));
        server.route("GET", kRest + "/doctorSearch/getHotKeyWord", peers::RouteEffect::Reads,
                     qvtest::ok(Value::array({"高血压", "感冒"})));
    }
    // Each kind answers its total after its delay in milliseconds.
    void serveTotals(int doctorsTotal, int diseases, int medicines, int articles, int articleDelay, int doctorDelay = 0,
                     int medicineDelay = 0, int diseaseDelay = 0) {
        // The doctors' total is wrapped in an array of one dictionary. At most three rows come
        // with it: a total of 5 gives D0 to D2, a total of 0 an empty page.
        server.route("GET", kRest + "/doctorSearch/searchDocList", peers::RouteEffect::Reads,
                     after(doctorDelay, [=](const RecordedRequest&) {
                         return qvtest::ok(Value::array({Value::dict(
                             {{"totals", doctorsTotal}, {"pageData", doctors(0, std::min(doctorsTotal, 3))}})}));
                     }));
        // Here the total stands at the top level beside "success". One disease is served even when
        // the total is 0, so a test that sees no summary row knows that the total decided and not
        // the rows.
        server.route("GET", kRest + "/science/diseaseList", peers::RouteEffect::Reads,
                     after(diseaseDelay, [=](const RecordedRequest&) {
                         return Answer::json(Value::dict(
                             {{"success", "true"},
                              {"totals", diseases},
                              {"pageData", Value::array({Value::dict({{"diseaseId", "1"}, {"name", "高血压"}})})}}));
                     }));
        // Medicines and articles send an empty page whatever their total, so their summary rows
        // can come from the total alone.
        server.route("GET", kRest + "/medicineSearch/medicineList/{p}/{s}", peers::RouteEffect::Reads,
                     after(medicineDelay, [=](const RecordedRequest&) {
                         return qvtest::ok(Value::dict({{"totals", medicines}, {"pageData", Value::array()}}));
                     }));
        server.route("GET", kRest + "/health/healthInfo/{p}/{s}", peers::RouteEffect::Reads,
                     after(articleDelay, [=](const RecordedRequest&) {
                         return qvtest::ok(Value::dict({{"totals", articles}, {"pageData", Value::array()}}));
                     }));
    }
    std::shared_ptr<qv::QVKSearchViewController> open() {
        screen = std::make_shared<qv::QVKSearchViewController>();
        push(screen);
        // The two requests are the recommended doctors and the hot keywords. Waiting for them here
        // lets the tests count on from 2.
        settleRequests(2);
        return screen;
    }
    // The search field in the title bar: typed into, then the search key.
    static void query(const std::string& text) {
        auto field = pf::visibleViewOfClass<pf::UITextField>();
        // An ASSERT in a helper ends the helper and not the test; the test is marked as failed but
        // goes on after the call.
        ASSERT_TRUE(field);
        field->setText(text);
        // The field takes the focus before the return key is pressed, as it would when a user
        // types into it.
        field->becomeFirstResponder();
        ASSERT_TRUE(pf::UIEvents::pressReturn(field));
    }
    // The kinds of the summary rows, top to bottom (the results' table has
    // the summary rows over the doctors).
    static std::vector<std::string> summary() {
        std::vector<std::string> out;
        auto t = table();
        // Two sections are the mark of the results' table. Before the results are up this gives an
        // empty list, so until() can poll it at any time.
        if (!t || t->numberOfSections() != 2) return out;
        // The outer loop goes by row, so the result has the order on the screen; the order in
        // which the kinds are written below does not matter.
        for (std::int64_t row = 0; row < t->numberOfRowsInSection(0); ++row)
            for (const char* kind : {"相关文章", "相关医生", "相关药品", "相关疾病"})
                if (showsText(t->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0)), kind))
                    out.push_back(kind);
        return out;
    }
    std::shared_ptr<qv::QVKSearchViewController> screen;
};

TEST_F(SearchTest, KeywordsTravelAsTypedSaveTheParameterCharacters) {
    // Each typed character is coded once, the percent sign included: "50%+" becomes 50%25%2B.
    // Coding the percent sign after the others would turn "a&b" into a%2526b.
    struct Case {
        const char* typed;
        const char* sent;
    } cases[] = {{"高血压", "高血压"}, {"a&b", "a%26b"}, {"x=1#?", "x%3D1%23%3F"}, {"50%+", "50%25%2B"}};
    for (const auto& c : cases) EXPECT_EQ(qv::searchKeyword(c.typed), c.sent) << c.typed;
}

TEST_F(SearchTest, QueriesOnTheWireAndEmptyFieldSendsNothing) {
    open();
    EXPECT_EQ(rows(0), 3);  // six recommended, three shown
    query("");
    settleNetwork();
    // The two requests are those of open(), so the empty query has added none.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    query("a&b");
    // The two of open() and one for each of the four kinds make six.
    settleRequests(6);
    auto d = requestsTo(kRest + "/doctorSearch/searchDocList");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d[0].pathWasEncrypted);
    // The keyword is coded before the whole query is encrypted. Without that the ampersand would
    // end the parameter and the server would read q as "a"; decoded on the next line it is "a&b"
    // again.
    EXPECT_EQ(d[0].decryptedQuery, "q=a%26b&pageNo=1&pageSize=&userId=");
    EXPECT_EQ(qvtest::queryItem(d[0], "q"), "a&b");
    EXPECT_EQ(requestsTo(kRest + "/science/diseaseList")[0].decryptedQuery, "keyWord=a%26b&pageNo=1&pageSize=100");
    // The hot keywords and the recommended doctors give way to the results.
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("感冒"));
    EXPECT_FALSE(seen("医生0"));
}

TEST_F(SearchTest, SummaryRowsComeInArrivalOrderAndZeroTotalsAddNone) {
    // The delays are 0 for articles, 150 for doctors, 300 for medicines and 450 for diseases. The
    // gaps fix the order of arrival, which would otherwise vary from run to run.
    serveTotals(5, 2, 4, 3, 0, 150, 300, 450);
    open();
    query("高血压");
    until([&] { return summary().size() == 4; }, "four summary rows");
    EXPECT_EQ(summary(), (std::vector<std::string>{"相关文章", "相关医生", "相关药品", "相关疾病"}));
    EXPECT_EQ(rows(1), 3);  // the first doctors under the summary

    // The same text is searched again with other totals, so the four rows of the first search have
    // to go and the medicines' row has to come back alone.
    serveTotals(0, 0, 4, 0, 0);
    query("高血压");
    until([&] { return summary() == std::vector<std::string>{"相关药品"}; }, "the medicines' row alone");
    // The zero totals may arrive after the medicines' answer. The second look, once the network is
    // quiet, would catch a row added late.
    settleNetwork();
    EXPECT_EQ(summary(), std::vector<std::string>{"相关药品"});
}

TEST_F(SearchTest, AnswersOfAnEarlierQueryAreDropped) {
    // Of the first query just the doctors' answer is held back, by 400 milliseconds, so that it
    // can arrive after the second query has begun.
    serveTotals(5, 0, 0, 0, 0, 400);
    open();
    query("高血压");
    // The requests must have reached the server before the routes are changed. Otherwise the first
    // query could be answered from the new totals and there would be no stale answer to drop.
    settleRequests(6);
    serveTotals(0, 0, 0, 2, 0);
    query("感冒");
    // This waits out the delayed answer too. Were it accepted, 相关医生 would join the summary and
    // three doctors would stand in the second section.
    settleNetwork();
    EXPECT_EQ(summary(), std::vector<std::string>{"相关文章"});
    EXPECT_EQ(rows(1), 0);  // no doctors of the earlier query
}

TEST_F(SearchTest, DoctorListPagesUntilNothingNewAndAsksAFailedPageAgain) {
    server.route("GET", kRest + "/doctorSearch/searchDocList", peers::RouteEffect::Reads, [](const RecordedRequest& r) {
        int page = static_cast<int>(Value(qvtest::queryItem(r, "pageNo")).integerValue());
        // Page 1 holds D0 to D19 and page 2 holds D15 to D22, of which three are new: 20 + 3 = 23
        // rows. Later pages repeat D0 to D4 and add nothing, which ends the paging although the
        // total says 30.
        Value rows = page == 1 ? doctors(0, 20) : page == 2 ? doctors(15, 23) : doctors(0, 5);
        return qvtest::ok(Value::array({Value::dict({{"totals", 30}, {"pageData", rows}})}));
    });
    auto list = std::make_shared<qv::QVKDidSeclectController>();
    // The keyword and the kind are set by name before the push, as showing the list is what asks
    // for page 1.
    list->setValueForKey(Value("高血压"), "keyWord");
    list->setValueForKey(Value("doctor"), "kind");
    push(list);
    until([&] { return rows(0) == 20; }, "page 1");

    server.fail("GET", kRest + "/doctorSearch/searchDocList", peers::Fault::closeConnection());
    pullUp(table());
    until([&] { return requestsTo(kRest + "/doctorSearch/searchDocList").size() == 2; }, "page 2 asked");
    // The failed request has to end before the spinner is looked at. The spinner may be gone or
    // merely stopped; both count as not turning.
    settleNetwork();
    auto spinner = pf::visibleViewOfClass<pf::UIActivityIndicatorView>();
    EXPECT_FALSE(spinner && spinner->isAnimating());
    // The fault stays in force until it is cleared, so this has to come before the next pull.
    server.clearFaults();
    pullUp(table());
    until([&] { return rows(0) == 23; }, "page 2");
    EXPECT_TRUE(showsText(table(), "上拉显示更多数据")) << "the list's footer";
    std::vector<std::string> pages;
    for (const auto& r : requestsTo(kRest + "/doctorSearch/searchDocList"))
        pages.push_back(qvtest::queryItem(r, "pageNo"));
    // The page that failed is the one asked again (the next page may be on
    // its way already once page 2's rows are shown).
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(pages.begin(), pages.begin() + 3), (std::vector<std::string>{"1", "2", "2"}));

    pullUp(table());
    until([&] { return showsText(table(), "没有更多"); }, "the last page");
    // The count is taken after the end text shows, and a further pull must leave it as it is.
    std::size_t asked = requestsTo(kRest + "/doctorSearch/searchDocList").size();
    pullUp(table());
    settleNetwork();
    EXPECT_EQ(requestsTo(kRest + "/doctorSearch/searchDocList").size(), asked);
}

TEST_F(SearchTest, MedicineGridAsksPagesWhileTheTotalAllows) {
    server.route(
        "GET", kRest + "/medicineSearch/medicineList/{p}/{s}", peers::RouteEffect::Reads, [](const RecordedRequest& r) {
            Value rows = Value::array();
            // Pages 1 and 2 hold ten medicines each and page 3 none. The picture's medicineId
            // carries the page number, so it is 301 for a medicine of page 1.
            if (r.param("p") != "3")
                for (int i = 0; i < 10; ++i)
                    rows.addObject(
                        Value::dict({{"goodsName", "药" + std::to_string(i)},
                                     {"price", 12.5},
                                     {"images", Value::array({Value::dict({{"medicineId", "30" + r.param("p")}})})}}));
            return qvtest::ok(Value::dict({{"totals", 20}, {"pageData", rows}}));
        });
    auto grid = std::make_shared<qv::QVKGoodsViewController>();
    grid->setValueForKey(Value("感冒"), "keyWord");
    push(grid);
    std::shared_ptr<pf::UICollectionView> items;
    // The condition also stores the view it finds, so items is set once the wait is over.
    until([&] { return (items = pf::visibleViewOfClass<pf::UICollectionView>()) != nullptr; }, "the grid");
    for (int i = 0; i < 3; ++i) {
        pf::UIEvents::scrollToEnd(items);
        // Each round lets the answer and its animation finish, so the next scroll goes to the end
        // of the grid as it is by then.
        settleNetwork();
        finishAnimations(0.5);
    }
    std::vector<std::string> pages;
    for (const auto& r : requestsTo(kRest + "/medicineSearch/medicineList/")) pages.push_back(r.param("p"));
    // Page 3 is asked even though 20 of 20 medicines have been loaded, and its empty answer ends
    // the paging: three scrolls bring no page 4.
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(items->numberOfItemsInSection(0), 20);

    // A cell shows one set of views, also when reused; a tap opens the medicine by its id.
    for (const auto& cell : items->visibleCells()) EXPECT_EQ(cell->contentView()->subviews().size(), 4u);
    pf::UIEvents::selectItem(items, pf::NSIndexPath::indexPathForRow(0, 0));
    // The cast works because SetUp registered a placeholder under the medicine screen's name; it
    // records the values it is given.
    auto info = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->standsFor(), "QVKMedicineInfoViewController");
    EXPECT_EQ(Value(info->recordedValues())["medicineId"], Value(301));
}

TEST_F(SearchTest, EveryPictureOfTheSearchAndItsListsIsDrawn) {
    serveTotals(5, 2, 4, 3, 0);
    open();
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{}) << "bar, field, recommended";
    query("高血压");
    until([&] { return summary().size() == 4; }, "four summary rows");
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{}) << "summary and doctor rows";
    // With no delays the order of the summary rows is open, so the loop goes by row number and
    // expects just that each row leads to another screen.
    for (std::int64_t row = 0; row < 4; ++row) {
        pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(row, 0));
        settleNetwork();
        finishAnimations(0.5);
        EXPECT_NE(top(), screen);
        EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{}) << summary()[row];
        // Popping to the search screen and not to the root keeps the results, whose rows the next
        // round selects.
        nav_->popToViewController(screen, false);
        pf::UIEvents::settle();
    }
}

TEST_F(SearchTest, AnEmptyDiseaseDetailAlertsAndGoesBack) {
    // The request succeeds and its list of sections is empty, so the alert comes from missing
    // content and not from a failed request.
    server.route("GET", kRest + "/health/diseaseDetail/{id}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"diseaseContent", Value::array()}})));
    server.route("GET", kRest + "/doctorSearch/getIndexInfo/{a}/{b}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"docList", doctors(0, 2)}})));
    auto detail = std::make_shared<qv::QVKillIntroController>();
    detail->setValueForKey(Value("50101"), "illID");
    push(detail);
    until([&] { return !alertMessages().empty(); }, "the alert");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"查无数据"});
    // The screen has removed itself, without a tap on the alert.
    EXPECT_NE(top(), detail);
}

TEST_F(SearchTest, DiseaseDetailShowsItsSectionsAndDoctors) {
    Value sections = Value::array();
    for (int i = 0; i < 3; ++i)
        sections.addObject(Value::dict({{"scienceTheme", "标题" + std::to_string(i)}, {"scienceContent", "内容"}}));
    server.route("GET", kRest + "/health/diseaseDetail/{id}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"diseaseContent", sections}})));
    server.route("GET", kRest + "/doctorSearch/getIndexInfo/{a}/{b}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"docList", doctors(0, 2)}})));
    auto detail = std::make_shared<qv::QVKillIntroController>();
    detail->setValueForKey(Value("10101"), "illID");
    push(detail);
    // The sections and the doctors come from two requests that may end in either order, so both
    // are awaited.
    until([&] { return seen("标题2") && rows(0) == 2; }, "the detail and its doctors");
    EXPECT_EQ(requestsTo(kRest + "/health/diseaseDetail/10101").size(), 1u);
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{});
}

TEST_F(SearchTest, ListRowsColourTheFirstMatch) {
    auto list = std::make_shared<qv::QVKillViewController>();
    list->setValueForKey(Value("高血压"), "keyWord");
    list->setValueForKey(
        Value::array({Value::dict({{"name", "妊娠期高血压与高血压"}}), Value::dict({{"name", "冠心病"}})}), "illArray");
    push(list);
    // The name 妊娠期高血压与高血压 has the keyword at index 3 and again at 7. The range {3, 3} marks the
    // first, and the suffix added after the name does not shift it. A name without the keyword
    // gives a range of length 0.
    auto [text, range] = list->rowText(0);
    EXPECT_EQ(text, "妊娠期高血压与高血压——Qelvora词条");
    EXPECT_EQ(range, (pf::NSRange{3, 3}));
    EXPECT_EQ(list->rowText(1).second.length, 0u);
}

TEST_F(SearchTest, TheDoctorRowsSeparatorIsDrawnWholeBetweenHospitalAndDepartment) {
    qv::QVKKindInDoctorCell row;
    row.setName(Value::dict(
        {{"name", "李明华"}, {"title_name", "主任医师"}, {"hos_name", "青禾市第一人民医院"}, {"desc_sub", "心内科"}}));
    std::shared_ptr<pf::UILabel> bar, department;
    // The labels are told apart by their text, so the department's text must differ from the other
    // fields' for this search to find the right one.
    for (const auto& v : row.contentView()->subviews())
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) {
            if (l->text() == "|") bar = l;
            if (l->text() == "心内科") department = l;
        }
    ASSERT_TRUE(bar && department);
    // The text is laid out again with the label's own font and width, on one line. A label too
    // narrow for the character would draw something other than the whole "|".
    const auto drawn =
        pf::TextMetrics::drawnLines(pf::NSAttributedString("|"), bar->font(), bar->frame().size.width, 1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "|");
    EXPECT_DOUBLE_EQ(department->frame().origin.x, pf::CGRectGetMaxX(bar->frame()) + 10);
}

TEST_F(SearchTest, DoctorRowWithServicesShowsTheFlagsAndPrices) {
    auto row = qv::QVKillIntroCell::initWithDict(Value::dict({{"name", "李明华"},
                                                              {"desc_sub", Value::null()},
                                                              {"title_name", "主任医师"},
                                                              {"star_num", "6"},
                                                              {"mincost", "-1"},
                                                              {"photoFlag", 0},
                                                              {"phoneFlag", 1},
                                                              {"videoFlag", 0},
                                                              {"appFlag", 1},
                                                              {"services", Value::array()}}));
    auto strip = row->contentView()->viewWithTag(207);
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->viewWithTag(501)->isHidden());
    // The shown flags close up: phone comes first at 0 and app second at 20, although photo and
    // video stand before them in the list. With a fixed place of 20 points for each flag, app
    // would be at 60.
    EXPECT_EQ(strip->viewWithTag(502)->frame().origin.x, 0);
    EXPECT_EQ(strip->viewWithTag(504)->frame().origin.x, 20);
    auto name = std::dynamic_pointer_cast<pf::RichTextLabel>(row->contentView()->viewWithTag(203));
    // The department is a JSON null, which must be left out and not printed as a word.
    EXPECT_EQ(name->text().find("<null>"), std::string::npos);
    // The minimum cost of -1 and the empty services leave no price to show, so neither a lone
    // currency sign, a dash nor a printed null may appear in a label.
    for (const char* absent : {"￥", "——", "¥(null)"}) {
        for (const auto& v : row->contentView()->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) {
                EXPECT_NE(l->text(), absent);
            }
    }
}

}  // namespace
