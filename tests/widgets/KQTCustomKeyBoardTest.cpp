/*
 * Drives the reply bar through its life on a 320 × 568 screen: waiting below the edge, rising with
 * the keyboard, growing with its text and sending. The fixture attaches one bar to a ReplyScreen
 * that acts as both its controller and its delegate. Typing and the return key go in through
 * UIEvents, the bar calls the screen back to send, and the screen empties the bar in turn. Frames
 * are read only after finishAnimations wherever the bar moves with the keyboard.
 */
#include <gtest/gtest.h>

#include "platform/ui/UIKit.h"
#include "tests/support/ScreenTest.h"
#include "widgets/KQTCustomKeyBoard.h"

using namespace pf;
using qv::KQTCustomKeyBoard;

namespace {

// A reply screen: sends the text, empties the bar and lets it shrink.
struct ReplyScreen : UIViewController, qv::KQTCustomKeyBoardDelegate {
    std::vector<std::string> sent;
    void sendButtonClick(KQTCustomKeyBoard& bar) override {
        // The text is copied before the bar is emptied. The textDidChanged call that follows makes
        // the bar measure itself again, which brings the strip back to one line.
        sent.push_back(bar.contentTextView()->text());
        bar.contentTextView()->setText("");
        bar.textDidChanged();
    }
};

class KQTCustomKeyBoardTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen = std::make_shared<ReplyScreen>();
        show(screen);
        keyBoard = KQTCustomKeyBoard::customKeyBoard();
        keyBoard->textViewShowView(screen, screen);
    }
    // The white strip the text view sits in.
    std::shared_ptr<UIView> strip() const { return keyBoard->contentTextView()->superview(); }
    std::shared_ptr<ReplyScreen> screen;
    std::shared_ptr<KQTCustomKeyBoard> keyBoard;
};

TEST_F(KQTCustomKeyBoardTest, RisesAboveTheKeyboardAndTheInputBarThenGoesBack) {
    auto bar = strip();
    // The strip waits just below the visible area, its top on the screen's bottom edge.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 568, 320, 41));
    EXPECT_EQ(keyBoard->contentTextView()->frame(), CGRectMake(6, 6, 308.5, 30));
    EXPECT_EQ(keyBoard->contentTextView()->returnKeyType(), UIReturnKeyType::Send);

    // A view added later lies above the strip, so the check on subviews().back() shows that rising
    // brings the strip to the front.
    screen->view()->addSubview(std::make_shared<UIView>(CGRectMake(0, 0, 320, 100)));
    ASSERT_TRUE(keyBoard->contentTextView()->becomeFirstResponder());
    finishAnimations();
    EXPECT_EQ(bar->frame(), CGRectMake(0, 568 - 216 - 41 - 104, 320, 41));  // y = 207
    EXPECT_EQ(screen->view()->subviews().back(), bar);

    ASSERT_TRUE(keyBoard->contentTextView()->resignFirstResponder());
    finishAnimations();
    // Once the keyboard has gone the strip rests on the bottom edge in full view; it does not
    // return to its first place at y = 568.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 568 - 41, 320, 41));
}

TEST_F(KQTCustomKeyBoardTest, GrowsUpwardsLineByLineAndShrinksWhenEmptied) {
    auto text = keyBoard->contentTextView();
    ASSERT_TRUE(text->becomeFirstResponder());
    finishAnimations();
    const CGRect start = strip()->frame();

    ASSERT_TRUE(UIEvents::type(text, "好"));  // the first change only measures
    EXPECT_EQ(strip()->frame(), start);
    const double oneLine = text->contentSize().height;

    std::string longer;
    for (int i = 0; i < 30; ++i) longer += "好";
    ASSERT_TRUE(UIEvents::paste(text, longer));
    const double d = text->contentSize().height - oneLine;
    ASSERT_GT(d, 0);
    const CGRect grown = strip()->frame();
    // The top moves up by exactly the height gained, so the bottom edge stays on the keyboard side
    // where it was.
    EXPECT_EQ(grown.origin.y, start.origin.y - d);
    EXPECT_EQ(grown.size.height, start.size.height + d);
    EXPECT_EQ(CGRectGetMaxY(grown), CGRectGetMaxY(start));
    EXPECT_EQ(text->frame().size.height, grown.size.height - 10);

    // Send: the host empties the bar, which shrinks back to one line.
    EXPECT_FALSE(UIEvents::pressReturn(text));  // the line feed does not go in
    ASSERT_EQ(screen->sent.size(), 1u);
    EXPECT_EQ(screen->sent[0], "好" + longer);
    EXPECT_EQ(screen->sent[0].find('\n'), std::string::npos);
    EXPECT_EQ(strip()->frame(), start);
    EXPECT_EQ(text->text(), "");
}

// The bar does not hold back empty text: two presses reach the delegate as two empty strings, so a
// host that wants no empty messages must check for them itself.
TEST_F(KQTCustomKeyBoardTest, SendOnAnEmptyBarStillAsksTheScreen) {
    auto text = keyBoard->contentTextView();
    ASSERT_TRUE(text->becomeFirstResponder());
    UIEvents::pressReturn(text);
    UIEvents::pressReturn(text);
    EXPECT_EQ(screen->sent, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(text->text(), "");
}

}  // namespace
