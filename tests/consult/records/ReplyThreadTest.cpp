// The consultation threads over real HTTP against the stand-in, on the
// virtual clock: the poll, the rebuild, the bottom button, sending.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <utility>

#include "consult/records/QVKAdviceDetailViewController.h"
#include "consult/records/QVKClinicPicturesViewController.h"
#include "platform/foundation/Format.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "tests/consult/ConsultFormTest.h"
#include "tests/widgets/ChatTestSupport.h"
#include "widgets/KQTCustomKeyBoard.h"

using pf::Value;
using qv::QVKAdviceDetailViewController;
using qv::QVKClinicPicturesViewController;
using qv::UUMessageFrame;
using namespace qvtest;

namespace {

// Builds one record of the thread's replyList. Callers pass Value() for a missing content or
// attachment, and a null from becomes an explicit null, not an absent key. The fixed leftTimes "2"
// and status "1" are the pair for which the bottom button stays hidden, so tests that aren't about
// the button don't meet it; the button test overwrites both with setObject. The replyToUser "D001"
// comes back in the body of a reply the screen sends.
Value reply(const char* from, Value content, Value attachment, const char* date) {
    return Value::dict({{"replyContent", content},
                        {"attachmentUrl", attachment},
                        {"replyFrom", from ? Value(from) : Value::null()},
                        {"replyDateStr", date},
                        {"name", "王小明"},
                        {"replyToUser", "D001"},
                        {"leftTimes", "2"},
                        {"status", "1"},
                        {"doctorHeadUrl", "http://x/D001.png"}});
}

// Wraps the records in the thread's own answer. Its orderId and doctorName are expected again
// further on: the order screen must be handed both, and a sent reply carries the doctorName as its
// name. A change to either value here has to be made in those expectations too.
Value thread(Value replies) {
    return Value::dict({{"replyList", replies},
                        {"isEvaluate", "0"},
                        {"doctorName", "李明华"},
                        {"hosName", "青禾市第一人民医院"},
                        {"titleName", "主任医师"},
                        {"orderId", "AO900001"},
                        {"departmentSubName", Value::null()}});
}

// The key here is attachmentURL, spelled differently from the attachmentUrl inside a reply record;
// the two lists come from different requests, and their keys aren't interchangeable.
Value attachment(const char* url) { return Value::dict({{"attachmentURL", url}}); }

// Fixture for the thread screen. SetUp gives the server a small thread, open() pushes the screen
// and waits out its first poll, and a test then changes the routes and advances the virtual clock
// ten seconds to see what the next poll makes of them. The request lists are cumulative within a
// test, so waits are written as totals or as a count taken beforehand plus one.
class ReplyThreadTest : public ConsultFormTest {
protected:
    // The base SetUp has to run first, since the routes below are then laid over whatever it has
    // set up. The default is one message from the patient and no attachments, so a freshly opened
    // screen has exactly one chat row; several tests count from that one.
    void SetUp() override {
        ConsultFormTest::SetUp();
        routeThread(thread(Value::array({reply("U", "头疼三天", Value(), "2016-05-03 10:20:00")})));
        routeAttachments(Value::array());
    }
    // May be called again while a screen is open: the next poll then gets the new answer. That is
    // how the tests make a reply arrive.
    void routeThread(const Value& data) {
        server.route("GET", kRest + "orderReply/reply/{no}", peers::RouteEffect::Reads, ok(data));
    }
    void routeAttachments(const Value& list) {
        server.route("GET", kRest + "order/attachment/{no}", peers::RouteEffect::Reads, ok(list));
    }

    // Both keys are set before the push, so that they are in place when the view loads and the
    // first poll asks for the order. The requests are counted before the push as well, because a
    // test may open several screens and an earlier screen's request would otherwise satisfy the
    // wait at once.
    std::shared_ptr<QVKClinicPicturesViewController> open(const char* cost = "30.00") {
        auto screen = std::make_shared<QVKClinicPicturesViewController>();
        screen->setValueForKey(Value("NO700001"), "orderNo");
        screen->setValueForKey(Value(cost), "service_cost");
        std::size_t before = threadRequests().size();
        push(screen);
        awaitPolls(before + 1);
        return screen;
    }
    // Waits for n thread requests and their answers.
    void awaitPolls(std::size_t n) {
        // n is the total of thread requests recorded so far, not the number still to come: after
        // open() has seen the first, the next poll is awaitPolls(2). A request is recorded before
        // its answer has been handled, hence the settling afterwards; without it a test could look
        // at rows that haven't been rebuilt yet.
        until([&] { return threadRequests().size() >= n; }, "the thread request");
        settleNetwork();
    }
    std::vector<peers::RecordedRequest> threadRequests() const { return requestsTo(kRest + "orderReply/reply/"); }
    std::vector<peers::RecordedRequest> attachmentRequests() const { return requestsTo(kRest + "order/attachment/"); }
    static std::vector<std::string> rowKinds(const std::vector<std::shared_ptr<UUMessageFrame>>& rows) {
        std::vector<std::string> out;
        for (const auto& f : rows) {
            const auto& m = *f->message();
            out.push_back(pf::format("%ld:%ld:%@", static_cast<long>(m.type), static_cast<long>(m.from),
                                     m.type == 0   ? Value(m.strContent)
                                     : m.type == 2 ? m.voice
                                                   : Value(*m.strPhotoUrl)));
        }
        return out;
    }
};

// The opening poll counts as the first, so the two ticks at 10 and 20 seconds bring both totals to
// 2 and then 3.
TEST_F(ReplyThreadTest, PollsAttachmentsThenTheThreadEveryTenSecondsUntilThePop) {
    auto screen = open();
    ASSERT_EQ(attachmentRequests().size(), 1u);
    ASSERT_EQ(threadRequests().size(), 1u);
    EXPECT_EQ(threadRequests()[0].decryptedPath, kRest + "orderReply/reply/NO700001");
    EXPECT_EQ(queryItem(threadRequests()[0], "businessId"), "10001");
    EXPECT_EQ(attachmentRequests()[0].decryptedPath, kRest + "order/attachment/NO700001");

    for (std::size_t tick = 2; tick <= 3; ++tick) {
        pf::RunLoop::main().advance(10);
        awaitPolls(tick);
        EXPECT_EQ(attachmentRequests().size(), tick);
    }
    std::weak_ptr<QVKClinicPicturesViewController> weak = screen;
    // The test's own strong reference must go before the pop, or the weak pointer could not expire
    // whatever the screen does. A timer that still held the screen after the pop would then show
    // up here as well as in the request count.
    screen.reset();
    nav_->popViewControllerAnimated(false);
    finishAnimations();
    std::size_t before = server.requests().size();
    // Six steps of ten seconds cover six would-be polls. The comparison is over all requests the
    // server recorded, not just the two kinds a poll makes.
    for (int i = 0; i < 6; ++i) pf::RunLoop::main().advance(10);
    settleNetwork();
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_TRUE(weak.expired());
}

TEST_F(ReplyThreadTest, ATickWhileAPollIsOnItsWayIsSkipped) {
    auto screen = open();
    // The stall is set after open(), so the first poll completes normally and the one at 10
    // seconds is left without its answer. The tick at 20 seconds then falls while that poll is
    // still under way.
    server.fail("GET", kRest + "order/attachment/{no}", peers::Fault::stall(2));
    pf::RunLoop::main().advance(10);
    until([&] { return attachmentRequests().size() == 2; }, "the stalled poll");
    pf::RunLoop::main().advance(10);
    // Gives a request that was wrongly sent the time to reach the server. Checking straight after
    // the advance could pass merely because the request had not arrived yet.
    pf::RunLoop::main().runFor(0.2);
    EXPECT_EQ(attachmentRequests().size(), 2u);
}

TEST_F(ReplyThreadTest, ADragHeldOverATickHoldsThePollUntilItEndsThenPollsOnce) {
    auto screen = open();
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    pf::UIEvents::holdScroll(table, {0, 30});
    // The timer's tick at 10 seconds falls inside the drag and the release comes at 15. The
    // release makes the held poll, the second in all, and a further 5 seconds reach the regular
    // tick at 20, which makes the third. Had the release restarted the timer, the next poll would
    // not come until 25.
    pf::RunLoop::main().advance(15);
    pf::RunLoop::main().runFor(0.2);
    EXPECT_EQ(attachmentRequests().size(), 1u) << "no poll while the finger is down";
    pf::UIEvents::scroll(table, {0, 0});
    awaitPolls(2);
    pf::RunLoop::main().runFor(0.2);
    EXPECT_EQ(attachmentRequests().size(), 2u) << "one poll at the release";
    EXPECT_EQ(threadRequests().size(), 2u);
    pf::RunLoop::main().advance(5);
    awaitPolls(3);
    EXPECT_EQ(attachmentRequests().size(), 3u) << "then on the timer's own schedule";
}

TEST_F(ReplyThreadTest, RebuildPutsAttachmentsAfterTheFirstMessageAndNormalisesTimes) {
    // The expected rows show the two attachments in reverse: b.MP3 stands directly after the first
    // message and a.jpg behind it. The upper-case extension must still be taken for voice.
    routeAttachments(Value::array({attachment("http://x/a.jpg"), attachment("http://x/b.MP3")}));
    // Each record covers one irregular form: a time without seconds, a null sender with a null
    // content and a voice address, and an empty time. The null sender is expected on the patient's
    // side, from 0.
    routeThread(thread(Value::array(
        {reply("U", "Q", Value(), "2016-05-03 10:20"), reply(nullptr, Value(), "http://x/v.mp3", "2016-05-03 10:25:00"),
         reply("D", "R1", Value(), "2016-05-03 10:30:01"), reply("D", "R2", Value(), "")})));
    auto screen = open();
    const auto rows = chatRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rowKinds(rows), (std::vector<std::string>{"0:0:Q", "2:0:http://x/b.MP3", "1:0:http://x/a.jpg",
                                                        "2:0:http://x/v.mp3", "0:1:R1", "0:1:R2"}));
    // An attachment from the list comes without a duration, and its voice row shows a dash in that
    // place.
    EXPECT_EQ(rows[1]->message()->strVoiceTime, "-");
    // Q at 10:20:00 shows its label; the voice 300 s later does not, R1 301 s
    // after the last label does; R2 without a time takes the thread's first.
    std::vector<bool> labels;
    for (const auto& f : rows) labels.push_back(f->showTime());
    // The two attachment rows carry no label of their own. The last row has one although its time
    // lies before that of the row above it: R2 takes 10:20:00 and R1 is at 10:30:01, so a jump
    // backwards of 601 seconds counts as a gap too.
    EXPECT_EQ(labels, (std::vector<bool>{true, false, false, false, true, true}));
    EXPECT_EQ(rows[5]->message()->strTime, rows[0]->message()->strTime);
}

TEST_F(ReplyThreadTest, TheBottomButtonByQuestionsLeftStatusAndCost) {
    // With no questions left the title is the one for paying again, whatever the status. With
    // questions left, status "0" asks for the first payment and status "1" hides the button. The
    // title of the hidden case is never compared.
    struct Case {
        const char* leftTimes;
        const char* status;
        bool shown;
        const char* title;
    } cases[] = {
        {"0", "1", true, "继续缴费"}, {"0", "0", true, "继续缴费"}, {"2", "0", true, "缴费"}, {"2", "1", false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftTimes + std::string("/") + c.status);
        // leftTimes and status belong to the reply record, not to the thread around it, so the
        // overrides go on the single record.
        Value first = reply("U", "Q", Value(), "2016-05-03 10:20:00");
        first.setObject(Value(c.leftTimes), "leftTimes");
        first.setObject(Value(c.status), "status");
        routeThread(thread(Value::array({first})));
        auto screen = open();
        // The bottom button, by its title (none shown when it is hidden).
        const bool anyShown = pf::Inspector::buttonWithTitle("继续缴费") || pf::Inspector::buttonWithTitle("缴费");
        EXPECT_EQ(anyShown, c.shown);
        if (c.shown) {
            EXPECT_TRUE(pf::Inspector::buttonWithTitle(c.title));
        }
        startAfresh();
    }
    // The cost arrives as text, and both spellings of zero must count as free. The action is
    // called directly, so the check does not depend on whether the button is showing; the screen
    // must answer with the alert and stay on top.
    for (const char* cost : {"0.00", "0"}) {
        auto screen = open(cost);
        screen->bottomAction();
        EXPECT_EQ(alertMessages().back(), "义诊不允许继续缴费");
        EXPECT_EQ(top(), screen);
        startAfresh();
    }
    auto screen = open("30.00");
    screen->bottomAction();
    auto order = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(order);
    EXPECT_EQ(order->standsFor(), "QVKAdviceOrderViewController");
    // The order number is the one the screen was opened with, while orderId and doctorName come
    // from the thread's answer, so this also shows that the answer was kept. The whole dictionary
    // is compared: a key added to the hand-over fails here until it is listed.
    EXPECT_EQ(Value(order->recordedValues()), Value::dict({{"orderNo", "NO700001"},
                                                           {"orderId", "AO900001"},
                                                           {"adviceType", "1"},
                                                           {"doctorName", "李明华"},
                                                           {"payStatus", "0"},
                                                           {"isContailCost", true}}));
}

TEST_F(ReplyThreadTest, ATextIsPostedAndKeptThroughAPollUntilAnswered) {
    auto screen = open();
    // Holding the answer back keeps the reply under way while the poll below rebuilds the rows.
    server.fail("POST", kRest + "orderReply/sendreply", peers::Fault::stall(2));
    screen->UUInputFunctionViewSendMessage(nullptr, "");
    EXPECT_EQ(chatRows().size(), 1u);  // an empty text is not sent
    screen->UUInputFunctionViewSendMessage(nullptr, "还在疼");
    until([&] { return requestsTo(kRest + "orderReply/sendreply").size() == 1; }, "the reply");
    Value body = pf::parseJSON(requestsTo(kRest + "orderReply/sendreply")[0].decryptedBody.value_or(""));
    EXPECT_EQ(body["orderNo"], "NO700001");
    EXPECT_EQ(body["replyFrom"], "U");
    EXPECT_EQ(body["userId"], "10001");
    EXPECT_EQ(body["replyContent"], "还在疼");
    EXPECT_EQ(body["attachmentUrl"], "");
    EXPECT_EQ(body["replyToUser"], "D001");
    // The name sent is the doctor's from the thread, not the name inside the reply records, which
    // is a different one.
    EXPECT_EQ(body["name"], "李明华");
    EXPECT_EQ(body["state"], "0");
    // The time of sending is checked by length alone: 19 characters is the form "2016-05-03
    // 10:20:00".
    EXPECT_EQ(body["replyDate"].stringValue().size(), 19u);
    // A poll answered while the reply is on its way keeps the bubble.
    routeThread(thread(Value::array({reply("U", "头疼三天", Value(), "2016-05-03 10:20:00"),
                                     reply("D", "多喝水", Value(), "2016-05-03 10:30:00")})));
    pf::RunLoop::main().advance(10);
    // Before the poll there are two rows, the first message and the bubble. The new thread has two
    // records, so the bubble makes a third, and more than two rows means the rebuild has happened.
    until([&] { return chatRows().size() > 2; }, "the rebuild");
    const auto rows = chatRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back()->message()->strContent, "还在疼");
    EXPECT_TRUE(rows.back()->actSend()->isAnimating());
}

TEST_F(ReplyThreadTest, ARefusedReplyAlertsAndTakesTheBubbleOut) {
    auto screen = open();
    // A refusal is a definite answer, unlike a lost one: the server's own text is shown and the
    // bubble goes, leaving the thread's one message.
    server.route("POST", kRest + "orderReply/sendreply", peers::RouteEffect::Changes, peers::demoRefused("次数已用完"));
    screen->UUInputFunctionViewSendMessage(nullptr, "还在疼");
    until([&] { return !alertMessages().empty(); }, "the alert");
    EXPECT_EQ(alertMessages().back(), "次数已用完");
    EXPECT_EQ(chatRows().size(), 1u);
}

// A reply whose answer was lost may have been saved, a question used up:
// it is said as not known, never as failed, its bubble kept marked while
// the thread is read again; once the thread shows it, its record stands for
// the bubble. The same text sent again waits for the thread and goes only
// when the first is not there. The thread ends with the question once.
TEST_F(ReplyThreadTest, AReplyWhoseAnswerIsLostIsNeverSaidFailedNorSavedTwice) {
    // The faults differ in what the server does with the reply. With the answer lost the handler
    // still runs and the record is saved; with the connection closed nothing is saved. The person
    // sees the same alert in both, so the screen has to find out by reading the thread.
    struct Case {
        const char* what;
        peers::Fault fault;  // on the reply
        bool readFailsOnce;  // the thread's reading again fails
        bool sentAgain;      // the person sends the same text again
        std::size_t posts;   // replies posted in the end
    } cases[] = {
        {"saved, its answer lost", peers::Fault::answerLost(), false, false, 1},
        {"saved, the reading again failed, sent again", peers::Fault::answerLost(), true, true, 1},
        {"not saved, sent again", peers::Fault::closeConnection(), false, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        // What the server has saved, shared by the two routes and the test. The reading route
        // serves the same list that the sending route adds to, so a saved reply shows up in the
        // next reading. The routes hold it through a shared pointer, because they can outlive the
        // turn of the loop that made it.
        struct Held {
            std::mutex mutex;
            Value replies = Value::array({reply("U", "头疼三天", Value(), "2016-05-03 10:20:00")});
            bool readFails = false;
        };
        auto held = std::make_shared<Held>();
        server.route("GET", kRest + "orderReply/reply/{no}", peers::RouteEffect::Reads,
                     [held](const peers::RecordedRequest&) {
                         std::lock_guard lock(held->mutex);
                         // Taking the flag and clearing it in one step makes exactly one reading
                         // fail; the one after it gets the thread again.
                         if (std::exchange(held->readFails, false)) return peers::Answer::text("<html>502</html>", 502);
                         return ok(thread(held->replies));
                     });
        server.route("POST", kRest + "orderReply/sendreply", peers::RouteEffect::Changes,
                     [held](const peers::RecordedRequest& r) {
                         Value body = pf::parseJSON(r.decryptedBody.value_or(""));
                         std::lock_guard lock(held->mutex);
                         held->replies.addObject(reply("U", body["replyContent"], Value(""), "2016-05-03 10:40:00"));
                         return ok(Value());
                     });
        auto screen = open();
        held->readFails = c.readFailsOnce;
        server.fail("POST", kRest + "orderReply/sendreply", c.fault);
        // Counted before sending, because the lost answer makes the screen read the thread at
        // once. The clock isn't advanced before the wait below, so that reading can't be mistaken
        // for the ten-second poll.
        std::size_t reads = threadRequests().size();
        screen->UUInputFunctionViewSendMessage(nullptr, "还在疼");
        until([&] { return !alertMessages().empty(); }, "the alert");
        EXPECT_EQ(alertMessages().back(), "网络异常，请稍后查看");
        awaitPolls(reads + 1);
        // From here on requests get through, so a second sending would really be saved if the
        // screen posted it.
        server.clearFaults();
        // The first case skips this: its reading succeeds and already shows the saved record. In
        // the second the reading failed, and in the third the thread was read but does not have
        // the reply. Both leave the first message and the marked bubble, two rows.
        if (c.readFailsOnce || c.fault.kind != peers::Fault::Kind::AnswerLost) {
            // Not shown by the thread: the bubble stays, marked as not known.
            ASSERT_EQ(chatRows().size(), 2u);
            EXPECT_TRUE(chatRows().back()->outcomeUnknown());
            EXPECT_FALSE(chatRows().back()->actSend()->isAnimating());
        }
        // Counted before each step: an answer may come back within it.
        if (c.sentAgain) {
            std::size_t before = threadRequests().size();
            // In the second case this makes the screen read the thread, find the first reply there
            // and post nothing, so the total stays at 1. In the third the thread still lacks it,
            // so the text is posted and the total is 2, the cut-off attempt included.
            screen->UUInputFunctionViewSendMessage(nullptr, "还在疼");
            awaitPolls(before + 1);
            settleNetwork();
        }
        std::size_t polled = threadRequests().size();
        // One ordinary poll more, so that the rows checked below come from the thread as it
        // finally stands.
        pf::RunLoop::main().advance(10);
        awaitPolls(polled + 1);
        EXPECT_EQ(requestsTo(kRest + "orderReply/sendreply").size(), c.posts);
        {
            std::lock_guard lock(held->mutex);
            // The opening message and the question, saved once, however many times it was posted.
            EXPECT_EQ(held->replies.count(), 2u);
        }
        EXPECT_EQ(rowKinds(chatRows()), (std::vector<std::string>{"0:0:头疼三天", "0:0:还在疼"}));
        EXPECT_FALSE(chatRows().back()->outcomeUnknown());
        for (const auto& said : alertMessages()) EXPECT_NE(said, "上传失败，请重新发送。");
        startAfresh();
    }
}

TEST_F(ReplyThreadTest, PicturesAndVoiceGoUpUnderTheOrderNumberThenAsFileReplies) {
    auto screen = open();
    screen->UUInputFunctionViewSendPicture(nullptr, pictureOfSize(20, 10));
    screen->UUInputFunctionViewSendVoice(nullptr, recordedVoice(2), 3);
    until([&] { return requestsTo(kRest + "orderReply/sendreply").size() == 2; }, "both file replies");
    auto uploads = requestsTo(kRest + "attachment/upload");
    ASSERT_EQ(uploads.size(), 2u);
    for (const auto& u : uploads) {
        // For an upload businessId is the order number, whereas the thread request sends the
        // user's id under the same name.
        EXPECT_EQ(queryItem(u, "businessId"), "NO700001");
        EXPECT_EQ(queryItem(u, "businessType"), "A");
    }
    // Gathered in a set because the picture and the voice may arrive in either order.
    std::set<std::string> types;
    for (const auto& u : uploads) types.insert(u.parts.at(0).contentType);
    EXPECT_EQ(types, (std::set<std::string>{"image/png", "audio/mpeg"}));
    for (const auto& r : requestsTo(kRest + "orderReply/sendreply")) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(""));
        EXPECT_EQ(body["replyContent"], "");
        EXPECT_NE(demo.attachments("NO700001").description().find(body["attachmentUrl"].stringValue()),
                  std::string::npos);
    }
}

TEST_F(ReplyThreadTest, AnUploadWithoutAFileTakesPictureAndVoiceOut) {
    auto screen = open();
    // The upload is answered as successful but with an empty list, so there is no file to reply
    // with. The bubble is removed and the one message of the default thread remains.
    server.route("POST", kRest + "attachment/upload", peers::RouteEffect::Changes, ok(Value::array()));
    screen->UUInputFunctionViewSendVoice(nullptr, recordedVoice(1), 2);
    until([&] { return alertMessages().size() == 1; }, "the alert");
    EXPECT_EQ(alertMessages().back(), "上传失败");
    EXPECT_EQ(chatRows().size(), 1u);
}

TEST_F(ReplyThreadTest, TheUploadedFileIsPostedUnderEitherNameOfItsAddress) {
    struct Case {
        const char* key;
        bool voice;
    };
    // Each turn gives the address under one of the two keys and pairs it with a different kind of
    // file, so that picture and voice both go through the lookup.
    for (const Case c : {Case{"uploadAttachmentUrl", false}, Case{"fileUrl", true}}) {
        SCOPED_TRACE(c.key);
        auto screen = open();
        const std::string address = std::string("http://x/stored.") + (c.voice ? "mp3" : "png");
        server.route("POST", kRest + "attachment/upload", peers::RouteEffect::Changes,
                     ok(Value::array({Value::dict({{"id", "AT9"}, {c.key, Value(address)}})})));
        // Replies from the turn before are still recorded, so the wait is for one more than there
        // were, and the body read is that of the last.
        const std::size_t posts = requestsTo(kRest + "orderReply/sendreply").size();
        if (c.voice) screen->UUInputFunctionViewSendVoice(nullptr, recordedVoice(2), 3);
        else screen->UUInputFunctionViewSendPicture(nullptr, pictureOfSize(20, 10));
        until([&] { return requestsTo(kRest + "orderReply/sendreply").size() == posts + 1; }, "the file reply");
        Value body = pf::parseJSON(requestsTo(kRest + "orderReply/sendreply").back().decryptedBody.value_or(""));
        EXPECT_EQ(body["attachmentUrl"], Value(address));
        nav_->popViewControllerAnimated(false);
        finishAnimations();
    }
}

// Here the list has an entry, but its address is empty. Unlike the empty list, which takes the
// bubble out, this keeps it with its failure mark, while the alert is the same and no reply is
// posted.
TEST_F(ReplyThreadTest, AnUploadAnswerWithoutAnAddressSaysSoAndKeepsTheBubbleMarked) {
    auto screen = open();
    server.route("POST", kRest + "attachment/upload", peers::RouteEffect::Changes,
                 ok(Value::array({Value::dict({{"id", "AT9"}, {"businessId", "NO700001"}, {"fileUrl", ""}})})));
    screen->UUInputFunctionViewSendPicture(nullptr, pictureOfSize(20, 10));
    until([&] { return alertMessages().size() == 1; }, "the alert");
    EXPECT_EQ(alertMessages().back(), "上传失败");
    EXPECT_TRUE(requestsTo(kRest + "orderReply/sendreply").empty()) << "no reply without a file";
    // The mark lives in the cell, so the table is laid out first to bring the cells in line with
    // the rows. A row that is off screen has no cell; the cast then gives null, which counts as
    // not marked instead of being dereferenced.
    const auto markedLast = [&] {
        auto rows = chatRows();
        auto table = screen->chatTableView();
        table->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<qv::UUMessageCell>(
            table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(static_cast<long>(rows.size()) - 1, 0)));
        return rows.size() == 2 && rows.back()->message()->type == 1 && cell && !cell->failMark()->isHidden();
    };
    EXPECT_TRUE(markedLast()) << "the picture stays, marked";
    // The thread's answer doesn't contain the picture, so it survives the rebuild only if the
    // screen carries it over itself.
    pf::RunLoop::main().advance(10);
    awaitPolls(2);
    EXPECT_TRUE(markedLast()) << "and outlives the next rebuild";
}

TEST_F(ReplyThreadTest, TheLastMessageStaysAboveTheTextBarWhileTyping) {
    Value replies = Value::array();
    // Eight messages, so the last row is index 7, the one the check below asks for. Changing the
    // count means changing that index.
    for (int i = 0; i < 8; ++i)
        replies.addObject(reply(i % 2 ? "D" : "U", Value(pf::format("第%d条", i)), Value(), "2016-05-03 10:20:00"));
    routeThread(thread(replies));
    auto screen = open();
    auto table = screen->chatTableView();
    auto keyBoard = qv::KQTCustomKeyBoard::customKeyBoard();
    auto text = keyBoard->contentTextView();
    // Converting to a null view gives window coordinates, the common ground for the row, the table
    // and the bar, which don't share a superview's coordinates.
    const auto inWindow = [](const pf::UIView& v) { return v.convertRectToView(v.bounds(), nullptr); };
    // The last row in full view, between the table's top and the bar's top.
    const auto expectLastRowClear = [&] {
        auto last = table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(7, 0));
        ASSERT_TRUE(last) << "the last row is on screen";
        const pf::CGRect row = inWindow(*last);
        EXPECT_LE(pf::CGRectGetMaxY(row), pf::CGRectGetMinY(inWindow(*keyBoard->backView())));
        EXPECT_GE(pf::CGRectGetMinY(row), pf::CGRectGetMinY(inWindow(*table)));
    };
    // Taken before the keyboard comes up, to be compared with the height after it has gone:
    // whatever the typing took from the table must be given back in full.
    const pf::CGFloat restingHeight = table->frame().size.height;

    ASSERT_TRUE(text->becomeFirstResponder());
    finishAnimations();
    {
        SCOPED_TRACE("the bar up");
        expectLastRowClear();
    }

    ASSERT_TRUE(pf::UIEvents::type(text, "好"));  // the first change only measures
    std::string longer;
    for (int i = 0; i < 60; ++i) longer += "好";
    // The bar grows upwards, so a taller bar has a smaller y. The top is noted after the first
    // character, since that change does not yet alter the height.
    const pf::CGFloat oneLineTop = keyBoard->backView()->frame().origin.y;
    ASSERT_TRUE(pf::UIEvents::paste(text, longer));
    ASSERT_LT(keyBoard->backView()->frame().origin.y, oneLineTop) << "the bar grew";
    finishAnimations();
    {
        SCOPED_TRACE("the bar grown");
        expectLastRowClear();
    }

    ASSERT_TRUE(text->resignFirstResponder());
    finishAnimations();
    EXPECT_EQ(table->frame().size.height, restingHeight) << "the distance rule alone once the keyboard is down";
}

// A person reading older messages keeps their place through the polls: a
// poll that brings nothing new leaves the table as it is, one that brings
// new messages keeps the row they read where it was; one at the end of the
// thread follows it to its new end.
TEST_F(ReplyThreadTest, APollKeepsTheReadersPlaceAndFollowsOnlyFromTheEnd) {
    Value replies = Value::array();
    for (int i = 0; i < 20; ++i)
        replies.addObject(reply(i % 2 ? "D" : "U", Value(pf::format("第%d条", i)), Value(), "2016-05-03 10:20:00"));
    routeThread(thread(replies));
    auto screen = open();
    finishAnimations();
    auto table = screen->chatTableView();
    const auto atEnd = [&] { return table->contentOffset().y == table->maximumContentOffset().y; };
    const auto poll = [&](std::size_t n) {
        pf::RunLoop::main().advance(10);
        awaitPolls(n);
        finishAnimations();
    };
    // The row after the topmost one on screen: its text and where it shows.
    const auto readRow = [&] {
        auto rows = table->indexPathsForVisibleRows();
        EXPECT_GE(rows.size(), 2u);
        auto cell = std::dynamic_pointer_cast<qv::UUMessageCell>(table->cellForRowAtIndexPath(rows.at(1)));
        return std::make_pair(cell->messageFrame()->message()->strContent,
                              cell->convertRectToView(cell->bounds(), nullptr).origin.y);
    };
    ASSERT_TRUE(atEnd()) << "the first build shows the end";
    // Leaves more than 100 points between the reading position at 300 and the end, so the reader
    // there is plainly not at the end.
    ASSERT_GT(table->maximumContentOffset().y, 400);

    ASSERT_TRUE(pf::UIEvents::scroll(table, {0, 300}));
    const auto read = readRow();
    // The cell object itself is kept: after a poll without news the same object must still be in
    // that place, which a reload would not guarantee even with equal contents.
    const auto cell = table->visibleCells().at(1);
    {
        SCOPED_TRACE("nothing new");
        poll(2);
        EXPECT_EQ(table->contentOffset().y, 300);
        EXPECT_EQ(table->visibleCells().at(1), cell) << "not even reloaded: a tap lands where it was aimed";
    }
    {
        SCOPED_TRACE("a reply at the end, an attachment after the first message");
        replies.addObject(reply("D", "新的回复", Value(), "2016-05-03 11:20:00"));
        routeThread(thread(replies));
        routeAttachments(Value::array({attachment("http://x/a.jpg")}));
        poll(3);
        // The 20 messages, the new reply and the attachment. The attachment goes in after the
        // first message, above the row being read, so the offset has to grow by its height for
        // that row to stay where it was.
        ASSERT_EQ(chatRows().size(), 22u);
        EXPECT_EQ(readRow(), read);
        EXPECT_FALSE(atEnd());
    }
    {
        SCOPED_TRACE("read to the end");
        // The same kind of poll now starts from the end, and the table must move on to the new
        // last row instead of holding its place.
        ASSERT_TRUE(pf::UIEvents::scrollToEnd(table));
        replies.addObject(reply("D", "再一条", Value(), "2016-05-03 11:30:00"));
        routeThread(thread(replies));
        poll(4);
        EXPECT_EQ(chatRows().back()->message()->strContent, "再一条");
        EXPECT_TRUE(atEnd());
    }
}

// The quick thread answers on its own address with underscored keys, while its attachments still
// come from the route set by the base fixture, here an empty list. Tests written for the base
// fixture are not run again for this one.
class QuickThreadTest : public ReplyThreadTest {
protected:
    void SetUp() override {
        ReplyThreadTest::SetUp();
        server.route("GET", kRest + "quickOrder/replyList", peers::RouteEffect::Reads,
                     ok(Value::dict({{"replyList", Value::array({Value::dict({{"reply_content", "Q"},
                                                                              {"reply_from", "U"},
                                                                              {"reply_date", "2016-05-03 10:20"},
                                                                              {"left_times", "3"},
                                                                              {"status", "1"}}),
                                                                 Value::dict({{"attachment_url", "http://x/r.Mp3"},
                                                                              {"reply_from", "D"},
                                                                              {"reply_date", "2016-05-03 10:40"}})})},
                                     {"doctor_name", "张晓燕"},
                                     {"hos_name", Value::null()},
                                     {"title_name", "副主任医师"},
                                     {"order_id", "K1"},
                                     {"desc_sub", "儿科"}})));
    }
};

TEST_F(QuickThreadTest, ItsOwnRequestsNoPriceNoButtonAndOneAlertOverFailingPolls) {
    // open() is no use here: it makes the other screen and waits for the other thread's requests.
    // No service_cost is set either, which is why the price label is expected to be empty.
    auto screen = std::make_shared<QVKAdviceDetailViewController>();
    screen->setValueForKey(Value("K2016051002"), "orderNo");
    push(screen);
    until([&] { return requestsTo(kRest + "quickOrder/replyList").size() == 1; }, "the thread");
    settleNetwork();
    auto r = requestsTo(kRest + "quickOrder/replyList")[0];
    EXPECT_EQ(queryItem(r, "orderNo"), "K2016051002");
    EXPECT_EQ(queryItem(r, "uType"), "0");
    EXPECT_EQ(rowKinds(chatRows()), (std::vector<std::string>{"0:0:Q", "2:1:http://x/r.Mp3"}));
    EXPECT_EQ(std::dynamic_pointer_cast<pf::UILabel>(screen->view()->viewWithTag(10014))->text(), "") << "no price";
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("继续缴费"));

    screen->UUInputFunctionViewSendMessage(nullptr, "谢谢");
    until([&] { return requestsTo(kRest + "quickOrder/saveReply").size() == 1; }, "the quick reply");
    // The whole body is compared, so the quick reply must not carry the name, state, date or
    // receiver that the other thread's reply sends.
    EXPECT_EQ(pf::parseJSON(requestsTo(kRest + "quickOrder/saveReply")[0].decryptedBody.value_or("")),
              Value::dict({{"orderNo", "K2016051002"},
                           {"replyFrom", "U"},
                           {"userId", "10001"},
                           {"replyContent", "谢谢"},
                           {"attachmentUrl", ""}}));

    server.fail("GET", kRest + "order/attachment/{no}", peers::Fault::closeConnection());
    // The opening poll was the first, so totals 2 to 4 are three failing polls in a row. The wait
    // is on the attachment requests, since those are the ones being cut off, and the alert may
    // appear once for the three.
    for (std::size_t poll = 2; poll <= 4; ++poll) {
        pf::RunLoop::main().advance(10);
        until([&] { return attachmentRequests().size() == poll; }, "a failing poll");
        settleNetwork();
    }
    auto alerts = alertMessages();
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), "获取内容失败"), 1);
}

// A question no doctor has taken yet: the strip shows no made-up text for
// the doctor's fields, whether the answer sends them null or not at all.
TEST_F(QuickThreadTest, AnUnansweredQuestionShowsNoDoctorText) {
    for (bool sent : {true, false}) {
        SCOPED_TRACE(sent ? "null" : "absent");
        Value data = Value::dict({{"replyList", Value::array({Value::dict({{"reply_content", "Q"},
                                                                           {"reply_from", "U"},
                                                                           {"reply_date", "2016-05-03 10:20"},
                                                                           {"left_times", "3"},
                                                                           {"status", "0"}})})},
                                  {"order_id", "K1"}});
        // The first turn sends the doctor's fields as null, the second leaves them out; both must
        // read as empty, so the word "null" must not turn up in the strip.
        if (sent)
            for (const char* key : {"doctor_name", "hos_name", "title_name", "desc_sub", "isEvaluate"})
                data.setObject(Value::null(), key);
        server.route("GET", kRest + "quickOrder/replyList", peers::RouteEffect::Reads, ok(data));
        auto screen = std::make_shared<QVKAdviceDetailViewController>();
        screen->setValueForKey(Value("K2016051003"), "orderNo");
        push(screen);
        // Requests add up over the two turns, hence 1 and then 2. Popping the screen at the end of
        // the turn keeps its polls out of the second count.
        until([&] { return requestsTo(kRest + "quickOrder/replyList").size() == (sent ? 1u : 2u); }, "the thread");
        settleNetwork();
        auto strip = std::dynamic_pointer_cast<pf::RichTextLabel>(screen->view()->viewWithTag(10012));
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->plainText().find("null"), std::string::npos) << strip->plainText();
        nav_->popViewControllerAnimated(false);
        finishAnimations();
    }
}

}  // namespace
