// Typing goes through the delegates with UTF-16 ranges, as on the phone;
// the keyboard comes and goes with its notifications.
#include <gmock/gmock.h>

#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NotificationObservers.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

// A phone-number form: at most 11 characters, digits only; return moves on.
class Form : public UIViewController, public UITextFieldDelegate, public UITextViewDelegate {
public:
    std::shared_ptr<UITextField> phone, code;
    std::shared_ptr<UITextView> note;
    std::vector<std::string> log;

    void viewDidLoad() override {
        phone = std::make_shared<UITextField>(CGRectMake(30, 30, 260, 40));
        phone->setPlaceholder("填写手机号码");
        code = std::make_shared<UITextField>(CGRectMake(30, 80, 160, 40));
        code->setSecureTextEntry(true);
        note = std::make_shared<UITextView>(CGRectMake(30, 140, 260, 100));
        for (auto& f : {phone, code}) {
            f->setDelegate(self<Form>());
            view()->addSubview(f);
        }
        note->setDelegate(self<Form>());
        view()->addSubview(note);
    }
    bool textFieldShouldChangeCharactersInRange(UITextField& f, NSRange range, const std::string& s) override {
        std::string prospective = replaceCharactersInRange(f.text(), range, s);
        log.push_back(pf::format("%@ %ld+%ld '%@'", prospective, range.location, range.length, s));
        if (&f != phone.get()) return true;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return utf16Length(prospective) <= 11;
    }
    bool textFieldShouldReturn(UITextField& f) override {
        log.push_back("return");
        if (&f == phone.get()) code->becomeFirstResponder();
        return false;
    }
    void textFieldDidBeginEditing(UITextField& f) override {
        log.push_back(&f == phone.get() ? "begin phone" : "begin code");
    }
    void textFieldDidEndEditing(UITextField& f) override {
        log.push_back(&f == phone.get() ? "end phone" : "end code");
    }
    bool textViewShouldChangeTextInRange(UITextView& tv, NSRange range, const std::string& s) override {
        log.push_back(pf::format("%ld+%ld '%@'", range.location, range.length, s));
        return s != "\n";  // the return key sends instead of breaking the line
    }
};

class TextInputTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<Form> form = std::make_shared<Form>();
    std::vector<std::string> notes;
    void SetUp() override {
        ScreenTest::SetUp();
        show(form);
        auto& nc = NSNotificationCenter::defaultCenter();
        for (const char* name :
             {UIKeyboardWillShowNotification, UIKeyboardWillHideNotification, UITextFieldTextDidChangeNotification})
            nc.addObserver(this, name, [this](const NSNotification& n) {
                std::string entry = n.name;
                if (n.name != UITextFieldTextDidChangeNotification)
                    entry += " " + NSStringFromCGRect(rectFromValue(n.userInfo[UIKeyboardFrameEndUserInfoKey]));
                notes.push_back(entry);
            });
    }
};

TEST_F(TextInputTest, TheDelegateSeesTheProspectiveTextAndCanRefuse) {
    EXPECT_TRUE(UIEvents::type(form->phone, "138"));
    EXPECT_FALSE(UIEvents::type(form->phone, "a")) << "a letter is refused";
    EXPECT_EQ(form->phone->text(), "138");
    EXPECT_THAT(form->log, ElementsAre("begin phone", "1 0+0 '1'", "13 1+0 '3'", "138 2+0 '8'", "138a 3+0 'a'"));
    EXPECT_TRUE(UIEvents::type(form->phone, "12345678"));
    EXPECT_FALSE(UIEvents::type(form->phone, "9"));
    EXPECT_EQ(form->phone->text(), "13812345678");

    form->log.clear();
    UIEvents::deleteBackward(form->phone);
    EXPECT_THAT(form->log, ElementsAre("1381234567 10+1 ''"));
}

TEST_F(TextInputTest, RangesCountUtf16UnitsSoAnEmojiIsTwo) {
    UIEvents::type(form->code, "验证😀");
    EXPECT_EQ(form->code->selectedRange(), (NSRange{4, 0}));
    form->log.clear();
    UIEvents::deleteBackward(form->code);
    EXPECT_THAT(form->log, ElementsAre("验证 2+2 ''"));
    EXPECT_EQ(form->code->text(), "验证");
    // Deleting in an empty field asks nobody.
    form->code->setText("");
    form->log.clear();
    EXPECT_FALSE(UIEvents::deleteBackward(form->code));
    EXPECT_TRUE(form->log.empty());
}

// An edit where the person put the caret or selected text as they see it
// (the simulator's page keeps its own): the range replaced is that one,
// whatever the input's own caret was, and the delegate hears it so.
TEST_F(TextInputTest, AnEditReplacesTheSelectionItIsGiven) {
    using Edit = std::function<bool(const std::shared_ptr<UIView>&)>;
    struct Case {
        const char* name;
        Edit edit;
        const char* text;
        std::vector<std::string> heard;
        NSRange caret;
    } cases[] = {
        {"typed over 发热",
         [](auto& v) {
             return UIEvents::type(v, "恶心", NSRange{2, 2});
         },
         "头痛恶心咳嗽三天",
         {"2+2 '恶'", "3+0 '心'"},
         {4, 0}},
        {"pasted over 发热",
         [](auto& v) {
             return UIEvents::paste(v, "恶心", NSRange{2, 2});
         },
         "头痛恶心咳嗽三天",
         {"2+2 '恶心'"},
         {4, 0}},
        {"typed over all of it",
         [](auto& v) {
             return UIEvents::type(v, "好", NSRange{0, 8});
         },
         "好",
         {"0+8 '好'"},
         {1, 0}},
        {"deleted, selected",
         [](auto& v) {
             return UIEvents::deleteBackward(v, 1, NSRange{2, 2});
         },
         "头痛咳嗽三天",
         {"2+2 ''"},
         {2, 0}},
        {"deleted before a caret put after 痛",
         [](auto& v) {
             return UIEvents::deleteBackward(v, 1, NSRange{2, 0});
         },
         "头发热咳嗽三天",
         {"1+1 ''"},
         {1, 0}},
        {"deleted forward from there",
         [](auto& v) {
             return UIEvents::deleteForward(v, NSRange{2, 0});
         },
         "头痛热咳嗽三天",
         {"2+1 ''"},
         {2, 0}},
        {"typed at a caret put after 头",
         [](auto& v) {
             return UIEvents::type(v, "部", NSRange{1, 0});
         },
         "头部痛发热咳嗽三天",
         {"1+0 '部'"},
         {2, 0}},
        {"deleted forward at the end",
         [](auto& v) { return UIEvents::deleteForward(v); },
         "头痛发热咳嗽三天",
         {},
         {8, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(UIEvents::focus(form->note));
        form->note->setText("头痛发热咳嗽三天");
        form->log.clear();
        EXPECT_EQ(c.edit(form->note), !c.heard.empty());
        EXPECT_EQ(form->note->text(), c.text);
        EXPECT_EQ(form->log, c.heard);
        EXPECT_EQ(form->note->selectedRange(), c.caret);
        UIEvents::dismissKeyboard();
    }
}

// Characters as a person sees them: the delete keys take a whole one, and
// a caret or a selection given inside one takes it whole, so that no edit
// splits what shows as one. Line breaks go in as the field holds them.
TEST_F(TextInputTest, EditsGoByWholeCharactersAndLineBreaksAsTheFieldHoldsThem) {
    using Edit = std::function<bool(const std::shared_ptr<UIView>&)>;
    const std::string family = "👨\u200d👩\u200d👧", accented = "e\u0301";
    struct Case {
        const char* name;
        bool oneLine;
        std::string text;
        Edit edit;
        std::string after;
        NSRange caret;
    } cases[] = {
        {"three Backspaces after a skin tone, a flag and a family",
         false,
         "描述👍🏽🇨🇳" + family,
         [](auto& v) { return UIEvents::deleteBackward(v, 3); },
         "描述",
         {2, 0}},
        {"Backspace after a heart in its emoji look",
         false,
         "爱❤️",
         [](auto& v) { return UIEvents::deleteBackward(v); },
         "爱",
         {1, 0}},
        {"Backspace after a letter and its accent",
         false,
         "caf" + accented,
         [](auto& v) { return UIEvents::deleteBackward(v); },
         "caf",
         {3, 0}},
        {"Delete before a family",
         false,
         "a" + family + "b",
         [](auto& v) {
             return UIEvents::deleteForward(v, NSRange{1, 0});
         },
         "ab",
         {1, 0}},
        {"typed at a caret between a letter and its accent",
         false,
         "caf" + accented,
         [](auto& v) {
             return UIEvents::type(v, "X", NSRange{4, 0});
         },
         "cafX" + accented,
         {4, 0}},
        {"typed at a caret inside a surrogate pair",
         false,
         "a😀b",
         [](auto& v) {
             return UIEvents::type(v, "YX", NSRange{2, 0});
         },
         "aYX😀b",
         {3, 0}},
        {"typed over a selection ending inside a skin tone",
         false,
         "x👍🏽y",
         [](auto& v) {
             return UIEvents::type(v, "z", NSRange{0, 2});
         },
         "zy",
         {1, 0}},
        {"a caret put inside a flag",
         false,
         "中🇨🇳国",
         [](auto& v) {
             return UIEvents::select(v, NSRange{3, 0}) && UIEvents::type(v, "|");
         },
         "中|🇨🇳国",
         {2, 0}},
        {"CR LF and CR pasted into a text view",
         false,
         "",
         [](auto& v) { return UIEvents::paste(v, "一\r\n二\r三\n"); },
         "一\n二\n三\n",
         {6, 0}},
        {"line breaks pasted into a one-line field",
         true,
         "",
         [](auto& v) { return UIEvents::paste(v, "北京\r\n海淀\n中关村\r"); },
         "北京 海淀 中关村 ",
         {10, 0}},
        {"a key at the end of a text set with CR LF in a text view",
         false,
         "第一行\r\n第二行",
         [](auto& v) {
             return UIEvents::type(v, "X", NSRange{7, 0});
         },
         "第一行\n第二行X",
         {8, 0}},
        {"Backspace at the start of line two of a text set with CR",
         false,
         "第一行\r第二行",
         [](auto& v) {
             return UIEvents::deleteBackward(v, 1, NSRange{4, 0});
         },
         "第一行第二行",
         {3, 0}},
        {"a key at the end of a text set with LF in a one-line field",
         true,
         "甲\n乙",
         [](auto& v) {
             return UIEvents::type(v, "X", NSRange{3, 0});
         },
         "甲 乙X",
         {4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<UIView> v = c.oneLine ? std::shared_ptr<UIView>(form->code) : form->note;
        ASSERT_TRUE(UIEvents::focus(v));
        if (c.oneLine) form->code->setText(c.text);
        else form->note->setText(c.text);
        EXPECT_TRUE(c.edit(v));
        auto* input = dynamic_cast<UITextInput*>(v.get());
        EXPECT_EQ(input->text(), c.after);
        EXPECT_EQ(input->selectedRange(), c.caret);
        UIEvents::dismissKeyboard();
    }
}

// A page draws the text a moment behind the keys, and makes its edits on
// its own copy meanwhile: a range is applied to the text it was measured
// on. 'Q' typed, then Shift+Left twice and 'Z' before any drawing, goes
// as in a desktop field; a range measured before an edit made elsewhere
// moves with it; one measured on a text set whole since is refused.
TEST_F(TextInputTest, ARangeMeasuredOnAnOlderTextGoesWhereItWasMeasured) {
    auto& note = form->note;
    ASSERT_TRUE(UIEvents::focus(note));
    note->setText("头痛去看医生");
    const std::uint64_t drawn = note->textVersion();
    ASSERT_TRUE(UIEvents::type(note, "Q", NSRange{6, 0}, TextVersion{drawn, 0}));
    ASSERT_TRUE(UIEvents::select(note, {5, 2}, TextVersion{drawn, 1})) << "生Q, on the copy with Q";
    ASSERT_TRUE(UIEvents::type(note, "Z", NSRange{5, 2}, TextVersion{drawn, 1}));
    EXPECT_EQ(note->text(), "头痛去看医Z");

    // Moved through an edit the copy never had.
    const std::uint64_t seen = note->textVersion();
    ASSERT_TRUE(UIEvents::type(note, "我", NSRange{0, 0}));
    ASSERT_TRUE(UIEvents::type(note, "大", NSRange{2, 2}, TextVersion{seen, 0})) << "去看, now a place on";
    EXPECT_EQ(note->text(), "我头痛大医Z");

    // The text set whole since: a selection is refused, a caret's key goes
    // at the field's own caret.
    const std::uint64_t before = note->textVersion();
    note->setText("重新填写");
    EXPECT_FALSE(UIEvents::select(note, {0, 1}, TextVersion{before, 0}));
    EXPECT_FALSE(UIEvents::type(note, "x", NSRange{0, 1}, TextVersion{before, 0}));
    EXPECT_TRUE(UIEvents::type(note, "。", NSRange{0, 0}, TextVersion{before, 0}));
    EXPECT_EQ(note->text(), "重新填写。");

    // A copy's edit the field refused: the copy's next text is unknown.
    ASSERT_TRUE(UIEvents::focus(form->phone));
    const std::uint64_t phone = form->phone->textVersion();
    EXPECT_FALSE(UIEvents::type(form->phone, "a", NSRange{0, 0}, TextVersion{phone, 0}));
    EXPECT_FALSE(UIEvents::select(form->phone, {1, 0}, TextVersion{phone, 1}));
}

// A page that counts a secure field's places in its bullets, one a
// character, types ahead of the drawing: each place is counted on the
// text it was measured on (a character of two units, or a letter with its
// combining mark, is one bullet), so the next key lands where the page
// showed the caret. And a key measured on a text the keys before it have
// put text in at its caret since goes after that text, in the order typed.
TEST_F(TextInputTest, KeysTypedAheadOfTheDrawingLandWhereThePageShowedThem) {
    struct Key {
        std::string text;
        std::size_t shown, ahead;
        bool measured = true;  // else at the field's own caret, unknown to the page
    };
    struct Case {
        const char* name;
        std::string start;
        std::size_t caret;  // in units
        std::vector<Key> keys;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"ab, caret after a: 😀 then c", "ab", 1, {{"😀", 1, 0}, {"c", 2, 1}}, "a😀cb"},
        {"😀b, caret after 😀: é then z", "😀b", 2, {{"e\u0301", 1, 0}, {"z", 2, 1}}, "😀e\u0301zb"},
        {"ab, caret after a: 😀 put at the start unseen, then c", "ab", 1, {{"😀", 0, 0, false}, {"c", 1, 0}}, "😀acb"},
    };
    auto& code = form->code;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(UIEvents::focus(code));
        code->setText(c.start);
        code->setSelectedRange({c.caret, 0});
        const std::uint64_t drawn = code->textVersion();
        for (const auto& k : c.keys) {
            const TextVersion on{drawn, k.ahead};
            if (!k.measured) code->setSelectedRange({0, 0});
            EXPECT_TRUE(k.measured ? UIEvents::type(code, k.text, code->unitsOfShown({k.shown, 0}, on), on)
                                   : UIEvents::type(code, k.text))
                << k.text;
        }
        EXPECT_EQ(code->text(), c.after);
        UIEvents::dismissKeyboard();
    }

    // Keys that went at the field's own caret (measured on a copy it could
    // not follow) before a key measured on the text drawn since: that key
    // goes after them.
    auto& note = form->note;
    ASSERT_TRUE(UIEvents::focus(note));
    note->setText("+86");
    const std::uint64_t seen = note->textVersion();
    ASSERT_TRUE(UIEvents::type(note, "1"));
    ASSERT_TRUE(UIEvents::type(note, "3"));
    ASSERT_TRUE(UIEvents::type(note, "9", NSRange{3, 0}, TextVersion{seen, 0}));
    EXPECT_EQ(note->text(), "+86139");
}

// While an alert, a sheet or a pop-up is up, the keys are its own: the
// field behind it takes none, from the alert's first moment, and is not
// chosen for the keys either.
TEST_F(TextInputTest, NoKeyReachesAFieldBehindAnAlertOrAModalSheet) {
    ASSERT_TRUE(UIEvents::type(form->phone, "138"));
    auto alert =
        std::make_shared<UIAlertView>("提示", "出生日期不能为空", std::weak_ptr<UIAlertViewDelegate>(), "确定");
    alert->show();
    EXPECT_FALSE(UIEvents::type(form->phone, "0"));
    EXPECT_FALSE(UIEvents::paste(form->phone, "0"));
    EXPECT_FALSE(UIEvents::deleteBackward(form->phone));
    EXPECT_FALSE(UIEvents::pressReturn(form->phone));
    EXPECT_FALSE(UIEvents::focus(form->code));
    EXPECT_EQ(form->phone->text(), "138");
    ASSERT_TRUE(UIEvents::chooseAlertButton("确定"));
    EXPECT_TRUE(UIEvents::type(form->phone, "0"));

    // A sheet that holds the focus as an alert does: keys reach its own
    // field only.
    auto sheet = std::make_shared<UIView>(CGRectMake(0, 300, 320, 268));
    sheet->setAccessibilityViewIsModal(true);
    auto inSheet = std::make_shared<UITextField>(CGRectMake(20, 20, 280, 40));
    sheet->addSubview(inSheet);
    form->view()->addSubview(sheet);
    EXPECT_FALSE(UIEvents::type(form->phone, "0"));
    EXPECT_EQ(form->phone->text(), "1380");
    EXPECT_TRUE(UIEvents::type(inSheet, "x"));
    EXPECT_EQ(inSheet->text(), "x");
}

TEST_F(TextInputTest, KeyboardShowsOnceAcrossFieldsAndHidesWhenEditingEnds) {
    UIEvents::type(form->phone, "1");
    ASSERT_TRUE(UIEvents::pressReturn(form->phone));  // the delegate moves on to the code field
    EXPECT_TRUE(form->code->isFirstResponder());
    EXPECT_TRUE(UIKeyboard::isVisible());
    UIEvents::dismissKeyboard();
    EXPECT_FALSE(UIKeyboard::isVisible());
    EXPECT_THAT(form->log, ElementsAre("begin phone", "1 0+0 '1'", "return", "end phone", "begin code", "end code"));
    EXPECT_THAT(notes, ElementsAre("UIKeyboardWillShowNotification {{0, 352}, {320, 216}}",
                                   "UITextFieldTextDidChangeNotification",
                                   "UIKeyboardWillShowNotification {{0, 352}, {320, 216}}",
                                   "UIKeyboardWillHideNotification {{0, 568}, {320, 216}}"));
}

TEST_F(TextInputTest, TheKeyboardManagerResignsOnATouchOutsideButNotOnAButton) {
    auto& km = KeyboardManager::sharedManager();
    km.setEnable(true);
    km.setShouldResignOnTouchOutside(true);
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 400, 320, 44));
    button->setAccessibilityLabel("按钮");
    int taps = 0;
    button->addTarget(
        nullptr, "tapped", [&](auto&) { ++taps; }, UIControlEventTouchUpInside);
    form->view()->addSubview(button);

    UIEvents::type(form->phone, "1");
    EXPECT_EQ(UIKeyboard::frame().size.height, 216 + 44) << "with the manager's toolbar";
    UIEvents::tap(button);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(form->phone->isFirstResponder());
    UIEvents::tapAt({160, 300});
    EXPECT_FALSE(form->phone->isFirstResponder());
    EXPECT_FALSE(UIKeyboard::isVisible());
}

TEST_F(TextInputTest, TextViewsTypeThroughTheirDelegateToo) {
    UIEvents::type(form->note, "不开心，\n写两句");
    EXPECT_EQ(form->note->text(), "不开心，写两句") << "the delegate kept the line feed out";
    EXPECT_TRUE(form->note->isFirstResponder());
    EXPECT_GT(form->note->contentSize().height, 0);
}

// A text view is a scroll view over its lines: typing past its height
// keeps the caret's line in sight, and the content can be scrolled by a
// drag.
TEST_F(TextInputTest, ATextViewKeepsTheCaretInSightAsTheTextGrowsPastIt) {
    auto& note = form->note;  // 100 points high
    note->setFont(UIFont::systemFontOfSize(16));
    std::string line = "一二三四五六七八九十";
    ASSERT_TRUE(UIEvents::type(note, line));
    EXPECT_EQ(note->contentOffset().y, 0) << "one line shows as it is";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(UIEvents::paste(note, line));
    const CGFloat height = note->bounds().size.height;
    ASSERT_GT(note->contentSize().height, 2 * height);
    EXPECT_EQ(note->contentOffset().y, note->contentSize().height - height) << "the last line and the inset below";

    // Scrolled back up by a finger, then typed on: the caret's line comes
    // back into sight.
    ASSERT_TRUE(UIEvents::scroll(note, {0, 0}));
    EXPECT_EQ(note->contentOffset().y, 0);
    ASSERT_TRUE(UIEvents::type(note, "十"));
    EXPECT_EQ(note->contentOffset().y, note->contentSize().height - height);

    // The caret keys: to the start, the first line shows; the text typed
    // there goes in there.
    ASSERT_TRUE(UIEvents::select(note, {0, 0}));
    EXPECT_EQ(note->contentOffset().y, 0);
    ASSERT_TRUE(UIEvents::type(note, "零"));
    EXPECT_EQ(note->contentOffset().y, 0);
    EXPECT_TRUE(note->text().starts_with("零一二"));
}

// A desktop's page keys in a text view: the caret goes a page (the
// height in sight) down or up, as far along its line as it was, and the
// text scrolls as far; from the last or the first line, to the end or the
// start.
TEST_F(TextInputTest, ThePageKeysMoveATextViewsCaretAPageAtATime) {
    auto& note = form->note;  // 100 points high
    note->setFont(UIFont::systemFontOfSize(16));
    std::string text;
    for (int i = 0; i < 30; ++i) text += pf::format("行%02d\n", i);
    ASSERT_TRUE(UIEvents::paste(note, text));
    ASSERT_TRUE(UIEvents::select(note, {2, 0}));  // after 行0 on the first line
    EXPECT_EQ(note->contentOffset().y, 0);
    const CGFloat lineHeight = note->caretRectAt(4).origin.y - note->caretRectAt(0).origin.y;
    const int linesAPage = static_cast<int>(note->bounds().size.height / lineHeight);

    ASSERT_TRUE(UIEvents::moveCaretByPage(note, 1));
    std::size_t at = note->selectedRange().location;
    EXPECT_EQ(at % 4, 2u) << "as far along its line";
    EXPECT_EQ(at / 4, static_cast<std::size_t>(linesAPage));
    EXPECT_EQ(note->contentOffset().y, linesAPage * lineHeight) << "the text went up as far";
    ASSERT_TRUE(UIEvents::moveCaretByPage(note, -1));
    EXPECT_EQ(note->selectedRange(), (NSRange{2, 0}));
    EXPECT_EQ(note->contentOffset().y, 0);
    ASSERT_TRUE(UIEvents::moveCaretByPage(note, -1));
    EXPECT_EQ(note->selectedRange(), (NSRange{0, 0})) << "from the first line, to the start";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(UIEvents::moveCaretByPage(note, 1));
    EXPECT_EQ(note->selectedRange(), (NSRange{utf16Length(text), 0}));
    EXPECT_EQ(note->contentOffset().y, note->contentSize().height - note->bounds().size.height);
}

TEST_F(TextInputTest, ASecureFieldNeverShowsItsText) {
    UIEvents::type(form->code, "123456");
    Value node = Inspector::describeView(*form->code);
    EXPECT_EQ(node["text"].str(), "••••••");
    auto texts = Inspector::visibleTexts();
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains("123456")));
    EXPECT_THAT(texts, ::testing::Contains("填写手机号码")) << "an empty field shows its placeholder";
}

// Fields for the keyboard manager: one low and one high in a scroll view
// (left half), a plain one low on the view, one high up, and one in a bar
// that the screen lifts above the keyboard itself, as chat screens do.
class LowFields : public UIViewController {
public:
    std::shared_ptr<UIScrollView> scroll;
    std::shared_ptr<UITextField> inScroll, highInScroll, low, high, inBar;
    std::shared_ptr<UIView> bar;

    void viewDidLoad() override {
        scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 160, 568));
        scroll->setContentSize(CGSizeMake(160, 1000));
        inScroll = std::make_shared<UITextField>(CGRectMake(10, 480, 140, 40));
        scroll->addSubview(inScroll);
        highInScroll = std::make_shared<UITextField>(CGRectMake(10, 100, 140, 40));
        scroll->addSubview(highInScroll);
        low = std::make_shared<UITextField>(CGRectMake(170, 460, 140, 40));
        high = std::make_shared<UITextField>(CGRectMake(170, 100, 140, 40));
        bar = std::make_shared<UIView>(CGRectMake(160, 520, 160, 48));
        inBar = std::make_shared<UITextField>(CGRectMake(5, 4, 150, 40));
        bar->addSubview(inBar);
        for (const auto& v : std::vector<std::shared_ptr<UIView>>{scroll, low, high, bar}) view()->addSubview(v);
        auto moveBar = [this](CGFloat bottom) { bar->setFrame(CGRectMake(160, bottom - 48, 160, 48)); };
        observers.add(UIKeyboardWillShowNotification, [moveBar](const NSNotification& n) {
            moveBar(rectFromValue(n.userInfo[UIKeyboardFrameEndUserInfoKey]).origin.y);
        });
        observers.add(UIKeyboardWillHideNotification, [moveBar](const NSNotification&) { moveBar(568); });
    }
    NotificationObservers observers;
};

class KeyboardManagerTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<LowFields> screen = std::make_shared<LowFields>();
    void SetUp() override {
        ScreenTest::SetUp();
        show(screen);
    }
    // What the manager may change.
    std::string state() {
        return NSStringFromCGRect(screen->view()->frame()) + " offset " +
               NSStringFromCGPoint(screen->scroll->contentOffset()) + " inset " +
               pf::format("%@", screen->scroll->contentInset().bottom);
    }
};

TEST_F(KeyboardManagerTest, AFieldTheKeyboardWouldCoverIsBroughtAboveItAndAllIsPutBackAfter) {
    struct Case {
        const char* name;
        std::shared_ptr<UITextField> LowFields::*field;
        bool enabled;
        std::string whileTyping;  // the state while the keyboard is up
    } cases[] = {
        // The keyboard (216 + the 44-point bar) covers the scroll view's
        // lowest 260 points; the field is scrolled 10 points above it.
        {"in a scroll view", &LowFields::inScroll, true, "{{0, 0}, {320, 568}} offset {0, 222} inset 260"},
        // In sight, it stays; its scroll view still gets the covered part
        // as its inset, so that all its content can come above the keyboard.
        {"in sight in a scroll view", &LowFields::highInScroll, true, "{{0, 0}, {320, 568}} offset {0, 0} inset 260"},
        // Up by just what brings its bottom 10 points above the keyboard.
        {"on a plain view", &LowFields::low, true, "{{0, -202}, {320, 568}} offset {0, 0} inset 0"},
        {"already in sight", &LowFields::high, true, "{{0, 0}, {320, 568}} offset {0, 0} inset 0"},
        {"lifted by the screen", &LowFields::inBar, true, "{{0, 0}, {320, 568}} offset {0, 0} inset 0"},
        {"with the manager off", &LowFields::low, false, "{{0, 0}, {320, 568}} offset {0, 0} inset 0"},
    };
    const std::string atRest = state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardManager::sharedManager().setEnable(c.enabled);
        auto field = (*screen).*c.field;
        ASSERT_TRUE(UIEvents::type(field, "1"));
        EXPECT_EQ(state(), c.whileTyping);
        if (c.enabled) {
            CGRect f = field->convertRectToView(field->bounds(), nullptr);
            EXPECT_LE(CGRectGetMaxY(f), UIKeyboard::frame().origin.y) << "in sight";
        }
        ASSERT_TRUE(UIEvents::dismissKeyboard());
        EXPECT_EQ(state(), atRest);
    }
}

TEST_F(KeyboardManagerTest, MovingToAnotherFieldPutsBackWhatTheLastOneNeededAndNoMore) {
    KeyboardManager::sharedManager().setEnable(true);
    const std::string atRest = state();
    ASSERT_TRUE(UIEvents::type(screen->inScroll, "1"));
    ASSERT_TRUE(UIEvents::type(screen->low, "2"));  // the keyboard stays up
    EXPECT_EQ(state(), "{{0, -202}, {320, 568}} offset {0, 0} inset 0");
    ASSERT_TRUE(UIEvents::type(screen->inBar, "3"));
    EXPECT_EQ(state(), atRest) << "the field the screen lifted needs no move";
    ASSERT_TRUE(UIEvents::type(screen->low, "4"));
    ASSERT_TRUE(UIEvents::dismissKeyboard());
    EXPECT_EQ(state(), atRest);
}

// While the keyboard is up, the scroll view holding the field scrolls as
// far as brings the end of its content to the keyboard's top, whether the
// field had to be brought into sight or not; once it hides, no further.
TEST_F(KeyboardManagerTest, TheScrollViewHoldingTheFieldScrollsItsEndAboveTheKeyboard) {
    KeyboardManager::sharedManager().setEnable(true);
    auto& scroll = screen->scroll;
    const auto contentEnd = [&] {
        return scroll->convertRectToView(scroll->bounds(), nullptr).origin.y + scroll->contentSize().height -
               scroll->contentOffset().y;
    };
    for (auto field : {screen->highInScroll, screen->inScroll}) {
        SCOPED_TRACE(field == screen->inScroll ? "covered" : "in sight");
        ASSERT_TRUE(UIEvents::type(field, "1"));
        ASSERT_TRUE(UIEvents::scrollToEnd(scroll));
        EXPECT_EQ(contentEnd(), UIKeyboard::frame().origin.y);
        ASSERT_TRUE(UIEvents::dismissKeyboard());
        EXPECT_EQ(scroll->contentInset().bottom, 0);
        EXPECT_EQ(contentEnd(), 568) << "the end at the bottom of the view again";
        ASSERT_TRUE(UIEvents::scroll(scroll, {0, 0}));
    }
}

// Under a navigation bar the screen's view goes up beneath the bar, which
// stays: just enough to bring the field above the keyboard, and never so
// far that the field's top passes under the bar.
TEST_F(KeyboardManagerTest, UnderANavigationBarTheBarStaysAndTheScreenGoesUpBeneathIt) {
    auto under = std::make_shared<LowFields>();
    auto nav = std::make_shared<UINavigationController>(under);
    nav->navigationBar()->setTranslucent(false);
    show(nav);
    auto tall = std::make_shared<UITextView>(CGRectMake(170, 150, 140, 300));
    under->view()->addSubview(tall);
    KeyboardManager::sharedManager().setEnable(true);
    auto inWindow = [](const UIView& v) { return v.convertRectToView(v.bounds(), nullptr); };
    const CGRect barAtRest = inWindow(*nav->navigationBar()), viewAtRest = under->view()->frame();
    ASSERT_EQ(CGRectGetMaxY(barAtRest), 64);

    ASSERT_TRUE(UIEvents::type(under->low, "1"));
    EXPECT_EQ(CGRectGetMaxY(inWindow(*under->low)) + 10, UIKeyboard::frame().origin.y) << "just above the keyboard";
    EXPECT_EQ(inWindow(*nav->navigationBar()), barAtRest);
    ASSERT_TRUE(UIEvents::type(tall, "2"));
    EXPECT_EQ(inWindow(*tall).origin.y, 64) << "its top just under the bar";
    EXPECT_EQ(inWindow(*nav->navigationBar()), barAtRest);
    // Taller than the room above the keyboard, it keeps the caret above it.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(UIEvents::type(tall, "一二三\n"));
    CGRect caret = tall->convertRectToView(tall->caretRectAt(tall->selectedRange().location), nullptr);
    EXPECT_LE(CGRectGetMaxY(caret), UIKeyboard::frame().origin.y);
    EXPECT_GT(CGRectGetMaxY(caret), UIKeyboard::frame().origin.y - 30) << "just above it";
    ASSERT_TRUE(UIEvents::dismissKeyboard());
    EXPECT_EQ(under->view()->frame(), viewAtRest);
    EXPECT_EQ(tall->contentInset(), UIEdgeInsetsZero);
    EXPECT_EQ(tall->contentOffset().y, tall->contentSize().height - tall->bounds().size.height);
}

}  // namespace
