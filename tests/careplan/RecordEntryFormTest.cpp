// The record-book entry form: its rows, the record numbers and their type
// bubble, the date wheel's bar, and the text entry page. The form keeps and
// sends nothing.
#include <gtest/gtest.h>

#include "careplan/QVKAddMedicalRecordViewController.h"
#include "core/Look.h"
#include "tests/careplan/CarePlanTest.h"

using pf::NSIndexPath;
using qv::QVKAddMedicalRecordViewController;
using qv::QVKDiagViewController;
using namespace qvtest;

namespace {

class RecordEntryFormTest : public CarePlanTest {
protected:
    void SetUp() override {
        CarePlanTest::SetUp();
        form = open<QVKAddMedicalRecordViewController>("QVKAddMedicalRecordViewController");
        finishAnimations();
    }
    std::shared_ptr<pf::UITableViewCell> cell(std::int64_t row, std::int64_t section = 2) {
        return form->tableViewCellForRowAtIndexPath(*form->myTable(), NSIndexPath::indexPathForRow(row, section));
    }
    // The button titles of a row of the number section, in order.
    std::vector<std::string> titles(std::int64_t row) {
        std::vector<std::string> out;
        auto c = cell(row);
        for (const auto& v : c->contentView()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v))
                out.push_back(b->titleForState(pf::UIControlStateNormal).value_or(""));
        return out;
    }
    // The on-screen button of a row of the number section (first: the icon).
    std::shared_ptr<pf::UIButton> shownButton(std::int64_t row, std::size_t which) {
        auto c = form->myTable()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 2));
        std::vector<std::shared_ptr<pf::UIButton>> buttons;
        for (const auto& v : c->contentView()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v)) buttons.push_back(b);
        return buttons.at(which);
    }
    std::shared_ptr<QVKAddMedicalRecordViewController> form;
};

TEST_F(RecordEntryFormTest, RowsOfTheThreeSections) {
    auto table = form->myTable();
    EXPECT_EQ(form->title(), "添加病历本");
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    ASSERT_EQ(table->numberOfRowsInSection(1), 6);
    ASSERT_EQ(table->numberOfRowsInSection(2), 2);
    EXPECT_EQ(std::static_pointer_cast<pf::UILabel>(cell(0, 0)->contentView()->viewWithTag(1))->text(), "病历本分类");
    EXPECT_EQ(std::static_pointer_cast<pf::UILabel>(cell(4, 1)->contentView()->viewWithTag(1))->text(), "诊断");
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 37);
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)).size.height, 38.5);
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 2)).size.height, 34.5);
    EXPECT_EQ(titles(0), (std::vector<std::string>{"", "添加编号"}));
    EXPECT_EQ(titles(1), (std::vector<std::string>{"+ 添加病程"}));
}

TEST_F(RecordEntryFormTest, NumbersAreAddedAndDeletedAboveTheFixedRows) {
    ASSERT_TRUE(pf::UIEvents::tap(shownButton(0, 0)));
    ASSERT_TRUE(pf::UIEvents::tap(shownButton(1, 0)));  // the add row moved down
    finishAnimations();
    ASSERT_EQ(form->myTable()->numberOfRowsInSection(2), 4);
    EXPECT_EQ(titles(0), (std::vector<std::string>{"", "编号类型"}));
    EXPECT_EQ(titles(2), (std::vector<std::string>{"", "添加编号"}));
    ASSERT_TRUE(pf::UIEvents::tap(shownButton(0, 0)));
    finishAnimations();
    EXPECT_EQ(form->numArr().size(), 3u);
    EXPECT_EQ(titles(1), (std::vector<std::string>{"", "添加编号"}));
    EXPECT_EQ(titles(2), (std::vector<std::string>{"+ 添加病程"}));
}

TEST_F(RecordEntryFormTest, TheTypeBubbleSetsTheTitleOfItsButton) {
    ASSERT_TRUE(pf::UIEvents::tap(shownButton(0, 0)));
    finishAnimations();
    auto type = shownButton(0, 1);
    ASSERT_TRUE(pf::UIEvents::tap(type));
    finishAnimations();
    auto bubble = form->typeTipView();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->targetView(), type);
    EXPECT_EQ(bubble->layer()->borderWidth, 1);
    EXPECT_FALSE(bubble->hasShadow());
    EXPECT_EQ(form->tipTableViewControl()->view()->frame().size, pf::CGSizeMake(60, 150));
    ASSERT_TRUE(pf::UIEvents::selectRow(form->tipTableViewControl()->myTable(), NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations();
    EXPECT_EQ(type->titleForState(pf::UIControlStateNormal), "住院号");
    EXPECT_FALSE(form->typeTipView());
    EXPECT_FALSE(bubble->superview());

    // A tap on a type button while a bubble is open only closes it.
    ASSERT_TRUE(pf::UIEvents::tap(type));
    finishAnimations();
    ASSERT_TRUE(form->typeTipView());
    ASSERT_TRUE(pf::UIEvents::tap(type));
    finishAnimations();
    EXPECT_FALSE(form->typeTipView());
    // The title lives on the button only: a row built again shows the default.
    EXPECT_EQ(titles(0)[1], "编号类型");
}

TEST_F(RecordEntryFormTest, DateBarSaveAndTheTextPage) {
    EXPECT_TRUE(form->pickerToolBar()->isHidden());
    ASSERT_TRUE(pf::UIEvents::selectRow(form->myTable(), NSIndexPath::indexPathForRow(1, 1)));
    EXPECT_FALSE(form->pickerToolBar()->isHidden());
    EXPECT_FALSE(form->datePicker()->isHidden());
    EXPECT_EQ(form->pickerToolBar()->frame(), pf::CGRectMake(0, qv::screenHeight() / 2 - 30, qv::screenWidth(), 30));
    ASSERT_TRUE(pf::UIEvents::tapText("完成"));
    EXPECT_TRUE(form->pickerToolBar()->isHidden());
    EXPECT_TRUE(form->datePicker()->isHidden());

    auto save = form->navigationItem()->rightBarButtonItem()->customView();
    ASSERT_TRUE(pf::UIEvents::tap(save));
    EXPECT_EQ(top(), form);
    EXPECT_TRUE(server.requests().empty());

    ASSERT_TRUE(pf::UIEvents::selectRow(form->myTable(), NSIndexPath::indexPathForRow(4, 1)));
    finishAnimations();
    auto page = std::dynamic_pointer_cast<QVKDiagViewController>(top());
    ASSERT_TRUE(page);
    std::string given;
    page->setContentBlock([&](const std::string& text) { given = text; });
    ASSERT_TRUE(pf::UIEvents::type(page->textView(), "头晕"));
    ASSERT_TRUE(pf::UIEvents::tap(page->navigationItem()->rightBarButtonItem()->customView()));
    EXPECT_EQ(given, "头晕");
    EXPECT_EQ(top(), page);
}

}  // namespace
