// The horizontal table: which items have cells for equal and unequal
// widths, the reuse queues, selection by tapping, and scrolling to an item.
#include <gmock/gmock.h>

#include "platform/foundation/Format.h"
#include "tests/support/ScreenTest.h"
#include "widgets/TYHorizenTableView.h"

using namespace pf;
using namespace qv;
using ::testing::ElementsAre;

namespace {

// Serves the table as data source and delegate at once. A non-empty `widths` decides the number of
// items and overrides `count`, so a test that goes back to equal widths must clear it.
struct Strip : TYHorizenTableViewDataSource, TYHorizenTableViewDelegate {
    std::vector<double> widths;  // unequal widths; the count when itemWidth is set
    std::int64_t count = 0;
    std::vector<std::int64_t> asked;
    std::vector<std::string> events;
    // The item the delegate selects in place of the tapped one; a negative value leaves the tapped
    // one.
    std::int64_t redirect = -1;

    std::int64_t horizenTableViewOnNumberOfItems(TYHorizenTableView&) override {
        return widths.empty() ? count : static_cast<std::int64_t>(widths.size());
    }
    std::shared_ptr<TYHorizenTableViewCell> horizenTableViewCellForItemAtIndex(TYHorizenTableView& tv,
                                                                               std::int64_t index) override {
        asked.push_back(index);
        // Makes no cell of its own, so it relies on SetUp() having registered a class for "store".
        return tv.dequeueReusableCellWithIdentifier("store");
    }
    double horizenTableViewWidthForItemAtIndex(TYHorizenTableView&, std::int64_t index) override {
        // Not bounds-checked: the table must ask for existing items alone, and `widths` must be
        // filled whenever the table's item width is 0.
        return widths[static_cast<std::size_t>(index)];
    }
    std::int64_t horizenTableViewWillSelectCellAtIndex(TYHorizenTableView&, std::int64_t index) override {
        return redirect >= 0 ? redirect : index;
    }
    void horizenTableViewDidSelectCellAtIndex(TYHorizenTableView&, std::int64_t index) override {
        events.push_back(format("select %@", index));
    }
    void horizenTableViewDidDeselectCellAtIndex(TYHorizenTableView&, std::int64_t index) override {
        events.push_back(format("deselect %@", index));
    }
    void horizenTableViewDidEndDisplayingCell(TYHorizenTableView&, TYHorizenTableViewCell&,
                                              std::int64_t index) override {
        events.push_back(format("gone %@", index));
    }
};

class TYHorizenTableViewTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<TYHorizenTableView> table = std::make_shared<TYHorizenTableView>(CGRectMake(0, 100, 320, 100));
    std::shared_ptr<Strip> strip = std::make_shared<Strip>();

    void SetUp() override {
        ScreenTest::SetUp();
        show(root);
        root->view()->addSubview(table);
        // The class is registered before the table gets its data source, since the data source
        // asks for cells under this identifier.
        table->registerClass<TYHorizenTableViewCell>("store");
        table->setDataSource(strip);
        table->setDelegate(strip);
    }
    void scrollTo(double x) {
        table->setContentOffset({x, 0});
        // Lays out at once, so that the cells match the new offset when the caller looks at them.
        table->layoutIfNeeded();
    }
    std::vector<std::int64_t> shownIndexes() {
        std::vector<std::int64_t> out;
        for (auto& c : table->visibleCells()) out.push_back(c->index());
        return out;
    }
};

TEST_F(TYHorizenTableViewTest, OnlyTheItemsTheSpanMeetsHaveCells) {
    struct Case {
        const char* what;
        double itemWidth, spacing;
        std::vector<double> widths;
        double offset;
        double contentWidth;
        NSRange range;
    };
    // The table is 320 wide. With a step of 90, items start at 0, 90, 180 and 270, giving four
    // cells; at offset 85 item 0, which ends at 80, is out and item 4, at 360, is in. A page that
    // merely touches the span's edge gets no cell. Unequal widths with a spacing of 7.5 step by
    // 107, so the third item starts at 214 and the content ends at 314, while equal widths keep
    // the fraction.
    const Case cases[] = {
        {"equal widths at the start", 80, 10, {}, 0, 10 * 90 - 10, {0, 4}},
        {"equal widths moved on", 80, 10, {}, 85, 10 * 90 - 10, {1, 4}},
        {"equal widths keep a part spacing", 80, 7.5, {}, 0, 10 * 87.5 - 7.5, {0, 4}},
        {"pages of the screen's width", 0, 0, {320, 320, 320}, 320, 960, {1, 1}},
        {"unequal widths", 0, 0, {100, 250, 50, 200}, 120, 600, {1, 3}},
        {"a part spacing advances whole points", 0, 7.5, {100, 100, 100}, 0, 314, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table->setItemWidth(c.itemWidth);
        table->setItemSpacing(c.spacing);
        strip->widths = c.widths;
        strip->count = 10;
        // Back to the start before the reload, so that the previous case's offset has no part in
        // this one.
        table->setContentOffset({0, 0});
        table->reloadData();
        scrollTo(c.offset);
        EXPECT_DOUBLE_EQ(table->contentSize().width, c.contentWidth);
        std::vector<std::int64_t> expected;
        // An NSRange holds a location and a length, so {1, 4} means items 1 to 4.
        for (std::size_t i = c.range.location; i < c.range.location + c.range.length; ++i)
            expected.push_back(static_cast<std::int64_t>(i));
        EXPECT_EQ(shownIndexes(), expected);
    }
    // Cells stand at their items' places, inside the top and bottom insets.
    table->setItemWidth(80);
    table->setItemSpacing(10);
    strip->widths.clear();
    table->setEdgeInsets({5, 20, 5, 20});
    table->setContentOffset({0, 0});
    table->reloadData();
    // x is the left inset plus two steps, 20 + 2 * 90 = 200; the height is 100 less the insets of
    // 5 above and below.
    EXPECT_EQ(table->cellForIndex(2)->frame(), CGRectMake(200, 5, 80, 90));
    EXPECT_EQ(table->contentSize().width, 20 + 10 * 90 - 10 + 20);
}

TEST_F(TYHorizenTableViewTest, CellsThatLeaveWaitInAQueueOfTwoAndComeBackForNewItems) {
    table->setItemWidth(100);
    strip->count = 30;
    table->reloadData();
    ASSERT_THAT(shownIndexes(), ElementsAre(0, 1, 2, 3));
    auto first = table->cellForIndex(0);

    // One item out, one in: the cell that left shows the new item.
    scrollTo(100);
    EXPECT_THAT(shownIndexes(), ElementsAre(1, 2, 3, 4));
    // Compares the pointers: it must be the very same cell object, not an equal one.
    EXPECT_EQ(table->cellForIndex(4), first);
    EXPECT_FALSE(first->isHidden());

    // Four leave at once: two are kept hidden in the queue, two are let go.
    std::vector<std::shared_ptr<TYHorizenTableViewCell>> old = table->visibleCells();
    strip->asked.clear();
    strip->events.clear();
    // With a data source in place, the cells entering at 2000 would be dequeued from the queue at
    // once, and its count would show nothing of the limit.
    table->setDataSource(std::shared_ptr<Strip>());  // nothing takes the queued cells now
    scrollTo(2000);
    EXPECT_THAT(strip->events, ElementsAre("gone 1", "gone 2", "gone 3", "gone 4"));
    EXPECT_EQ(table->reuseQueueCount("store"), 2u);
    int queued = 0, dropped = 0;
    for (auto& c : old) {
        // A cell that was let go has no superview. A queued one stays in the view tree, hidden and
        // with its index reset to -1.
        if (!c->superview()) ++dropped;
        else if (c->isHidden() && c->index() == -1) ++queued;
    }
    EXPECT_EQ(queued, 2);
    EXPECT_EQ(dropped, 2);

    // A reload shows the same cells for the same span.
    table->setDataSource(strip);
    // The offset is still 2000, so with items 100 wide the reload shows 20 to 23.
    table->reloadData();
    auto before = shownIndexes();
    table->reloadData();
    EXPECT_EQ(shownIndexes(), before);
    EXPECT_THAT(before, ElementsAre(20, 21, 22, 23));
}

TEST_F(TYHorizenTableViewTest, ATapSelectsTheItemAndTellsTheDelegate) {
    table->setItemWidth(100);
    table->setItemSpacing(10);
    strip->count = 10;
    table->reloadData();

    ASSERT_TRUE(UIEvents::tap(table->cellForIndex(1)));
    ASSERT_TRUE(UIEvents::tap(table->cellForIndex(2)));
    ASSERT_TRUE(UIEvents::tap(table->cellForIndex(2)));
    // Nothing was selected before the first tap, yet the delegate still hears a deselection, of
    // index -1.
    EXPECT_THAT(strip->events, ElementsAre("deselect -1", "select 1", "deselect 1", "select 2", "select 2"))
        << "the selected item again: selected and reported again, nothing deselected";
    EXPECT_EQ(table->selectedIndex(), 2);
    EXPECT_TRUE(table->cellForIndex(2)->isSelected());
    EXPECT_FALSE(table->cellForIndex(1)->isSelected());

    // The delegate may choose another item.
    strip->events.clear();
    // The tap lands on item 1, but the delegate's answer decides, so item 2 is deselected and item
    // 0 selected.
    strip->redirect = 0;
    ASSERT_TRUE(UIEvents::tap(table->cellForIndex(1)));
    EXPECT_THAT(strip->events, ElementsAre("deselect 2", "select 0"));

    // A cell that shows the selected item again is selected; others are not.
    scrollTo(660);
    scrollTo(0);
    EXPECT_TRUE(table->cellForIndex(0)->isSelected());
    EXPECT_FALSE(table->cellForIndex(2)->isSelected());
}

TEST_F(TYHorizenTableViewTest, ScrollingToAnItemStaysWithinTheContent) {
    table->setItemWidth(80);
    table->setItemSpacing(10);
    strip->count = 10;
    table->reloadData();  // content 890 wide
    struct Case {
        std::int64_t index;
        int position;
        double offset;
    };
    // Item 5 starts at 450 and is 80 wide. Position 0 puts its left edge at the left (450), 2 its
    // right edge at the right (450 + 80 - 320 = 210), and 3 centres it (450 + 40 - 160 = 330). The
    // offset is held between 0 and 890 - 320 = 570: item 0 centred would give -120 and becomes 0,
    // and item 9 would give 690 and becomes 570.
    for (const Case& c : {Case{5, 3, 330}, Case{0, 3, 0}, Case{9, 3, 570}, Case{5, 2, 210}, Case{5, 0, 450}}) {
        table->scrollToIndex(c.index, c.position, false);
        EXPECT_EQ(table->contentOffset().x, c.offset) << "item " << c.index << " at " << c.position;
    }
    // Unequal widths: an index outside the items is ignored.
    table->setItemWidth(0);
    table->setItemSpacing(0);
    strip->widths = {320, 320};
    table->reloadData();
    // The last case left the offset at 450. Starting from 0 shows that the two calls with a wrong
    // index moved nothing, and the call for item 1 then shows that a valid one still scrolls.
    table->setContentOffset({0, 0});
    table->scrollToIndex(5, 0, false);
    table->scrollToIndex(-1, 0, false);
    EXPECT_EQ(table->contentOffset().x, 0);
    table->scrollToIndex(1, 0, false);
    EXPECT_EQ(table->contentOffset().x, 320);
}

}  // namespace
