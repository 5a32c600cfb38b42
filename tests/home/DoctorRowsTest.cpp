// The doctor rows: what each shows of its record.
#include <gtest/gtest.h>

#include "home/DoctorFinderCell.h"
#include "home/DoctorPageRows.h"
#include "home/QVKAskHistory.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "tests/support/ScreenTest.h"
#include "widgets/QVKDocIconCell.h"

using pf::Value;

namespace {

// Builds the doctor rows from small records and reads the result back from their views: label
// texts, picture names, frames and hidden flags. The helpers search the subviews recursively, so
// most checks do not depend on where a row places a label or picture. Many records leave fields
// out or hold null or odd values, to pin down what a row shows then.
class DoctorRowsTest : public qvtest::ScreenTest {};

// Collects depth first, a label's own text before those nested in it, and leaves out the text of
// the view passed in. Repeated texts are kept, which the count of equal prices further down relies
// on.
std::vector<std::string> labelTexts(const pf::UIView& v) {
    std::vector<std::string> out;
    for (const auto& s : v.subviews()) {
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(s)) out.push_back(l->text());
        for (auto& t : labelTexts(*s)) out.push_back(t);
    }
    return out;
}
// Matches a label's whole text, so "30" is not found in a label reading "¥30/次" or "30.5".
bool has(const pf::UIView& v, const std::string& text) {
    auto all = labelTexts(v);
    return std::find(all.begin(), all.end(), text) != all.end();
}
// The image view within the view whose picture's name starts so.
std::shared_ptr<pf::UIImageView> picture(const pf::UIView& v, const std::string& prefix) {
    // An image view without a picture is passed over, so a null result can also mean that the view
    // exists but is empty. Hidden views are still found, which lets the tests ask whether an icon
    // is hidden.
    for (const auto& s : v.subviews()) {
        if (auto i = std::dynamic_pointer_cast<pf::UIImageView>(s);
            i && i->image() && i->image()->name().rfind(prefix, 0) == 0)
            return i;
        if (auto i = picture(*s, prefix)) return i;
    }
    return nullptr;
}
// The plain text of the first rich text within the view.
std::string richText(const pf::UIView& v) {
    for (const auto& s : v.subviews()) {
        if (auto r = std::dynamic_pointer_cast<pf::RichTextLabel>(s)) return r->plainText();
        if (auto t = richText(*s); !t.empty()) return t;
    }
    return {};
}

TEST_F(DoctorRowsTest, TheFinderRowShowsStarsSpecialitiesIconsAndPrice) {
    qv::DoctorFinderCell cell;
    cell.fill(Value::dict({{"name", "李明华"},
                           {"star_num", 7},
                           {"good_disease", ""},
                           {"videoFlag", 1},
                           {"appFlag", "1"},
                           {"photoFlag", 0},
                           {"mincost", "30.5"}}));
    // Ratings from 0 to 5 have a star picture; 7 lies outside that range and leaves none.
    EXPECT_FALSE(picture(cell, "star")) << "star_num 7";
    EXPECT_TRUE(has(cell, "擅长：暂无数据"));
    // The service icons in the order photo, phone, video, appointment.
    std::shared_ptr<pf::UIImageView> icons[] = {picture(cell, "photoFlag"), picture(cell, "phoneFlag"),
                                                picture(cell, "videoFlag"), picture(cell, "appFlag")};
    // Stops the test before a null pointer is used. The same pointers are checked again after the
    // second fill, so the cell has to reuse these icon views.
    for (const auto& icon : icons) ASSERT_TRUE(icon);
    EXPECT_TRUE(icons[0]->isHidden());
    EXPECT_TRUE(icons[1]->isHidden());
    // Visible icons close up to the left in steps of 20: with photo and phone hidden, video moves
    // to 0 and appointment to 20.
    EXPECT_EQ(icons[2]->frame().origin.x, 0);
    EXPECT_EQ(icons[3]->frame().origin.x, 20);
    EXPECT_FALSE(icons[2]->isHidden() || icons[3]->isHidden());
    // The price "30.5" is shown without its fraction.
    EXPECT_TRUE(has(cell, "30"));
    EXPECT_EQ(richText(cell), "李明华  ()  ") << "missing fields show as nothing";

    // Fills the same cell again, as happens when a row is reused: the old price must give way to
    // 0, and icons whose flags are now missing must be hidden.
    cell.fill(Value::dict({{"star_num", Value::null()}, {"good_disease", Value::null()}}));
    ASSERT_TRUE(picture(cell, "star"));
    EXPECT_EQ(picture(cell, "star")->image()->name(), "star0") << "a missing rating counts as 0";
    EXPECT_TRUE(has(cell, "擅长：暂无数据"));
    EXPECT_TRUE(has(cell, "0"));
    EXPECT_FALSE(has(cell, "30"));
    for (const auto& icon : icons) EXPECT_TRUE(icon->isHidden());
}

TEST_F(DoctorRowsTest, EveryPictureTheRowsNameIsDrawn) {
    using Views = std::vector<std::shared_ptr<pf::UIView>>;
    // The offers for phonezx, videozx and yuyue come as an array of records, whereas tuwen is a
    // single record.
    Value offer = Value::array({Value::dict({{"service_cost", 50}})});
    Views rows = {std::make_shared<qv::QVKAskHistory>(Value::dict({{"tuwen", Value::dict({{"service_cost", "30"}})},
                                                                   {"phonezx", offer},
                                                                   {"videozx", offer},
                                                                   {"yuyue", offer}})),
                  std::make_shared<qv::QVKAskHistory>(Value()), std::make_shared<qv::QVKAskCell>(),
                  std::make_shared<qv::QVKAskNormalCell>(),
                  std::make_shared<qv::QVKRecommendTableCell>(Value::dict({{"star_num", 5}}))};
    // Both flag values are built because the follow button may look different in each state.
    for (const char* flag : {"0", "1"})
        rows.push_back(std::make_shared<qv::QVKDocIconCell>(
            Value::dict({{"doctor", Value::dict({{"star_num", 2}})}, {"attentionFlag", flag}})));
    // One row for each rating, with all four icons on. These follow seven earlier rows, so a
    // failure at "row 9" means the finder row with 2 stars.
    for (int stars = 0; stars <= 5; ++stars) {
        auto cell = std::make_shared<qv::DoctorFinderCell>();
        cell->fill(
            Value::dict({{"star_num", stars}, {"photoFlag", 1}, {"phoneFlag", 1}, {"videoFlag", 1}, {"appFlag", 1}}));
        rows.push_back(cell);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(qvtest::missingPictures(*rows[i]), std::set<std::string>{}) << "row " << i;
}

TEST_F(DoctorRowsTest, TheServiceRowsPricesUseEachColumnsYuanSign) {
    // The half-width ¥ and the full-width ￥ are different characters, and the comparisons tell
    // them apart. With an offer, the three prices checked use ¥; without one, the first column
    // keeps ¥ while phone and video show ￥0/次.
    qv::QVKAskHistory offered(Value::dict({{"tuwen", Value::dict({{"service_cost", "30"}})},
                                           {"phonezx", Value::array({Value::dict({{"service_cost", 50}})})},
                                           {"videozx", Value::array({Value::dict({{"service_cost", "80"}})})},
                                           {"yuyue", Value::array({Value::dict()})}}));
    EXPECT_TRUE(has(*offered.contentView(), "¥30/次"));
    EXPECT_TRUE(has(*offered.contentView(), "¥50/次"));
    EXPECT_TRUE(has(*offered.contentView(), "¥80/次"));
    qv::QVKAskHistory none{Value()};
    EXPECT_TRUE(has(*none.contentView(), "¥0/次"));
    auto texts = labelTexts(*none.contentView());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "￥0/次"), 2) << "phone and video";
    // Tags 11 to 14 are the service buttons, which stay disabled when the record offers nothing.
    for (int tag = 11; tag <= 14; ++tag)
        EXPECT_FALSE(std::dynamic_pointer_cast<pf::UIButton>(none.contentView()->viewWithTag(tag))->isEnabled());
}

TEST_F(DoctorRowsTest, TheHeadRowHidesItsFollowButtonAndNoStarForOddRatings) {
    // 6 is the first rating above the drawn range, and the empty value stands for a missing one.
    for (Value stars : {Value(6), Value()}) {
        qv::QVKDocIconCell head(Value::dict({{"doctor", Value::dict({{"star_num", stars}})}, {"attentionFlag", 1}}));
        std::shared_ptr<pf::UIImageView> starView;
        // The star view has no picture here, so it can't be found by picture name; its vertical
        // position of 51.5 identifies it instead. Moving the star in the row means changing this
        // number too.
        for (const auto& v : head.contentView()->subviews())
            if (auto i = std::dynamic_pointer_cast<pf::UIImageView>(v); i && i->frame().origin.y == 51.5) starView = i;
        ASSERT_TRUE(starView);
        EXPECT_FALSE(starView->image());
        // The follow button reads the flag as its text.
        std::shared_ptr<pf::UIButton> follow;
        for (const auto& v : head.contentView()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v); b && b->currentTitle() == "已关注") follow = b;
        ASSERT_TRUE(follow) << "a number flag reads as its text";
        head.leftAndRightButtonHidden();
        EXPECT_TRUE(follow->isHidden());
    }
}

TEST_F(DoctorRowsTest, ClinicTimesNameTheirWeekdayOnlyForRealDates) {
    struct Case {
        const char* date;
        const char* weekday;
    };
    // One-digit months and days are accepted, as 2017-1-7 shows. A day that doesn't exist, such as
    // February 30, another separator, an empty or non-numeric year, or a fourth part gives an
    // empty weekday.
    for (const Case& c : {Case{"2017-01-01", "星期天"}, Case{"2016-12-30", "星期五"}, Case{"2017-1-7", "星期六"},
                          Case{"2017-02-30", ""}, Case{"2017/01/01", ""}, Case{"-01-01", ""}, Case{"", ""},
                          Case{"2017-01-01-02", ""}, Case{"abcd-01-01", ""}})
        EXPECT_EQ(qv::QVKDocTimeTableViewCell::WeekFromDate(c.date), c.weekday) << c.date;

    // The weekday is worked out from schedule_date, while the text before it is show_date as
    // given.
    qv::QVKDocTimeTableViewCell sunday(Value::dict({{"schedule_date", "2017-01-01"}, {"show_date", "01月01日"}}));
    EXPECT_TRUE(has(*sunday.contentView(), "01月01日(星期天)"));
    // When no weekday can be found, the brackets are dropped as well, leaving show_date alone.
    qv::QVKDocTimeTableViewCell odd(Value::dict({{"schedule_date", "soon"}, {"show_date", "近期"}}));
    EXPECT_TRUE(has(*odd.contentView(), "近期"));
}

TEST_F(DoctorRowsTest, TheDoctorRowShowsPriceAndSpecialityOnlyWithMincost) {
    qv::QVKRecommendTableCell plain(Value::dict({{"name", "张晓燕"}, {"good_disease", "哮喘"}}));
    EXPECT_FALSE(has(*plain.contentView(), "哮喘"));
    EXPECT_FALSE(has(*plain.contentView(), "￥"));
    // With a mincost the speciality is shown too, so a null one must not appear as the text
    // "<null>".
    qv::QVKRecommendTableCell priced(
        Value::dict({{"name", "张晓燕"}, {"good_disease", Value::null()}, {"mincost", 20}}));
    EXPECT_TRUE(has(*priced.contentView(), "20"));
    EXPECT_TRUE(has(*priced.contentView(), "￥"));
    EXPECT_FALSE(has(*priced.contentView(), "<null>"));
}

}  // namespace
