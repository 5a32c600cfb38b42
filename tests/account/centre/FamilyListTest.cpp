// The family list as a screen and as the patient picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/TextMetrics.h"

#include "tests/account/centre/FamilyFixture.h"

using namespace qvtest;
using pf::Value;

namespace {

// Drives the family member list against a fake server and reads back what its rows draw, what a
// choice hands on and what a deletion sends. A test that needs other data replaces the list route
// before open(), because the list is requested on opening. Rows are then read through row(),
// summary() and button(), and taps go through pf::UIEvents. Answers arrive later, so a test waits
// with until() for a request or row count before it looks at alerts and notifications. Texts are
// compared as drawn, with markup and clipping resolved.
TEST_F(FamilyMembersTest, RowsShowTheMembersAndOnlyLaterRowsHaveButtons) {
    open();
    EXPECT_EQ(requestsTo(kList).at(0).pathWasEncrypted, true);
    EXPECT_EQ(summary(row(0)), "男  35岁");
    EXPECT_EQ(summary(row(1)), "女  33岁");
    EXPECT_EQ(summary(row(2)), "  岁") << "a null sex and age show nothing, never <null>";
    EXPECT_FALSE(button(row(0), "编辑"));
    EXPECT_FALSE(button(row(0), "删除"));
    EXPECT_TRUE(button(row(1), "编辑"));
    EXPECT_TRUE(button(row(2), "删除"));
    EXPECT_DOUBLE_EQ(table()->rectForRowAtIndexPath({0, 0}).size.height, 40);
    // Each member has a section of its own with one row, so the second member is {1, 0}, not {0,
    // 1}. The row with buttons is twice as high as the first one, 80 against 40.
    EXPECT_DOUBLE_EQ(table()->rectForRowAtIndexPath({1, 0}).size.height, 80);

    Value first = members()[0];
    // In the first row 岁 hangs on the sex, not on the age: with a null sex and age 35 the text is
    // "  35", while a known sex with no age still gives 岁. Later rows keep 岁 even when both are
    // null, as row 2 shows above.
    first.setObject(Value::null(), "gender_code");
    EXPECT_EQ(
        pf::RichTextLabel::parse(QVKEditQuickAskViewController::summaryMarkup(first, true), {}, {}, {}, 0).string(),
        "  35")
        << "without a sex the first row leaves out 岁";
}

TEST_F(FamilyMembersTest, TheOwnRowsPersonNameAndPhoneShowWholeSideBySide) {
    open();
    // Section 0 is the row with the person's picture and section 1 is one without it, so both
    // layouts are measured.
    for (int section : {0, 1}) {
        SCOPED_TRACE(section);
        auto cell = row(section);
        // What the row shows: each label's text as drawn, and its box.
        std::vector<std::pair<std::string, pf::CGRect>> shown;
        for (const auto& v : cell->contentView()->subviews()) {
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v); l && !l->text().empty()) {
                // Lays the text out with the label's own font, width and line limit. One line
                // without an ellipsis means that the reader sees the whole text.
                auto drawn = pf::TextMetrics::drawnLines(pf::NSAttributedString(l->text()), l->font(),
                                                         l->frame().size.width, l->numberOfLines());
                ASSERT_EQ(drawn.size(), 1u) << l->text();
                EXPECT_FALSE(drawn[0].ellipsis) << l->text() << " is cut";
                pf::CGRect ink = l->frame();
                // A label's frame can be wider than its text, so the box is narrowed to the drawn
                // width. Comparing whole frames would count blank space as an overlap.
                ink.size.width = drawn[0].width;
                shown.emplace_back(l->text(), ink);
            } else if (auto r = std::dynamic_pointer_cast<pf::RichTextLabel>(v)) {
                // The rich text label is measured by the size its content wants, which has to fit
                // the frame both ways, since a summary that wraps would overflow in height rather
                // than width.
                EXPECT_LE(r->optimumSize().width, r->frame().size.width) << summary(cell) << " is cut";
                EXPECT_LE(r->optimumSize().height, r->frame().size.height) << summary(cell) << " is cut";
                pf::CGRect ink = r->frame();
                ink.size.width = std::min(ink.size.width, r->optimumSize().width);
                shown.emplace_back(summary(cell), ink);
            } else if (auto i = std::dynamic_pointer_cast<pf::UIImageView>(v)) {
                shown.emplace_back("the person", i->frame());
            }
        }
        // Starting b at a + 1 compares each pair once and no box with itself: four boxes make six
        // pairs, three boxes make three.
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(pf::CGRectIntersectsRect(shown[a].second, shown[b].second))
                    << shown[a].first << " over " << shown[b].first;
        // Empty labels are skipped above, so without this count a row that lost its name or phone
        // would pass the overlap check with fewer boxes.
        EXPECT_EQ(shown.size(), section == 0 ? 4u : 3u) << "the name, the summary, the phone (and the person)";
    }
    EXPECT_TRUE(ScreenTest::seen("13800000000"));
}

TEST_F(FamilyMembersTest, AnAgeThatDoesNotReadAsOneIsLeftEmpty) {
    // An age is shown when it is a whole number from zero up, given as a number or as digits in a
    // string: 35.0 and "35" both give 35, and 0 stays 0. Fractions, negatives, booleans, NaN,
    // 1e308 and text with other characters give an empty place. Value() stands for a missing key
    // and is applied by removing it.
    struct Case {
        Value age;
        std::string shown;
    } cases[] = {
        {Value(), ""},       {Value::null(), ""}, {Value("abc"), ""}, {Value("35岁"), ""}, {Value(std::nan("")), ""},
        {Value(1e308), ""},  {Value(35.5), ""},   {Value(-1), ""},    {Value(true), ""},   {Value("35"), "35"},
        {Value(35.0), "35"}, {Value(0), "0"},
    };
    for (const auto& c : cases) {
        Value member = members()[1];
        if (c.age.isNil()) member.removeObjectForKey("age");
        else member.setObject(c.age, "age");
        // The second member has a sex, so both row styles must give the same text: "abc" leads to
        // "女  岁" and "35" to "女  35岁". The markup is built without opening a screen, and parsing
        // it leaves the plain string.
        for (bool first : {true, false}) {
            std::string shown =
                pf::RichTextLabel::parse(QVKEditQuickAskViewController::summaryMarkup(member, first), {}, {}, {}, 0)
                    .string();
            EXPECT_EQ(shown, "女  " + c.shown + "岁") << c.age.description();
        }
    }
}

// A member's values that make no sense (missing, a number out of sense)
// leave their place empty on every row: never "(null)", "<null>" or a raw
// number such as 1e+308. (A number where the name's text belongs makes the
// list unreadable: FailedListsTest.)
TEST_F(FamilyMembersTest, JunkValuesLeaveTheirPlaceEmpty) {
    // One key of the first member is spoiled per case. An empty phoneShown means that no phone
    // text is expected, and the count below is then skipped; the junk search still covers that
    // row.
    struct Case {
        const char* key;
        Value value;  // nil: the key missing
        std::string phoneShown;
    } cases[] = {
        {"telephone", Value(), ""},         {"telephone", Value::null(), ""},
        {"telephone", Value(1e308), ""},    {"telephone", Value(-5), ""},
        {"telephone", Value("(null)"), ""}, {"telephone", Value(13800000000), "13800000000"},
        {"name", Value(), "13800000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.description());
        startAfresh();
        Value data = members();
        // This is a reference into data, so the change has to be made before data is put into the
        // answer below.
        Value& first = data.mutableArray()[0];
        if (c.value.isNil()) first.removeObjectForKey(c.key);
        else first.setObject(c.value, c.key);
        server.route("GET", kList, peers::RouteEffect::Reads,
                     Answer::json(Value::dict({{"success", "true"}, {"data", data}})));
        open();
        // The summary comes from its own helper and the plain labels are added after it, so the
        // junk search covers all the text collected from the row.
        std::vector<std::string> texts{summary(row(0))};
        for (const auto& v : row(0)->contentView()->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) texts.push_back(l->text());
        // Fragments are searched instead of whole values: "null" finds both "(null)" and "<null>",
        // and "e+" finds a number printed as 1e+308.
        for (const auto& t : texts)
            for (const char* junk : {"null", "e+", "inf", "nan", "-5"}) EXPECT_EQ(t.find(junk), std::string::npos) << t;
        EXPECT_EQ(summary(row(0)), "男  35岁");
        if (!c.phoneShown.empty()) {
            EXPECT_EQ(std::count(texts.begin(), texts.end(), c.phoneShown), 1);
        }
        // Spoiling the phone must leave the name in place. When the name itself is missing, no
        // label may show it, while the phone is still there once.
        const bool named = std::string(c.key) != "name";
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "王小明"), named ? 1 : 0);
    }
}

TEST_F(FamilyMembersTest, AVeryLongNameIsCutAndTheRowStillAnswers) {
    const std::string name = [] {
        std::string s;
        // Every third character is a one-byte A and the others are three-byte 名, so the text runs
        // A名名A名名. In UTF-8 that is 6667 + 13333 * 3 = 46666 bytes, and a cut made by bytes could
        // split a character.
        for (int i = 0; i < 20000; ++i) s += i % 3 ? "名" : "A";
        return s;
    }();
    Value data = members();
    data.mutableArray()[1].setObject(name, "name");
    server.route("GET", kList, peers::RouteEffect::Reads,
                 Answer::json(Value::dict({{"success", "true"}, {"data", data}})));
    server.route("GET", "/vudadedUza/rest/userFamily/deleteFamilyUser/{id}", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"true","msg":"删除成功"})"));
    open();
    auto cell = row(1);
    std::shared_ptr<pf::UILabel> label;
    // The label is found by its full text, which shows that the name is shortened in drawing and
    // not in the data.
    for (const auto& v : cell->contentView()->subviews())
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v); l && l->text() == name) label = l;
    ASSERT_TRUE(label) << "the whole name is the label's";
    auto drawn = pf::TextMetrics::drawnLines(pf::NSAttributedString(label->text()), label->font(),
                                             label->frame().size.width, label->numberOfLines());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].ellipsis);
    // The last three bytes of the drawn text are left to the ellipsis; what stands before them
    // must be the start of the name. rfind with position 0 works as a starts-with test.
    EXPECT_EQ(drawn[0].text.rfind(name.substr(0, drawn[0].text.size() - 3), 0), 0u) << drawn[0].text;
    EXPECT_LE(drawn[0].width, label->frame().size.width);

    ASSERT_TRUE(pf::UIEvents::tap(button(row(1), "删除")));
    until([&] { return requestsTo(kList).size() == 2; }, "the reload after the delete");
    EXPECT_EQ(requestsTo("/vudadedUza/rest/userFamily/deleteFamilyUser/").at(0).decryptedPath,
              "/vudadedUza/rest/userFamily/deleteFamilyUser/2");
    // The deletion's message is still up, so it is answered before the back button is tapped.
    pf::UIEvents::chooseAlertButton("确定");
    ASSERT_TRUE(pf::UIEvents::tap(list->navigationItem()->leftBarButtonItem()->customView()));
    EXPECT_NE(top(), list) << "back closes the list";
}

TEST_F(FamilyMembersTest, ChoosingAMemberNotifiesCallsTheBlockAndCloses) {
    NotificationLog log;
    open();
    std::vector<std::string> order;
    Value passed;
    list->setTransValueBlock([&](const Value& m) {
        // The block notes how many notifications had been logged when it ran, which fixes the
        // order: both notifications first, then the block.
        order.push_back("block after " + std::to_string(log.seen.size()) + " notifications");
        passed = m;
    });
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 0}));
    ASSERT_EQ(log.names(), (std::vector<std::string>{"resfreshDetail_Noti", "appoint_Noti"}));
    EXPECT_EQ(
        log.seen[0].second,
        Value::dict({{"name", "王小明"}, {"gender_code", "1"}, {"age", 35}, {"telephone", "13800000000"}, {"id", 1}}))
        << "the record's values unchanged: the id stays a number";
    // The second notification carries just the name and the id, unlike the first with its five
    // values.
    EXPECT_EQ(log.seen[1].second, Value::dict({{"name", "王小明"}, {"id", 1}}));
    EXPECT_EQ(order, (std::vector<std::string>{"block after 2 notifications"}));
    EXPECT_EQ(passed, members()[0]);
    EXPECT_NE(top(), list) << "the list closes";
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(FamilyMembersTest, DeletingAMemberReportsReloadsAndNotifies) {
    NotificationLog log;
    server.route("GET", "/vudadedUza/rest/userFamily/deleteFamilyUser/{id}", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"true","msg":"删除成功"})"));
    open();
    ASSERT_TRUE(pf::UIEvents::tap(button(row(1), "删除")));
    // The overlay is read straight after the tap, before any waiting lets the answer in and takes
    // it down.
    EXPECT_EQ(pf::Inspector::hud().status, "正在删除");
    EXPECT_TRUE(pf::Inspector::hud().shimmering);
    EXPECT_EQ(pf::Inspector::hud().maskType, pf::ProgressHUDMaskType::Clear);
    until([&] { return requestsTo(kList).size() == 2; }, "the reload");
    auto del = requestsTo("/vudadedUza/rest/userFamily/deleteFamilyUser/");
    ASSERT_EQ(del.size(), 1u);
    EXPECT_EQ(del[0].decryptedPath, "/vudadedUza/rest/userFamily/deleteFamilyUser/2");
    EXPECT_TRUE(del[0].pathWasEncrypted);
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"删除成功"}));
    EXPECT_EQ(log.names(), (std::vector<std::string>{"resfreshDelete_Noti"}));
    EXPECT_FALSE(pf::Inspector::hud().visible);

    // Replaces the route once the first deletion is through, so the next one is refused. The
    // answer has no msg, so the alert must fall back to the list's own text.
    server.route("GET", "/vudadedUza/rest/userFamily/deleteFamilyUser/{id}", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"false"})"));
    pf::UIEvents::chooseAlertButton("确定");
    // The reload the deletion brought is part of it: the next 删除 once it is in.
    settleNetwork();
    // The list route was not changed by the deletion and still sends three members, which is why
    // row 2 exists for the second attempt.
    until([&] { return listedMembers() == 3; }, "the list");
    ASSERT_TRUE(pf::UIEvents::tap(button(row(2), "删除")));
    until([&] { return alertMessages().size() == 2; }, "the refusal");
    EXPECT_EQ(alertMessages()[1], "删除就诊人失败");
    // Waits for requests to settle at the present count, so that a late reload would be noticed by
    // the next check.
    settleRequests(server.requests().size());
    EXPECT_EQ(requestsTo(kList).size(), 2u) << "no reload after a refusal";
    EXPECT_EQ(log.names().size(), 1u);
}

// The member is deleted but the answer is lost on the way back: the person
// is told that it is not known (never that it failed), the list shows what
// the server holds, and the forms that picked a patient choose again. The
// deletion went once.
TEST_F(FamilyMembersTest, ADeletionWhoseAnswerIsLostSaysSoAndShowsWhatTheServerHolds) {
    NotificationLog log;
    const std::string deletion = "/vudadedUza/rest/userFamily/deleteFamilyUser/{id}";
    // The handler swaps the list route while it serves the deletion. The list can therefore shrink
    // from three members to two only if the server really handled the request, even though its
    // answer does not arrive.
    server.route("GET", deletion, peers::RouteEffect::Reads, [this](const peers::RecordedRequest&) {
        Value all = members(), left = Value::array();
        // Index 1 is left out, the member whose row is tapped below.
        for (std::size_t i : {0, 2}) left.addObject(all[i]);
        server.route("GET", kList, peers::RouteEffect::Reads,
                     Answer::json(Value::dict({{"success", "true"}, {"data", left}})));
        return Answer::text(R"({"success":"true","msg":"删除成功"})");
    });
    server.fail("GET", deletion, peers::Fault::answerLost());
    open();
    ASSERT_TRUE(pf::UIEvents::tap(button(row(1), "删除")));
    until([&] { return listedMembers() == 2; }, "the members the server holds");
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"网络异常，请稍后查看"}));
    EXPECT_EQ(requestsTo("/vudadedUza/rest/userFamily/deleteFamilyUser/").size(), 1u);
    // The notification goes out although the outcome is unknown.
    EXPECT_EQ(log.names(), (std::vector<std::string>{"resfreshDelete_Noti"}));
    EXPECT_FALSE(pf::Inspector::hud().visible);
}

}  // namespace
