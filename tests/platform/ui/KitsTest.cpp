// The third-party kinds the sign-in and profile screens use: the flip view,
// the animated status icon, the date picker sheet and the pop-over menu; the
// pickers' wheels turned by scrolling; and the web view of a local file.
#include <gmock/gmock.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UISearchDisplayController.h"
#include "platform/ui/WheelColumn.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

using KitsTest = qvtest::ScreenTest;

// Both faces are made without a frame of their own and are sized by the flip view. What tells the
// faces apart is the result of the events: a tap or typing on the face turned away gives false, on
// the one shown true. The second flip goes back to the front, so the view toggles and does not
// just turn once.
TEST_F(KitsTest, AFlipViewShowsOneFaceAndOnlyThatFaceTakesTaps) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    auto flip = std::make_shared<FlipView>(CGRectMake(30, 30, 260, 40));
    auto invite = std::make_shared<UIButton>();
    invite->setTitle(std::string("填写手机号"), UIControlStateNormal);
    int invited = 0;
    invite->addTarget(
        nullptr, "invite", [&](auto&) { ++invited; }, UIControlEventTouchUpInside);
    auto field = std::make_shared<UITextField>();
    flip->setFrontView(invite);
    flip->setBackView(field);
    root->view()->addSubview(flip);
    UIEvents::settle();

    EXPECT_FALSE(flip->isFlipped());
    EXPECT_FALSE(UIEvents::tap(field)) << "the back face is hidden at first";
    ASSERT_TRUE(UIEvents::tap(invite));
    EXPECT_EQ(invited, 1);

    flip->flip();
    EXPECT_TRUE(flip->isFlipped());
    // The origin is 0,0 and not 30,30: a face is placed in the flip view's own coordinates, at its
    // full 260 by 40.
    EXPECT_EQ(field->frame(), CGRectMake(0, 0, 260, 40)) << "each face fills the view";
    EXPECT_TRUE(UIEvents::type(field, "138"));
    EXPECT_FALSE(UIEvents::tap(invite));
    EXPECT_EQ(Inspector::describeView(*flip)["face"], "back");

    flip->flip();
    EXPECT_FALSE(flip->isFlipped());
    EXPECT_TRUE(UIEvents::tap(invite));
    EXPECT_EQ(invited, 2);
}

// Only a change to a different shape counts as a morph. Initial set on Initial leaves the count at
// 0, the first Valid makes it 1, and the second Valid leaves it there.
TEST_F(KitsTest, TheStatusIconMorphsOnlyOnARealChange) {
    auto icon = std::make_shared<AnimatedStatusIcon>(CGRectMake(0, 0, 20, 20));
    EXPECT_EQ(icon->shape(), AnimatedStatusShape::Initial);
    icon->setShape(AnimatedStatusShape::Initial);
    EXPECT_EQ(icon->morphCount_forTesting(), 0);
    icon->setShape(AnimatedStatusShape::Valid);
    icon->setShape(AnimatedStatusShape::Valid);
    EXPECT_EQ(icon->shape(), AnimatedStatusShape::Valid);
    EXPECT_EQ(icon->morphCount_forTesting(), 1);
    EXPECT_EQ(Inspector::describeView(*icon)["shape"], "valid");
}

// Keeps each confirmed date in order and counts the cancels, so a check on the list shows both
// which date came and that it came once.
class SheetOwner : public DatePickerSheetDelegate {
public:
    std::vector<Date> confirmed;
    int cancelled = 0;
    void datePickerSheetDidConfirm(DatePickerSheet&, Date d) override { confirmed.push_back(d); }
    void datePickerSheetDidCancel(DatePickerSheet&) override { ++cancelled; }
};

// The count of value changes runs through the whole sequence: 1 after the first pick, 3 after two
// wheel buttons, 4 after the second pick. Confirming hands over the date but adds no change, so it
// is still 4 after 确定.
TEST_F(KitsTest, TheDatePickerSheetHandsOverThePickedDateOnConfirm) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    auto owner = std::make_shared<SheetOwner>();
    auto sheet = std::make_shared<DatePickerSheet>();
    sheet->setDelegate(owner);
    sheet->setTitle("日期");
    sheet->datePicker()->setDatePickerMode(UIDatePickerMode::Date);
    int changed = 0;
    sheet->datePicker()->addTarget(
        nullptr, "changed", [&](auto&) { ++changed; }, UIControlEventValueChanged);
    EXPECT_FALSE(sheet->isShown());

    sheet->showInView(root->view());
    // The frame is read once the animations are over, so it is the sheet's resting place that is
    // compared with the bottom edge.
    finishAnimations();
    ASSERT_TRUE(sheet->isShown());
    EXPECT_EQ(sheet->frame().origin.y + sheet->frame().size.height, root->view()->bounds().size.height)
        << "at the bottom of its view";
    EXPECT_NE(Inspector::viewWithText("日期"), nullptr);

    NSDateFormatter f("yyyy-MM-dd");
    Date picked = *f.dateFromString("1990-03-04");
    ASSERT_TRUE(UIEvents::pickDate(sheet->datePicker(), picked));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(sheet->datePicker()->dateText(), "1990-03-04");
    EXPECT_NE(Inspector::viewWithText("1990年"), nullptr);
    EXPECT_NE(Inspector::viewWithText("04日"), nullptr);
    // Each wheel turns by a step, as a person turns it.
    auto wheelButton = [](const std::string& label) {
        // Searches visible buttons alone, by accessibility label, since the label says which wheel
        // a button turns and which way.
        for (auto& b : Inspector::visibleViewsOfClass<UIButton>())
            if (b->accessibilityLabel() == label) return b;
        // An empty pointer of the same type and not a bare nullptr: a lambda with no written
        // return type needs all its returns to agree.
        return std::shared_ptr<UIButton>();
    };
    ASSERT_TRUE(UIEvents::tap(wheelButton("下一日")));
    ASSERT_TRUE(UIEvents::tap(wheelButton("上一年")));
    // From 1990-03-04, the next day gives 1990-03-05 and the previous year then 1989-03-05. Each
    // tap is one change, which takes the count from 1 to 3.
    EXPECT_EQ(sheet->datePicker()->dateText(), "1989-03-05");
    EXPECT_EQ(changed, 3);
    // Puts the sheet back on 1990-03-04, so that the confirmed date can be compared with the one
    // picked.
    ASSERT_TRUE(UIEvents::pickDate(sheet->datePicker(), picked));
    ASSERT_TRUE(UIEvents::tap(Inspector::buttonWithTitle("确定")));
    EXPECT_THAT(owner->confirmed, ElementsAre(picked));
    EXPECT_EQ(changed, 4);
    EXPECT_FALSE(sheet->isShown());

    sheet->showInView(root->view());
    ASSERT_TRUE(UIEvents::tap(Inspector::buttonWithTitle("取消")));
    EXPECT_EQ(owner->cancelled, 1);
    EXPECT_FALSE(sheet->isShown());
    EXPECT_FALSE(UIEvents::pickDate(sheet->datePicker(), picked)) << "a hidden picker cannot be turned";
}

// One wheel of ten rows, 0 to 9, titled by their own index. A row enters the heard list only
// through the selection callback, so the list shows what the picker reported and not merely where
// it stands.
class WheelRows : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    std::vector<std::int64_t> heard;
    std::int64_t numberOfComponentsInPickerView(UIPickerView&) override { return 1; }
    std::int64_t pickerViewNumberOfRowsInComponent(UIPickerView&, std::int64_t) override { return 10; }
    std::string pickerViewTitleForRow(UIPickerView&, std::int64_t row, std::int64_t) override {
        return "第" + std::to_string(row) + "行";
    }
    void pickerViewDidSelectRow(UIPickerView&, std::int64_t row, std::int64_t) override { heard.push_back(row); }
};

// A picker's wheel scrolls as a scroll view does; where it comes to rest it
// settles on the nearest row, within its rows, and only then is it heard.
TEST_F(KitsTest, APickersWheelTurnedByScrollingSettlesOnARowAndStopsAtItsEnds) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    auto rows = std::make_shared<WheelRows>();
    auto picker = std::make_shared<UIPickerView>(CGRectMake(0, 300, 320, 216));
    picker->setDelegate(rows);
    picker->setDataSource(rows);
    root->view()->addSubview(picker);
    // The picker must already be in a shown view, as only visible wheels are found. With none
    // found, at() throws where an unchecked index would be undefined.
    auto wheel = Inspector::visibleViewsOfClass<WheelColumn>().at(0);
    // Offsets are given in row heights: row r rests at r * row, so 5.2 * row lies a fifth of the
    // way from row 5 to row 6.
    const CGFloat row = WheelColumn::kRowHeight;

    // Held between rows, the title is the row's under it; nobody hears yet.
    ASSERT_TRUE(UIEvents::holdScroll(wheel, {0, 5.2 * row}));
    EXPECT_EQ(picker->shownTitle(0), "第5行");
    EXPECT_TRUE(rows->heard.empty());

    // The cases share one wheel and run in order, each starting from the selection the last one
    // left. The two silent ones depend on that: 3 * row + 5 is unheard because row 3 is already
    // chosen, and 9 * row + 40 because row 9 is. Moving a case changes what its neighbours should
    // hear.
    struct Case {
        CGFloat offset;
        std::int64_t rests;
        std::vector<std::int64_t> heard;
    } cases[] = {
        {2.4 * row, 2, {2}},    // lifted nearer the row above
        {2.6 * row, 3, {3}},    // nearer the row below
        {3 * row + 5, 3, {}},   // back onto the same row: nothing new
        {-400, 0, {0}},         // past the top: the first row
        {100 * row, 9, {9}},    // past the end: the last
        {9 * row + 40, 9, {}},  // at the end it stays
    };
    for (const auto& c : cases) {
        rows->heard.clear();
        ASSERT_TRUE(UIEvents::scroll(wheel, {0, c.offset}));
        EXPECT_EQ(picker->selectedRowInComponent(0), c.rests) << c.offset;
        // The offset must land exactly on the row, not just near it: a scroll let go at 2.4 * row
        // ends at 2 * row.
        EXPECT_EQ(wheel->contentOffset().y, c.rests * row) << c.offset;
        EXPECT_EQ(picker->shownTitle(0), "第" + std::to_string(c.rests) + "行") << c.offset;
        EXPECT_EQ(rows->heard, c.heard) << c.offset;
    }
    // Chosen in code, the wheel turns there and tells nobody.
    rows->heard.clear();
    picker->selectRow(4, 0);
    EXPECT_EQ(wheel->contentOffset().y, 4 * row);
    EXPECT_TRUE(rows->heard.empty());
}

// A date picker's wheels: the month's from January to December, the day's
// over the days of the month shown, the year's within the bounds; a date
// out of the bounds turns back to them.
TEST_F(KitsTest, ADatePickersWheelsTurnByScrollingToTheirEnds) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    NSDateFormatter f("yyyy-MM-dd");
    auto picker = std::make_shared<UIDatePicker>(CGRectMake(0, 300, 320, 216));
    picker->setDatePickerMode(UIDatePickerMode::Date);
    picker->setMinimumDate(f.dateFromString("2020-03-10"));
    picker->setMaximumDate(f.dateFromString("2024-10-20"));
    picker->setDate(*f.dateFromString("2023-05-31"));
    int changed = 0;
    picker->addTarget(
        nullptr, "changed", [&](auto&) { ++changed; }, UIControlEventValueChanged);
    root->view()->addSubview(picker);
    auto wheels = Inspector::visibleViewsOfClass<WheelColumn>();
    ASSERT_EQ(wheels.size(), 3u);
    // The wheels are told apart by their place from left to right, not by the order the search
    // returns them. The size is asserted first because the three indexes below are unchecked.
    std::sort(wheels.begin(), wheels.end(), [](auto& a, auto& b) { return a->frame().origin.x < b->frame().origin.x; });
    // These are references into the vector, so it must not be sorted again or resized while they
    // are in use.
    auto &year = wheels[0], &month = wheels[1], &day = wheels[2];
    // 2020 to 2024, both ends counted, makes five rows; the 31 below are the days of May.
    EXPECT_EQ(year->numberOfRows(), 5);
    EXPECT_EQ(day->numberOfRows(), 31);
    const CGFloat row = WheelColumn::kRowHeight;
    // Turns a wheel from where it now rests, so the distance is relative. Distances far beyond the
    // ends are meant to stop at the first or last row.
    auto turn = [&](const std::shared_ptr<WheelColumn>& wheel, CGFloat by) {
        return UIEvents::scroll(wheel, {0, wheel->contentOffset().y + by});
    };

    // Each case starts from the date the one before left. 2023-01-31 turned one month on has no 31
    // February, so it becomes 2023-02-28. The year turned far up would give 2020-02-28, before the
    // minimum, so the date becomes 2020-03-10. The last turn takes 2024-03-10 on to December, past
    // the maximum, and the date becomes 2024-10-20.
    struct Case {
        const char* what;
        std::shared_ptr<WheelColumn> wheel;
        CGFloat by;
        const char* date;
        // The rows of the day wheel after the turn: the full length of the month, even when a
        // bound cuts it. October 2024 keeps 31 rows though the maximum is the 20th.
        std::int64_t days;
    } cases[] = {
        {"the month down two rows", month, 2 * row, "2023-07-31", 31},
        {"the month far down: December", month, 50 * row, "2023-12-31", 31},
        {"far up: January", month, -50 * row, "2023-01-31", 31},
        {"a month of fewer days keeps its last", month, row, "2023-02-28", 28},
        {"the day far up: the first", day, -100 * row, "2023-02-01", 28},
        {"far down: the last of February", day, 100 * row, "2023-02-28", 28},
        {"the year far up: the minimum's, where the date turns back to it", year, -20 * row, "2020-03-10", 31},
        {"far down: the maximum's", year, 20 * row, "2024-03-10", 31},
        {"the month past the maximum turns back to it", month, 9 * row, "2024-10-20", 31},
    };
    for (const auto& c : cases) {
        int before = changed;
        ASSERT_TRUE(turn(c.wheel, c.by)) << c.what;
        EXPECT_EQ(picker->dateText(), c.date) << c.what;
        // One turn is one change, also where the date is then moved to a bound or to a shorter
        // month's last day: that correction is not heard separately.
        EXPECT_EQ(changed, before + 1) << c.what;
        EXPECT_EQ(day->numberOfRows(), c.days) << c.what;
        // Cut by position as yyyy-MM-dd: "2023-07-31" gives 2023, 07 and 31. The leading zero
        // stays, as the wheels' labels show it too.
        std::string d = c.date;
        EXPECT_EQ(year->valueLabel()->text(), d.substr(0, 4) + "年") << c.what;
        EXPECT_EQ(month->valueLabel()->text(), d.substr(5, 2) + "月") << c.what;
        EXPECT_EQ(day->valueLabel()->text(), d.substr(8, 2) + "日") << c.what;
        // Rows count from zero and days from one, so the 28th rests at 27 * row. This also shows
        // that the day wheel itself moves when another wheel changes the day.
        EXPECT_EQ(day->contentOffset().y, (std::stoi(d.substr(8, 2)) - 1) * row) << c.what;
    }
}

// Dismisses the menu from inside its own selection callback, so the menu has to bear being closed
// while it is still reporting a choice.
class MenuOwner : public PopoverMenuDelegate {
public:
    std::vector<std::int64_t> chosen;
    int dismissed = 0;
    void popoverMenuDidSelectItemAtIndex(PopoverMenu& menu, std::int64_t i) override {
        chosen.push_back(i);
        menu.dismiss();
    }
    void popoverMenuDidDismiss(PopoverMenu&) override { ++dismissed; }
};

TEST_F(KitsTest, APopoverMenuReportsTheItemAndATapOutsideDismissesIt) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    auto owner = std::make_shared<MenuOwner>();
    auto below = std::make_shared<UIButton>(CGRectMake(0, 400, 320, 100));
    below->setAccessibilityLabel("下方");
    int belowTapped = 0;
    below->addTarget(
        nullptr, "below", [&](auto&) { ++belowTapped; }, UIControlEventTouchUpInside);
    root->view()->addSubview(below);

    auto menu = std::make_shared<PopoverMenu>(std::vector<std::string>{"   男   ", "   女   "});
    menu->setDelegate(owner);
    menu->showAtPoint({160, 100}, root->view());
    UIEvents::settle();
    EXPECT_GE(menu->frame().origin.y, 100) << "opens below the point when there is room";
    // The title is looked up with its padding spaces, just as the menu was given it. It is the
    // second item, hence index 1.
    ASSERT_TRUE(UIEvents::tap(Inspector::buttonWithTitle("   女   ")));
    EXPECT_THAT(owner->chosen, ElementsAre(1));
    EXPECT_FALSE(menu->isShown());

    menu->showAtPoint({160, 550}, root->view());
    UIEvents::settle();
    EXPECT_LT(menu->frame().origin.y, 550) << "above the point near the bottom";
    // The point lies inside the button below, which covers y from 400 to 500, so a tap let through
    // would have raised its count.
    EXPECT_TRUE(UIEvents::tapAt({160, 450})) << "the clear layer takes the tap";
    EXPECT_EQ(belowTapped, 0);
    EXPECT_FALSE(menu->isShown());
    // One dismissal for each showing: the first through the owner's dismiss() after the choice,
    // the second through the tap outside, which adds no choice.
    EXPECT_EQ(owner->dismissed, 2);
    EXPECT_THAT(owner->chosen, ElementsAre(1));
}

class WebOwner : public UIWebViewDelegate {
public:
    int finished = 0;
    Value error;
    void webViewDidFinishLoad(UIWebView&) override { ++finished; }
    void webViewDidFailLoadWithError(UIWebView&, const Value& e) override { error = e; }
};

TEST_F(KitsTest, AWebViewLoadsAFileOfTheHomeFolderButNoFileOutsideIt) {
    // The space and the Chinese characters give the URL something to escape. It must hold no plain
    // space and still turn back into exactly this path.
    std::string page = joinPath(Home::documents(), "免责 声明.html");
    ASSERT_TRUE(writeFileAtomically(page, "<html><title>免责声明</title></html>"));
    auto owner = std::make_shared<WebOwner>();
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 400));
    web->setDelegate(owner);
    std::string url = fileURLWithPath(page);
    EXPECT_EQ(pathOfFileURL(url), page);
    EXPECT_EQ(url.find(' '), std::string::npos);

    web->loadRequest(url);
    // Draining the main loop lets queued work of the load, and the delegate calls that come with
    // it, run before the results are checked.
    RunLoop::main().drain();
    EXPECT_EQ(owner->finished, 1);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "免责声明");

    std::string outside = makeTemporaryDirectory("qv-outside");
    writeFileAtomically(joinPath(outside, "secret.html"), "secret");
    web->loadRequest(fileURLWithPath(joinPath(outside, "secret.html")));
    RunLoop::main().drain();
    // Removed only after the loop has drained: gone any earlier, the load could fail merely
    // because the file was missing. The refusal must reach the failure callback and leave the
    // finished count at 1.
    removeItem(outside);
    EXPECT_EQ(owner->error["code"].integerValue(), -1100);
    EXPECT_EQ(owner->finished, 1);
    EXPECT_EQ(web->html().find("secret"), std::string::npos);
}

}  // namespace

namespace {

// A list under a search bar whose results are the rows holding the text:
// one controller serves both tables.
class SearchingList : public UIViewController, public UITableViewDataSource, public UISearchBarDelegate {
public:
    std::vector<std::string> names{"alpha", "beta", "alpine"}, results;
    std::shared_ptr<UITableView> list;
    std::shared_ptr<UISearchBar> bar;
    std::shared_ptr<UISearchDisplayController> display;
    void viewDidLoad() override {
        list = std::make_shared<UITableView>(view()->bounds());
        // The list gets its data source before the display controller exists, and rowsOf() reads
        // the display controller. The list must therefore not ask for rows until viewDidLoad has
        // run to its end.
        list->setDataSource(self<SearchingList>());
        view()->addSubview(list);
        bar = std::make_shared<UISearchBar>(CGRectMake(0, 0, 320, 40));
        bar->setDelegate(self<SearchingList>());
        list->setTableHeaderView(bar);
        display = std::make_shared<UISearchDisplayController>(bar, self<SearchingList>());
        display->setSearchResultsDataSource(self<SearchingList>());
    }
    const std::vector<std::string>& rowsOf(const UITableView& t) const {
        // The table asking is known by its address: the display controller's results table gets
        // the matches, any other table the full list.
        return &t == display->searchResultsTableView().get() ? results : names;
    }
    std::int64_t tableViewNumberOfRowsInSection(UITableView& t, std::int64_t) override {
        return static_cast<std::int64_t>(rowsOf(t).size());
    }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& t, const NSIndexPath& ip) override {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
        // The index is not checked, so the row must be below the count last given for the same
        // list. After the results change, the table has to ask for the count again before it asks
        // for cells.
        cell->textLabel()->setText(rowsOf(t)[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    // Rebuilds the matches from the full list each time, keeping its order; case matters. The test
    // for empty text is needed because find("") matches at 0 and would let every name through.
    void searchBarTextDidChange(UISearchBar&, const std::string& text) override {
        results.clear();
        for (const auto& n : names)
            if (!text.empty() && n.find(text) != std::string::npos) results.push_back(n);
    }
};

TEST_F(KitsTest, TheSearchDisplayShowsTheDelegatesResultsOverTheList) {
    auto screen = std::make_shared<SearchingList>();
    show(screen);
    // Taken before any search and used to the end, so the checks rely on the controller keeping
    // one results table throughout.
    auto results = screen->display->searchResultsTableView();
    EXPECT_FALSE(screen->display->isActive());

    ASSERT_TRUE(UIEvents::type(screen->bar->searchField(), "alp"));
    EXPECT_TRUE(screen->display->isActive());
    EXPECT_TRUE(screen->bar->showsCancelButton());
    ASSERT_EQ(results->superview(), screen->view());
    EXPECT_FALSE(results->isHidden());
    // Below the bar, over the list; the rows are the delegate's new results.
    EXPECT_EQ(results->frame(), CGRectMake(0, 40, 320, screen->view()->bounds().size.height - 40));
    // "alp" is in alpha and alpine but not in beta, while the list beneath still counts all three
    // names.
    EXPECT_EQ(results->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->list->numberOfRowsInSection(0), 3);
    // Typing adds to the text already there, so the search is now for "alph" and only alpha is
    // left.
    ASSERT_TRUE(UIEvents::type(screen->bar->searchField(), "h"));
    EXPECT_EQ(results->numberOfRowsInSection(0), 1);
    EXPECT_EQ(results->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "alpha");

    ASSERT_TRUE(UIEvents::clearText(screen->bar->searchField()));
    EXPECT_TRUE(results->isHidden());
    ASSERT_TRUE(UIEvents::type(screen->bar->searchField(), "b"));
    EXPECT_FALSE(results->isHidden());
    // Cancelling must undo the whole search: the results are hidden, the controller is no longer
    // active, the text is emptied and the cancel button goes.
    ASSERT_TRUE(UIEvents::tap(screen->bar->cancelButton()));
    EXPECT_TRUE(results->isHidden());
    EXPECT_FALSE(screen->display->isActive());
    EXPECT_EQ(screen->bar->text(), "");
    EXPECT_FALSE(screen->bar->showsCancelButton());
}

}  // namespace
