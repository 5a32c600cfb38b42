// The fee chooser and the rows of the consultation forms.
#include <gtest/gtest.h>

#include "consult/ConsultFormRows.h"
#include "consult/QVKAskCostViewController.h"
#include "tests/support/ScreenTest.h"

using pf::Value;

namespace {

// Builds the fee chooser and the consultation rows from literal dictionaries and checks what they
// draw. The helpers flatten a view's subtree into label texts and image names, so a test can
// search for a text without knowing where a cell puts it. The chooser is driven through its table,
// its index and its two blocks. The row cells are made directly from a record and inspected
// through their content view.
class FeeChooserAndRowsTest : public qvtest::ScreenTest {};

// Walks depth first, each view before its own subviews, and leaves out v itself. Exact comparisons
// of labelTexts depend on this order.
std::vector<std::shared_ptr<pf::UIView>> allViews(const pf::UIView& v) {
    std::vector<std::shared_ptr<pf::UIView>> out;
    for (const auto& s : v.subviews()) {
        out.push_back(s);
        for (auto& t : allViews(*s)) out.push_back(t);
    }
    return out;
}
// Labels with empty text are kept, so a blank label still takes a place in the result.
std::vector<std::string> labelTexts(const pf::UIView& v) {
    std::vector<std::string> out;
    for (const auto& s : allViews(v))
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(s)) out.push_back(l->text());
    return out;
}
// Image views without an image are skipped, because there is no name to read.
std::vector<std::string> imageNames(const pf::UIView& v) {
    std::vector<std::string> out;
    for (const auto& s : allViews(v))
        if (auto i = std::dynamic_pointer_cast<pf::UIImageView>(s); i && i->image()) out.push_back(i->image()->name());
    return out;
}
// Matches whole strings, not parts: "30" is found only if some label reads exactly that.
bool contains(const std::vector<std::string>& all, const std::string& x) {
    return std::find(all.begin(), all.end(), x) != all.end();
}

Value option(const char* type, const char* limit, const char* cost, const char* desc) {
    return Value::dict(
        {{"type_code", type}, {"service_limit_value", limit}, {"service_cost", cost}, {"service_desc", desc}});
}

TEST_F(FeeChooserAndRowsTest, TheFeeChooserIsSizedByItsOptionsAndReportsTaps) {
    struct Case {
        Value options;
        double height;
    };
    Value two = Value::array({option("5", "1", "0", "义诊"), option("42", "9", "9", "其他")});
    Value three = Value::array(
        {option("1", "3", "30", "图文"), option("2", "10", "50", "电话"), option("3", "15", "80", "视频")});
    // Each option adds 36 points to a fixed 144: 144 + 2 * 36 = 216 and 144 + 3 * 36 = 252. The
    // options are set before view() is first called.
    for (const auto& c : {Case{two, 216}, Case{three, 252}}) {
        auto sheet = std::make_shared<qv::QVKAskCostViewController>();
        sheet->setValueForKey(c.options, "priceArr");
        sheet->view();
        EXPECT_EQ(sheet->view()->frame(), pf::CGRectMake(0, 400, 320, c.height));
    }

    auto sheet = std::make_shared<qv::QVKAskCostViewController>();
    sheet->setPriceArr(two);
    // Index 1 is the preselected row, which is why the second cell below carries the checkmark.
    sheet->setIndex(1);
    show(sheet);
    auto free = sheet->tableView()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(free);
    EXPECT_TRUE(contains(labelTexts(*free->contentView()), "可追问1次/0元"));
    EXPECT_TRUE(contains(imageNames(*free->contentView()), "pic_advice_icon"));
    auto other = sheet->tableView()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 0));
    // Type code 42 gets no count or price text: its first label stays empty although the option
    // has a limit and a cost of 9.
    EXPECT_EQ(labelTexts(*other->contentView()), (std::vector<std::string>{"", "其他"})) << "the description only";
    EXPECT_EQ(other->accessoryType(), pf::UITableViewCellAccessoryType::Checkmark);

    sheet->cancelBtn();  // no close block: nothing happens
    std::vector<std::int64_t> chosen;
    int closed = 0;
    // Both blocks capture locals by reference, and those locals are destroyed before sheet, so
    // nothing may run the blocks after the test ends.
    sheet->transValueBlock = [&](std::int64_t i) { chosen.push_back(i); };
    sheet->closeBlock = [&] { ++closed; };
    // The tap must both report row 0 and move index from 1 to 0.
    ASSERT_TRUE(pf::UIEvents::selectRow(sheet->tableView(), pf::NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(chosen, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(sheet->index(), 0);
    sheet->cancelBtn();
    // One call in total after the tap and the cancel, so choosing a row does not also close.
    EXPECT_EQ(closed, 1);
}

TEST_F(FeeChooserAndRowsTest, EveryPictureOfTheChooserAndRowsIsDrawn) {
    auto sheet = std::make_shared<qv::QVKAskCostViewController>();
    sheet->setPriceArr(Value::array(
        {option("1", "3", "30", "图文"), option("2", "10", "50", "电话"), option("3", "15", "80", "视频")}));
    show(sheet);
    // Comparing with an empty set, rather than testing for emptiness, makes a failure print the
    // names.
    EXPECT_EQ(qvtest::missingPictures(*sheet->view()), std::set<std::string>{});
    qv::QVKDoctorInfoCell doctor(Value::dict({{"doctor", Value::dict({{"star_num", 4}})}}));
    EXPECT_EQ(qvtest::missingPictures(doctor), std::set<std::string>{});
    qv::QVKPriceCell2 price(Value::dict({{"service_cost", "50"}}));
    EXPECT_EQ(qvtest::missingPictures(price), std::set<std::string>{});
}

TEST_F(FeeChooserAndRowsTest, TheFormRowsShowTheirRecord) {
    // An empty image name means that neither star0 nor star3 may appear, as for 6 stars; an empty
    // Value falls back to star0.
    for (auto [stars, image] : std::vector<std::pair<Value, const char*>>{{6, ""}, {3, "star3"}, {Value(), "star0"}}) {
        qv::QVKDoctorInfoCell cell(Value::dict({{"doctor", Value::dict({{"name", "李明华"},
                                                                        {"title_name", "主任医师"},
                                                                        {"hos_name", "第一医院"},
                                                                        {"desc_sub", "心内科"},
                                                                        {"star_num", stars}})}}));
        auto names = imageNames(*cell.contentView());
        EXPECT_EQ(contains(names, "star0") || contains(names, "star3"), *image != '\0') << stars.description();
        if (*image) {
            EXPECT_TRUE(contains(names, image));
        }
        EXPECT_TRUE(contains(labelTexts(*cell.contentView()), "(主任医师)"));
    }
    // The limit is a number and the cost a string here; both must end up in the one text.
    qv::QVKPriceCell2 price(
        Value::dict({{"service_limit_value", 10}, {"service_cost", "50"}, {"service_desc", "说明"}}));
    EXPECT_TRUE(contains(labelTexts(*price.contentView()), "10分钟/50元"));
    EXPECT_TRUE(contains(imageNames(*price.contentView()), "phonep"));
    qv::QVKTotalPriceAndSaleCell total(Value::dict({{"price", 30}, {"serviceID", 1}}));
    auto texts = labelTexts(*total.contentView());
    for (const char* t : {"咨询总费用", "抵消费用", "30", "¥", "¥ 10"}) EXPECT_TRUE(contains(texts, t)) << t;
}

}  // namespace
