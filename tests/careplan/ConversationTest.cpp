// The follow-up conversation: the thread request, rows and their heights,
// the send step and its answers, the keyboard and menu arithmetic, and the
// attachments (pictures under one id, the voice converted, uploaded and
// sent, playback, the picture viewer).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "careplan/QVKConversationViewController.h"
#include "core/Look.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/ViewFinders.h"
#include "tests/careplan/CarePlanTest.h"
#include "tests/widgets/ChatTestSupport.h"
#include "widgets/FFCircularProgressView.h"
#include "widgets/ImageCropperView.h"
#include "widgets/VoiceRecordingOverlay.h"

using peers::Answer;
using peers::Fault;
using pf::Value;
using qv::QVKConversationViewController;
using namespace qvtest;

namespace {

// The last two parts are the doctor's and the patient's ids and must match those that openThread
// gives the screen.
const std::string kList = kCarePlan + "reply/replyList/D301/10001";
const std::string kSend = kCarePlan + "reply/sendReply";
// Outside the care-plan prefix; the fixture's uploads object answers it unless a test routes it
// anew.
const std::string kUpload = "/vudadedUza/rest/attachment/upload";

// Builds one row as the server sends it. Type "D" is the doctor's and "U" the patient's; kind "I"
// marks the address as a picture, "A" as a voice, and an empty kind means no attachment.
Value reply(const char* type, std::string text, std::string url = "", const char* kind = "") {
    return Value::dict({{"reply_type", type},
                        {"reply_content", text},
                        {"reply_date", "2026-12-10 09:12"},
                        {"upload_attachment_url", url},
                        {"content_type", kind}});
}

Value thread(Value replies, const std::string& doctorUrl = "") {
    return Value::dict({{"replyList", replies}, {"doctorUrl", doctorUrl}});
}

// Tests begin with openThread, which sets `screen`; the helpers that pick pictures, measure the
// bar or build rows read it without a check.
class ConversationTest : public CarePlanTest {
protected:
    // Waits for every exchange to end, or, with `stalled` (a path whose
    // answer is held), for that one to have been asked.
    void openThread(Value replies = Value::array(), const char* stalled = nullptr) {
        // Routed before the screen opens, because opening it sends the request.
        server.route("GET", kList, peers::RouteEffect::Reads, carePlanOk(thread(replies)));
        // Counted relative to what came before, since a test may open the thread more than once.
        const std::size_t before = requestsTo(kList).size();
        screen = open<QVKConversationViewController>("QVKConversationViewController", {{"userId", Value("10001")},
                                                                                       {"doctorId", Value("D301")},
                                                                                       {"createId", Value("10001")},
                                                                                       {"titleName", Value("李医生")},
                                                                                       {"userType", Value("U")}});
        until([&] { return requestsTo(kList).size() == before + 1; }, "the thread");
        // Waiting for the network to settle would hang on an answer that is being held, so here it
        // is enough that the request has arrived.
        if (stalled) {
            until([&] { return !requestsTo(stalled).empty(); }, "the held exchange");
            pf::RunLoop::main().drain();
        } else {
            settleNetwork();
        }
        pf::UIEvents::settle();
    }
    // Taps send and returns the body of the newest reply. It waits for a request beyond those
    // already made, so it can be used again in one test. A reload of the thread that follows is
    // left for the caller to wait for.
    Value sendAndWait() {
        std::size_t before = requestsTo(kSend).size();
        EXPECT_TRUE(pf::UIEvents::tap(sendButton()));
        until([&] { return requestsTo(kSend).size() > before; }, "the reply");
        settleNetwork();
        pf::UIEvents::settle();
        return bodiesTo(kSend).back();
    }
    // Takes a picture from the album and returns once its upload is over. The red value lets a
    // test send pictures that differ. A failed ASSERT leaves this helper but not the test that
    // called it.
    void pickPicture(std::uint8_t red) {
        std::size_t sent = requestsTo(kUpload).size();
        openMenu();
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("相册")));
        auto picker = std::dynamic_pointer_cast<pf::UIImagePickerController>(screen->presentedViewController());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pickImage(pictureOfSize(40, 30, red)));
        // The upload comes some time after the pick, so the wait keeps the interface and its
        // animations moving while it polls.
        ASSERT_TRUE(qvtest::waitFor(
            [&] {
                pf::UIEvents::settle();
                finishAnimations(0.6);
                return requestsTo(kUpload).size() > sent;
            },
            30));
        settleNetwork();
    }
    // Records for the seconds on the virtual clock and taps "完成".
    void recordVoice(double seconds) {
        openMenu();
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("语音")));
        auto overlay = pf::visibleViewOfClass<qv::VoiceRecordingOverlay>();
        // Recording must already be running, or the clock would advance with nothing recorded.
        ASSERT_TRUE(overlay && overlay->isRecording());
        pf::RunLoop::main().advance(seconds);
        // Returns without waiting for conversion, upload or reply; the tests wait for the outcome
        // they expect.
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("完成")));
    }
    void openMenu() {
        // The button toggles, so a tap with the menu already up would close it.
        if (menuShown()) return;
        ASSERT_TRUE(pf::UIEvents::tap(menuButton()));
        finishAnimations();
    }
    // The controls of the bar under the thread and of its menu.
    static std::shared_ptr<pf::UITextField> input() { return pf::visibleViewOfClass<pf::UITextField>(); }
    static std::shared_ptr<pf::UIButton> sendButton() { return pf::Inspector::buttonWithTitle("发送"); }
    // The menu's button shows a plus while the menu is down, a cross while it is up.
    static std::shared_ptr<pf::UIView> menuButton() {
        // The same button carries one picture or the other, so both are tried. The result is null
        // if neither is on screen.
        auto plus = pf::viewWithPicture("message_add");
        return plus ? plus : pf::viewWithPicture("message_close");
    }
    static bool menuShown() { return pf::viewWithPicture("message_close") != nullptr; }
    // How far the bar with the field (55 points high, the menu hanging
    // under it) stands above the screen's bottom: on it at rest, on the
    // keyboard or on the menu while they are up.
    double barLift() const {
        // Measured from the bar's top plus its 55 points. With the 110-point menu up, the bar's
        // top lies 165 above the view's bottom, and the lift is 165 - 55 = 110.
        auto bar = input()->superview();
        return screen->view()->bounds().size.height - (bar->frame().origin.y + 55);
    }
    // The last reply's row lies in view.
    static bool lastRowInView() {
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        const auto rows = table->indexPathsForVisibleRows();
        // An empty table has no last row and counts as not in view.
        return !rows.empty() && rows.back().row == table->numberOfRowsInSection(0) - 1;
    }
    std::shared_ptr<pf::UITableViewCell> row(std::int64_t i) {
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        auto cell = table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(i, 0));
        // A table returns no cell for a row that is scrolled out of view, so the screen is asked
        // to build one. Such a cell can be inspected but isn't on display, so a test that wants to
        // touch a row must scroll to it first.
        return cell ? cell : screen->tableViewCellForRowAtIndexPath(*table, pf::NSIndexPath::indexPathForRow(i, 0));
    }
    std::shared_ptr<QVKConversationViewController> screen;
};

TEST_F(ConversationTest, OpeningAsksForTheThreadOfDoctorAndPatient) {
    openThread();
    EXPECT_EQ(screen->title(), "李医生");
    auto r = requestsTo(kList).front();
    EXPECT_EQ(r.method, "GET");
    EXPECT_TRUE(r.pathWasEncrypted);
    EXPECT_EQ(r.header("duvededkey"), "4");
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(barLift(), 0);
}

TEST_F(ConversationTest, RowHeightsAndAvatars) {
    const std::string longText(400, 'x');
    // Text height depends on the font's metrics, so it is measured here, at the width that 70
    // points of margin leave, and not written as a number.
    const double h = pf::TextMetrics::boundingSize(longText, pf::UIFont::systemFontOfSize(15),
                                                   {qv::screenWidth() - 70, qv::screenHeight()})
                         .height;
    // Makes sure that the long text really outgrows the short row: above 35, h + 45 is over 80,
    // more than the 70 of a single line.
    ASSERT_GT(h, 35);
    struct Case {
        const char* what;
        Value reply;
        double height;
        const char* avatar;
    };
    // An attachment adds 70 to a row with text: 70 + 70 = 140 for the short text with a voice, h +
    // 45 + 70 for the long one with a picture. A picture without text doesn't follow that sum and
    // takes 87.
    const Case cases[] = {
        {"one short line", reply("D", "好的"), 70, "placeholder_followup_doctor"},
        {"a long text", reply("U", longText), h + 45, "patient_face"},
        {"a long text with a picture", reply("U", longText, "http://x/p.png", "I"), h + 45 + 70, "patient_face"},
        {"a short text with a voice", reply("D", "听", "http://x/v.mp3", "A"), 140, "placeholder_followup_doctor"},
        {"a picture alone", reply("U", "", "http://x/p.png", "I"), 87, "patient_face"},
    };
    Value replies = Value::array();
    // The rows go in the order of the cases, so index i means the same in both.
    for (const auto& c : cases) replies.addObject(c.reply);
    openThread(replies);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The height is worked out from the reply alone, then the cell built for that reply is
        // checked to fit inside it.
        EXPECT_DOUBLE_EQ(QVKConversationViewController::rowHeightForReply(cases[i].reply), cases[i].height);
        auto cell = row(static_cast<std::int64_t>(i));
        ASSERT_TRUE(cell);
        // The cell's parts are found by tag: 1 the avatar, 2 the text, 3 the picture, 4 the time,
        // 5 the voice button.
        auto avatar = std::static_pointer_cast<pf::UIImageView>(cell->contentView()->viewWithTag(1));
        ASSERT_TRUE(avatar->image());
        EXPECT_EQ(avatar->image()->name(), cases[i].avatar);
        // An attachment lies below the text and above the time, all inside the row.
        const pf::CGRect text = cell->contentView()->viewWithTag(2)->frame(),
                         time = cell->contentView()->viewWithTag(4)->frame();
        for (std::int64_t tag : {3, 5}) {
            auto attachment = cell->contentView()->viewWithTag(tag);
            // A cell holds both attachment views and hides the one it doesn't use; a hidden one's
            // frame means nothing.
            if (attachment->isHidden()) continue;
            EXPECT_GE(attachment->frame().origin.y, CGRectGetMaxY(text)) << tag;
            EXPECT_LE(CGRectGetMaxY(attachment->frame()), time.origin.y) << tag;
        }
        EXPECT_LE(CGRectGetMaxY(time), cases[i].height);
    }
    // A long press on a text offers it for copying.
    pf::visibleViewOfClass<pf::UITableView>()->setContentOffset(pf::CGPointMake(0, 0));
    pf::UIEvents::settle();
    // The table was scrolled to its top first, since a long press needs row 0 to be on screen.
    auto text = row(0)->contentView()->viewWithTag(2);
    ASSERT_TRUE(pf::UIEvents::longPress(text));
    auto menu = pf::UIMenuController::sharedMenuController();
    ASSERT_TRUE(menu->isMenuVisible());
    EXPECT_EQ(menu->visibleActions(), std::vector<std::string>{"copy:"});
    ASSERT_TRUE(menu->chooseAction("copy:"));
    EXPECT_EQ(pf::UIPasteboard::generalPasteboard()->string(), "好的");

    // The voice button holds exactly one ring, whatever the reuse.
    auto voice = row(3)->contentView()->viewWithTag(5);
    EXPECT_FALSE(voice->isHidden());
    EXPECT_TRUE(voice->viewWithTag(1234));
    // The row with a picture alone must hide the voice button, or a reused cell would offer a
    // voice that isn't there.
    EXPECT_TRUE(row(4)->contentView()->viewWithTag(5)->isHidden());
}

TEST_F(ConversationTest, SendingAReply) {
    openThread(Value::array({reply("D", "你好")}));
    EXPECT_TRUE(lastRowInView());

    // Nothing typed, nothing attached.
    ASSERT_TRUE(pf::UIEvents::tap(sendButton()));
    settleNetwork();
    // The empty message is stopped on the phone: an alert and no request.
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"输入内容不能为空"});
    EXPECT_TRUE(requestsTo(kSend).empty());
    // The alert has to go before the field below it can take typing.
    pf::UIEvents::chooseAlertButton("确定");

    server.route("POST", kSend, peers::RouteEffect::Changes, carePlanOk(Value()));
    // The list now answers with two rows, so the table can show them only if the screen asks again
    // after sending.
    server.route("GET", kList, peers::RouteEffect::Reads,
                 carePlanOk(thread(Value::array({reply("D", "你好"), reply("U", "  ")}))));
    // Two spaces are not empty: they are sent, and sent untrimmed.
    pf::UIEvents::type(input(), "  ");
    Value body = sendAndWait();
    // The whole dictionary is compared, so this also proves that a reply without attachments
    // carries no "uuid".
    EXPECT_EQ(body, Value::dict({{"id", ""},
                                 {"doctorId", "D301"},
                                 {"userId", "10001"},
                                 {"replyContent", "  "},
                                 {"replyType", "U"},
                                 {"disabled", "0"},
                                 {"createId", "10001"},
                                 {"createDate", ""}}));
    // One request from opening and one after the accepted reply.
    until([&] { return requestsTo(kList).size() == 2; }, "the thread again");
    settleNetwork();
    pf::UIEvents::settle();
    EXPECT_EQ(input()->text(), "");
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(lastRowInView());
}

// In these cases the server has the request but the reply isn't accepted. The user must get the
// reason and keep the typed text, and the thread must not be loaded again.
TEST_F(ConversationTest, ARefusedOrLostReplyKeepsTheText) {
    struct Case {
        const char* what;
        // Takes the server as an argument, so that each row can install its own answer after the
        // thread has opened.
        std::function<void(peers::ProductServer&)> route;
        const char* alert;
    };
    const Case cases[] = {
        {"success True",
         [](auto& s) {
             // With a capital T this doesn't count as success, so the message is shown as a
             // refusal.
             s.route("POST", kSend, peers::RouteEffect::Changes, Answer::text(R"({"success":"True","msg":"已关闭"})"));
         },
         "已关闭"},
        {"refused",
         [](auto& s) {
             s.route("POST", kSend, peers::RouteEffect::Changes,
                     Answer::text(R"({"success":"false","msg":"医生已停诊"})"));
         },
         "医生已停诊"},
        {"not JSON", [](auto& s) { s.fail("POST", kSend, Fault::garbage()); }, "网络异常"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openThread();
        // Taken before the send and compared afterwards: an equal count means there was no reload.
        const std::size_t lists = requestsTo(kList).size();
        c.route(server);
        pf::UIEvents::type(input(), "还在吗");
        sendAndWait();
        until([&] { return !alertMessages().empty(); }, "the alert");
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
        EXPECT_EQ(input()->text(), "还在吗");
        EXPECT_EQ(requestsTo(kList).size(), lists);
        // Gives the next case a fresh screen, since an alert left over from this one would satisfy
        // its wait too early.
        startAfresh();
    }
}

TEST_F(ConversationTest, KeyboardMenuAndPulling) {
    Value replies = Value::array();
    // Twelve rows make the table long enough to scroll, which the pulls below depend on. Even rows
    // are the doctor's, odd ones the patient's.
    for (int i = 0; i < 12; ++i) replies.addObject(reply(i % 2 ? "U" : "D", "第" + std::to_string(i) + "条"));
    openThread(replies);
    pf::UIEvents::type(input(), "a");
    finishAnimations();
    EXPECT_DOUBLE_EQ(barLift(), pf::kKeyboardHeight);
    // The menu closes the keyboard first, then rises.
    ASSERT_TRUE(pf::UIEvents::tap(menuButton()));
    finishAnimations();
    EXPECT_FALSE(pf::UIKeyboard::isVisible());
    // The bar stands on the menu alone; had the keyboard's height stayed in the sum, the lift
    // would be larger than 110.
    EXPECT_DOUBLE_EQ(barLift(), 110);
    EXPECT_TRUE(menuShown());
    ASSERT_TRUE(pf::UIEvents::tap(menuButton()));
    finishAnimations();
    EXPECT_DOUBLE_EQ(barLift(), 0);
    EXPECT_FALSE(menuShown());

    // A pull of 3 points keeps the keyboard, a longer one closes it.
    pf::UIEvents::type(input(), "b");
    finishAnimations();
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    const double y = table->contentOffset().y;
    // The longer pull goes back 10 points, so there must be more than that above the current
    // position.
    ASSERT_GT(y, 10);
    // A smaller offset means the finger pulls the thread down. 3 points leave the field active and
    // 10 close the keyboard; the test doesn't fix where between them the limit lies.
    pf::UIEvents::holdScroll(table, pf::CGPointMake(0, y - 3));
    EXPECT_TRUE(input()->isFirstResponder());
    pf::UIEvents::holdScroll(table, pf::CGPointMake(0, y - 10));
    EXPECT_FALSE(input()->isFirstResponder());
}

// Attachments are uploaded before the reply exists, so an id made on the phone ties them to it. It
// must stay the same until a reply is accepted and then change, or later pictures would join the
// old reply.
TEST_F(ConversationTest, PicturesShareOneIdUntilAReplyIsAccepted) {
    openThread();
    pickPicture(10);
    pickPicture(20);
    auto ups = requestsTo(kUpload);
    ASSERT_EQ(ups.size(), 2u);
    const std::string id = queryItem(ups[0], "businessId");
    EXPECT_EQ(id.size(), 32u);
    // The id is 32 capital letters with nothing else among them.
    EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    for (const auto& u : ups) {
        EXPECT_EQ(queryItem(u, "businessType"), "SJ");
        EXPECT_EQ(queryItem(u, "businessId"), id);
        ASSERT_EQ(u.parts.size(), 1u);
        EXPECT_EQ(u.parts[0].name, "upload");
    }
    // The server filed both pictures under the one id, so the second upload didn't replace the
    // first.
    EXPECT_EQ(uploads.attachments(id).count(), 2u);

    server.route("POST", kSend, peers::RouteEffect::Changes, carePlanOk(Value()));
    Value body = sendAndWait();
    EXPECT_EQ(body["uuid"], Value(id));
    // With something attached an empty text is allowed, although the same text alone raises an
    // alert.
    EXPECT_EQ(body["replyContent"], "");
    pickPicture(30);
    // The accepted reply used up the id, so the next picture starts another.
    EXPECT_NE(queryItem(requestsTo(kUpload).back(), "businessId"), id);
}

class VoiceTest : public ConversationTest {
protected:
    // The MP3 of the last voice upload, decoded by mpg123: rate, channels, frames.
    struct Decoded {
        // The zeros remain when decoding fails, so the test's expectations fail on the numbers
        // instead of reading a bad file.
        long rate = 0, channels = 0, frames = 0;
    };
    // Checks what was really uploaded by turning the MP3 back into a WAV file and reading its
    // header. It needs the mpg123 program on the path; if that fails or writes too little, the
    // zeros come back.
    Decoded decodeLastVoice() {
        auto up = requestsTo(kUpload).back();
        EXPECT_EQ(up.parts.at(0).contentType, "audio/mpeg");
        const std::string mp3 = pf::joinPath(pf::makeTemporaryDirectory("voice"), "v.mp3");
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before mpg123 opens it.
        std::ofstream(mp3, std::ios::binary) << up.parts.at(0).content;
        const std::string wav = mp3 + ".wav";
        Decoded d;
        if (std::system(("mpg123 -q -w '" + wav + "' '" + mp3 + "'").c_str()) != 0) return d;
        auto bytes = pf::readFile(wav).value_or("");
        // 44 bytes is the plain WAV header; anything shorter lacks the fields read below.
        if (bytes.size() < 44) return d;
        // WAV numbers are little-endian. The bytes go through an unsigned type first, because a
        // char of 128 or more could turn negative and spoil the higher bits.
        auto u16 = [&](std::size_t at) { return long(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8); };
        auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
        d.channels = u16(22);
        d.rate = u32(24);
        // Samples are 16-bit, so a frame takes two bytes per channel. In stereo, 22092 bytes less
        // the 44 of the header, divided by 4, make 5512 frames.
        d.frames = long(bytes.size() - 44) / (2 * d.channels);
        return d;
    }
};

TEST_F(VoiceTest, ARecordingIsConvertedUploadedAndSent) {
    openThread();
    server.route("POST", kSend, peers::RouteEffect::Changes, carePlanOk(Value()));
    pf::UIEvents::type(input(), "听一下");
    recordVoice(0.5);  // shorter than a second: still sent
    // Send isn't tapped: finishing the recording uploads the voice, and the reply follows by
    // itself with the text already typed.
    until([&] { return requestsTo(kSend).size() == 1; }, "the reply after the voice");
    settleNetwork();
    auto up = requestsTo(kUpload);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(queryItem(up[0], "businessType"), "SJ");
    Value body = bodiesTo(kSend).back();
    // The reply names the id under which the voice was uploaded, which is how the two belong
    // together.
    EXPECT_EQ(body["uuid"], Value(queryItem(up[0], "businessId")));
    EXPECT_EQ(body["replyContent"], "听一下");
    Decoded d = decodeLastVoice();
    EXPECT_EQ(d.rate, 11025);
    EXPECT_EQ(d.channels, 2);
    // Half a second at 11025 frames a second is 5512.5. MP3 works in whole blocks, so the decoded
    // length can't be exact and gets a margin.
    EXPECT_NEAR(d.frames, 5512, 1152);
    // The recording and its MP3 stay in the Documents folder as one pair.
    EXPECT_FALSE(pf::fileExists(pf::Home::root() + "/Documents/MySound.caf"));
}

TEST_F(VoiceTest, AVoiceUploadWithoutDataAlertsAndSendsNothing) {
    openThread();
    // Replaces the fixture's upload answer with one that reports success but brings no data. The
    // screen must treat that as a failure, or it would send a reply whose voice isn't there.
    server.route("POST", kUpload, peers::RouteEffect::Changes, Answer::text(R"({"success":"true"})"));
    recordVoice(2);
    until([&] { return !alertMessages().empty(); }, "the alert");
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"失败"});
    EXPECT_TRUE(requestsTo(kSend).empty());
    // The upload itself was made in the normal way, with a full id; the failure lies in the
    // answer.
    EXPECT_EQ(queryItem(requestsTo(kUpload).back(), "businessId").size(), 32u);
}

TEST_F(VoiceTest, AFailedConversionUploadsAndSendsNothing) {
    openThread();
    // A recording that is no CAF at all.
    const std::string path = pf::Home::root() + "/Documents/broken.caf";
    pf::createDirectories(pf::Home::root() + "/Documents");
    // A neighbour whose name also contains ".caf"; clearing up after the failed conversion must
    // leave it alone.
    pf::writeFileAtomically(pf::Home::root() + "/Documents/keep.caf.txt", "other file");
    // Called directly, without the recording overlay, so that the conversion gets a path of the
    // test's choosing.
    screen->toMp3WithPath(path);
    settleNetwork();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"失败"});
    EXPECT_TRUE(requestsTo(kUpload).empty());
    EXPECT_TRUE(requestsTo(kSend).empty());
    EXPECT_TRUE(pf::fileExists(pf::Home::root() + "/Documents/keep.caf.txt"));
}

TEST_F(VoiceTest, WithoutAudioInputTheOverlayWarns) {
    // Set before the overlay opens, because the missing input is noticed as it tries to record.
    pf::Settings::shared().set("audio.input", Value("none"));
    openThread();
    openMenu();
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("语音")));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"Audio input hardware not available"});
    auto overlay = pf::visibleViewOfClass<qv::VoiceRecordingOverlay>();
    // Passes whether the overlay stays up or not, as long as it isn't recording.
    EXPECT_FALSE(overlay && overlay->isRecording());
}

TEST_F(VoiceTest, PlayPauseResumeAndAnotherVoice) {
    // Two voices uploaded to the server, and one that cannot be fetched.
    pf::Bytes one = recordedVoice(3), two = recordedVoice(2);
    auto voice = [](const pf::Bytes& b) {
        Answer a = Answer::text(std::string(b.begin(), b.end()));
        a.contentType = "audio/mpeg";
        // The voice goes out as plain bytes; an encrypted body would not be playable audio.
        a.cipher = Answer::Cipher::Never;
        return a;
    };
    server.route("GET", "/peers/voices/one.mp3", peers::RouteEffect::Reads, voice(one));
    server.route("GET", "/peers/voices/two.mp3", peers::RouteEffect::Reads, voice(two));
    // The first two rows point at the server, the third at a local file.
    openThread(Value::array({reply("D", "", server.baseURL() + "/peers/voices/one.mp3", "A"),
                             reply("D", "", server.baseURL() + "/peers/voices/two.mp3", "A"),
                             reply("D", "", "file:///etc/passwd.mp3", "A")}));
    // Looked up afresh at each use, because the table may have given the row another cell since.
    auto button = [&](std::int64_t i) {
        return std::static_pointer_cast<pf::UIButton>(row(i)->contentView()->viewWithTag(5));
    };
    auto ring = [&](std::int64_t i) {
        // The progress ring sits inside the voice button under its own tag.
        return std::static_pointer_cast<qv::FFCircularProgressView>(button(i)->viewWithTag(1234));
    };
    ASSERT_TRUE(pf::UIEvents::tap(button(0)));
    // The voice has to be fetched first, so the player appears some time after the tap.
    until([&] { return screen->player() != nullptr; }, "the first voice");
    EXPECT_TRUE(screen->player()->isPlaying());
    pf::RunLoop::main().advance(1.0);
    EXPECT_GT(ring(0)->progress(), 0);
    // A tap on the voice that is playing pauses it, and the next one resumes it.
    ASSERT_TRUE(pf::UIEvents::tap(button(0)));
    EXPECT_FALSE(screen->player()->isPlaying());
    ASSERT_TRUE(pf::UIEvents::tap(button(0)));
    EXPECT_TRUE(screen->player()->isPlaying());
    // Keeps the first player alive past its replacement, so that it can be seen to have stopped
    // and be told apart from the second.
    auto first = screen->player();
    ASSERT_TRUE(pf::UIEvents::tap(button(1)));
    // The first voice stops at the tap, without waiting for the second to arrive.
    EXPECT_FALSE(first->isPlaying());
    until([&] { return screen->player() && screen->player() != first; }, "the second voice");
    EXPECT_TRUE(screen->player()->isPlaying());

    // A file address is never read: no player, the ring keeps its play icon.
    screen->viewWillDisappear(false);
    // Leaving the screen drops the player, so the check after the next tap can't see one left from
    // before.
    EXPECT_FALSE(screen->player());
    ASSERT_TRUE(pf::UIEvents::tap(button(2)));
    pf::RunLoop::main().advance(0.5);
    // There is no event to wait for when nothing should happen, so the interface gets ample turns
    // in which a player could still appear.
    for (int i = 0; i < 20; ++i) pf::UIEvents::settle();
    EXPECT_FALSE(screen->player());
    EXPECT_EQ(ring(2)->progress(), 0);
}

TEST_F(ConversationTest, ThePictureViewerShowsThePlaceholderWhileLoadingOverTheWholeScreen) {
    // The server takes the request and holds its answer, which keeps the picture in its loading
    // state for the whole test.
    server.fail("GET", "/peers/pictures/slow.png", Fault::stall());
    openThread(Value::array({reply("U", "", server.baseURL() + "/peers/pictures/slow.png", "I")}),
               "/peers/pictures/slow.png");
    auto picture = std::static_pointer_cast<pf::UIImageView>(row(0)->contentView()->viewWithTag(3));
    ASSERT_TRUE(pf::UIEvents::tap(picture));
    auto cropper = pf::visibleViewOfClass<qv::ImageCropperView>();
    ASSERT_TRUE(cropper && cropper->image());
    // The viewer shows what the row shows at that moment, the placeholder, and doesn't wait for
    // the picture.
    EXPECT_EQ(cropper->image()->name(), "attach_placeholder");
    // The input bar lies under the viewer, out of reach.
    auto black = cropper->superview();
    EXPECT_EQ(black->convertRectToView(black->bounds(), nullptr), pf::UIScreen::mainScreen()->bounds());
    // The tap must fail: the viewer covers the bar, so the send button can't be hit.
    EXPECT_FALSE(pf::UIEvents::tap(sendButton()));
    ASSERT_TRUE(pf::UIEvents::tap(cropper));
    EXPECT_FALSE(pf::visibleViewOfClass<qv::ImageCropperView>());
    // Lets the held request finish, so that no exchange is left waiting when the test ends.
    server.releaseStalls();
}

}  // namespace
