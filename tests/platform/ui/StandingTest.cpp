// A press acts only on what has stood where the person saw it: not on a row
// a list read again just put under the pointer, not on a panel a screen
// slid in by itself, and not on what came under a steady stream of clicks
// at one spot. What has stood takes every deliberate click.
#include <gmock/gmock.h>

#include <set>

#include "platform/foundation/Clock.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Standing.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

class Orders : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<std::string> orders{"REG100", "REG101", "REG102"};
    std::vector<std::string> opened;
    std::shared_ptr<UITableView> table;
    // A click on a row opens its note beneath its title, or closes it.
    bool clickShowsNote = false;
    // The note in the title's own label, lines beneath it.
    bool noteInTitle = false;
    std::set<std::int64_t> noted;

    void viewDidLoad() override {
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440));
        table->setRowHeight(60);
        table->setDataSource(self<Orders>());
        table->setDelegate(self<Orders>());
        view()->addSubview(table);
    }
    std::int64_t tableViewNumberOfRowsInSection(UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(orders.size());
    }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tv, const NSIndexPath& ip) override {
        auto cell = tv.dequeueReusableCellWithIdentifier("order");
        if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, "order");
        const std::string& order = orders[static_cast<std::size_t>(ip.row)];
        const bool note = noted.count(ip.row) > 0;
        cell->textLabel()->setText(noteInTitle && note ? order + "\n低盐饮食，按时服药" : order);
        cell->detailTextLabel()->setText(!noteInTitle && note ? "低盐饮食，按时服药" : "");
        return cell;
    }
    Value tableViewRecordKeyForRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
        return Value(orders[static_cast<std::size_t>(ip.row)]);
    }
    void tableViewDidSelectRowAtIndexPath(UITableView& tv, const NSIndexPath& ip) override {
        opened.push_back(orders[static_cast<std::size_t>(ip.row)]);
        if (!clickShowsNote) return;
        if (!noted.erase(ip.row)) noted.insert(ip.row);
        tv.reloadRowsAtIndexPaths({ip}, UITableViewRowAnimation::None);
    }
};

class StandingTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<Orders> screen = std::make_shared<Orders>();
    const CGPoint firstRow{160, 30};

    void SetUp() override {
        ScreenTest::SetUp();
        // The simulator's person, who clicks whenever they like.
        UIEvents::setWaitsForRest(false);
        show(screen);
        UIEvents::settle();
        pause();
    }
    // Long enough for anything to stand, and for a person to stop clicking.
    static void pause() { RunLoop::main().advance(Standing::kStreamPause); }

    std::shared_ptr<UIButton> button(UIView& on, CGRect frame, std::vector<std::string>& heard, std::string name) {
        auto made = UIButton::buttonWithType(UIButtonType::Custom);
        made->setFrame(frame);
        made->setTitle(name, UIControlStateNormal);
        made->addTarget(
            nullptr, "tapped", [&heard, name](auto&) { heard.push_back(name); }, UIControlEventTouchUpInside);
        on.addSubview(made);
        return made;
    }
};

// A key is no press: a field that came a moment ago, or the control that
// stands for one, takes the keys typed on it while a click there does
// nothing yet, during a screen change's rest too; and Escape closes a
// pop-up that has just come by the cancel its owner named.
TEST_F(StandingTest, AKeyWaitsForNoRest) {
    std::vector<std::string> heard;
    auto field = std::make_shared<UITextField>(CGRectMake(20, 300, 280, 40));
    auto invite = button(*screen->view(), CGRectMake(20, 360, 280, 40), heard, "填写密码");
    invite->addTarget(
        nullptr, "edit", [field](auto&) { field->becomeFirstResponder(); }, UIControlEventTouchUpInside);
    screen->view()->addSubview(field);
    KeyShortcut::standFor(invite, field);
    auto digit = button(*screen->view(), CGRectMake(20, 410, 80, 40), heard, "1");
    KeyShortcut::bind(digit, "1");
    auto app = UIApplication::sharedApplication();
    app->beginIgnoringInteractionEvents();
    UIEvents::settle();
    EXPECT_FALSE(UIEvents::tapAt({160, 380})) << "a click as they came";
    EXPECT_FALSE(UIEvents::tap(field));
    EXPECT_TRUE(KeyShortcut::press("1")) << "a pad's digit typed as the pad comes";
    ASSERT_TRUE(UIEvents::tapForKeys(invite));
    EXPECT_THAT(heard, ElementsAre("1", "填写密码"));
    EXPECT_TRUE(field->isFirstResponder());
    field->resignFirstResponder();
    EXPECT_TRUE(UIEvents::type(field, "q1")) << "typed on the field itself";
    EXPECT_EQ(field->text(), "q1");
    app->endIgnoringInteractionEvents();

    auto panel = std::make_shared<UIView>(CGRectMake(0, 400, 320, 168));
    panel->setAccessibilityViewIsModal(true);
    auto cancel = button(*panel, CGRectMake(10, 10, 80, 40), heard, "取消");
    // Its action holds the panel weakly, as an owner's action does.
    cancel->addTarget(action(*panel, "close", [raw = panel.get()] { raw->removeFromSuperview(); }),
                      UIControlEventTouchUpInside);
    KeyScope::setCancel(cancel);
    screen->view()->addSubview(panel);
    UIEvents::settle();
    EXPECT_FALSE(UIEvents::tapAt({50, 430})) << "a click as it came";
    ASSERT_TRUE(UIEvents::escape());
    EXPECT_THAT(heard, ElementsAre("1", "填写密码", "取消"));
    EXPECT_FALSE(panel->superview());
}

// The list read again after the first order went: the next one lies where
// the person clicked, and takes the click only once it has stood there. The
// same rows read again stay where they stood and take it at once.
TEST_F(StandingTest, ARowThatAReloadMovedUnderThePointerTakesNoPressUntilItHasStood) {
    ASSERT_TRUE(UIEvents::tapAt(firstRow));
    EXPECT_THAT(screen->opened, ElementsAre("REG100"));
    pause();

    screen->table->reloadData();
    UIEvents::settle();
    ASSERT_TRUE(UIEvents::tapAt(firstRow)) << "the same row, read again";
    EXPECT_THAT(screen->opened, ElementsAre("REG100", "REG100"));
    pause();

    screen->orders.erase(screen->orders.begin());
    screen->table->reloadData();
    UIEvents::settle();
    EXPECT_FALSE(UIEvents::tapAt(firstRow));
    RunLoop::main().advance(Standing::kRest / 2);
    EXPECT_FALSE(UIEvents::selectRow(screen->table, {0, 0}));
    pause();
    ASSERT_TRUE(UIEvents::tapAt(firstRow));
    EXPECT_THAT(screen->opened, ElementsAre("REG100", "REG100", "REG101"));

    // A row put in above moves the one beneath the pointer.
    pause();
    screen->orders.insert(screen->orders.begin(), "REG099");
    screen->table->insertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::Automatic);
    UIEvents::settle();
    EXPECT_FALSE(UIEvents::tapAt({160, 90}));
    EXPECT_THAT(screen->opened, ElementsAre("REG100", "REG100", "REG101"));
}

// A panel the screen slides in, or shows at once, by itself (no screen
// change): its buttons take a press once the slide has ended and the panel
// has stood there; a button that stood all along, or a panel that only grew
// where it stands, takes one at once.
TEST_F(StandingTest, APanelAScreenSlidInByItselfTakesNoPressUntilItHasStood) {
    std::vector<std::string> heard;
    button(*screen->view(), CGRectMake(20, 200, 100, 44), heard, "stood");
    auto panel = std::make_shared<UIView>(CGRectMake(0, 480, 320, 200));
    button(*panel, CGRectMake(180, 20, 100, 44), heard, "pay");
    screen->view()->addSubview(panel);
    pause();

    UIView::animateWithDuration(0.5, [&] { panel->setFrame(CGRectMake(0, 280, 320, 200)); });
    UIEvents::settle();
    const CGPoint pay{230, 322};
    EXPECT_FALSE(UIEvents::tapAt(pay));
    RunLoop::main().advance(0.45);
    EXPECT_FALSE(UIEvents::tapAt({231, 322})) << "while it slides";
    RunLoop::main().advance(0.1);
    ASSERT_TRUE(UIEvents::tapAt({232, 322}));
    EXPECT_TRUE(UIEvents::tapAt({70, 222})) << "what stood beside it all along";
    EXPECT_THAT(heard, ElementsAre("pay", "stood"));

    pause();
    panel->setHidden(true);
    UIEvents::settle();
    pause();
    panel->setHidden(false);
    EXPECT_FALSE(UIEvents::tapAt(pay)) << "shown at once";
    RunLoop::main().advance(Standing::kRest);
    EXPECT_TRUE(UIEvents::tapAt(pay));
    EXPECT_THAT(heard, ElementsAre("pay", "stood", "pay"));

    // Grown taller where it stands (a note opened beneath): nothing moved.
    pause();
    panel->setFrame(CGRectMake(0, 280, 320, 260));
    EXPECT_TRUE(UIEvents::tapAt(pay)) << "grown where it stands";
    EXPECT_THAT(heard, ElementsAre("pay", "stood", "pay", "pay"));
}

// A sheet's confirm that opened under the click that opened it: a steady
// stream of clicks at that spot, 0.25 to 0.8 s apart, never presses it,
// however long it has stood; a person who moves the pointer onto it, or
// reads before clicking, does. Clicks on the row the stream acted on there
// all act.
TEST_F(StandingTest, AStreamOfClicksAtOneSpotPressesNothingThatCameUnderIt) {
    std::vector<std::string> heard;
    const CGRect place = CGRectMake(100, 300, 120, 44);
    const CGPoint at{160, 322};
    auto sheet = std::make_shared<UIView>(CGRectMake(0, 250, 320, 200));
    sheet->setAccessibilityViewIsModal(true);
    button(*sheet, CGRectMake(100, 50, 120, 44), heard, "退号");
    auto open = button(*screen->view(), place, heard, "open");
    open->addTarget(
        nullptr, "opens", [&](auto&) { screen->view()->addSubview(sheet); }, UIControlEventTouchUpInside);
    pause();

    for (double gap : {0.0, 0.25, 0.8, 0.5, 0.7, 0.3, 0.6, 0.8, 0.4, 0.55, 0.8}) {
        RunLoop::main().advance(gap);
        UIEvents::tapAt(at);
    }
    EXPECT_THAT(heard, ElementsAre("open"));
    RunLoop::main().advance(0.3);
    EXPECT_TRUE(UIEvents::tapAt({170, 318})) << "the pointer moved onto it";
    EXPECT_THAT(heard, ElementsAre("open", "退号"));

    sheet->removeFromSuperview();
    pause();
    ASSERT_TRUE(UIEvents::tapAt(at));
    RunLoop::main().advance(0.6);
    EXPECT_FALSE(UIEvents::tapAt(at));
    pause();
    EXPECT_TRUE(UIEvents::tapAt(at)) << "read before clicking";
    EXPECT_THAT(heard, ElementsAre("open", "退号", "open", "退号"));

    sheet->removeFromSuperview();
    pause();
    for (int i = 0; i < 4; ++i) {
        RunLoop::main().advance(0.3);
        EXPECT_TRUE(UIEvents::tapAt({70, 90})) << "a row the stream acted on, click " << i;
    }
    EXPECT_THAT(screen->opened, ElementsAre("REG101", "REG101", "REG101", "REG101"));
}

// What a stream at one spot met there before takes its clicks, though it
// changed meanwhile: a field the person typed into (a click there only
// puts the caret), and the same row showing its note or closing it again.
TEST_F(StandingTest, WhatTheStreamActedOnTakesItsClicksThoughItChanged) {
    auto sheet = std::make_shared<UIView>(CGRectMake(0, 250, 320, 200));
    sheet->setAccessibilityViewIsModal(true);
    auto field = std::make_shared<UITextField>(CGRectMake(20, 20, 280, 40));
    sheet->addSubview(field);
    screen->view()->addSubview(sheet);
    pause();
    const CGPoint inField{160, 290};
    for (const char* typed : {"", "138", "13800138000"}) {
        field->setText(typed);
        EXPECT_TRUE(UIEvents::tapAt(inField)) << "the field, after " << typed;
        RunLoop::main().advance(0.4);
    }
    sheet->removeFromSuperview();

    screen->clickShowsNote = true;
    for (bool inTitle : {false, true}) {
        screen->noteInTitle = inTitle;
        screen->opened.clear();
        pause();
        for (const char* click : {"opens the note", "closes it"}) {
            EXPECT_TRUE(UIEvents::tapAt(firstRow)) << click << (inTitle ? ", in the title's label" : "");
            RunLoop::main().advance(0.5);
        }
        EXPECT_THAT(screen->opened, ElementsAre("REG100", "REG100"));
        EXPECT_TRUE(screen->noted.empty());
    }
}

// Another tab's screen comes at once with nothing moving: a wheel or a drag
// scrolls it at once, and a press acts once what came has stood.
TEST_F(StandingTest, AnotherTabsScreenScrollsAtOnceAndTakesAPressOnceItHasStood) {
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({std::make_shared<UIViewController>(), screen});
    window_->setRootViewController(tabs);
    UIEvents::settle();
    pause();

    tabs->setSelectedIndex(1);
    EXPECT_TRUE(UIEvents::scroll(screen->table, {0, 20}));
    EXPECT_TRUE(UIEvents::scroll(screen->table, {0, 0}));
    EXPECT_FALSE(UIEvents::tapAt(firstRow));
    RunLoop::main().advance(Standing::kRest);
    EXPECT_TRUE(UIEvents::tapAt({150, 30}));
    EXPECT_THAT(screen->opened, ElementsAre("REG100"));
}

// Rows the person's own scroll brings into sight move in with the content,
// as the rows beside them: they take a press at once.
TEST_F(StandingTest, ARowTheScrollBroughtIntoSightTakesAPressAtOnce) {
    for (int i = 3; i < 20; ++i) screen->orders.push_back("REG" + std::to_string(100 + i));
    screen->table->reloadData();
    UIEvents::settle();
    pause();

    ASSERT_TRUE(UIEvents::scroll(screen->table, {0, 600}));
    EXPECT_TRUE(UIEvents::tapAt({150, 30}));
    EXPECT_THAT(screen->opened, ElementsAre("REG110"));
}


// A control that only changes its state keeps its standing: turned to its
// other face showing the same title (a grey 马上登录 turned green as the
// password's last key goes in), or an arrow its scrolling wheel keeps in
// place as it steps. A face that says something else has just come.
TEST_F(StandingTest, AControlThatOnlyChangedItsStateTakesAPressAtOnce) {
    std::vector<std::string> heard;
    auto flip = std::make_shared<UIView>(CGRectMake(20, 200, 280, 44));
    auto grey = std::make_shared<UILabel>(CGRectMake(0, 0, 280, 44));
    grey->setText("马上登录");
    flip->addSubview(grey);
    auto green = button(*flip, CGRectMake(0, 0, 280, 44), heard, "马上登录");
    green->setHidden(true);
    auto other = button(*flip, CGRectMake(0, 0, 280, 44), heard, "注册");
    other->setHidden(true);
    screen->view()->addSubview(flip);
    pause();
    const CGPoint at{160, 222};

    grey->setHidden(true);
    green->setHidden(false);
    EXPECT_TRUE(UIEvents::tapAt(at)) << "turned green";
    green->setHidden(true);
    grey->setHidden(false);
    RunLoop::main().advance(0.1);
    grey->setHidden(true);
    green->setHidden(false);
    EXPECT_TRUE(UIEvents::tapAt({150, 222})) << "grey and green again";
    pause();
    green->setHidden(true);
    other->setHidden(false);
    EXPECT_FALSE(UIEvents::tapAt({140, 222})) << "a face that says something else";
    EXPECT_THAT(heard, ElementsAre("马上登录", "马上登录"));

    // A wheel whose arrows its layout keeps where they show as it scrolls.
    class Wheel : public UIScrollView {
    public:
        using UIScrollView::UIScrollView;
        std::shared_ptr<UIButton> up;
        void layoutSubviews() override {
            UIScrollView::layoutSubviews();
            up->setFrame({bounds().origin, {bounds().size.width, 48}});
        }
    };
    auto wheel = std::make_shared<Wheel>(CGRectMake(20, 300, 100, 150));
    wheel->setContentSize({100, 2000});
    wheel->up = button(*wheel, CGRectMake(0, 0, 100, 48), heard, "上一年");
    wheel->up->addTarget(
        nullptr, "step",
        [w = wheel.get()](auto&) {
            w->setContentOffset({0, w->contentOffset().y + 40});
        },
        UIControlEventTouchUpInside);
    screen->view()->addSubview(wheel);
    pause();
    for (int click = 0; click < 3; ++click) {
        EXPECT_TRUE(UIEvents::tapAt({70, 324})) << "click " << click;
        RunLoop::main().advance(0.25);
    }
    EXPECT_EQ(wheel->contentOffset().y, 120);
}

// A hand that keeps clicking while it drifts a few points a click is one
// stream: what came under any of its clicks takes none of them, rows
// compared whole (1号 is not 11号). A person who moves a finger's width
// away from all of them, or pauses, clicks anew.
TEST_F(StandingTest, ADriftingStreamPressesNothingThatCameUnderIt) {
    screen->orders = {"1号", "2号", "3号"};
    screen->table->reloadData();
    UIEvents::settle();
    pause();
    ASSERT_TRUE(UIEvents::tapAt(firstRow));
    CGPoint at = firstRow;
    for (int click = 1; click < 8; ++click) {
        if (click == 2) {
            screen->orders[0] = "11号";
            screen->table->reloadData();
            UIEvents::settle();
        }
        RunLoop::main().advance(0.5);
        at.x += 8;
        UIEvents::tapAt(at);
    }
    EXPECT_THAT(screen->opened, ElementsAre("1号", "1号")) << "the row it acted on, read again, not 11号";

    RunLoop::main().advance(0.5);
    EXPECT_TRUE(UIEvents::tapAt({at.x + 3 * Standing::kStreamSpot, 30})) << "moved away";
    pause();
    EXPECT_TRUE(UIEvents::tapAt(firstRow)) << "after a pause";
    EXPECT_THAT(screen->opened, ElementsAre("1号", "1号", "11号", "11号"));
}

// The screen a pop uncovers stands once the pop has ended, the tab bar
// the pushed screen hid coming back with it, and its rows, read again as
// it comes back showing the same records, with it.
TEST_F(StandingTest, TheScreenAPopUncoversTakesAPressOnceThePopHasEnded) {
    auto nav = std::make_shared<UINavigationController>(screen);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({nav, std::make_shared<UIViewController>()});
    window_->setRootViewController(tabs);
    UIEvents::settle();
    pause();
    auto deeper = std::make_shared<UIViewController>();
    deeper->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(deeper, true);
    UIEvents::settle();
    pause();

    nav->popViewControllerAnimated(true);
    UIEvents::settle();
    screen->table->reloadData();
    UIEvents::settle();
    RunLoop::main().advance(0.36);
    auto row = screen->table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(row);
    CGRect r = row->convertRectToView(row->bounds(), nullptr);
    EXPECT_TRUE(UIEvents::tapAt({CGRectGetMidX(r), CGRectGetMidY(r)}));
    EXPECT_THAT(screen->opened, ElementsAre("REG101"));
}

// A click from the page is judged on the page's times: a row the page drew
// late has shown only since then, whatever the application's clock says,
// and no longer than the application has had it; clicks that reach the
// application late and bunched keep the pace the hand made them at.
TEST_F(StandingTest, AClickFromThePageIsJudgedOnThePagesTimes) {
    std::uint64_t drawing = 0;
    auto readAgain = [&] {
        screen->orders.erase(screen->orders.begin());
        screen->table->reloadData();
        UIEvents::settle();
        Standing::drawingMade(++drawing);
    };
    auto click = [&](double at, double drawnBefore, CGPoint p = {160, 30}) {
        Standing::OnPageClock page(Standing::PageClick{at, {{drawing, drawnBefore}}});
        return UIEvents::tapAt(p);
    };
    screen->orders.push_back("REG103");
    readAgain();
    RunLoop::main().advance(1.0);
    EXPECT_FALSE(click(10.0, 0.1)) << "drawn by the page just before";
    pause();
    EXPECT_TRUE(click(12.0, 0.5));
    EXPECT_THAT(screen->opened, ElementsAre("REG101"));

    readAgain();
    RunLoop::main().advance(0.2);
    EXPECT_FALSE(click(15.0, 5.0)) << "shown longer than the application has had it";
    pause();

    // A stream the page made 0.5 s apart, reaching the application 2 s
    // apart: the row read again under it takes none of its clicks.
    EXPECT_TRUE(click(20.0, 3.0, {100, 30}));
    readAgain();
    for (double at : {20.5, 21.0, 21.5}) {
        RunLoop::main().advance(2.0);
        EXPECT_FALSE(click(at, 1.0, {100, 30})) << "at " << at;
    }
    EXPECT_TRUE(click(22.6, 1.0, {100, 30})) << "paused on the page";
    EXPECT_THAT(screen->opened, ElementsAre("REG101", "REG102", "REG103"));
}

// A stepper in a list's row: its "+" pressed three times 0.3 s apart adds
// three, whether the screen writes the new count into the row or reads the
// list again (a cart's line), the count and the row's subtotal changing:
// the same control of the same record, whatever its row's texts become.
// Another record read into that place is another row.
class Cart : public UIViewController, public UITableViewDataSource {
public:
    struct Line {
        std::string name;
        int count = 1;
    };
    std::vector<Line> lines{{"阿莫西林胶囊"}, {"布洛芬缓释胶囊"}};
    bool readAgainOnPress = false;
    std::shared_ptr<UITableView> table;

    void viewDidLoad() override {
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440));
        table->setRowHeight(60);
        table->setDataSource(self<Cart>());
        view()->addSubview(table);
    }
    std::int64_t tableViewNumberOfRowsInSection(UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(lines.size());
    }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
        // A cell made anew for every line each time, as the cart's.
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "line");
        auto row = static_cast<std::size_t>(ip.row);
        auto name = std::make_shared<UILabel>(CGRectMake(10, 0, 150, 30));
        name->setText(lines[row].name);
        auto count = std::make_shared<UITextField>(CGRectMake(200, 20, 40, 20));
        count->setText(std::to_string(lines[row].count));
        auto subtotal = std::make_shared<UILabel>(CGRectMake(10, 30, 100, 30));
        subtotal->setText("¥" + std::to_string(lines[row].count * 12));
        auto plus = UIButton::buttonWithType(UIButtonType::Custom);
        plus->setFrame(CGRectMake(250, 15, 30, 30));
        plus->setTitle("+", UIControlStateNormal);
        plus->addTarget(
            nullptr, "plus",
            [this, row, count, subtotal](auto&) {
                ++lines[row].count;
                if (readAgainOnPress) return table->reloadData();
                count->setText(std::to_string(lines[row].count));
                subtotal->setText("¥" + std::to_string(lines[row].count * 12));
            },
            UIControlEventTouchUpInside);
        for (auto v : std::vector<std::shared_ptr<UIView>>{name, count, subtotal, plus})
            cell->contentView()->addSubview(v);
        return cell;
    }
    Value tableViewRecordKeyForRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
        return Value(lines[static_cast<std::size_t>(ip.row)].name);
    }
};

TEST_F(StandingTest, AStepperInARowTakesEveryPressOfAStreamWhateverItsRowShowsSince) {
    auto cart = std::make_shared<Cart>();
    show(cart);
    UIEvents::settle();
    pause();
    const CGPoint plus{265, 30};
    for (bool readAgain : {false, true}) {
        SCOPED_TRACE(readAgain ? "the list read again" : "the row written");
        cart->readAgainOnPress = readAgain;
        cart->lines[0].count = 1;
        cart->table->reloadData();
        UIEvents::settle();
        pause();
        for (double gap : {0.0, 0.3, 0.3}) {
            RunLoop::main().advance(gap);
            EXPECT_TRUE(UIEvents::tapAt(plus));
        }
        EXPECT_EQ(cart->lines[0].count, 4);

        // The first line gone: the next one read into its place is another
        // record, and takes none of the stream's clicks.
        RunLoop::main().advance(0.3);
        cart->lines.erase(cart->lines.begin());
        cart->table->reloadData();
        UIEvents::settle();
        RunLoop::main().advance(0.4);
        EXPECT_FALSE(UIEvents::tapAt(plus));
        EXPECT_EQ(cart->lines[0].count, 1);
        cart->lines.insert(cart->lines.begin(), {"阿莫西林胶囊"});
    }
}

// A row is known by the key of the record its list's source gave it, never
// by its texts. The list is read again right after a row's 删除订单 is
// clicked: a stream at that spot presses the row read into its place only
// if it shows the same record, whatever it shows now; another record there
// (however alike its texts) and a row given no key have just come, and
// take a click once they stood and the clicks paused.
class KeyedRows : public UIViewController, public UITableViewDataSource {
public:
    struct Row {
        Value key;
        std::string text;
    };
    std::vector<Row> rows;
    std::vector<std::string> pressed;
    std::shared_ptr<UITableView> table;

    void viewDidLoad() override {
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440));
        table->setRowHeight(60);
        table->setDataSource(self<KeyedRows>());
        view()->addSubview(table);
    }
    std::int64_t tableViewNumberOfRowsInSection(UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(rows.size());
    }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tv, const NSIndexPath& ip) override {
        auto cell = tv.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
            auto press = UIButton::buttonWithType(UIButtonType::Custom);
            press->setFrame(CGRectMake(240, 15, 70, 30));
            press->setTitle("删除订单", UIControlStateNormal);
            press->addTarget(
                nullptr, "press",
                [this, cell = cell.get()](auto&) {
                    if (auto at = table->indexPathForCell(cell))
                        pressed.push_back(rows[static_cast<std::size_t>(at->row)].text);
                },
                UIControlEventTouchUpInside);
            cell->contentView()->addSubview(press);
        }
        cell->textLabel()->setText(rows[static_cast<std::size_t>(ip.row)].text);
        return cell;
    }
    Value tableViewRecordKeyForRowAtIndexPath(UITableView&, const NSIndexPath& ip) override {
        return rows[static_cast<std::size_t>(ip.row)].key;
    }
};

TEST_F(StandingTest, ARowIsTheRecordItsListGaveItsKey) {
    using Rows = std::vector<KeyedRows::Row>;
    struct Case {
        const char* what;
        Rows before, after;
        std::vector<std::string> pressed;
    };
    const Case cases[] = {
        {"another record, the same texts",
         {{Value("MO3"), "MO"}, {Value("MO4"), "MO"}},
         {{Value("MO4"), "MO"}},
         {"MO", "MO"}},
        {"another record, no texts", {{Value(3), ""}, {Value(4), ""}}, {{Value(4), ""}}, {"", ""}},
        {"another record, a note more", {{Value(1), "1号"}}, {{Value(2), "1号\n低盐饮食"}}, {"1号", "1号\n低盐饮食"}},
        {"the same record, new texts",
         {{Value("L1"), "×1 ¥12"}},
         {{Value("L1"), "×2 ¥24"}},
         {"×1 ¥12", "×2 ¥24", "×2 ¥24", "×2 ¥24"}},
        {"no key, the same texts", {{Value(), "REG100"}}, {{Value(), "REG100"}}, {"REG100", "REG100"}},
    };
    auto list = std::make_shared<KeyedRows>();
    show(list);
    const CGPoint press{275, 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->pressed.clear();
        list->rows = c.before;
        list->table->reloadData();
        UIEvents::settle();
        pause();
        ASSERT_TRUE(UIEvents::tapAt(press));
        list->rows = c.after;
        list->table->reloadData();
        UIEvents::settle();
        // The stream goes on: at once, and once what came has stood.
        for (double gap : {0.1, 0.4}) {
            RunLoop::main().advance(gap);
            UIEvents::tapAt(press);
        }
        pause();
        EXPECT_TRUE(UIEvents::tapAt(press)) << "read before clicking";
        EXPECT_EQ(list->pressed, c.pressed);
    }
}

// A change asked by a press on a list's row whose source gave it no key is
// noted for the screen tests' tear-down (the row cannot be told from
// another record read into its place), whether the row's 删除 asks it at
// once or through the confirm it opens; a row with a key asks freely, and
// a confirm opened off the list owes nothing to a row pressed before.
class ChangingRows : public UIViewController, public UITableViewDataSource, public UIAlertViewDelegate {
public:
    Value key;
    bool confirms = false;
    std::shared_ptr<UITableView> table;

    void viewDidLoad() override {
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 440));
        table->setRowHeight(60);
        table->setDataSource(self<ChangingRows>());
        view()->addSubview(table);
        auto clear = UIButton::buttonWithType(UIButtonType::Custom);
        clear->setFrame(CGRectMake(20, 460, 100, 40));
        clear->setTitle("清空", UIControlStateNormal);
        clear->addTarget(
            nullptr, "clear", [this](auto&) { confirm(); }, UIControlEventTouchUpInside);
        view()->addSubview(clear);
    }
    std::int64_t tableViewNumberOfRowsInSection(UITableView&, std::int64_t) override { return 1; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tv, const NSIndexPath&) override {
        auto cell = tv.dequeueReusableCellWithIdentifier("row");
        if (cell) return cell;
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
        auto remove = UIButton::buttonWithType(UIButtonType::Custom);
        remove->setFrame(CGRectMake(240, 15, 70, 30));
        remove->setTitle("删除", UIControlStateNormal);
        remove->addTarget(
            nullptr, "remove", [this](auto&) { confirms ? confirm() : Standing::changeAsked(); },
            UIControlEventTouchUpInside);
        cell->contentView()->addSubview(remove);
        return cell;
    }
    Value tableViewRecordKeyForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return key; }
    void confirm() {
        std::make_shared<UIAlertView>("提示", "是否删除", self<ChangingRows>(), "否", std::vector<std::string>{"是"})
            ->show();
    }
    void alertViewClickedButtonAtIndex(UIAlertView&, std::int64_t index) override {
        if (index == 1) Standing::changeAsked();
    }
};

TEST_F(StandingTest, AChangeAskedFromARowGivenNoKeyIsNotedPressedThereOrConfirmed) {
    struct Case {
        const char* what;
        Value key;
        bool confirms;
        // The row's confirm answered 否, then 清空 off the list confirmed.
        bool thenOffTheList;
        bool noted;
    };
    const Case cases[] = {
        {"a row with a key, at once", Value("MO3"), false, false, false},
        {"a row given no key, at once", Value(), false, false, true},
        {"a row with a key, confirmed", Value("MO3"), true, false, false},
        {"a row given no key, confirmed", Value(), true, false, true},
        {"a row given no key, then a confirm off the list", Value(), true, true, false},
    };
    auto list = std::make_shared<ChangingRows>();
    show(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->key = c.key;
        list->confirms = c.confirms;
        list->table->reloadData();
        UIEvents::settle();
        pause();
        const std::size_t before = Standing::keylessRowChanges_forTesting().size();
        ASSERT_TRUE(UIEvents::tapAt({275, 30}));
        pause();
        if (c.confirms) {
            if (c.thenOffTheList) {
                ASSERT_TRUE(UIEvents::chooseAlertButton("否"));
                pause();
                ASSERT_TRUE(UIEvents::tapAt({70, 480}));
                pause();
            }
            ASSERT_TRUE(UIEvents::chooseAlertButton("是"));
            pause();
        }
        const auto notes = Standing::keylessRowChanges_forTesting();
        ASSERT_EQ(notes.size(), before + (c.noted ? 1 : 0));
        if (c.noted) {
            EXPECT_EQ(notes.back(), "UIButton \"删除\" in row {0, 0}");
        }
    }
    // Noted here on purpose: the tear-down looks for none.
    Standing::reset();
}

// A panel the screen takes from sight at once, with no screen change (a
// form's 关闭, a date picker's 取消), by any means: what it covered comes
// into reach as what a screen change uncovers does, so the second click of
// a double click on 关闭 presses nothing beneath it, nor the row beneath it
// the list read again as it closed; a click once they have stood does.
TEST_F(StandingTest, WhatAPanelThatWentAtOnceUncoveredTakesNoPressUntilItHasStood) {
    for (int i = 3; i < 8; ++i) screen->orders.push_back("REG" + std::to_string(100 + i));
    screen->table->reloadData();
    std::vector<std::string> heard;
    button(*screen->view(), CGRectMake(200, 300, 100, 44), heard, "删除");
    auto panel = std::make_shared<UIView>(CGRectMake(0, 280, 320, 200));
    auto close = button(*panel, CGRectMake(200, 20, 100, 44), heard, "关闭");
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"hidden", [&] { panel->setHidden(true); }},
        {"taken off", [&] { panel->removeFromSuperview(); }},
        {"moved away", [&] { panel->setFrame(CGRectMake(0, 568, 320, 200)); }},
        {"turned away", [&] { panel->setTransform(CGAffineTransformMakeTranslation(0, 300)); }},
        {"faded out", [&] { panel->setAlpha(0); }},
    };
    for (const auto& [way, goes] : ways) {
        SCOPED_TRACE(way);
        heard.clear();
        screen->opened.clear();
        screen->view()->addSubview(panel);
        panel->setHidden(false), panel->setAlpha(1), panel->setTransform(CGAffineTransformIdentity);
        panel->setFrame(CGRectMake(0, 280, 320, 200));
        pause();
        close->addTarget(
            nullptr, "close",
            [&](auto&) {
                goes();
                screen->table->reloadData();
            },
            UIControlEventTouchUpInside);
        ASSERT_TRUE(UIEvents::tapAt({250, 322}));
        RunLoop::main().advance(0.15);
        EXPECT_FALSE(UIEvents::tapAt({250, 322})) << "the double click's second";
        EXPECT_FALSE(UIEvents::tapAt({60, 330})) << "the row beneath, read again";
        pause();
        EXPECT_TRUE(UIEvents::tapAt({251, 322})) << "read before clicking";
        EXPECT_TRUE(UIEvents::tapAt({60, 330}));
        EXPECT_THAT(heard, ElementsAre("关闭", "删除"));
        EXPECT_THAT(screen->opened, ElementsAre("REG105"));
        close->removeTarget(nullptr, "close", UIControlEventTouchUpInside);
    }
}

// A screen change is judged on the page's clock as the rest of the rule:
// a click the page made once it had shown the change its rest acts, and
// one made before it had shown it that long does not, though the
// application's own clock says the change has stood.
TEST_F(StandingTest, AScreenChangeIsJudgedOnThePagesClock) {
    std::uint64_t drawing = 0;
    Standing::drawingMade(++drawing);
    struct Case {
        double drawnLate, clickedAfter;
        bool acts;
    };
    for (auto [drawnLate, clickedAfter, acts] : {Case{0.1, 0.36, true}, Case{0.2, 0.2, false}}) {
        SCOPED_TRACE(clickedAfter);
        pause();
        screen->opened.clear();
        UIView::animateScreenChange(0.35, [] {});
        UIEvents::settle();
        RunLoop::main().advance(drawnLate);
        Standing::drawingMade(++drawing);
        RunLoop::main().advance(clickedAfter + 0.01);
        EXPECT_FALSE(UIApplication::sharedApplication()->isIgnoringInteractionEvents()) << "on its own clock";
        Standing::OnPageClock page(Standing::PageClick{50.0, {{1, 3.0}, {drawing, clickedAfter}}});
        EXPECT_EQ(UIEvents::tapAt(firstRow), acts);
        EXPECT_EQ(screen->opened.size(), acts ? 1u : 0u);
    }
}

}  // namespace
