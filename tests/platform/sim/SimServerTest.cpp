// The simulator's server over loopback HTTP: the page and its headers,
// a person's actions going into the application as injected events, the
// drawing following changes the application makes by itself, pictures,
// requests that must be refused, and connections that keep nobody waiting.
#include <gmock/gmock.h>
#include <hb.h>
#include <httplib.h>

#include <cmath>
#include <future>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sim/SimServer.h"
#include "platform/ui/Standing.h"
#include "platform/ui/Typeface.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/WheelColumn.h"
#include "platform/ui/kit/DatePickerSheet.h"
#include "platform/ui/kit/FlipView.h"
#include "platform/ui/kit/RefreshHeader.h"
#include "tests/platform/sim/LoopbackClient.h"
#include "tests/platform/sim/SimFixture.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class SimServerTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<qvtest::SimScreen> screen = std::make_shared<qvtest::SimScreen>();
    SimServer server;
    int port = 0;

    void SetUp() override {
        ScreenTest::SetUp();
        show(screen);
        port = server.start(0);
        ASSERT_GT(port, 0);
    }
    void TearDown() override {
        server.stop();
        pf::UIImageForgetNamesNotFound();  // the screen's missing picture is meant
        ScreenTest::TearDown();
    }

    // Runs the request on another thread while this one, the main thread,
    // keeps the run loop going, as the application does.
    template <class F>
    auto fromBrowser(F request) {
        auto answer = std::async(std::launch::async, request);
        RunLoop::main().runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                 15);
        return answer.get();
    }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(15, 0);
        return c;
    }
    httplib::Result get(const std::string& path, httplib::Headers headers = {}) {
        return fromBrowser([&] { return client().Get(path.c_str(), headers); });
    }
    // An action as the page sends it (the page naming itself in the path's
    // query); answers the JSON the server gives back.
    // The screen as the page first draws it now (its HTML).
    std::string drawn() {
        auto res = get("/");
        return res ? res->body : std::string();
    }
    Value act(const Value& event, const std::string& path = "/event") {
        auto res = fromBrowser([&] { return client().Post(path, toJSONString(event), "application/json"); });
        EXPECT_TRUE(res);
        if (!res) return {};
        EXPECT_EQ(res->status, 200);
        return parseJSON(res->body);
    }
};

TEST_F(SimServerTest, ServesThePageWithTheScreenDrawnUnderAStrictPolicy) {
    auto res = get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_THAT(res->get_header_value("Content-Type"), HasSubstr("text/html"));
    EXPECT_THAT(res->get_header_value("Content-Security-Policy"), HasSubstr("default-src 'none'; script-src 'self'"));
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_THAT(res->body, HasSubstr("data-view-id=\"" + screen->title->identifier() + "\""));
    EXPECT_THAT(res->body, HasSubstr("&lt;script&gt;alert"));

    auto script = get("/sim.js");
    ASSERT_TRUE(script);
    EXPECT_THAT(script->get_header_value("Content-Type"), HasSubstr("text/javascript"));
    EXPECT_THAT(script->body, HasSubstr("textContent"));
    EXPECT_THAT(script->body, Not(HasSubstr("innerHTML")));
    EXPECT_EQ(get("/nothing")->status, 404);
    // The browser's own ask for an icon finds no missing page.
    EXPECT_EQ(get("/favicon.ico")->status, 204);
}

TEST_F(SimServerTest, ServesTheTypefaceTheApplicationMeasuresWithAsOneFont) {
    auto res = get("/font/text.ttf");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "font/ttf");
    EXPECT_THAT(res->get_header_value("Content-Security-Policy"), HasSubstr("font-src 'self'"));
    ASSERT_EQ(res->body, Typeface::shared().fontData());
    // One face of its own (not the collection it came from), with the
    // glyphs and the line of the face that measures.
    hb_blob_t* blob = hb_blob_create(res->body.data(), static_cast<unsigned>(res->body.size()), HB_MEMORY_MODE_READONLY,
                                     nullptr, nullptr);
    EXPECT_EQ(hb_face_count(blob), 1u);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_codepoint_t glyph = 0;
    EXPECT_TRUE(hb_font_get_nominal_glyph(font, U'维', &glyph));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(font, &extents);
    EXPECT_NEAR(static_cast<double>(extents.ascender - extents.descender + extents.line_gap) / hb_face_get_upem(face),
                Typeface::shared().lineHeight(), 1e-9);
    EXPECT_EQ(res->body.substr(0, 4), std::string("\0\1\0\0", 4));
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

TEST_F(SimServerTest, AClickTapsTheViewUnderItAndTheAnswerShowsTheNewScreen) {
    std::uint64_t before = server.version();
    Value answer = act(Value::dict({{"type", "tap"}, {"x", 60}, {"y", 100}}));
    EXPECT_TRUE(answer["ok"].boolValue());
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("tapped"));

    // A row of the table, then a click where nothing takes it.
    act(Value::dict({{"type", "tap"}, {"x", 100}, {"y", 130 + 44 + 20}}));
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("tapped", "row 1"));

    screen->button->addTarget(
        nullptr, "select", [this](auto&) { screen->button->setSelected(true); }, UIControlEventTouchUpInside);
    answer = act(Value::dict({{"type", "tap"}, {"x", 60}, {"y", 100}}));
    EXPECT_GT(answer["version"].integerValue(), static_cast<std::int64_t>(before));
    EXPECT_THAT(toJSONString(answer["screen"]), HasSubstr("已登录"));
}

TEST_F(SimServerTest, AHeldClickWhereNothingTakesALongPressIsATap) {
    // The button and a row of the table have no long-press recogniser.
    act(Value::dict({{"type", "longPress"}, {"x", 60}, {"y", 100}}));
    act(Value::dict({{"type", "longPress"}, {"x", 100}, {"y", 130 + 44 + 20}}));
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("tapped", "row 1"));

    // One that does takes it, and no tap follows.
    int pressed = 0;
    screen->button->addGestureRecognizer(
        std::make_shared<UILongPressGestureRecognizer>(nullptr, "held", [&](auto&) { ++pressed; }));
    act(Value::dict({{"type", "longPress"}, {"x", 60}, {"y", 100}}));
    EXPECT_GT(pressed, 0);
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("tapped", "row 1"));
}

TEST_F(SimServerTest, AFingerOnAControlIsFollowedFromDownToLift) {
    std::vector<std::string> events;
    const std::vector<std::pair<UIControlEvents, std::string>> names = {{UIControlEventTouchDown, "down"},
                                                                        {UIControlEventTouchDragExit, "exit"},
                                                                        {UIControlEventTouchDragEnter, "enter"},
                                                                        {UIControlEventTouchUpInside, "up inside"},
                                                                        {UIControlEventTouchUpOutside, "up outside"},
                                                                        {UIControlEventTouchCancel, "cancel"}};
    for (const auto& [event, name] : names)
        screen->button->addTarget(
            nullptr, name, [&events, name](auto&) { events.push_back(name); }, event);
    auto point = [](const char* type, double x, double y) { return Value::dict({{"type", type}, {"x", x}, {"y", y}}); };
    auto drag = [](double x, double y, double dx, double dy) {
        return Value::dict({{"type", "scroll"}, {"x", x}, {"y", y}, {"dx", dx}, {"dy", dy}, {"drag", true}});
    };
    // The button spans (10, 80)-(110, 120); 300 points down is far off it.
    const Value down = point("touchDown", 60, 100);
    struct Case {
        const char* what;
        std::vector<Value> actions;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"a click", {down, point("tap", 60, 100)}, {"down", "up inside"}},
        {"held long", {down, point("longPress", 60, 100)}, {"down", "up inside"}},
        {"dragged off, back and off again, lifted there",
         {down, point("touchMove", 60, 400), point("touchMove", 70, 110), point("touchMove", 60, 400),
          drag(60, 100, 0, -300)},
         {"down", "exit", "enter", "exit", "up outside"}},
        {"dragged a little, lifted on it",
         {down, point("touchMove", 90, 100), drag(60, 100, -30, 0)},
         {"down", "up inside"}},
        {"lost by the page", {down, Value::dict({{"type", "touchCancel"}})}, {"down", "cancel"}},
    };
    for (const auto& c : cases) {
        events.clear();
        screen->heard.clear();
        for (const auto& a : c.actions) act(a);
        EXPECT_EQ(events, c.heard) << c.what;
        EXPECT_FALSE(UIEvents::isTouchHeld()) << c.what;
        EXPECT_FALSE(screen->button->isHighlighted()) << c.what;
    }
    // Held, the button shows highlighted in the answer; the tap that lifts it acts once.
    events.clear();
    Value answer = act(down);
    EXPECT_TRUE(answer["ok"].boolValue());
    EXPECT_TRUE(screen->button->isHighlighted());
    act(point("tap", 60, 100));
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("tapped"));

    // Where no control is, nothing is held and a click is the tap it was.
    EXPECT_FALSE(act(point("touchDown", 100, 130 + 44 + 20))["ok"].boolValue());
    EXPECT_FALSE(act(point("touchMove", 100, 300))["ok"].boolValue());
    act(point("tap", 100, 130 + 44 + 20));
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("tapped", "row 1"));
}

TEST_F(SimServerTest, AControlInAScrollViewLosesTheMovingFingerToIt) {
    auto scroller = std::make_shared<UIScrollView>(CGRectMake(0, 350, 320, 100));
    scroller->setContentSize(CGSizeMake(320, 400));
    auto inner = UIButton::buttonWithType(UIButtonType::Custom);
    inner->setFrame(CGRectMake(10, 10, 100, 40));
    inner->setAccessibilityLabel("按钮");
    std::vector<std::string> events;
    inner->addTarget(
        nullptr, "down", [&](auto&) { events.push_back("down"); }, UIControlEventTouchDown);
    inner->addTarget(
        nullptr, "cancel", [&](auto&) { events.push_back("cancel"); }, UIControlEventTouchCancel);
    inner->addTarget(
        nullptr, "up", [&](auto&) { events.push_back("up"); },
        UIControlEventAllTouchEvents & ~(UIControlEventTouchDown | UIControlEventTouchCancel));
    scroller->addSubview(inner);
    screen->view()->addSubview(scroller);
    UIEvents::settle();
    act(Value::dict({{"type", "touchDown"}, {"x", 60}, {"y", 380}}));
    EXPECT_FALSE(act(Value::dict({{"type", "touchMove"}, {"x", 60}, {"y", 340}}))["ok"].boolValue());
    act(Value::dict({{"type", "scroll"}, {"x", 60}, {"y", 380}, {"dx", 0}, {"dy", 40}, {"drag", true}}));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
    EXPECT_EQ(scroller->contentOffset().y, 40) << "the drag scrolled";
}

TEST_F(SimServerTest, TypingGoesThroughTheFieldsDelegate) {
    std::string id = screen->field->identifier();
    Value answer = act(Value::dict({{"type", "type"}, {"id", id}, {"text", "13x8"}}));
    EXPECT_FALSE(answer["ok"].boolValue()) << "the delegate refused one character";
    EXPECT_EQ(screen->field->text(), "138");
    EXPECT_TRUE(screen->field->isFirstResponder());
    EXPECT_THAT(toJSONString(answer["screen"]), HasSubstr("\"value\":\"138\""));

    // Each edit goes where the page shows the caret or the selection: the
    // delete key over "38", a paste at the start, a key over the first
    // digit, the forward delete after it.
    auto over = [&](const char* type, std::size_t from, std::size_t to, Value more = Value::dict({})) {
        Value event = Value::dict({{"type", type}, {"id", id}, {"from", from}, {"to", to}});
        for (const auto& [k, v] : more.dictValue()) event.setObject(v, k);
        return act(event);
    };
    over("delete", 1, 3);
    EXPECT_EQ(screen->field->text(), "1");
    over("paste", 0, 0, Value::dict({{"text", "3800000000"}}));
    EXPECT_EQ(screen->field->text(), "38000000001");
    answer = over("type", 0, 1, Value::dict({{"text", "1"}}));
    EXPECT_EQ(screen->field->text(), "18000000001");
    EXPECT_THAT(toJSONString(answer["screen"]), HasSubstr("\"data-selection\":\"1 1\"")) << "the caret drawn";
    over("delete", 1, 1, Value::dict({{"forward", true}}));
    EXPECT_EQ(screen->field->text(), "1000000001");
    // The caret put after the first digit, then a key with no selection of
    // its own: it goes in there.
    EXPECT_TRUE(over("select", 1, 1)["ok"].boolValue());
    act(Value::dict({{"type", "type"}, {"id", id}, {"text", "3"}}));
    act(Value::dict({{"type", "type"}, {"id", id}, {"text", "8"}}));
    EXPECT_EQ(screen->field->text(), "138000000001");
    over("delete", 11, 12);
    EXPECT_EQ(screen->field->text(), "13800000000");

    // A selected text, however long, goes with one delete key.
    act(Value::dict({{"type", "paste"}, {"id", id}, {"text", std::string(300000, '9')}}));
    EXPECT_EQ(screen->field->text().size(), 300011u);
    over("delete", 0, 300011);
    EXPECT_EQ(screen->field->text(), "");
    act(Value::dict({{"type", "paste"}, {"id", id}, {"text", "13800000000"}}));
    EXPECT_TRUE(act(Value::dict({{"type", "dismissKeyboard"}}))["ok"].boolValue());
    EXPECT_FALSE(screen->field->isFirstResponder());
}

// An invitation drawn in a field's place (a flip's front, turned into the
// field by its tap): the keys typed on it go to the field, in order, the
// first after the tap that begins the editing, the rest into the field;
// Backspace among them deletes.
TEST_F(SimServerTest, KeysTypedOnAnInvitationGoToTheFieldItStandsFor) {
    auto flip = std::make_shared<FlipView>(CGRectMake(10, 300, 300, 40));
    auto invite = UIButton::buttonWithType(UIButtonType::Custom);
    invite->setTitle(std::string("填写手机号"), UIControlStateNormal);
    auto field = std::make_shared<UITextField>();
    std::weak_ptr<FlipView> weak = flip;
    invite->addTarget(
        nullptr, "flip",
        [weak, field](const auto&) {
            if (auto f = weak.lock()) f->flip();
            field->becomeFirstResponder();
        },
        UIControlEventTouchUpInside);
    flip->setFrontView(invite);
    flip->setBackView(field);
    screen->view()->addSubview(flip);
    UIEvents::settle();
    EXPECT_THAT(drawn(), HasSubstr("data-field=\"" + field->identifier() + "\""))
        << "the invitation names the field it stands for";

    auto key = [&](const char* type, const char* text) {
        return act(Value::dict(
            {{"type", type}, {"id", field->identifier()}, {"via", invite->identifier()}, {"text", text}}))["ok"];
    };
    for (const char* digit : {"1", "3", "9"}) EXPECT_TRUE(key("type", digit).boolValue()) << digit;
    EXPECT_TRUE(key("delete", "").boolValue());
    EXPECT_TRUE(key("type", "8").boolValue());
    EXPECT_EQ(field->text(), "138");
    EXPECT_TRUE(flip->isFlipped()) << "tapped once, by the first key";
    EXPECT_TRUE(field->isFirstResponder());

    // Keys naming a field the control does not stand for reach nothing.
    EXPECT_FALSE(act(Value::dict(
        {{"type", "type"}, {"id", screen->field->identifier()}, {"via", invite->identifier()}, {"text", "5"}}))["ok"]
                     .boolValue());
    EXPECT_EQ(screen->field->text(), "");
}

// A secure field shows one bullet a character, and the page counts its
// caret in them: its caret is drawn so, and a key typed at a place among
// them goes in at that character, however many units the text's characters
// take (an emoji, a letter with a combining accent).
TEST_F(SimServerTest, ASecureFieldCountsItsPlacesInTheCharactersItShows) {
    struct Case {
        const char* text;
        const char* caret;  // drawn at the end
        std::size_t at;
        const char* key;
        const char* after;
    } cases[] = {
        {"ab\U0001F600", "3 3", 3, "c", "ab\U0001F600c"},
        {"cafe\u0301", "4 4", 4, "1", "cafe\u03011"},
        {"cafe\u0301", "4 4", 3, "1", "caf1e\u0301"},
    };
    const std::string id = screen->field->identifier();
    screen->field->setSecureTextEntry(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen->field->setText(c.text);
        ASSERT_TRUE(UIEvents::tap(screen->field));
        EXPECT_THAT(drawn(), HasSubstr("data-selection=\"" + std::string(c.caret) + "\""));
        act(Value::dict({{"type", "type"},
                         {"id", id},
                         {"text", c.key},
                         {"from", c.at},
                         {"to", c.at},
                         {"version", static_cast<std::int64_t>(screen->field->textVersion())}}));
        EXPECT_EQ(screen->field->text(), c.after);
        UIEvents::dismissKeyboard();
    }
}

TEST_F(SimServerTest, TheWheelScrollsTheTableUnderThePointer) {
    screen->table->setFrame(CGRectMake(0, 130, 320, 88));
    UIEvents::settle();
    act(Value::dict({{"type", "scroll"}, {"x", 100}, {"y", 150}, {"dx", 0}, {"dy", 30}}));
    EXPECT_EQ(screen->table->contentOffset().y, 30);
    // Past the end it stops at the last row.
    act(Value::dict({{"type", "scroll"}, {"x", 100}, {"y", 150}, {"dx", 0}, {"dy", 500}}));
    EXPECT_EQ(screen->table->contentOffset().y, 44);
}

TEST_F(SimServerTest, ASidewaysDragOnARowSwipesItAsOnThePhone) {
    screen->table->setFrame(CGRectMake(0, 130, 320, 88));
    UIEvents::settle();
    auto row = screen->table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(row);
    for (auto direction : {UISwipeGestureRecognizerDirectionLeft, UISwipeGestureRecognizerDirectionRight}) {
        auto swipe = std::make_shared<UISwipeGestureRecognizer>(nullptr, "swiped", [this, direction](auto&) {
            screen->heard.push_back(direction == UISwipeGestureRecognizerDirectionLeft ? "left" : "right");
        });
        swipe->direction = direction;
        row->addGestureRecognizer(swipe);
    }
    auto drag = [&](double dx, double dy, bool isDrag) {
        act(Value::dict({{"type", "scroll"}, {"x", 200}, {"y", 150}, {"dx", dx}, {"dy", dy}, {"drag", isDrag}}));
    };
    drag(120, 10, true);  // the finger moved to the left, a little down
    drag(-60, 0, true);
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("left", "right"));
    EXPECT_EQ(screen->table->contentOffset().y, 0) << "a swipe does not scroll the table";

    // Mostly down, a short sideways move, or the wheel: the table scrolls or nothing happens.
    drag(40, 30, true);
    drag(12, 0, true);
    drag(120, 0, false);
    EXPECT_EQ(screen->heard.size(), 2u);
    EXPECT_EQ(screen->table->contentOffset().y, 30);
}

class PageWatcher : public UIScrollViewDelegate {
public:
    int settled = 0;
    void scrollViewDidEndDecelerating(UIScrollView&) override { ++settled; }
};

TEST_F(SimServerTest, AWheelTurnFlicksAPagedViewOntoTheNextPageAndItSettles) {
    auto pages = std::make_shared<UIScrollView>(CGRectMake(0, 250, 320, 100));
    pages->setPagingEnabled(true);
    pages->setContentSize({960, 100});
    auto watcher = std::make_shared<PageWatcher>();
    pages->setDelegate(watcher);
    screen->view()->addSubview(pages);
    UIEvents::settle();
    struct Turn {
        double dx, offset;
        int settled;
    } turns[] = {
        {40, 320, 1},    // a small turn goes on to the next page
        {320, 640, 2},   // a page's width: the next one, the last
        {500, 640, 2},   // past the last nothing moves
        {-900, 320, 3},  // back one page at a time
    };
    for (const auto& t : turns) {
        act(Value::dict({{"type", "scroll"}, {"x", 100}, {"y", 300}, {"dx", t.dx}, {"dy", 0}}));
        EXPECT_EQ(pages->contentOffset().x, t.offset) << t.dx;
        EXPECT_EQ(watcher->settled, t.settled) << t.dx;
    }
}

// A view that follows a pan and a pinch, in a scroll view that could move:
// a drag on it pans it, the wheel (or a trackpad's pinch) pinches it, and
// the scroll view stays; a trackpad's pinch elsewhere scrolls nothing.
TEST_F(SimServerTest, ADragPansAndTheWheelPinchesAViewThatFollowsThem) {
    auto scroller = std::make_shared<UIScrollView>(CGRectMake(0, 350, 320, 100));
    scroller->setContentSize(CGSizeMake(320, 400));
    auto picture = std::make_shared<UIView>(CGRectMake(0, 0, 320, 100));
    std::vector<std::string> heard;
    auto pan = std::make_shared<UIPanGestureRecognizer>(nullptr, "moved", [&](const auto& r) {
        auto& p = static_cast<UIPanGestureRecognizer&>(*r);
        CGPoint t = p.translationInView(nullptr);
        if (p.state() == UIGestureRecognizerState::Ended) heard.push_back(format("moved %.0f %.0f", t.x, t.y));
    });
    auto pinch = std::make_shared<UIPinchGestureRecognizer>(nullptr, "zoomed", [&](const auto& r) {
        auto& p = static_cast<UIPinchGestureRecognizer&>(*r);
        if (p.state() == UIGestureRecognizerState::Ended) heard.push_back(format("zoomed %.3f", p.scale));
    });
    picture->addGestureRecognizer(pan);
    picture->addGestureRecognizer(pinch);
    scroller->addSubview(picture);
    screen->view()->addSubview(scroller);
    UIEvents::settle();
    auto scroll = [&](double x, double y, double dx, double dy, bool drag, bool trackpad = false) {
        return act(Value::dict({{"type", "scroll"},
                                {"x", x},
                                {"y", y},
                                {"dx", dx},
                                {"dy", dy},
                                {"drag", drag},
                                {"pinch", trackpad}}))["ok"]
            .boolValue();
    };
    EXPECT_TRUE(scroll(100, 400, -30, -20, true));  // the finger moved right and down
    EXPECT_TRUE(scroll(100, 400, 0, -100, false));  // the wheel up: in
    EXPECT_TRUE(scroll(100, 400, 0, 100, false));   // down: out
    EXPECT_TRUE(scroll(100, 400, 0, -10, false, true));
    EXPECT_THAT(heard, ::testing::ElementsAre("moved 30 20", "zoomed 1.221", "zoomed 0.819", "zoomed 1.105"));
    EXPECT_EQ(scroller->contentOffset().y, 0);

    EXPECT_FALSE(scroll(100, 150, 0, 30, false, true)) << "a pinch on the table";
    EXPECT_EQ(screen->table->contentOffset().y, 0);
}

class AreaRows : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    std::vector<std::int64_t> heard;
    std::int64_t numberOfComponentsInPickerView(UIPickerView&) override { return 2; }
    std::int64_t pickerViewNumberOfRowsInComponent(UIPickerView&, std::int64_t) override { return 5; }
    std::string pickerViewTitleForRow(UIPickerView&, std::int64_t row, std::int64_t) override {
        return std::to_string(row);
    }
    void pickerViewDidSelectRow(UIPickerView&, std::int64_t row, std::int64_t) override { heard.push_back(row); }
};

// A picker in a scroll view that can move: the wheel and a drag on a wheel
// turn it, and at its ends it keeps the turn rather than scrolling the view
// around it.
TEST_F(SimServerTest, TheWheelAndADragTurnAPickersWheelToItsEnds) {
    auto scroller = std::make_shared<UIScrollView>(CGRectMake(0, 300, 320, 216));
    scroller->setContentSize(CGSizeMake(320, 600));
    auto rows = std::make_shared<AreaRows>();
    auto picker = std::make_shared<UIPickerView>(CGRectMake(0, 0, 320, 216));
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    scroller->addSubview(picker);
    screen->view()->addSubview(scroller);
    UIEvents::settle();
    const double row = WheelColumn::kRowHeight;
    // The left wheel's middle, between its buttons; then the right wheel's "▼".
    auto scroll = [&](double x, double y, double dy, bool drag) {
        act(Value::dict({{"type", "touchDown"}, {"x", x}, {"y", y}}));
        act(Value::dict({{"type", "scroll"}, {"x", x}, {"y", y}, {"dx", 0}, {"dy", dy}, {"drag", drag}}));
    };
    scroll(80, 410, 2 * row, false);
    scroll(80, 410, 40 * row, false);
    scroll(80, 410, -1.6 * row, true);  // the finger down by a row and a half
    scroll(80, 410, -40 * row, true);
    scroll(80, 410, -row, false);  // at the top
    scroll(240, 500, 3.4 * row, true);
    EXPECT_THAT(rows->heard, ::testing::ElementsAre(2, 4, 2, 0, 3));
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 3);
    EXPECT_EQ(scroller->contentOffset().y, 0);
    EXPECT_FALSE(UIEvents::isTouchHeld());
}

// A trackpad's slow scroll comes as many small turns, each less than half
// a row: they add up, as one turn of their sum would, either way.
TEST_F(SimServerTest, SmallWheelTurnsAddUpToRowsOfAPickersWheel) {
    auto rows = std::make_shared<AreaRows>();
    auto picker = std::make_shared<UIPickerView>(CGRectMake(0, 300, 320, 216));
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    screen->view()->addSubview(picker);
    UIEvents::settle();
    auto turn = [&](double dy, int times) {
        for (int i = 0; i < times; ++i)
            act(Value::dict({{"type", "scroll"}, {"x", 80}, {"y", 410}, {"dx", 0}, {"dy", dy}}));
    };
    turn(4, 10);   // 40 points: the nearer row is the next
    turn(3, 6);    // 58 points in all: two rows
    turn(-5, 14);  // back past the top, which keeps the rest of the turn
    turn(5, 3);    // 15 points on from the top: still the first row
    turn(5, 1);
    EXPECT_THAT(rows->heard, ::testing::ElementsAre(1, 2, 1, 0, 1));
}

class PressWatcher {
public:
    std::vector<std::string> heard;
    std::shared_ptr<UILongPressGestureRecognizer> recognizer =
        std::make_shared<UILongPressGestureRecognizer>(nullptr, "pressed", [this](const auto& sender) {
            static const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
            auto& r = static_cast<UILongPressGestureRecognizer&>(*sender);
            CGPoint at = r.locationInView(nullptr);
            heard.push_back(format("%s %.0f %.0f", names[static_cast<int>(r.state())], at.x, at.y));
        });
};

// A press held past a long press's time begins the long press while the
// finger is still down, taking it from the control it went down on; the
// long press follows the pointer and ends where it lifts. Where nothing
// takes a long press, the control keeps the finger.
TEST_F(SimServerTest, AHeldPressBecomesALongPressThatFollowsThePointer) {
    auto tile = std::make_shared<UIView>(CGRectMake(150, 300, 100, 100));
    auto icon = UIButton::buttonWithType(UIButtonType::Custom);
    icon->setFrame(CGRectMake(0, 0, 100, 100));
    icon->setAccessibilityLabel("图标");
    std::vector<std::string> events;
    icon->addTarget(
        nullptr, "cancel", [&](auto&) { events.push_back("cancel"); }, UIControlEventTouchCancel);
    icon->addTarget(
        nullptr, "up", [&](auto&) { events.push_back("up"); }, UIControlEventTouchUpInside);
    tile->addSubview(icon);
    PressWatcher press;
    tile->addGestureRecognizer(press.recognizer);
    screen->view()->addSubview(tile);
    UIEvents::settle();
    auto point = [](const char* type, double x, double y) { return Value::dict({{"type", type}, {"x", x}, {"y", y}}); };
    auto move = [](const char* type, double dx, double dy) {
        return Value::dict(
            {{"type", type}, {"x", 200}, {"y", 350}, {"dx", dx}, {"dy", dy}, {"drag", std::string(type) == "scroll"}});
    };

    EXPECT_TRUE(act(point("touchDown", 200, 350))["ok"].boolValue());
    EXPECT_TRUE(act(point("longPressBegin", 200, 350))["ok"].boolValue());
    EXPECT_THAT(events, ::testing::ElementsAre("cancel")) << "the long press took the finger";
    act(move("dragMove", -30, -20));
    act(move("dragMove", -60, 10));
    act(move("scroll", -70, 10));
    EXPECT_THAT(press.heard, ::testing::ElementsAre("began 200 350", "changed 230 370", "changed 260 340",
                                                    "changed 270 340", "ended 270 340"));
    EXPECT_FALSE(UIEvents::isPanning());

    // Held on the screen's button, under which no long press waits.
    act(point("touchDown", 60, 100));
    EXPECT_FALSE(act(point("longPressBegin", 60, 100))["ok"].boolValue());
    EXPECT_TRUE(UIEvents::isTouchHeld());
    act(point("longPress", 60, 100));
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("tapped"));
}

// A drag on a list moves it while the finger is down; pulled past its top
// further than the refresh header's height the header says to let go, and
// let go it refreshes, saying so; a shorter pull springs back.
TEST_F(SimServerTest, AListFollowsTheDraggingFingerAndAPullShowsTheHeadersTitle) {
    screen->table->setFrame(CGRectMake(0, 130, 320, 88));
    auto header = std::make_shared<RefreshHeader>();
    int refreshes = 0;
    header->setRefreshingBlock([&] { ++refreshes; });
    screen->table->setRefreshHeader(header);
    UIEvents::settle();
    auto drag = [&](const char* type, double dy) {
        return act(Value::dict(
            {{"type", type}, {"x", 100}, {"y", 150}, {"dx", 0}, {"dy", dy}, {"drag", std::string(type) == "scroll"}}));
    };
    auto drawn = [](const Value& answer, const std::string& text) {
        return toJSONString(answer["screen"]).find(text) != std::string::npos;
    };

    EXPECT_TRUE(drag("dragMove", 30)["ok"].boolValue());
    EXPECT_EQ(screen->table->contentOffset().y, 30) << "up with the finger, the finger still down";
    EXPECT_TRUE(screen->table->isDragging());
    drag("scroll", 100);
    EXPECT_EQ(screen->table->contentOffset().y, 44) << "let go past the end";
    EXPECT_FALSE(screen->table->isDragging());

    drag("dragMove", -44);
    drag("scroll", -74);  // back to the top and 30 points past it
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(screen->table->contentOffset().y, 0);

    EXPECT_TRUE(drawn(drag("dragMove", -40), "下拉可以刷新"));
    EXPECT_EQ(screen->table->contentOffset().y, -40);
    EXPECT_TRUE(drawn(drag("dragMove", -70), "松开立即刷新"));
    EXPECT_TRUE(drawn(drag("scroll", -70), "正在刷新数据中..."));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(screen->table->contentOffset().y, -RefreshHeader::kHeight);
}

class ZoomingPicture : public UIScrollViewDelegate {
public:
    std::shared_ptr<UIImageView> picture = std::make_shared<UIImageView>(CGRectMake(0, 0, 320, 200));
    std::vector<CGFloat> ended;
    std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView&) override { return picture; }
    void scrollViewDidEndZooming(UIScrollView&, UIView*, CGFloat scale) override { ended.push_back(scale); }
};

// A trackpad's pinch (or the wheel with ctrl) on a scroll view that zooms
// its picture zooms it within its range, the point under the pointer
// staying there; the wheel alone scrolls the zoomed picture.
TEST_F(SimServerTest, APinchZoomsAScrollViewThatZoomsWithinItsRange) {
    auto zoom = std::make_shared<UIScrollView>(CGRectMake(0, 250, 320, 200));
    auto watcher = std::make_shared<ZoomingPicture>();
    zoom->setDelegate(watcher);
    zoom->setMinimumZoomScale(1);
    zoom->setMaximumZoomScale(2);
    zoom->addSubview(watcher->picture);
    screen->view()->addSubview(zoom);
    UIEvents::settle();
    auto wheel = [&](double x, double y, double dy, bool pinch) {
        return act(Value::dict({{"type", "scroll"}, {"x", x}, {"y", y}, {"dx", 0}, {"dy", dy}, {"pinch", pinch}}))["ok"]
            .boolValue();
    };
    EXPECT_FALSE(wheel(100, 300, 50, false)) << "not zoomed, there is nothing to scroll";
    EXPECT_TRUE(wheel(100, 300, -100 * std::log(1.5), true));
    EXPECT_NEAR(zoom->zoomScale(), 1.5, 1e-9);
    const CGRect zoomed = watcher->picture->frame();
    EXPECT_NEAR(zoomed.origin.x, 0, 1e-9);
    EXPECT_NEAR(zoomed.origin.y, 0, 1e-9);
    EXPECT_NEAR(zoomed.size.width, 480, 1e-9);
    EXPECT_NEAR(zoom->contentSize().height, 300, 1e-9);
    // The picture's point (100, 50) under the pointer is at (150, 75) now, still at the pointer.
    EXPECT_NEAR(zoom->contentOffset().x, 50, 1e-9);
    EXPECT_NEAR(zoom->contentOffset().y, 25, 1e-9);
    EXPECT_TRUE(wheel(100, 300, -300, true));
    EXPECT_EQ(zoom->zoomScale(), 2) << "no further than its largest";
    EXPECT_TRUE(wheel(100, 300, 40, false));
    EXPECT_NEAR(zoom->contentOffset().y, 90, 1e-9) << "the wheel scrolls the zoomed picture";
    EXPECT_NEAR(zoom->contentOffset().x, 100, 1e-9);
    EXPECT_TRUE(wheel(100, 300, 1000, true));
    EXPECT_EQ(zoom->zoomScale(), 1);
    EXPECT_EQ(zoom->contentOffset(), CGPointZero);
    EXPECT_THAT(watcher->ended, ::testing::ElementsAre(::testing::DoubleNear(1.5, 1e-9), 2, 1));
}

TEST_F(SimServerTest, AnAlertButtonIsChosenAndTheAlertFadesOutAndGoes) {
    auto alert = std::make_shared<UIAlertView>("提示", "网络异常", screen, "取消", std::vector<std::string>{"确定"});
    alert->show();
    act(Value::dict({{"type", "tap"}, {"x", 60}, {"y", 100}}));
    EXPECT_TRUE(screen->heard.empty()) << "the alert covers the screen";
    Value answer = act(Value::dict({{"type", "alertButton"}, {"index", 1}}));
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("alert 确定"));
    // The page plays its going while the screen takes no clicks ...
    std::string going = toJSONString(answer["screen"]);
    EXPECT_THAT(going, HasSubstr("\"aria-busy\":\"true\""));
    EXPECT_THAT(going, HasSubstr("\"opacity\":\"0\",\"transition\":\"opacity 0.3s"));
    // ... and the server draws the screen again the moment it is over.
    std::uint64_t seen = server.version();
    RunLoop::main().advance(AlertPopup::kAppearDuration);
    ASSERT_GT(server.version(), seen);
    auto now = get("/screen?since=" + std::to_string(seen));
    ASSERT_TRUE(now);
    EXPECT_THAT(now->body, Not(HasSubstr("网络异常")));
    EXPECT_THAT(now->body, Not(HasSubstr("aria-busy")));
}

// A click at the spot of the one before, less than a pause after it, on an
// alert that came there meanwhile: a choice (取消 or 确定) takes none of the
// stream's clicks, an alert of one button offers none and takes it.
TEST_F(SimServerTest, AStreamsClickClosesAnAlertOfOneButtonButMakesNoChoice) {
    auto press = [&](std::int64_t index) {
        act(Value::dict({{"type", "alertButton"}, {"index", index}, {"x", 60}, {"y", 100}}));
    };
    for (bool choice : {false, true}) {
        SCOPED_TRACE(choice ? "a choice" : "one button");
        auto first = std::make_shared<UIAlertView>("提示", "已提交", screen, "知道了", std::vector<std::string>{});
        first->show();
        RunLoop::main().advance(AlertPopup::kAppearDuration + 0.05);
        press(0);
        RunLoop::main().advance(AlertPopup::kAppearDuration);
        screen->heard.clear();
        auto next =
            choice
                ? std::make_shared<UIAlertView>("提示", "确定退号？", screen, "取消", std::vector<std::string>{"确定"})
                : std::make_shared<UIAlertView>("提示", "交费成功", screen, "确定", std::vector<std::string>{});
        next->show();
        RunLoop::main().advance(AlertPopup::kAppearDuration + 0.05);
        press(choice ? 1 : 0);
        if (choice) {
            EXPECT_TRUE(screen->heard.empty()) << "the stream makes no choice";
            RunLoop::main().advance(Standing::kStreamPause);
            press(1);
        }
        EXPECT_THAT(screen->heard, ::testing::ElementsAre("alert 确定"));
        RunLoop::main().advance(AlertPopup::kAppearDuration + Standing::kStreamPause);
    }
}

// A click carries the drawings the page showed in the last seconds, oldest
// first. After a page drew many times, the newest of them show what the
// click landed on: a button moved a while ago takes the click; one the page
// drew moved just before does not.
TEST_F(SimServerTest, AClickAfterManyDrawingsIsJudgedOnTheNewestOfThem) {
    UIEvents::setWaitsForRest(false);  // the page's person
    RunLoop::main().advance(Standing::kStreamPause);
    const auto before = static_cast<std::int64_t>(server.version());
    screen->button->setFrame(CGRectMake(10, 84, 100, 40));
    act(Value::dict({{"type", "missed"}, {"x", 300}, {"y", 400}}));  // the moved button drawn
    const auto moved = static_cast<std::int64_t>(server.version());
    RunLoop::main().advance(0.5);
    auto click = [&](std::int64_t movedBefore, double at) {
        Value drawn = Value::array();
        for (std::int64_t i = 0; i < 100; ++i) drawn.addObject(Value::array({Value(before), Value(4900 - i)}));
        drawn.addObject(Value::array({Value(moved), Value(movedBefore)}));
        return act(Value::dict({{"type", "tap"}, {"x", 60}, {"y", 104}, {"at", at}, {"drawn", drawn}}));
    };
    EXPECT_FALSE(click(100, 10000)["ok"].boolValue()) << "drawn moved just before";
    EXPECT_TRUE(screen->heard.empty());
    EXPECT_TRUE(click(400, 20000)["ok"].boolValue());
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("tapped"));
}

// A click or a key names the screen the page showed as it went down: on a
// screen that came meanwhile, even without a slide, it reaches nothing, and
// a finger it put down is taken back. A key acts on its control, never on
// what covers it.
TEST_F(SimServerTest, AClickOrAKeyReachesNothingButTheScreenItWasAimedAt) {
    Value first = act(Value::dict({{"type", "tap"}, {"x", 60}, {"y", 100}}));
    const Value aimedAt = first["screen"]["a"]["data-scene"];
    ASSERT_TRUE(aimedAt.isString());
    auto next = std::make_shared<qvtest::SimScreen>();
    screen->presentViewController(next, false);
    UIEvents::settle();
    for (const char* type : {"touchDown", "tap"}) {
        SCOPED_TRACE(type);
        Value answer = act(Value::dict({{"type", type}, {"x", 60}, {"y", 100}, {"scene", aimedAt}}));
        EXPECT_FALSE(answer["ok"].boolValue());
        EXPECT_TRUE(next->heard.empty());
        EXPECT_FALSE(UIEvents::isTouchHeld());
    }
    Value now = act(Value::dict({{"type", "tap"}, {"x", 60}, {"y", 100}}));
    EXPECT_THAT(next->heard, ::testing::ElementsAre("tapped")) << "a click with nothing aimed before it";
    act(Value::dict({{"type", "tap"}, {"x", 60}, {"y", 100}, {"scene", now["screen"]["a"]["data-scene"]}}));
    EXPECT_THAT(next->heard, ::testing::ElementsAre("tapped", "tapped")) << "on the same screen";

    auto alert = std::make_shared<UIAlertView>("提示", "网络异常", next, "取消", std::vector<std::string>{"确定"});
    alert->show();
    const Value key = Value::dict({{"type", "activate"}, {"id", next->button->identifier()}});
    EXPECT_FALSE(act(key)["ok"].boolValue()) << "under the alert";
    ASSERT_TRUE(UIEvents::chooseAlertButton("取消"));
    EXPECT_TRUE(act(key)["ok"].boolValue());
    EXPECT_THAT(next->heard, ::testing::ElementsAre("tapped", "tapped", "alert 取消", "tapped"));

    // Escape is the alert's cancel button.
    auto again = std::make_shared<UIAlertView>("提示", "网络异常", next, "取消", std::vector<std::string>{"确定"});
    again->show();
    RunLoop::main().advance(AlertPopup::kAppearDuration);
    EXPECT_TRUE(act(Value::dict({{"type", "escape"}}))["ok"].boolValue());
    EXPECT_THAT(next->heard, ::testing::ElementsAre("tapped", "tapped", "alert 取消", "tapped", "alert 取消"));
}

TEST_F(SimServerTest, AWatchingPageHearsOfChangesTheApplicationMakesByItself) {
    RunLoop::main().advance(Standing::kRest);  // the screen just shown stands
    ASSERT_EQ(get("/")->status, 200);          // the page as it was first served
    std::uint64_t seen = server.version();
    auto client = this->client();
    auto poll =
        std::async(std::launch::async, [&] { return client.Get(("/screen?since=" + std::to_string(seen)).c_str()); });
    RunLoop::main().runUntil([] { return false; }, 0.05);
    // A timer of the application changes a text; the refresh timer draws it.
    RunLoop::main().after(0.5, [this] { screen->title->setText("已更新"); });
    for (int i = 0; i < 20 && poll.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
        RunLoop::main().advance(0.1), RunLoop::main().runUntil([] { return false; }, 0.01);
    ASSERT_EQ(poll.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    auto res = poll.get();
    ASSERT_TRUE(res);
    Value answer = parseJSON(res->body);
    EXPECT_GT(answer["version"].integerValue(), static_cast<std::int64_t>(seen));
    EXPECT_THAT(toJSONString(answer["screen"]), HasSubstr("已更新"));
}

TEST_F(SimServerTest, IdleConnectionsHalfRequestsAndWaitingPagesKeepNoClickWaiting) {
    std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    std::vector<std::unique_ptr<qvtest::LoopbackClient>> idle, pages;
    for (int i = 0; i < 16; ++i) {
        idle.push_back(std::make_unique<qvtest::LoopbackClient>(port));
        ASSERT_TRUE(idle.back()->connected());
        if (i % 2) idle.back()->send("GET /screen?since=0 HTTP/1.1\r\n" + host);  // half a request
    }
    server.refresh();
    std::string since = std::to_string(server.version());
    for (int i = 0; i < 8; ++i) {  // open tabs waiting for the screen to change
        pages.push_back(std::make_unique<qvtest::LoopbackClient>(port));
        pages.back()->send("GET /screen?since=" + since + " HTTP/1.1\r\n" + host + "\r\n");
    }
    RunLoop::main().runUntil([] { return false; }, 0.05);
    for (auto& p : pages) EXPECT_TRUE(p->quiet()) << "the page waits for a change";

    Value answer = act(Value::dict({{"type", "tap"}, {"x", 60}, {"y", 100}}));
    EXPECT_TRUE(answer["ok"].boolValue());
    EXPECT_THAT(screen->heard, ::testing::ElementsAre("tapped"));
    // None of them had to give up its connection first: the click did not
    // wait for any of them to time out.
    for (auto& c : idle) EXPECT_TRUE(c->quiet());

    // A change reaches every waiting page.
    RunLoop::main().postSync([this] { screen->title->setText("已更新"); });
    server.refresh();
    for (auto& p : pages) EXPECT_THAT(p->read(), HasSubstr("已更新"));
}

TEST_F(SimServerTest, AClickReachesItsOwnPageOnceAndEveryOtherWaitingPage) {
    std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    server.refresh();
    std::string since = std::to_string(server.version());
    qvtest::LoopbackClient clicking(port), other(port), unnamed(port);
    clicking.send("GET /screen?since=" + since + "&page=a1 HTTP/1.1\r\n" + host + "\r\n");
    other.send("GET /screen?since=" + since + "&page=b2 HTTP/1.1\r\n" + host + "\r\n");
    unnamed.send("GET /screen?since=" + since + " HTTP/1.1\r\n" + host + "\r\n");
    RunLoop::main().runUntil([] { return false; }, 0.05);

    // The second row's tap writes "医生 2" into the title.
    Value answer = act(Value::dict({{"type", "tap"}, {"x", 100}, {"y", 130 + 44 + 20}}), "/event?page=a1");
    EXPECT_THAT(toJSONString(answer["screen"]), HasSubstr("医生 2"));
    EXPECT_THAT(other.read(), HasSubstr("医生 2"));
    EXPECT_THAT(unnamed.read(), HasSubstr("医生 2"));
    EXPECT_TRUE(clicking.quiet()) << "the clicking page got the change in its click's answer";

    // Its long poll answers the next change, whoever makes it.
    RunLoop::main().postSync([this] { screen->title->setText("已更新"); });
    server.refresh();
    std::string next = clicking.read();
    EXPECT_THAT(next, HasSubstr("已更新"));
    EXPECT_THAT(next, HasSubstr("\"version\":" + std::to_string(server.version())));
}

// A field that opens a date picker sheet in place of being edited, on a
// busy machine: showing the sheet takes the main thread longer than the
// page's redraw interval.
class SlowDateChooser : public UITextFieldDelegate {
public:
    explicit SlowDateChooser(std::shared_ptr<UIView> in) : in_(std::move(in)) {}
    std::shared_ptr<DatePickerSheet> sheet = std::make_shared<DatePickerSheet>();
    bool textFieldShouldBeginEditing(UITextField&) override {
        sheet->showInView(in_);
        setVirtualNow(clockNow() + 0.3);
        return false;
    }

private:
    std::shared_ptr<UIView> in_;
};

// The pages are drawn the screen as each action leaves it, never halfway
// through one: Tab passing over a field that opens a chooser opens it and
// closes it again within the one action, and a redraw that falls due
// meanwhile shows no page the chooser (whose keys the page would take,
// Tab going round it and the next keys with it).
TEST_F(SimServerTest, APageIsDrawnTheScreenBetweenActionsNeverHalfwayThroughOne) {
    RunLoop::main().advance(Standing::kRest);
    auto birth = std::make_shared<UITextField>(CGRectMake(120, 265, 190, 30));
    auto chooser = std::make_shared<SlowDateChooser>(screen->view());
    birth->setDelegate(chooser);
    screen->view()->addSubview(birth);
    UIEvents::settle();
    server.refresh();
    std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    qvtest::LoopbackClient other(port);
    other.send("GET /screen?since=" + std::to_string(server.version()) + "&page=b2 HTTP/1.1\r\n" + host + "\r\n");
    RunLoop::main().runUntil([] { return false; }, 0.05);

    Value answer = act(Value::dict({{"type", "focus"}, {"id", birth->identifier()}}), "/event?page=a1");
    EXPECT_FALSE(answer["ok"].boolValue()) << "passed over";
    EXPECT_FALSE(chooser->sheet->isShown()) << "closed unchosen";
    EXPECT_EQ(toJSONString(answer["screen"]).find("aria-modal"), std::string::npos);
    const std::string sent = other.quiet() ? std::string() : other.read();
    EXPECT_EQ(sent.find("aria-modal"), std::string::npos) << "the waiting page was shown the chooser";
}

TEST_F(SimServerTest, ServesOnlyThePicturesOnScreen) {
    auto page = get("/");
    std::string id = screen->picture->image()->identifier();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page->body, m, std::regex("/img/[0-9a-f]+/" + id + "\\.png")));
    auto png = get(m.str());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(png->body.substr(1, 3), "PNG");

    std::string token = m.str().substr(5, m.str().find('/', 5) - 5);
    auto other = UIImage::imageWithPixels(1, 1, {0, 0, 0, 255});
    for (std::string path : {"/img/" + token + "/" + other->identifier() + ".png", "/img/0000/" + id + ".png",
                             "/img/" + token + "/../../../etc/passwd", "/img/" + token + "/%2e%2e%2fsettings.json"})
        EXPECT_EQ(get(path)->status, 404) << path;
}

// A web view's document is served at its frame's address under a policy of
// its own: sandboxed, with its styles and scripts, framed by this page
// alone, its links resolved against the address it stands for; a form it
// sends to its own address goes on there as sent. Only documents shown are
// served, and nothing else answers to the address.
TEST_F(SimServerTest, AWebViewsDocumentIsServedSandboxedUnderItsOwnPolicy) {
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 300, 320, 200));
    screen->view()->addSubview(web);
    web->loadHTMLString("<!DOCTYPE html><style>p{margin:0}</style><form><p>表单</p></form>",
                        "http://127.0.0.1:1/form.htm?plan=P1");
    std::smatch m;
    std::string body = get("/")->body;
    ASSERT_TRUE(std::regex_search(body, m, std::regex("src=\"(/page/[0-9a-f]{32})\"")));
    const std::string address = m[1];

    auto page = get(address);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_THAT(page->body, ::testing::StartsWith("<!DOCTYPE html><base href=\"http://127.0.0.1:1/form.htm?plan=P1\">"
                                                  "<script>"));
    EXPECT_THAT(page->body, ::testing::EndsWith("</script><style>p{margin:0}</style><form><p>表单</p></form>"));
    EXPECT_THAT(page->body, HasSubstr("qelvoraNavigation")) << "links and forms go to the web view";
    std::string policy = page->get_header_value("Content-Security-Policy");
    for (const char* part : {"sandbox allow-forms allow-scripts;", "'unsafe-inline'", "form-action http: https:;"})
        EXPECT_THAT(policy, HasSubstr(part));
    EXPECT_THAT(policy, HasSubstr("frame-ancestors http://127.0.0.1:" + std::to_string(port)));
    EXPECT_THAT(policy, Not(HasSubstr("allow-same-origin")));
    EXPECT_EQ(page->get_header_value("X-Frame-Options"), "SAMEORIGIN");

    auto posted =
        fromBrowser([&] { return client().Post(address, "q1=%E6%98%AF", "application/x-www-form-urlencoded"); });
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 307);
    EXPECT_EQ(posted->get_header_value("Location"), "http://127.0.0.1:1/form.htm?plan=P1");
    auto sentByGet = get(address + "?q1=x");
    EXPECT_EQ(sentByGet->status, 307);
    EXPECT_EQ(sentByGet->get_header_value("Location"), "http://127.0.0.1:1/form.htm?q1=x");

    for (std::string other : {"/page/" + std::string(32, '0'), address + "/..", "/page/" + address.substr(6, 31)})
        EXPECT_EQ(get(other)->status, 404) << other;
    web->removeFromSuperview();
    server.refresh();
    for (int i = 0; i < 40; ++i) {  // more documents come and go
        auto more = std::make_shared<UIWebView>(CGRectMake(0, 300, 320, 200));
        screen->view()->addSubview(more);
        more->loadHTMLString("<p>" + std::to_string(i) + "</p>", "");
        server.refresh();
        more->removeFromSuperview();
    }
    EXPECT_EQ(get(address)->status, 404) << "a document long gone";
}

// A link followed or a form sent in a web view's page (the page's script
// hands it over) goes to the web view: its delegate decides, and the view
// fetches the next page itself, so that page is again a document the
// application holds. A refused one goes nowhere, and so does one from a page
// the view has left.
TEST_F(SimServerTest, ALinkOrFormOfAWebViewsPageGoesThroughTheWebView) {
    httplib::Server site;
    std::vector<std::string> asked;
    std::mutex askedMutex;
    site.Get("/next", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(askedMutex);
        asked.push_back("GET /next");
        res.set_content("<title>下一页</title><form method=post><input name=q></form>", "text/html");
    });
    site.Post("/next", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(askedMutex);
        asked.push_back("POST /next " + req.get_header_value("Content-Type") + " " + req.body);
        res.set_content("<title>已提交</title>", "text/html");
    });
    int sitePort = site.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { site.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(sitePort);
    struct Delegate : UIWebViewDelegate {
        std::vector<std::string> heard;
        bool webViewShouldStartLoadWithRequest(UIWebView&, const std::string& url,
                                               UIWebViewNavigationType type) override {
            heard.push_back(std::to_string(static_cast<int>(type)) + " " + url);
            return url.find("refused") == std::string::npos;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 300, 320, 200));
    web->setDelegate(delegate);
    screen->view()->addSubview(web);
    web->loadHTMLString("<a href=\"/next\">下一页</a>", "");
    RunLoop::main().runUntil([&] { return !web->isLoading(); }, 5);
    delegate->heard.clear();
    auto navigate = [&](const std::string& from, const std::string& to, const char* kind, const char* method,
                        const char* body = "", const char* type = "") {
        return act(Value::dict({{"type", "webNavigate"},
                                {"id", Value(web->identifier())},
                                {"url", Value(from)},
                                {"to", Value(to)},
                                {"kind", kind},
                                {"method", method},
                                {"body", body},
                                {"contentType", type}}))["ok"]
            .boolValue();
    };
    auto title = [&] { return web->stringByEvaluatingJavaScriptFromString("document.title"); };

    EXPECT_FALSE(navigate("", base + "/refused", "link", "GET"));
    EXPECT_TRUE(navigate("", base + "/next", "link", "GET"));
    RunLoop::main().runUntil([&] { return !web->isLoading(); }, 5);
    EXPECT_EQ(title(), "下一页");
    EXPECT_EQ(web->url(), base + "/next");
    std::string frame = qvtest::openingTag(get("/")->body, web->identifier() + ":f");
    EXPECT_THAT(frame, ::testing::ContainsRegex("src=\"/page/[0-9a-f]{32}\"")) << "held, not loaded by the frame";

    EXPECT_FALSE(navigate("", base + "/next", "form", "POST", "q=old")) << "from the page the view has left";
    EXPECT_TRUE(
        navigate(base + "/next", base + "/next", "form", "POST", "q=%E6%98%AF", "application/x-www-form-urlencoded"));
    RunLoop::main().runUntil([&] { return !web->isLoading(); }, 5);
    EXPECT_EQ(title(), "已提交");
    site.stop();
    serving.join();
    EXPECT_THAT(delegate->heard,
                ::testing::ElementsAre("0 " + base + "/refused", "0 " + base + "/next", "1 " + base + "/next"));
    EXPECT_THAT(asked, ::testing::ElementsAre("GET /next", "POST /next application/x-www-form-urlencoded q=%E6%98%AF"));
}

// A picture is encoded from the frame that first shows it; pages that ask
// while it is still being encoded each get it once it is done.
TEST_F(SimServerTest, APictureAskedForWhileItIsEncodedReachesEveryPage) {
    std::vector<std::uint8_t> rgba(1200 * 1200 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    auto big = UIImage::imageWithPixels(1200, 1200, std::move(rgba));
    RunLoop::main().postSync([&] { screen->picture->setImage(big); });
    auto page = get("/");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page->body, m, std::regex("/img/[0-9a-f]+/" + big->identifier() + "\\.png")));
    std::string path = m.str();
    auto answers = fromBrowser([&] {
        std::vector<std::future<httplib::Result>> asked;
        for (int i = 0; i < 4; ++i)
            asked.push_back(std::async(std::launch::async, [&] { return client().Get(path.c_str()); }));
        std::vector<httplib::Result> out;
        for (auto& a : asked) out.push_back(a.get());
        return out;
    });
    ASSERT_EQ(answers.size(), 4u);
    for (auto& res : answers) {
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, answers[0]->body);
    }
    EXPECT_EQ(UIImage::imageWithData(Bytes(answers[0]->body.begin(), answers[0]->body.end()))->pixelWidth(), 1200);
}

TEST_F(SimServerTest, RefusesActionsFromOtherPagesAndOtherHosts) {
    // Another web site's page in the same browser: a form post, or a
    // script with its own origin.
    auto form =
        fromBrowser([&] { return client().Post("/event", "{\"type\":\"tap\",\"x\":60,\"y\":100}", "text/plain"); });
    EXPECT_EQ(form->status, 403);
    auto foreign = fromBrowser([&] {
        return client().Post("/event", {{"Origin", "http://evil.example"}}, "{\"type\":\"tap\",\"x\":60,\"y\":100}",
                             "application/json");
    });
    EXPECT_EQ(foreign->status, 403);
    // A name that resolves to this machine but is not its own.
    EXPECT_EQ(get("/", {{"Host", "evil.example:" + std::to_string(port)}})->status, 421);
    qvtest::LoopbackClient twoHosts(port);
    twoHosts.send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nHost: evil.example\r\n\r\n");
    EXPECT_EQ(twoHosts.status(), 400);
    EXPECT_TRUE(screen->heard.empty());

    auto garbage = fromBrowser([&] { return client().Post("/event", "{not json", "application/json"); });
    EXPECT_EQ(garbage->status, 400);
    EXPECT_FALSE(act(Value::dict({{"type", "type"}, {"id", "v999999"}, {"text", "1"}}))["ok"].boolValue());
    EXPECT_FALSE(act(Value::dict({{"type", "launchMissiles"}}))["ok"].boolValue());
}

}  // namespace
