// The disease detail of self-diagnosis against the product server's
// stand-in: its two requests, the header and its switch, the recommended
// doctors' rows, the empty case and the doctor's page.
#include <gtest/gtest.h>

#include "knowledge/DiseaseDoctorRow.h"
#include "knowledge/QVKDieaseDetailCtrl.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "tests/knowledge/KnowledgeTest.h"

using peers::Answer;
using pf::Value;
using qv::QVKDieaseDetailCtrl;

namespace {

// Builds the two server answers the disease screen lives on, a bare detail object and a wrapped
// page of doctors, and checks what the screen makes of them. A test sets both routes first and
// then calls open, which hands over the id and name before pushing the screen. The detail fills
// the table's header and the doctors fill its rows, with the heading in row 0 and the first doctor
// in row 1. The two answers are independent, so tests wait for the parts they need before
// checking.
Value detail() {
    return Value::dict({{"name", "冠心病"},
                        {"description", "冠状动脉粥样硬化"},
                        {"symptoms", "胸痛\\r\\n胸闷"},
                        {"checkups", "心电图"},
                        {"cure", "药物"},
                        {"prevention", std::string(300, 'p')}});
}
// The flags say which service icons show, in the order photo, phone, video, app. The defaults make
// a plain doctor with three stars and no speciality; tests override only what they look at.
Value doctor(const char* id, int photo, int phone, int video, int app, Value star = Value("3"),
             Value title = Value("主任医师"), const char* speciality = "") {
    return Value::dict({{"doctor_id", id},
                        {"name", "李明华"},
                        {"title_name", title},
                        {"desc_sub", "心内科"},
                        {"hos_name", "青禾市第一人民医院"},
                        {"good_disease", speciality},
                        {"mincost", "12.8"},
                        {"star_num", star},
                        {"photoFlag", photo},
                        {"phoneFlag", phone},
                        {"videoFlag", video},
                        {"appFlag", app}});
}
// The search answer is an array with one object whose pageData is the list, so an empty list still
// arrives as a well-formed answer, unlike the failed one in the last test.
Answer doctors(const Value& list) { return qvtest::ok(Value::array({Value::dict({{"pageData", list}})})); }

class DiseaseDetailTest : public qvtest::KnowledgeTest {
protected:
    void SetUp() override { KnowledgeTest::SetUp(); }
    // Both answers are given before the screen opens, as opening it sends both requests.
    void routes(Answer detailAnswer, Answer doctorAnswer) {
        server.route("GET", qvtest::kRest + "science/diseasedetail/{id}", peers::RouteEffect::Reads,
                     std::move(detailAnswer));
        server.route("GET", qvtest::kRest + "doctorSearch/searchDocList", peers::RouteEffect::Reads,
                     std::move(doctorAnswer));
    }
    std::shared_ptr<QVKDieaseDetailCtrl> open() {
        screen = std::make_shared<QVKDieaseDetailCtrl>();
        // Must come before the push: the id goes into the path of the detail request and the name
        // into the query of the doctor search.
        screen->setDiesaeID("2001", "冠心病");
        push(screen);
        return screen;
    }
    static std::shared_ptr<pf::UITableViewCell> row(int r) { return table()->cellForRowAtIndexPath({0, r}); }
    // Null while there is no table or no header yet, which lets tests use it as a condition to
    // wait on.
    static std::shared_ptr<pf::UIView> header() { return table() ? table()->tableHeaderView() : nullptr; }
    template <class View>
    std::shared_ptr<View> part(int r, long tag) {
        // The result is null when the tagged view is of another class than the one asked for.
        return std::dynamic_pointer_cast<View>(row(r)->contentView()->viewWithTag(tag));
    }
    std::shared_ptr<QVKDieaseDetailCtrl> screen;
};

TEST_F(DiseaseDetailTest, AsksForTheDetailAndTheDoctorsOfTheDiseaseByName) {
    routes(Answer::json(detail()), doctors(Value::array({doctor("D001", 1, 1, 1, 1)})));
    open();
    // Two rows are the heading and one doctor. Waiting for the header as well covers the other
    // request, since either answer may come first.
    until([&] { return table()->numberOfRowsInSection(0) == 2 && header(); }, "the detail");
    EXPECT_EQ(targetsTo(qvtest::kRest + "science/"),
              (std::vector<std::string>{"/vudadedUza/rest/science/diseasedetail/2001"}));
    EXPECT_EQ(targetsTo(qvtest::kRest + "doctorSearch/"),
              (std::vector<std::string>{"/vudadedUza/rest/doctorSearch/"
                                        "searchDocList?q=冠心病&pageNo=1&pageSize=50&userId=10001"}));
    // The four characters "\r\n" become a line break, after parsing.
    EXPECT_TRUE(seen("胸痛\r\n胸闷"));
    EXPECT_TRUE(seen("冠状动脉粥样硬化"));
    EXPECT_TRUE(seen("推荐医生"));

    // The switch: the prevention text grows the header, the cure text shrinks it.
    auto segments =
        std::dynamic_pointer_cast<pf::UISegmentedControl>(header()->viewWithTag(QVKDieaseDetailCtrl::kSwitchTag));
    const pf::CGFloat first = header()->frame().size.height;
    // Segment 3 is the prevention, whose 300 characters need far more height than the text shown
    // first; segment 2 is the short cure text.
    pf::UIEvents::chooseSegment(segments, 3);
    auto prevention = pf::Inspector::viewWithText(std::string(300, 'p'));
    ASSERT_TRUE(prevention);
    const pf::CGFloat longer = header()->frame().size.height;
    EXPECT_GT(longer, first);
    // The header's height is built up from the top of the switch: 30 points down to the text, the
    // text's own height, then 27 points below it.
    EXPECT_DOUBLE_EQ(longer, segments->frame().origin.y + 30 + prevention->frame().size.height + 27);
    pf::UIEvents::chooseSegment(segments, 2);
    EXPECT_TRUE(seen("药物"));
    EXPECT_LT(header()->frame().size.height, longer);
}

// Three doctors cover the cases: all services with defaults, some services with a null title and a
// star count of 6, and no services with zero stars and a speciality.
TEST_F(DiseaseDetailTest, DoctorRowsShowTheirServicesStarsAndSpeciality) {
    routes(Answer::json(detail()),
           doctors(Value::array({doctor("D001", 1, 1, 1, 1), doctor("D003", 0, 1, 0, 1, Value("6"), Value::null()),
                                 doctor("D005", 0, 0, 0, 0, Value("0"), Value("医师"), "胃炎")})));
    open();
    until([&] { return table()->numberOfRowsInSection(0) == 4; }, "three doctors and the heading");
    // Lists the x of each icon, or -1 for a hidden one, so one comparison checks both which icons
    // show and where they stand.
    auto shownIcons = [&](int r) {
        std::vector<double> xs;
        for (const auto& icon : row(r)->contentView()->viewWithTag(qv::kDoctorServicesTag)->subviews())
            xs.push_back(icon->isHidden() ? -1 : icon->frame().origin.x);
        return xs;
    };
    EXPECT_EQ(shownIcons(1), (std::vector<double>{0, 20, 40, 60}));
    // Visible icons close up to the left in steps of 20: with photo and video off, the phone moves
    // to 0 and the app to 20 instead of keeping 20 and 60.
    EXPECT_EQ(shownIcons(2), (std::vector<double>{-1, 0, -1, 20}));
    EXPECT_EQ(shownIcons(3), (std::vector<double>{-1, -1, -1, -1}));

    auto starName = [&](int r) {
        auto image = part<pf::UIImageView>(r, qv::kDoctorStarsTag)->image();
        return image ? image->name() : std::string("none");
    };
    EXPECT_EQ(starName(1), "star3");
    // A count of 6 gives no picture at all, while 0 below has a picture of its own, star0.
    EXPECT_EQ(starName(2), "none");
    EXPECT_EQ(starName(3), "star0");
    EXPECT_EQ(part<pf::UILabel>(1, qv::kDoctorSpecialityTag)->text(), "擅长：暂无数据");
    EXPECT_EQ(part<pf::UILabel>(3, qv::kDoctorSpecialityTag)->text(), "胃炎");
    // The price arrives as "12.8" and is cut to its whole part, not rounded to 13.
    EXPECT_EQ(part<pf::UILabel>(1, qv::kDoctorPriceTag)->text(), "12");
    // A null title leaves nothing of itself in the name line.
    EXPECT_EQ(part<pf::RichTextLabel>(2, qv::kDoctorNameTag)->text().find("null"), std::string::npos);
    EXPECT_NE(part<pf::RichTextLabel>(1, qv::kDoctorNameTag)->text().find("(主任医师)"), std::string::npos);

    // The heading opens nothing; a doctor opens the doctor's page.
    pf::UIEvents::selectRow(table(), {0, 0});
    finishAnimations();
    EXPECT_EQ(top(), screen);
    // Row 2 is the second doctor, because the heading takes row 0; the id D003 below would be
    // wrong if the screen forgot that offset.
    pf::UIEvents::selectRow(table(), {0, 2});
    finishAnimations();
    auto page = placeholderOnTop("QVKDoctorInfomationController");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->valueForKey("docID"), "D003");
}

// An empty answer alone must not close the screen, because the other one may still bring something
// to show; the alert and the closing belong to the second empty answer.
TEST_F(DiseaseDetailTest, NothingToShowClosesOnlyOnceBothAnswersCameEmpty) {
    // The empty doctor list comes first; the empty detail is held back.
    routes(Answer::json(Value::dict()), doctors(Value::array()));
    // The stall keeps the detail answer back, which fixes the order of the two answers and gives
    // the test time to look at the screen between them.
    server.fail("GET", qvtest::kRest + "science/diseasedetail/{id}", peers::Fault::stall(5));
    open();
    // Both requests have to be out before the progress display is watched, or its absence could
    // mean that nothing had started yet.
    ASSERT_TRUE(server.waitForRequests(2));
    until([&] { return !pf::ProgressHUD::isVisible(); }, "the doctor answer");
    finishAnimations();
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(top(), screen) << "still open while the detail may come";
    server.clearFaults();
    server.releaseStalls();
    until([&] { return !alertMessages().empty(); }, "the empty detail");
    finishAnimations();
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"该疾病查无数据"}));
    EXPECT_NE(top(), screen);
}

// The detail alone is enough to keep the screen open, and a search answer that is not a list must
// raise no alert.
TEST_F(DiseaseDetailTest, ADetailWithoutDoctorsStaysOpenAndAFailedSearchChangesNothing) {
    routes(Answer::json(detail()), Answer::text("fail"));
    open();
    until([&] { return header() != nullptr; }, "the header");
    // Waits for the search answer too, so that the missing rows and alerts below are its result
    // and not just a sign that it has yet to come.
    settleRequests(2);
    // Without doctors the heading row is left out as well, so the count is 0 and not 1.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(top(), screen);
}

}  // namespace
