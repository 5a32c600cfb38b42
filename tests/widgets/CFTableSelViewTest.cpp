// The selection table, the buttons that carry their row and the ones with
// fixed inner rectangles, and the dotted line.
#include <gmock/gmock.h>

#include "tests/support/ScreenTest.h"
#include "widgets/CFTableSelView.h"
#include "widgets/DotLineView.h"
#include "widgets/FIXUIButton.h"
#include "widgets/QVKButton.h"
#include "widgets/QVKDocButton.h"

using namespace pf;
using namespace qv;
using ::testing::ElementsAre;

namespace {

struct Chooser : CFTableSelViewDelegate {
    std::vector<std::string> got;
    void tableSelViewDidSelect(CFTableSelView&, const NSIndexPath& ip) override {
        got.push_back("group " + ip.description());
    }
    void tableSelViewDidSelectDic(CFTableSelView&, const Value& dic) override {
        got.push_back("row " + dic["name"].str());
    }
};

using CFTableSelViewTest = qvtest::ScreenTest;

TEST_F(CFTableSelViewTest, GroupRowsReportTheirPlaceAndOtherRowsTheirDictionary) {
    Value rows = Value::array({Value::dict({{"name", "内科"}, {"group_id", "-10000"}}),
                               Value::dict({{"name", "心内科"}, {"group_id", "12"}}),
                               Value::dict({{"name", "外科"}, {"group_id", -10000}})});
    auto sel = std::make_shared<CFTableSelView>(rows, "name");
    auto chooser = std::make_shared<Chooser>();
    sel->setDelegate(chooser);
    show(sel);
    auto table = sel->myTable();
    ASSERT_TRUE(table);

    auto group = table->cellForRowAtIndexPath({0, 0});
    auto plain = table->cellForRowAtIndexPath({0, 1});
    EXPECT_EQ(group->reuseIdentifier(), "sel_cell_id_0");
    EXPECT_EQ(plain->reuseIdentifier(), "sel_cell_id_1");
    EXPECT_EQ(group->textLabel()->text(), "内科");
    EXPECT_EQ(group->textLabel()->textColor(), UIColor::grayColor());
    EXPECT_EQ(group->textLabel()->numberOfLines(), 1);
    EXPECT_EQ(plain->textLabel()->numberOfLines(), 2);
    EXPECT_EQ(plain->textLabel()->font(), UIFont::fontWithName("HelveticaNeue", 16));
    EXPECT_EQ(plain->selectionStyle(), UITableViewCellSelectionStyle::None);

    for (std::int64_t r = 0; r < 3; ++r) ASSERT_TRUE(UIEvents::selectRow(table, {0, r}));
    EXPECT_THAT(chooser->got, ElementsAre("group {0, 0}", "row 心内科", "group {0, 2}"))
        << "a group_id of the number -10000 reads the same";
}

TEST_F(CFTableSelViewTest, RowButtonsCarryTheirRowAndFixedButtonsKeepTheirRectangles) {
    auto root = std::make_shared<UIViewController>();
    show(root);

    auto remove = FIXUIButton::buttonWithType(UIButtonType::Custom);
    remove->setFrame(CGRectMake(0, 0, 60, 30));
    remove->setTitle("删除", UIControlStateNormal);
    remove->setIndexPath(NSIndexPath{0, 3});
    remove->setDicInfo(Value::dict({{"id", "42"}}));
    std::string heard;
    remove->addTarget(
        nullptr, "deleteAction:",
        [&](const std::shared_ptr<NSObject>& sender) {
            auto b = std::static_pointer_cast<FIXUIButton>(sender);
            heard = b->indexPath()->description() + " " + b->dicInfo()["id"].str();
        },
        UIControlEventTouchUpInside);
    root->view()->addSubview(remove);
    ASSERT_TRUE(UIEvents::tap(remove));
    EXPECT_EQ(heard, "{0, 3} 42");

    auto sort = std::make_shared<QVKButton>(CGRectMake(0, 100, 100, 35));
    sort->setTitle("价格", UIControlStateNormal);
    sort->setImage(UIImage::imageWithPixels(1, 1, {0, 0, 0, 255}), UIControlStateNormal);
    auto follow = QVKDocButton::buttonWithType(UIButtonType::Custom);
    follow->setFrame(CGRectMake(0, 200, 90, 25));
    follow->setTitle("关注", UIControlStateNormal);
    follow->setImage(UIImage::imageWithPixels(1, 1, {0, 0, 0, 255}), UIControlStateNormal);
    root->view()->addSubview(sort);
    root->view()->addSubview(follow);
    UIEvents::settle();
    EXPECT_EQ(sort->titleLabel()->frame(), CGRectMake(0, 0, 55, 35));
    EXPECT_EQ(sort->imageView()->frame(), CGRectMake(63, 13, 19, 12));
    EXPECT_EQ(sort->titleLabel()->textAlignment(), NSTextAlignment::Right);
    EXPECT_EQ(follow->imageView()->frame(), CGRectMake(24, 8, 11, 9));
    EXPECT_EQ(follow->titleLabel()->frame(), CGRectMake(44, 0, 40, 25));
    EXPECT_EQ(follow->imageView()->contentMode(), UIViewContentMode::ScaleAspectFit);
}

TEST_F(CFTableSelViewTest, TheDottedLineRunsJustAboveTheMiddle) {
    auto line = std::make_shared<DotLineView>(CGRectMake(0, 0, 320, 2));
    line->displayIfNeeded();
    EXPECT_EQ(line->backgroundColor(), UIColor::whiteColor());
    ASSERT_EQ(line->drawing().size(), 1u);
    const CGDrawingOp& dash = line->drawing()[0];
    EXPECT_EQ(dash.path.boundingBox(), CGRectMake(0, 1 - 0.8, 320, 0));
    EXPECT_EQ(dash.lineWidth, 0.8);
    EXPECT_THAT(dash.dash, ElementsAre(3, 3));
    EXPECT_EQ(dash.dashPhase, 0);
    EXPECT_EQ(dash.stroke, UIColor::rgb255(216, 216, 216));
    EXPECT_EQ(std::make_shared<DotLineView>()->frame(), CGRectMake(0, 0, 320, 2));
}

}  // namespace
