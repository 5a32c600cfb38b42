/*
 * Puts single chat rows on screen and checks how they look and what a tap on them does, for texts,
 * pictures and voices of either side. A row is built from a dictionary through a message and its
 * computed frame to a cell, and small finders then pick its parts out of the view tree by class or
 * state. Voices go through one shared player, which has to be silenced after each test because it
 * outlives the cells. Sounds and avatars given by address come from a local server, so those
 * checks wait for the answer, while the playing times are stepped by hand on the run loop.
 */
#include <gtest/gtest.h>

#include "peers/ProductServer.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/ImageCache.h"
#include "platform/ui/UIKit.h"
#include "tests/support/ScreenTest.h"
#include "tests/widgets/ChatTestSupport.h"
#include "widgets/UUMessageCell.h"

using namespace pf;
using qv::UUAVAudioPlayer;
using qv::UUMessage;
using qv::UUMessageCell;
using qv::UUMessageFrame;

namespace {

struct AvatarSpy : qv::UUMessageCellDelegate {
    std::vector<std::string> taps;
    void headImageDidClick(UUMessageCell&, const std::string& userId) override { taps.push_back(userId); }
};

class UUMessageCellTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Started before a row is made, because url() builds its addresses from the running
        // server's base.
        ASSERT_GT(server.start(), 0);
        screen = std::make_shared<UIViewController>();
        show(screen);
    }
    void TearDown() override {
        // The player is a singleton, so a sound or a delegate left in it would reach into the next
        // test. Playing no data stops the current sound.
        UUAVAudioPlayer::sharedInstance()->playSoundWithData(std::nullopt);  // silence between tests
        UUAVAudioPlayer::sharedInstance()->setDelegate({});
        server.stop();
        ScreenTest::TearDown();
    }

    // A row on screen at the given height.
    std::shared_ptr<UUMessageCell> row(Value dict, CGFloat y) {
        auto m = std::make_shared<UUMessage>();
        // The order matters: the frame computes its sizes from the message, and the cell's height
        // is taken from the frame before the cell is placed.
        m->setWithDict(dict);
        auto f = std::make_shared<UUMessageFrame>();
        f->setMessage(m);
        auto cell = std::make_shared<UUMessageCell>(UITableViewCellStyle::Default, "00");
        cell->setFrame(CGRectMake(0, y, 320, f->cellHeight()));
        cell->setMessageFrame(f);
        cell->setDelegate(spy);
        screen->view()->addSubview(cell);
        return cell;
    }
    std::string url(const std::string& path) const { return server.baseURL() + path; }

    peers::ProductServer server;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<AvatarSpy> spy = std::make_shared<AvatarSpy>();
};

// The first view of the class under the view, depth first.
template <class T>
std::shared_ptr<T> under(const UIView& view) {
    // The view passed in is not itself tested, and each child is tested before its own children.
    // Null means there is no such view below.
    for (const auto& v : view.subviews()) {
        if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
        if (auto t = under<T>(*v)) return t;
    }
    return nullptr;
}
// A row's parts as drawn: the bubble, the voice's note (the picture that
// animates) and its loading indicator, the avatar button.
std::shared_ptr<qv::UUMessageContentButton> bubble(const UUMessageCell& cell) {
    return under<qv::UUMessageContentButton>(*cell.contentView());
}
std::shared_ptr<UIImageView> note(const UIView& bubble) {
    std::shared_ptr<UIImageView> found;
    // A std::function, because a lambda needs a name to call itself. What sets the note apart from
    // other image views is that it has animation images. The walk still visits the rest of the
    // tree after a match, and `found` keeps the first one.
    std::function<void(const UIView&)> walk = [&](const UIView& v) {
        for (const auto& s : v.subviews()) {
            if (auto p = std::dynamic_pointer_cast<UIImageView>(s); p && !p->animationImages().empty() && !found)
                found = p;
            walk(*s);
        }
    };
    walk(bubble);
    return found;
}
// The first text written on the bubble's face (a voice's length), or null
// when it shows none.
std::shared_ptr<UILabel> writtenOn(const UIView& view) {
    for (const auto& v : view.subviews()) {
        // Skips the whole subtree, so a label inside a hidden view does not count as written on
        // the bubble.
        if (v->isHidden()) continue;
        if (auto l = std::dynamic_pointer_cast<UILabel>(v); l && !l->text().empty()) return l;
        if (auto l = writtenOn(*v)) return l;
    }
    return nullptr;
}
std::shared_ptr<UIActivityIndicatorView> loading(const UIView& bubble) {
    return under<UIActivityIndicatorView>(bubble);
}
std::shared_ptr<UIButton> avatar(const UUMessageCell& cell) {
    // The bubble is a button lying directly in the content view, so such buttons are passed over.
    // The avatar's button sits inside a plain view, whose frame the tests read through
    // superview().
    for (const auto& v : cell.contentView()->subviews())
        if (!std::dynamic_pointer_cast<UIButton>(v))
            if (auto b = under<UIButton>(*v)) return b;
    return nullptr;
}

// For voice rows alone: both finders are dereferenced, and a row without a bubble or a note would
// give null.
bool playing(const UUMessageCell& cell) { return note(*bubble(cell))->isAnimating(); }

TEST_F(UUMessageCellTest, ASecondVoiceStopsTheFirstAndEachPlaysToItsEnd) {
    const Bytes first = qvtest::recordedVoice(3), second = qvtest::recordedVoice(2);
    // In these dictionaries type 0 is a text, 1 a picture and 2 a voice; from 0 is the user's own
    // row and 1 the other side's.
    auto a = row(Value::dict({{"type", 2}, {"from", 0}, {"voice", first}}), 0);
    auto b = row(Value::dict({{"type", 2}, {"from", 1}, {"voice", second}}), 200);
    auto shared = UUAVAudioPlayer::sharedInstance();

    ASSERT_TRUE(UIEvents::tap(bubble(*a)));
    EXPECT_TRUE(playing(*a));
    EXPECT_EQ(shared->player()->data(), first);
    EXPECT_TRUE(shared->player()->isPlaying());
    EXPECT_EQ(AVAudioSession::sharedInstance()->category(), AVAudioSessionCategoryPlayback);
    EXPECT_TRUE(UIDevice::currentDevice()->isProximityMonitoringEnabled());

    RunLoop::main().advance(1);
    // Tapped one second into the first sound, which lasts three, so it is the second tap that
    // stops it and not its end.
    ASSERT_TRUE(UIEvents::tap(bubble(*b)));
    EXPECT_FALSE(playing(*a));
    EXPECT_TRUE(playing(*b));
    EXPECT_EQ(shared->player()->data(), second);

    // To the ear and back while it plays.
    UIDevice::currentDevice()->sensorDetectsObjectNear(true);
    EXPECT_EQ(AVAudioSession::sharedInstance()->currentOutputPort(), AVAudioSessionPortBuiltInReceiver);
    UIDevice::currentDevice()->sensorDetectsObjectNear(false);
    EXPECT_EQ(AVAudioSession::sharedInstance()->currentOutputPort(), AVAudioSessionPortBuiltInSpeaker);

    // The sound of two seconds ends by itself; the first never comes back.
    RunLoop::main().advance(1.9);
    EXPECT_TRUE(playing(*b));
    RunLoop::main().advance(0.2);
    EXPECT_FALSE(playing(*b));
    EXPECT_FALSE(playing(*a));
    EXPECT_FALSE(UIDevice::currentDevice()->isProximityMonitoringEnabled());

    // A tap on a playing bubble stops it.
    ASSERT_TRUE(UIEvents::tap(bubble(*a)));
    EXPECT_TRUE(playing(*a));
    ASSERT_TRUE(UIEvents::tap(bubble(*a)));
    EXPECT_FALSE(playing(*a));
    EXPECT_FALSE(shared->player()->isPlaying());

    // Leaving the application stops a voice played from bytes.
    ASSERT_TRUE(UIEvents::tap(bubble(*b)));
    EXPECT_TRUE(playing(*b));
    UIEvents::enterBackground();
    EXPECT_FALSE(playing(*b));
    EXPECT_FALSE(shared->player()->isPlaying());
}

// A voice bubble is never empty: its length (when told) and a note that
// stands out on the bubble of its side.
TEST_F(UUMessageCellTest, AVoiceBubbleShowsItsLengthAndItsNote) {
    auto own =
        row(Value::dict({{"type", 2}, {"from", 0}, {"voice", qvtest::recordedVoice(3)}, {"strVoiceTime", "3"}}), 0);
    // "-" stands for a length that was not told, and the bubble then writes no label at all.
    auto other = row(Value::dict({{"type", 2}, {"from", 1}, {"voice", "/a.mp3"}, {"strVoiceTime", "-"}}), 200);
    auto length = writtenOn(*bubble(*own));
    ASSERT_TRUE(length);
    // The bubble adds the seconds mark to the bare "3" of the message.
    EXPECT_EQ(length->text(), "3\"");
    EXPECT_EQ(length->textColor(), UIColor::whiteColor());
    EXPECT_EQ(note(*bubble(*own))->image()->name(), "chat_animation_white3");
    EXPECT_FALSE(writtenOn(*bubble(*other))) << "a length not told";
    EXPECT_EQ(note(*bubble(*other))->image()->name(), "chat_animation3");
    EXPECT_EQ(note(*bubble(*other))->animationImages().size(), 3u);
    EXPECT_TRUE(note(*bubble(*other))->animationImages()[0]->hasPicture());

    // A reused cell takes the other side's look and length.
    own->setMessageFrame(other->messageFrame());
    EXPECT_FALSE(writtenOn(*bubble(*own)));
    EXPECT_EQ(note(*bubble(*own))->image()->name(), "chat_animation3");
}

TEST_F(UUMessageCellTest, AVoiceByAddressIsFetchedFromTheServerWhileTheIndicatorTurns) {
    // The server sends the recorded bytes as they are, so they can be compared byte for byte with
    // what the player holds.
    const Bytes mp3 = qvtest::recordedVoice(2);
    peers::Answer answer{200, std::string(mp3.begin(), mp3.end()), "audio/mpeg", peers::Answer::Cipher::Never};
    server.route("GET", "/vudadedUza/rest/attachment/v1.mp3", peers::RouteEffect::Reads, answer);
    auto cell = row(
        Value::dict(
            {{"type", 2}, {"from", 1}, {"voice", url("/vudadedUza/rest/attachment/v1.mp3")}, {"strVoiceTime", "-"}}),
        0);
    auto shown = bubble(*cell);

    ASSERT_TRUE(UIEvents::tap(shown));
    // Checked before the answer can be handled: the indicator takes the note's place while the
    // sound is on its way.
    EXPECT_TRUE(loading(*shown)->isAnimating());
    EXPECT_TRUE(note(*shown)->isHidden());
    // The answer comes from a real server, so the test polls for the indicator to stop in place of
    // stepping a fixed time.
    ASSERT_TRUE(qvtest::waitFor([&] { return !loading(*shown)->isAnimating(); }));
    EXPECT_FALSE(note(*shown)->isHidden());
    EXPECT_TRUE(playing(*cell));
    EXPECT_EQ(UUAVAudioPlayer::sharedInstance()->player()->data(), mp3);
    ASSERT_TRUE(writtenOn(*shown));
    EXPECT_EQ(writtenOn(*shown)->text(), "2\"") << "the length the sound tells";
    // The length is also written back to the message, as a bare "2" without the mark that the
    // label shows.
    EXPECT_EQ(cell->messageFrame()->message()->strVoiceTime, "2");
    // Exactly one request: the tap itself, with no second fetch once the sound plays.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/vudadedUza/rest/attachment/v1.mp3");

    // An address that is not a web address is never fetched: there is
    // nothing to hear, and the bubble animates until tapped again.
    auto local = row(Value::dict({{"type", 2}, {"from", 1}, {"voice", "file:///etc/passwd"}}), 200);
    ASSERT_TRUE(UIEvents::tap(bubble(*local)));
    ASSERT_TRUE(qvtest::waitFor([&] { return !loading(*bubble(*local))->isAnimating(); }));
    // The fetch ends without data and leaves no player, yet the earlier voice has been stopped by
    // this tap.
    EXPECT_FALSE(UUAVAudioPlayer::sharedInstance()->player());
    EXPECT_TRUE(playing(*local));
    EXPECT_FALSE(playing(*cell));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(UUMessageCellTest, ATextBubbleOffersOnlyCopyAndCopiesTheWholeText) {
    const std::string text = "请按时服药，每日三次，饭后半小时服用。如有不适请及时复诊。";
    auto cell = row(Value::dict({{"type", 0}, {"from", 1}, {"strContent", text}}), 0);
    ASSERT_TRUE(UIEvents::tap(bubble(*cell)));
    auto menu = UIMenuController::sharedMenuController();
    ASSERT_TRUE(menu->isMenuVisible());
    // The full list is compared, so any further entry in the menu would fail the test.
    EXPECT_EQ(menu->visibleActions(), std::vector<std::string>{"copy:"});
    // The menu points at the bubble's frame as it stands in its own parent view.
    EXPECT_EQ(menu->targetRect(), bubble(*cell)->frame());
    ASSERT_TRUE(menu->chooseAction("copy:"));
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), text);
}

TEST_F(UUMessageCellTest, ATextOfSeveralLinesFillsItsBubbleWithinTheInsetsOnEitherSide) {
    const std::string text = "先多喝水、注意休息，夜里咳嗽可以抬高枕头，三天不好再来门诊。";
    for (int from : {0, 1}) {
        auto cell = row(Value::dict({{"type", 0}, {"from", from}, {"strContent", text}}), 0);
        // Lets the pending layout run, as the frames are read directly after this.
        RunLoop::main().drain();
        auto shown = bubble(*cell);
        auto title = shown->titleLabel();
        // 180 is the width the text is measured in. The check below makes sure it really wraps,
        // since a single line would pass even with a wrong width.
        const auto lines = TextMetrics::lines(text, title->font(), 180);
        ASSERT_GT(lines.size(), 1u);
        // The label takes the bubble's room inside its insets, as high as
        // the lines the text was measured in.
        EXPECT_EQ(title->frame(), UIEdgeInsetsInsetRect(shown->bounds(), shown->contentEdgeInsets())) << from;
        // Measured again at the label's real width, the text must break into as many lines. A
        // label narrower than 180 could wrap once more and cut off its last line.
        EXPECT_EQ(TextMetrics::lines(text, title->font(), title->frame().size.width).size(), lines.size()) << from;
        EXPECT_DOUBLE_EQ(title->frame().size.height, TextMetrics::sizeOfText(text, title->font(), 180).height) << from;
        // The next row takes the same place, so this one has to go first.
        cell->removeFromSuperview();
    }
}

TEST_F(UUMessageCellTest, BubblesAndAvatarsBySide) {
    // Eight pixels wide, a size by which the loaded avatar is told from the placeholder below.
    const auto png = UIImagePNGRepresentation(qvtest::pictureOfSize(8, 8));
    server.route("GET", "/vudadedUza/rest/avatar.png", peers::RouteEffect::Reads,
                 peers::Answer{200, std::string(png.begin(), png.end()), "image/png", peers::Answer::Cipher::Never});
    auto other = row(Value::dict({{"type", 0},
                                  {"from", 1},
                                  {"strId", "D42"},
                                  {"strContent", "你好"},
                                  {"strIcon", url("/vudadedUza/rest/avatar.png")}}),
                     0);
    auto own = row(Value::dict({{"type", 0}, {"from", 0}, {"strContent", "谢谢"}}), 150);

    auto ob = bubble(*other);
    EXPECT_EQ(ob->backgroundImageForState(UIControlStateNormal)->name(), "chatfrom_bg_normal");
    EXPECT_EQ(ob->backgroundImageForState(UIControlStateNormal)->capInsets(), (UIEdgeInsets{35, 22, 10, 10}));
    EXPECT_EQ(ob->titleColorForState(UIControlStateNormal), UIColor::grayColor());
    // The left inset is 25 here and the right one is on the user's own bubble, so the two sides
    // mirror each other.
    EXPECT_EQ(ob->contentEdgeInsets(), (UIEdgeInsets{15, 25, 15, 15}));
    auto mb = bubble(*own);
    EXPECT_EQ(mb->backgroundImageForState(UIControlStateHighlighted)->name(), "chatto_bg_normal");
    EXPECT_EQ(mb->titleColorForState(UIControlStateNormal), UIColor::whiteColor());
    EXPECT_EQ(mb->contentEdgeInsets(), (UIEdgeInsets{15, 15, 15, 25}));
    EXPECT_EQ(mb->currentTitle(), "谢谢");

    // Own rows show no avatar; the doctor's shows the placeholder until the
    // picture arrives.
    EXPECT_EQ(avatar(*own)->superview()->frame(), CGRectZero);
    EXPECT_EQ(avatar(*other)->superview()->frame(), other->messageFrame()->iconF());
    // Read before the run loop has turned, so the picture cannot have arrived yet.
    EXPECT_EQ(avatar(*other)->backgroundImageForState(UIControlStateNormal)->name(), "placeholder_image");
    ASSERT_TRUE(qvtest::waitFor(
        [&] { return avatar(*other)->backgroundImageForState(UIControlStateNormal)->pixelWidth() == 8; }));

    ASSERT_TRUE(UIEvents::tap(avatar(*other)));
    // The delegate gets the message's strId, not a name or a row number.
    EXPECT_EQ(spy->taps, std::vector<std::string>{"D42"});
}

TEST_F(UUMessageCellTest, APictureOpensFullScreenAndClosesBackOntoTheBubble) {
    // A picture of 200 by 100 scaled to the screen's width of 320 is 160 high; centred on 568 it
    // starts at (568 - 160) / 2 = 204.
    auto cell = row(Value::dict({{"type", 1}, {"from", 0}, {"picture", qvtest::pictureOfSize(200, 100)}}), 0);
    auto picture = bubble(*cell)->backImageView();
    EXPECT_FALSE(picture->isHidden());
    ASSERT_TRUE(UIEvents::tap(bubble(*cell)));
    finishAnimations();

    // The enlarged picture lies in the window and not in the cell, and is found there by its tag
    // of 1.
    auto zoomed = std::dynamic_pointer_cast<UIImageView>(window_->viewWithTag(1));
    ASSERT_TRUE(zoomed);
    EXPECT_EQ(zoomed->frame(), CGRectMake(0, (568 - 160) / 2.0, 320, 160));
    // The bubble's own picture is transparent while the large one is open, so it seems to have
    // moved, not been copied.
    EXPECT_EQ(picture->alpha(), 0);

    auto background = zoomed->superview();
    ASSERT_TRUE(UIEvents::tap(background));
    // The frame reads its target as soon as the closing animation starts. The bubble's rectangle
    // is converted to window coordinates, because that is where the enlarged picture lives.
    EXPECT_EQ(zoomed->frame(), picture->convertRectToView(picture->bounds(), window_.get()));
    finishAnimations();
    // The background goes and the bubble's picture returns once the animation has ended.
    EXPECT_FALSE(background->superview());
    EXPECT_EQ(picture->alpha(), 1);
}

}  // namespace
