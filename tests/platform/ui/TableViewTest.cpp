// Tables ask only for the rows a person can see and reuse their cells;
// rows are selected, updated and refreshed as on the phone.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/foundation/Format.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

// A screen that is data source and delegate of its own table. It logs what the table asks and
// tells it, so a test changes a field, drives the table, then compares the logs.
class Rows : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // One entry per section, holding its number of rows. Changing it tells the table nothing: a
    // test must follow with a reload, or with an insert or delete that matches the change.
    std::vector<std::int64_t> counts{100};
    std::vector<NSIndexPath> asked;       // cells asked for, in order
    // Neither is reset between steps, unlike asked, which tests clear to look at one step alone.
    int made = 0, reused = 0;             // new cells and cells from the pool
    std::vector<std::string> events;      // selection calls
    // While this is empty, the row the table proposes is accepted as it is.
    std::optional<NSIndexPath> redirect;  // what willSelect answers instead
    std::shared_ptr<UITableView> table;
    bool commits = false;           // rows can be deleted
    // Matched by row number alone, so a locked row is locked in every section.
    std::set<std::int64_t> locked;  // rows that cannot be edited
    std::vector<NSIndexPath> deleted;

    void viewDidLoad() override {
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440));
        table->setDataSource(self<Rows>());
        table->setDelegate(self<Rows>());
        view()->addSubview(table);
    }
    std::int64_t numberOfSectionsInTableView(UITableView&) override { return static_cast<std::int64_t>(counts.size()); }
    std::int64_t tableViewNumberOfRowsInSection(UITableView&, std::int64_t s) override { return counts[s]; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tv, const NSIndexPath& ip) override {
        // Logged before the pool is tried, so a request counts whether its cell turns out new or
        // reused.
        asked.push_back(ip);
        // The identifier has to equal the one new cells are made with below, otherwise the pool
        // never yields a cell and reused stays 0.
        auto cell = tv.dequeueReusableCellWithIdentifier("row");
        if (cell) ++reused;
        else ++made, cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
        // Set on both paths, because a cell from the pool still carries the text of the row it
        // showed before.
        cell->textLabel()->setText(pf::format("row %ld", ip.row));
        return cell;
    }
    std::optional<NSIndexPath> tableViewWillSelectRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
        events.push_back("willSelect " + ip.description());
        return redirect ? redirect : std::optional(ip);
    }
    void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
        events.push_back("didSelect " + ip.description());
    }
    void tableViewDidDeselectRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
        events.push_back("didDeselect " + ip.description());
    }
    bool tableViewCommitsEditingStyle(UITableView&) override { return commits; }
    bool tableViewCanEditRowAtIndexPath(UITableView&, const NSIndexPath& ip) override { return !locked.count(ip.row); }
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return "移除";
    }
    void tableViewCommitEditingStyle(UITableView& tv, UITableViewCellEditingStyle, const NSIndexPath& ip) override {
        deleted.push_back(ip);
        // The count drops before the table is told. The table checks its rows against the data
        // source, and with the old count the delete would be a mismatch, answered by a reload that
        // keeps the row count.
        --counts[ip.section];
        tv.deleteRowsAtIndexPaths({ip}, UITableViewRowAnimation::Fade);
    }
};

// Drops sections, order and repeats: a row asked for twice looks the same as one asked for once.
// Tests that care about exact requests compare asked itself.
std::set<std::int64_t> rowsOf(const std::vector<NSIndexPath>& ips) {
    std::set<std::int64_t> rows;
    for (const auto& ip : ips) rows.insert(ip.row);
    return rows;
}

// Half open: range(10, 20) holds 10 to 19, and from equal to to gives an empty set.
std::set<std::int64_t> range(std::int64_t from, std::int64_t to) {
    std::set<std::int64_t> s;
    for (auto i = from; i < to; ++i) s.insert(i);
    return s;
}

class TableViewTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<Rows> screen = std::make_shared<Rows>();
    void SetUp() override {
        // The base set-up runs before the screen is shown. By the time a test body starts, the
        // first load is over and asked already holds its rows.
        ScreenTest::SetUp();
        show(screen);
    }
};

TEST_F(TableViewTest, AsksOnlyForVisibleRowsAndReusesCellsWhenScrolling) {
    // 440 points of 44-point rows: rows 0 to 9 are on screen.
    EXPECT_EQ(rowsOf(screen->asked), range(0, 10));
    EXPECT_EQ(screen->made, 10);
    // The full height is known from 100 rows of 44 points, though only ten cells exist.
    EXPECT_EQ(screen->table->contentSize().height, 4400);

    screen->asked.clear();
    // Exactly one screenful, 440 / 44 = 10 rows, so all ten old rows leave and their cells are
    // free for rows 10 to 19.
    UIEvents::scroll(screen->table, {0, 440});
    EXPECT_EQ(rowsOf(screen->asked), range(10, 20));
    EXPECT_EQ(screen->made, 10) << "scrolled-in rows take the cells that scrolled out";
    EXPECT_EQ(screen->reused, 10);
    EXPECT_EQ(rowsOf(screen->table->indexPathsForVisibleRows()), range(10, 20));
    EXPECT_FALSE(screen->table->cellForRowAtIndexPath({0, 0})) << "a row off screen has no cell";
    auto cell = screen->table->cellForRowAtIndexPath({0, 15});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "row 15");

    // Half a row past: eleven rows show, the partly visible ones included.
    screen->asked.clear();
    // 462 is ten and a half rows. The view covers 462 to 902, which cuts row 10 (440 to 484) and
    // row 20 (880 to 924). Rows 10 to 19 keep their cells, so only row 20 is asked for.
    UIEvents::scroll(screen->table, {0, 462});
    EXPECT_EQ(rowsOf(screen->table->indexPathsForVisibleRows()), range(10, 21));
    EXPECT_EQ(rowsOf(screen->asked), std::set<std::int64_t>{20});
}

TEST_F(TableViewTest, AViewPutAtTheBackStaysUnderTheRowsAndOneAddedLaterLiesOverThem) {
    // Put at the back before the rows load, as a line drawn beneath them.
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440));
    auto back = std::make_shared<UIView>(CGRectMake(30, 0, 2, 4400));
    // The table has no data source yet, so no cell exists. Cells made later must go above this
    // view although it already holds index 0.
    table->insertSubviewAtIndex(back, 0);
    table->setBackgroundView(std::make_shared<UIView>());
    table->setDataSource(screen);
    screen->view()->addSubview(table);
    // Forces the first cells into being, so that the front view really is added after rows are
    // there.
    table->layoutIfNeeded();
    auto front = std::make_shared<UIView>(CGRectMake(0, 0, 320, 20));
    table->addSubview(front);
    // Two screenfuls down, none of the first rows is left in view. The cells checked below were
    // placed anew, which is when they could land over the front view or under the back one.
    UIEvents::scroll(table, {0, 880});
    const auto& subs = table->subviews();
    // Position among the subviews; a later one is drawn over an earlier one.
    auto at = [&](const std::shared_ptr<UIView>& v) { return std::find(subs.begin(), subs.end(), v) - subs.begin(); };
    // With no cells the loop below would check nothing and the test would pass emptily.
    ASSERT_FALSE(table->visibleCells().empty());
    for (const auto& cell : table->visibleCells()) {
        EXPECT_LT(at(table->backgroundView()), at(cell));
        EXPECT_LT(at(back), at(cell)) << "row " << table->indexPathForCell(cell.get())->row;
        EXPECT_GT(at(front), at(cell)) << "row " << table->indexPathForCell(cell.get())->row;
    }
}

TEST_F(TableViewTest, TheRowsStandAmongTheSubviewsInRowOrder) {
    // What reads the views in order (a keyboard's focus) goes down the rows:
    // after the first load, scrolling either way, and a reload.
    auto rowsInSubviewOrder = [&] {
        std::vector<std::int64_t> rows;
        // Subviews that are not cells, such as a background, yield no index path and drop out,
        // which leaves the row numbers in subview order.
        for (const auto& v : screen->table->subviews())
            if (auto ip = screen->table->indexPathForCell(dynamic_cast<UITableViewCell*>(v.get())))
                rows.push_back(ip->row);
        return rows;
    };
    auto inOrder = [](std::vector<std::int64_t> rows) {
        // An empty list counts as sorted, so it is refused explicitly.
        return !rows.empty() && std::is_sorted(rows.begin(), rows.end());
    };
    EXPECT_TRUE(inOrder(rowsInSubviewOrder())) << ::testing::PrintToString(rowsInSubviewOrder());
    // Each step places rows differently. From 462 to 200, rows 10 to 14 stay and rows 4 to 9 must
    // be put in before them; 1000 and then 0 are jumps that share no row with the view before.
    for (double y : {462.0, 200.0, 1000.0, 0.0}) {
        UIEvents::scroll(screen->table, {0, y});
        EXPECT_TRUE(inOrder(rowsInSubviewOrder())) << y << ": " << ::testing::PrintToString(rowsInSubviewOrder());
    }
    screen->table->reloadData();
    screen->table->layoutIfNeeded();
    EXPECT_TRUE(inOrder(rowsInSubviewOrder())) << ::testing::PrintToString(rowsInSubviewOrder());
}

TEST_F(TableViewTest, ReloadAsksAgainOnlyForWhatIsVisible) {
    screen->asked.clear();
    // Three rows take 132 of the 440 points, so all of them are visible and all are asked for.
    screen->counts = {3};
    screen->table->reloadData();
    UIEvents::settle();
    EXPECT_EQ(rowsOf(screen->asked), range(0, 3));
    EXPECT_EQ(screen->table->visibleCells().size(), 3u);

    // Reloaded again, each row keeps its cell: nothing moves on screen.
    auto before = screen->table->visibleCells();
    screen->table->reloadData();
    UIEvents::settle();
    // Compares the cell pointers, so the same objects must come back in the same order; equal
    // texts would not be enough.
    EXPECT_EQ(screen->table->visibleCells(), before);

    // A row reload asks for that row alone.
    screen->asked.clear();
    screen->table->reloadRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimation::None);
    UIEvents::settle();
    // Compares the list itself and not a set, so a second request for the same row would fail too.
    EXPECT_THAT(screen->asked, ElementsAre(NSIndexPath{0, 1}));
}

TEST_F(TableViewTest, AReloadToShorterContentKeepsTheOffsetWithinIt) {
    // 440 points of view over 44-point rows; insets as a bar above and
    // below would leave them.
    struct Case {
        const char* what;
        UIEdgeInsets insets;
        std::int64_t rows;
        // scrolledTo has to be reachable with 100 rows, at most 4400 - 440 = 3960 without insets,
        // because the test asserts that the scroll got there.
        CGFloat scrolledTo, offsetAfter;
    };
    // The lowest offset is minus the top inset; the highest is content height plus bottom inset
    // less 440, but no lower than that. For 20 rows with insets it is 880 + 49 - 440 = 489. For 3
    // rows 132 + 49 - 440 is negative, so the offset ends at -64.
    const Case cases[] = {
        {"longer than the view: its last screenful", {0, 0, 0, 0}, 20, 3000, 880 - 440},
        {"shorter than the view: its top", {0, 0, 0, 0}, 3, 3000, 0},
        {"no rows: its top", {0, 0, 0, 0}, 0, 3000, 0},
        {"the bottom inset counts", {64, 0, 49, 0}, 20, 3000, 880 + 49 - 440},
        {"the top inset counts", {64, 0, 49, 0}, 3, 3000, -64},
        {"an offset still within it stays", {0, 0, 0, 0}, 20, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the long content for each case; after a shorter one the table could not be
        // scrolled to 3000.
        screen->counts = {100};
        screen->table->setContentInset(c.insets);
        screen->table->reloadData();
        UIEvents::scroll(screen->table, {0, c.scrolledTo});
        ASSERT_EQ(screen->table->contentOffset().y, c.scrolledTo);
        screen->counts = {c.rows};
        screen->table->reloadData();
        UIEvents::settle();
        EXPECT_EQ(screen->table->contentOffset().y, c.offsetAfter);
        EXPECT_EQ(screen->table->visibleCells().empty(), c.rows == 0) << "rows in view, not an empty area";
    }

    // Under the finger the offset is the drag's; it settles within the
    // shorter content once the finger lifts.
    screen->table->setContentInset(UIEdgeInsetsZero);
    screen->counts = {100};
    screen->table->reloadData();
    // The drag is left unfinished here, so the reload meets a table that is still being dragged.
    UIEvents::holdScroll(screen->table, {0, 2000});
    screen->counts = {20};
    screen->table->reloadData();
    UIEvents::settle();
    // 2000 lies far past the 880 points of content, yet the reload must not pull the table from
    // under the finger.
    EXPECT_EQ(screen->table->contentOffset().y, 2000);
    // This gesture runs to its end, and the offset then falls back to 880 - 440 = 440.
    UIEvents::scroll(screen->table, {0, 2000});
    EXPECT_EQ(screen->table->contentOffset().y, 440);
}

namespace {

// A row whose value comes later: the source sets it on the cell it reused.
class Counted : public UIViewController, public UITableViewDataSource {
public:
    // Empty until the test sets it, which stands for a value that has not arrived. The cell reads
    // it when the table asks for the row, so a change needs a reload to show.
    std::string count;
    std::shared_ptr<UITableView> table;
    void viewDidLoad() override {
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440));
        table->setDataSource(self<Counted>());
        view()->addSubview(table);
    }
    std::int64_t tableViewNumberOfRowsInSection(UITableView&, std::int64_t) override { return 1; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tv, const NSIndexPath&) override {
        auto cell = tv.dequeueReusableCellWithIdentifier("count");
        if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Value1, "count");
        cell->textLabel()->setText("ratings");
        // Runs for new and reused cells alike. On a reused one the label was last laid out for the
        // former text, and it is that layout the test is about.
        cell->detailTextLabel()->setText(count);
        return cell;
    }
};

}  // namespace

TEST_F(TableViewTest, AReusedCellLaysOutTheTextsItWasGiven) {
    auto counted = std::make_shared<Counted>();
    show(counted);
    UIEvents::settle();
    auto first = counted->table->cellForRowAtIndexPath({0, 0});
    // The starting point matters: a label laid out at width 0 would stay invisible if the new text
    // did not cause a new layout.
    EXPECT_EQ(first->detailTextLabel()->frame().size.width, 0) << "no count yet";

    counted->count = "128";
    counted->table->reloadData();
    UIEvents::settle();
    auto cell = counted->table->cellForRowAtIndexPath({0, 0});
    // Without the same cell the checks below would only prove that a fresh cell lays out well.
    ASSERT_EQ(cell, first) << "the same cell, reused";
    CGRect f = cell->detailTextLabel()->frame();
    // Wide enough for the whole text as measured in the label's own font, so it is not cut short.
    EXPECT_GE(f.size.width, TextMetrics::widthOfText("128", cell->detailTextLabel()->font()));
    EXPECT_EQ(CGRectGetMaxX(f), cell->contentView()->bounds().size.width - 15) << "at the row's right";
    EXPECT_TRUE(Inspector::isOnScreen(*cell->detailTextLabel()));
}

TEST_F(TableViewTest, InsertsAndDeletesFollowTheDataSourceAndSurviveAMismatch) {
    screen->counts = {3};
    screen->table->reloadData();
    UIEvents::settle();

    // The source changes first and the table is told second: 3 rows plus 1 inserted must equal the
    // 4 the source now reports.
    screen->counts = {4};
    screen->table->insertRowsAtIndexPaths({{0, 3}}, UITableViewRowAnimation::Automatic);
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 4);
    // No settling in between, so the inserted row must have its cell as soon as it is asked about.
    EXPECT_EQ(screen->table->visibleCells().size(), 4u);

    // The data source forgot to drop a row: the phone would stop here; the
    // table reloads what the data source says.
    screen->table->deleteRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::Automatic);
    // One row deleted from 4 would leave 3, but counts still says 4, and the data source wins.
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(screen->table->visibleCells().size(), 4u);
}

TEST_F(TableViewTest, ASwipeShowsTheDeleteButtonOfARowThatCanGoAndItsTapDeletesIt) {
    screen->counts = {5};
    screen->table->reloadData();
    auto& table = screen->table;
    auto at = [&](std::int64_t row) {
        // A null view converts to window coordinates, which the injected touches use. Row 2 spans
        // 88 to 132 in the table, so its middle is 110 points down the table.
        CGRect r = table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
        return CGPoint{CGRectGetMidX(r), CGRectGetMidY(r)};
    };
    auto swipe = [&](std::int64_t row, bool left = true) {
        return UIEvents::swipeAt(at(row),
                                 left ? UISwipeGestureRecognizerDirectionLeft : UISwipeGestureRecognizerDirectionRight);
    };
    // For rows on screen only, since a row off screen has no cell to ask. The five rows here take
    // 220 points and all fit.
    auto button = [&](std::int64_t row) { return table->cellForRowAtIndexPath({0, row})->deleteConfirmationButton(); };

    // A source that deletes nothing, and a row that cannot be edited, offer no button.
    EXPECT_FALSE(swipe(2));
    screen->commits = true;
    screen->locked = {1};
    EXPECT_FALSE(swipe(1));
    EXPECT_FALSE(button(1));

    ASSERT_TRUE(swipe(2));
    ASSERT_TRUE(button(2));
    EXPECT_EQ(button(2)->currentTitle(), "移除");
    EXPECT_TRUE(Inspector::isOnScreen(*button(2)));
    // Kept across the rounds below, so that they can check that this very cell's content moved
    // back.
    auto cell = table->cellForRowAtIndexPath({0, 2});
    EXPECT_EQ(cell->contentView()->frame().origin.x, -button(2)->frame().size.width) << "the content moves aside";

    // A tap on another row, a swipe back, a drag: each only hides the button.
    const std::vector<std::function<bool()>> hiders = {
        [&] { return UIEvents::tapAt(at(0)); },
        [&] { return swipe(2, false); },
        [&] {
            return UIEvents::scroll(table, {0, 40});
        },
    };
    for (std::size_t i = 0; i < hiders.size(); ++i) {
        // The first round uses the button opened above; each later round has to open it again,
        // since the round before hid it.
        if (i > 0) {
            ASSERT_TRUE(swipe(2));
        }
        // While the button shows, a touch on another row goes to the table and not to that row's
        // cell, so the tap closes the button instead of selecting.
        ASSERT_EQ(UIEvents::hitView(at(0)), table) << "the table takes the touch";
        EXPECT_TRUE(hiders[i]()) << i;
        EXPECT_FALSE(table->indexPathForDeleteConfirmation()) << i;
        EXPECT_FALSE(button(2)) << i;
        EXPECT_EQ(cell->contentView()->frame().origin.x, 0) << i;
    }
    // The log covers all the rounds, so the tap on row 0 did not even reach willSelect.
    EXPECT_THAT(screen->events, ElementsAre()) << "no row was selected";
    EXPECT_EQ(table->contentOffset().y, 0) << "nothing scrolled";
    EXPECT_TRUE(screen->deleted.empty());

    // Its tap deletes the row; so does the injected swipe and tap.
    ASSERT_TRUE(swipe(2));
    ASSERT_TRUE(UIEvents::tap(button(2)));
    // Rows have moved up by now: after row 2 went, four are left, and index 3 is the row that
    // began as 4.
    ASSERT_TRUE(UIEvents::deleteRow(table, {0, 3}));
    EXPECT_THAT(screen->deleted, ElementsAre(NSIndexPath{0, 2}, NSIndexPath{0, 3}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    // Cells are reused, so none may carry the button over to the row it shows next.
    for (auto& c : table->visibleCells()) EXPECT_FALSE(c->deleteConfirmationButton());
}

TEST_F(TableViewTest, SelectingARowScrollsItIntoViewAndTellsTheDelegate) {
    ASSERT_TRUE(UIEvents::selectRow(screen->table, {0, 2}));
    ASSERT_TRUE(UIEvents::selectRow(screen->table, {0, 30}));
    // The old row is deselected only after willSelect has answered for the new one, and before
    // didSelect. The first selection has no old row and so no didDeselect.
    EXPECT_THAT(screen->events, ElementsAre("willSelect {0, 2}", "didSelect {0, 2}", "willSelect {0, 30}",
                                            "didDeselect {0, 2}", "didSelect {0, 30}"));
    EXPECT_EQ(screen->table->indexPathForSelectedRow(), (NSIndexPath{0, 30}));
    EXPECT_TRUE(screen->table->cellForRowAtIndexPath({0, 30})->isSelected());
    // Scrolled the least needed: row 30 sits at the bottom edge.
    EXPECT_EQ(screen->table->contentOffset().y, 31 * 44 - 440);

    // willSelect may send the selection elsewhere, or nowhere.
    screen->events.clear();
    // Row 29 is asked for and 31 is answered: row 30 loses the selection, 31 gets it, and 29
    // appears in willSelect alone.
    screen->redirect = NSIndexPath{0, 31};
    UIEvents::selectRow(screen->table, {0, 29});
    EXPECT_THAT(screen->events, ElementsAre("willSelect {0, 29}", "didDeselect {0, 30}", "didSelect {0, 31}"));
}

// Adds titles for even sections and uneven row heights to the plain screen, so that positions
// cannot come out right by multiplying one row height.
class Sections : public Rows {
public:
    std::vector<std::int64_t> headersAsked;
    std::string tableViewTitleForHeaderInSection(UITableView&, std::int64_t s) override {
        // An empty title means no header, so sections 1, 3, 5 and so on take no header room.
        return s % 2 ? "" : pf::format("Section %ld", s);
    }
    CGFloat tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
        // With five rows a section is 100 + 4 * 50 = 300 points high, the figure the test computes
        // with.
        return ip.row == 0 ? 100 : 50;
    }
    std::shared_ptr<UIView> tableViewViewForHeaderInSection(UITableView&, std::int64_t s) override {
        headersAsked.push_back(s);
        // With no view of its own from the delegate, the table makes the header from the title;
        // the call is still logged above.
        return nullptr;
    }
};

using SectionedTableTest = qvtest::ScreenTest;

TEST_F(SectionedTableTest, HeadersTakeTheirRoomAndAreAskedForOnlyOnScreen) {
    auto screen = std::make_shared<Sections>();
    // Round brackets make ten sections of five rows each; braces would make two sections, of ten
    // and five rows.
    screen->counts = std::vector<std::int64_t>(10, 5);
    show(screen);
    auto table = screen->table;
    // Titled sections get the 22-point header of a plain table; the others none.
    EXPECT_EQ(table->rectForHeaderInSection(0).size.height, 22);
    EXPECT_EQ(table->rectForHeaderInSection(1).size.height, 0);
    // Section 0 takes its 22-point header and 300 points of rows, and section 1 has no header, so
    // its first row starts at 322.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), CGRectMake(0, 22 + 300, 320, 100));
    // Five of the ten sections are titled (0, 2, 4, 6 and 8): 3000 + 110 = 3110.
    EXPECT_EQ(table->contentSize().height, 10 * 300 + 5 * 22);
    // Sections 0 and 1 fill the 440 points; header 2 starts at 622.
    EXPECT_THAT(screen->headersAsked, ElementsAre(0));
    auto header = table->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(Inspector::viewWithText("Section 0"),
              std::dynamic_pointer_cast<UITableViewHeaderFooterView>(header)->textLabel());

    table->scrollToRowAtIndexPath({4, 0}, UITableViewScrollPosition::Top, false);
    // Sections 0 to 3 take 4 * 300 + 2 * 22 = 1244 points and header 4 another 22, so the row
    // starts at 1266. That is below the highest offset, 3110 - 440 = 2670, so the row can reach
    // the top.
    EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({4, 0}).origin.y);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (NSIndexPath{4, 0}));
}

TEST_F(TableViewTest, EmptyDataSetShowsInPlaceOfNoRows) {
    auto empty = std::make_shared<UILabel>();
    empty->setText("暂无数据");
    screen->table->setEmptyDataSet(std::make_shared<EmptyDataSet>(empty));
    screen->counts = {0};
    screen->table->reloadData();
    UIEvents::settle();
    EXPECT_TRUE(Inspector::viewWithText("暂无数据"));
    // The label was made without a frame; the table stretches it over its whole area.
    EXPECT_EQ(empty->frame().size, (CGSize{320, 440}));

    // The empty view stays set on the table, so the rows coming back must be enough to take it off
    // screen.
    screen->counts = {2};
    screen->table->reloadData();
    UIEvents::settle();
    EXPECT_FALSE(Inspector::viewWithText("暂无数据"));
}

TEST_F(TableViewTest, PullToRefreshAndLoadMore) {
    auto header = std::make_shared<RefreshHeader>();
    auto footer = std::make_shared<RefreshFooter>();
    int refreshes = 0, loads = 0;
    header->setRefreshingBlock([&] { ++refreshes; });
    // Called with the footer's target style, in contrast to the header's plain block; both only
    // count, and neither ends the refresh, so the test decides when it is over.
    footer->setRefreshingTarget(screen, "loadMore", [&](auto&) { ++loads; });
    screen->table->setRefreshHeader(header);
    screen->table->setRefreshFooter(footer);

    // A short pull is not enough.
    UIEvents::scroll(screen->table, {0, -30});
    EXPECT_EQ(refreshes, 0);
    // The pull springs back fully, and no inset is left behind.
    EXPECT_EQ(screen->table->contentOffset().y, 0);

    UIEvents::pullToRefresh(screen->table);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(screen->table->contentInset().top, RefreshHeader::kHeight) << "the header stays in view";
    // The larger top inset makes minus the header's height a resting offset, so the table does not
    // spring back to 0 while refreshing.
    EXPECT_EQ(screen->table->contentOffset().y, -RefreshHeader::kHeight);
    UIEvents::pullToRefresh(screen->table);
    EXPECT_EQ(refreshes, 1) << "no second refresh while one runs";
    header->endRefreshing();
    // Checked with no settling in between: ending the refresh gives back the inset and the offset
    // at once.
    EXPECT_EQ(screen->table->contentInset().top, 0);
    EXPECT_EQ(screen->table->contentOffset().y, 0);

    UIEvents::scrollToEnd(screen->table);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    footer->endRefreshingWithNoMoreData();
    // Away from the end first, so that the next scroll reaches the end anew and would load again
    // if the footer still could.
    UIEvents::scroll(screen->table, {0, 0});
    UIEvents::scrollToEnd(screen->table);
    EXPECT_EQ(loads, 1) << "nothing more is asked for after no-more-data";
    auto shown = Inspector::viewWithText("已经全部加载完毕");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->superview(), footer) << "the footer's own label shows its title";
    // Resetting makes the footer load again on the next arrival at the end, which brings the total
    // to 2.
    footer->resetNoMoreData();
    UIEvents::scroll(screen->table, {0, 0});
    UIEvents::scrollToEnd(screen->table);
    EXPECT_EQ(loads, 2);
}

}  // namespace
