// The record-book entry form: its rows, the record numbers and their type
// bubble, the date wheel's bar, and the text entry page. The form keeps and
// sends nothing.
#include <gtest/gtest.h>

#include "careplan/QVKAddMedicalRecordViewController.h"
#include "core/Look.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/PopTipView.h"
#include "tests/careplan/CarePlanTest.h"

using pf::NSIndexPath;
using qv::QVKAddMedicalRecordViewController;
using qv::QVKDiagViewController;
using namespace qvtest;

namespace {

class RecordEntryFormTest : public CarePlanTest {
protected:
    // The base SetUp comes first because open relies on the world it prepares. Finishing the
    // animations here lets each test look up visible views on a form that has come to rest.
    void SetUp() override {
        CarePlanTest::SetUp();
        form = open<QVKAddMedicalRecordViewController>("QVKAddMedicalRecordViewController");
        finishAnimations();
    }
    // The form's list of three sections, and the type bubble's list.
    static std::shared_ptr<pf::UITableView> table(bool bubble = false) {
        // The lists are told apart by their number of sections alone. With bubble false the test
        // is true for the list of three sections; with bubble true it is true for the first
        // visible list with any other number. A form that gained or lost a section would break
        // both lookups.
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if ((t->numberOfSections() == 3) != bubble) return t;
        return nullptr;
    }
    static std::shared_ptr<pf::PopTipView> bubble() { return pf::visibleViewOfClass<pf::PopTipView>(); }
    // The cell comes from the form as the list's data source, not from the list's rows on screen.
    // A title that was set on a shown button is therefore not seen through this helper; use
    // shownButton for that.
    std::shared_ptr<pf::UITableViewCell> cell(std::int64_t row, std::int64_t section = 2) {
        return form->tableViewCellForRowAtIndexPath(*table(), NSIndexPath::indexPathForRow(row, section));
    }
    // The button titles of a row of the number section, in order.
    std::vector<std::string> titles(std::int64_t row) {
        std::vector<std::string> out;
        auto c = cell(row);
        // Only buttons directly under the content view count, and one without a title gives an
        // empty string. That is why a row with an icon and a text button reads as {"", "添加编号"}.
        for (const auto& v : c->contentView()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v))
                out.push_back(b->titleForState(pf::UIControlStateNormal).value_or(""));
        return out;
    }
    // The on-screen button of a row of the number section (first: the icon).
    std::shared_ptr<pf::UIButton> shownButton(std::int64_t row, std::size_t which) {
        // Here the list is asked for the row it is showing, since a tap must reach the button on
        // screen. A which beyond the row's buttons makes at throw instead of reading past the end.
        auto c = table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 2));
        std::vector<std::shared_ptr<pf::UIButton>> buttons;
        for (const auto& v : c->contentView()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v)) buttons.push_back(b);
        return buttons.at(which);
    }
    std::shared_ptr<QVKAddMedicalRecordViewController> form;
};

TEST_F(RecordEntryFormTest, RowsOfTheThreeSections) {
    auto list = table();
    ASSERT_TRUE(list);
    EXPECT_EQ(form->title(), "添加病历本");
    ASSERT_EQ(list->numberOfRowsInSection(0), 1);
    ASSERT_EQ(list->numberOfRowsInSection(1), 6);
    ASSERT_EQ(list->numberOfRowsInSection(2), 2);
    EXPECT_EQ(std::static_pointer_cast<pf::UILabel>(cell(0, 0)->contentView()->viewWithTag(1))->text(), "病历本分类");
    EXPECT_EQ(std::static_pointer_cast<pf::UILabel>(cell(4, 1)->contentView()->viewWithTag(1))->text(), "诊断");
    EXPECT_EQ(list->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 37);
    EXPECT_EQ(list->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)).size.height, 38.5);
    EXPECT_EQ(list->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 2)).size.height, 34.5);
    // A new form has no numbers yet, so the number section holds just its two fixed rows: the one
    // that adds a number and the one that adds a course entry.
    EXPECT_EQ(titles(0), (std::vector<std::string>{"", "添加编号"}));
    EXPECT_EQ(titles(1), (std::vector<std::string>{"+ 添加病程"}));
}

TEST_F(RecordEntryFormTest, NumbersAreAddedAndDeletedAboveTheFixedRows) {
    // With no numbers yet, row 0 is the add row, and its icon puts a number row above it.
    ASSERT_TRUE(pf::UIEvents::tap(shownButton(0, 0)));
    ASSERT_TRUE(pf::UIEvents::tap(shownButton(1, 0)));  // the add row moved down
    finishAnimations();
    // Two fixed rows and two added numbers make 4. The numbers take rows 0 and 1, which pushes the
    // add row to 2.
    ASSERT_EQ(table()->numberOfRowsInSection(2), 4);
    EXPECT_EQ(titles(0), (std::vector<std::string>{"", "编号类型"}));
    EXPECT_EQ(titles(2), (std::vector<std::string>{"", "添加编号"}));
    // The same position now holds a number, so its icon deletes where the first tap added: 4 rows
    // become 3 and the add row goes back to 1.
    ASSERT_TRUE(pf::UIEvents::tap(shownButton(0, 0)));
    finishAnimations();
    EXPECT_EQ(table()->numberOfRowsInSection(2), 3);
    EXPECT_EQ(titles(1), (std::vector<std::string>{"", "添加编号"}));
    EXPECT_EQ(titles(2), (std::vector<std::string>{"+ 添加病程"}));
}

TEST_F(RecordEntryFormTest, TheTypeBubbleSetsTheTitleOfItsButton) {
    ASSERT_TRUE(pf::UIEvents::tap(shownButton(0, 0)));
    finishAnimations();
    // The button is kept because the bubble must point at this very view, and because the chosen
    // title is later read from it.
    auto type = shownButton(0, 1);
    ASSERT_TRUE(pf::UIEvents::tap(type));
    finishAnimations();
    auto open = bubble();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->targetView(), type);
    EXPECT_EQ(open->layer()->borderWidth, 1);
    EXPECT_FALSE(open->hasShadow());
    auto types = table(true);
    ASSERT_TRUE(types);
    EXPECT_EQ(types->frame().size, pf::CGSizeMake(60, 150));
    // Row 1 of the bubble's list is 住院号; choosing it must both set the title and close the bubble.
    ASSERT_TRUE(pf::UIEvents::selectRow(types, NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations();
    EXPECT_EQ(type->titleForState(pf::UIControlStateNormal), "住院号");
    EXPECT_FALSE(bubble());
    // The pointer held in open outlives the closing, so the test can tell a bubble taken out of
    // its parent from one that is merely hidden.
    EXPECT_FALSE(open->superview());

    // A tap on a type button while a bubble is open only closes it.
    ASSERT_TRUE(pf::UIEvents::tap(type));
    finishAnimations();
    ASSERT_TRUE(bubble());
    ASSERT_TRUE(pf::UIEvents::tap(type));
    finishAnimations();
    EXPECT_FALSE(bubble());
    // The title lives on the button only: a row built again shows the default.
    EXPECT_EQ(titles(0)[1], "编号类型");
}

TEST_F(RecordEntryFormTest, DateBarSaveAndTheTextPage) {
    // The date wheel and its bar show only while a date is chosen.
    auto bar = [] { return pf::visibleViewOfClass<pf::UIToolbar>(); };
    // Both are lambdas so that each call searches the screen again; a view found once would not
    // show whether it has since gone.
    auto wheel = [] { return pf::visibleViewOfClass<pf::UIDatePicker>(); };
    EXPECT_FALSE(bar());
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), NSIndexPath::indexPathForRow(1, 1)));
    ASSERT_TRUE(bar());
    EXPECT_TRUE(wheel());
    // The bar ends at the middle of the screen: on a height of 568 its top is 284 - 30 = 254 and
    // its bottom 284.
    EXPECT_EQ(bar()->frame(), pf::CGRectMake(0, qv::screenHeight() / 2 - 30, qv::screenWidth(), 30));
    ASSERT_TRUE(pf::UIEvents::tapText("完成"));
    EXPECT_FALSE(bar());
    EXPECT_FALSE(wheel());

    auto save = form->navigationItem()->rightBarButtonItem()->customView();
    ASSERT_TRUE(pf::UIEvents::tap(save));
    EXPECT_EQ(top(), form);
    // No request has been sent since the form was opened, so this covers the opening and the date
    // choice as well as the save.
    EXPECT_TRUE(server.requests().empty());

    // Row 4 of section 1 is the 诊断 row, whose label RowsOfTheThreeSections checks.
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), NSIndexPath::indexPathForRow(4, 1)));
    finishAnimations();
    auto page = std::dynamic_pointer_cast<QVKDiagViewController>(top());
    ASSERT_TRUE(page);
    std::string given;
    // The block has to be set before the tap on the bar button, which is what calls it with the
    // typed text. It writes to given by reference.
    page->setContentBlock([&](const std::string& text) { given = text; });
    ASSERT_TRUE(pf::UIEvents::type(pf::visibleViewOfClass<pf::UITextView>(), "头晕"));
    ASSERT_TRUE(pf::UIEvents::tap(page->navigationItem()->rightBarButtonItem()->customView()));
    EXPECT_EQ(given, "头晕");
    // Handing over the text does not close the page; it is still on top afterwards.
    EXPECT_EQ(top(), page);
}

}  // namespace
