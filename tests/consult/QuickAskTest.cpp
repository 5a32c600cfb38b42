// The quick question and its department chooser: the body as it is sent,
// the patient row and the notifications that move it, the saved question,
// pictures, and the departments of the demo.
#include <gtest/gtest.h>

#include "account/centre/QVKEditQuickAskViewController.h"
#include "consult/QVKChooseDepartViewController.h"
#include "consult/QVKQuickAskViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/ViewFinders.h"
#include "tests/consult/ConsultFormTest.h"

using peers::Answer;
using pf::NSIndexPath;
using pf::Value;
using qv::QVKQuickAskViewController;
using namespace qvtest;

namespace {

class QuickAskTest : public ConsultFormTest {
protected:
    // Creates the form by its class name and returns once the family list is in and drawn. An
    // ASSERT in here leaves only this helper, not the test that called it.
    void open() {
        screen = std::dynamic_pointer_cast<QVKQuickAskViewController>(
            pf::ClassRegistry::create("QVKQuickAskViewController"));
        ASSERT_TRUE(screen);
        push(screen);
        // The form asks for the list by itself when it is pushed. Seeing the request is not
        // enough, so the two steps after it wait for the answer and for the redraw.
        until([&] { return !requestsTo(kRest + "userFamily/").empty(); }, "the family list");
        settleNetwork();
        pf::UIEvents::settle();
    }
    // Typing leaves the text view in editing. Ending it here makes the form save the question
    // under "ziXun", from which a later reload of the table fills the row.
    void ask(const std::string& question) {
        pf::UIEvents::type(questionView(), question);
        screen->view()->endEditing(true);
    }
    // The patient's gender, age and telephone beside the name.
    static std::shared_ptr<pf::RichTextLabel> patientDetail() {
        // The label is known only by the raw markup it starts with, including the two spaces after
        // "font". Null means that no member's details are on show.
        for (const auto& l : pf::Inspector::visibleViewsOfClass<pf::RichTextLabel>())
            if (l->text().starts_with("<font  size=15 color='#8C8C8C'>")) return l;
        return nullptr;
    }
    // Whether the hint over an empty question shows.
    static bool hintShown() {
        // Compares the text without its markup, and only its beginning, so the hint may go on
        // after these words.
        for (const auto& l : pf::Inspector::visibleViewsOfClass<pf::RichTextLabel>())
            if (l->plainText().starts_with("请详细描述您的健康问题")) return true;
        return false;
    }
    // Gives the bodies in the order they were sent. A request without a readable body counts as
    // "", so the size is still the number of sends.
    std::vector<std::string> savedBodies() const {
        std::vector<std::string> out;
        for (const auto& r : requestsTo(kRest + "quickOrder/save")) out.push_back(r.decryptedBody.value_or(""));
        return out;
    }
    // Goes through the chooser and back: row 1 of the form opens it, and picking a row there
    // returns to the form. Row 1 of the chooser, for example, is "外科" with the code "2".
    void chooseDepartment(std::size_t row) {
        ASSERT_TRUE(pf::UIEvents::selectRow(table(), NSIndexPath::indexPathForRow(1, 0)));
        finishAnimations();
        auto chooser = std::dynamic_pointer_cast<qv::QVKChooseDepartViewController>(top());
        ASSERT_TRUE(chooser);
        until([&] { return table()->numberOfRowsInSection(0) > 0; }, "the departments");
        // Taken before the pick, since the return sends the new request. Waiting for just any
        // request would end at once on the one from open().
        const std::size_t asked = requestsTo(kRest + "userFamily/").size();
        ASSERT_TRUE(
            pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), NSIndexPath::indexPathForRow(row, 0)));
        finishAnimations();
        // The chooser has to leave by itself after the pick; nothing here pops it.
        ASSERT_EQ(top(), screen);
        // Back on the form, it asks for the family list again; its answer
        // reloads the table (and the question from what was saved) and
        // dismisses the overlay, so it must be in before anything is typed.
        until([&] { return requestsTo(kRest + "userFamily/").size() > asked; }, "the family list again");
        settleNetwork();
    }
    std::shared_ptr<QVKQuickAskViewController> screen;
};

// The question holds a quotation mark, a line break and a backslash, the characters JSON needs
// escaped, so an escape left out shows in the body or makes it unparsable.
TEST_F(QuickAskTest, TheBodyIsSentAsWrittenAndParses) {
    open();
    EXPECT_TRUE(seen("快咨询"));
    EXPECT_TRUE(seen("张伟"));
    EXPECT_TRUE(seen("全科"));
    chooseDepartment(1);
    table()->reloadData();
    pf::UIEvents::settle();
    EXPECT_TRUE(seen("外科"));
    ask("孩子说\"肚子疼\"");
    // Setting the text in code does not count as editing, so the end of editing is reported by
    // hand on the next line. Without that, "ziXun" would still hold only the part typed by ask().
    questionView()->setText(questionView()->text() + "\n\\夜里");
    screen->textViewDidEndEditing(*questionView());
    // The saved question is the plain text; escaping belongs to the body alone.
    EXPECT_EQ(pf::NSUserDefaults::standardUserDefaults().stringForKey("ziXun"), "孩子说\"肚子疼\"\n\\夜里");

    // The answer waits until the overlay and the second press were seen.
    server.fail("POST", kRest + "quickOrder/save", peers::Fault::stall());
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交")));
    EXPECT_TRUE(pf::ProgressHUD::isVisible()) << "the overlay blocks the screen while it goes";
    // The result of this tap is left unchecked, as the overlay may swallow it. What counts is the
    // number of bodies further down.
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交"));
    // The stalled request is already recorded, so this wait ends while its answer is still held
    // back.
    until([&] { return !savedBodies().empty(); }, "the question");
    server.clearFaults();
    server.releaseStalls();
    settleNetwork();
    // Counted after the network has settled, so that a second question would have had time to
    // arrive.
    ASSERT_EQ(savedBodies().size(), 1u) << "one question while one is on its way";
    EXPECT_EQ(
        savedBodies()[0],
        R"({ "userId":"10001", "patientId":"10001", "question":"孩子说\"肚子疼\"\n\\夜里", "fileUuid":"","dept":"2"})");
    // Parsing turns the escapes back, so the same question must come out as went in.
    Value parsed = pf::parseJSON(savedBodies()[0]);
    EXPECT_EQ(parsed["question"], "孩子说\"肚子疼\"\n\\夜里");
    EXPECT_TRUE(requestsTo(kRest + "quickOrder/save")[0].pathWasEncrypted);
    until([&] { return !alertMessages().empty(); }, "the answer");
    EXPECT_EQ(alertMessages().back(), "保存成功");
    finishAnimations();
    EXPECT_NE(top(), screen) << "back at the root";
    // One controller left means the form went back to the root and not just one step.
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
    // The demo's store shows that the server understood the body: the department picked and the
    // first member arrive in its record.
    Value stored = demo.quickQuestions("10001");
    ASSERT_EQ(stored.count(), 1u);
    EXPECT_EQ(stored[0]["dept"], "2");
    EXPECT_EQ(stored[0]["patient_id"], "10001");
}

// Leaves out ask() on purpose: editing is not ended before the tap, so the form has to take the
// text from the view still being edited.
TEST_F(QuickAskTest, AQuestionSentWithTheKeyboardUpGoesWhole) {
    open();
    ASSERT_TRUE(pf::UIEvents::type(questionView(), "发烧38.5℃两天"));
    // Guards the premise. With the keyboard already down the test would pass without showing
    // anything.
    ASSERT_TRUE(questionView()->isFirstResponder());
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交")));
    until([&] { return !savedBodies().empty(); }, "the question");
    EXPECT_EQ(pf::parseJSON(savedBodies()[0])["question"], "发烧38.5℃两天");
    settleNetwork();
    ASSERT_EQ(demo.quickQuestions("10001").count(), 1u);
    EXPECT_EQ(demo.quickQuestions("10001")[0]["question"], "发烧38.5℃两天");
}

TEST_F(QuickAskTest, EveryPictureOfTheFormIsDrawn) {
    open();
    // Comparing with an empty set, rather than asking whether it is empty, prints the names of the
    // missing pictures on failure.
    EXPECT_EQ(missingPictures(*nav_->view()), std::set<std::string>{});
}

// The chosen member travels as the user info of the notification, so the row can be moved without
// opening the member chooser. The labels are compared as raw markup, where each space counts.
TEST_F(QuickAskTest, ThePatientRowFollowsTheChooserAndTheFamilyList) {
    open();
    // A member with null gender and age: the markup without gender word or "<null>".
    pf::NSNotificationCenter::defaultCenter().postNotificationName(qv::kResfreshDetailNoti, Value(),
                                                                   familyMembers()[2]);
    pf::UIEvents::settle();
    EXPECT_TRUE(seen("乐乐"));
    ASSERT_TRUE(patientDetail());
    EXPECT_EQ(patientDetail()->text(),
              "<font  size=15 color='#8C8C8C'></font><font  size=15 color='##8C8C8C'>     </font>");
    pf::NSNotificationCenter::defaultCenter().postNotificationName(qv::kResfreshDetailNoti, Value(),
                                                                   familyMembers()[1]);
    pf::UIEvents::settle();
    ASSERT_TRUE(patientDetail());
    EXPECT_EQ(patientDetail()->text(),
              "<font  size=15 color='#8C8C8C'>    女</font><font  size=15 color='##8C8C8C'>    33岁      "
              "13900000001</font>");
    // Returning to the screen keeps the pick; a deletion resets to the first.
    std::size_t lists = requestsTo(kRest + "userFamily/").size();
    // Called directly to stand for a return to the screen. It loads the list again, and the answer
    // must not put the first member over the pick.
    screen->viewWillAppear(false);
    until([&] { return requestsTo(kRest + "userFamily/").size() > lists; }, "the list again");
    settleNetwork();
    EXPECT_TRUE(seen("李芳"));
    pf::NSNotificationCenter::defaultCenter().postNotificationName(qv::kResfreshDeleteNoti);
    // The return above has already added one request, so the deletion's own is the second: with 1
    // counted at first, the wait ends at 3.
    until([&] { return requestsTo(kRest + "userFamily/").size() > lists + 1; }, "the list after a deletion");
    settleNetwork();
    EXPECT_TRUE(seen("张伟"));
    // The question goes for the first member.
    ask("头痛");
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交")));
    until([&] { return !savedBodies().empty(); }, "the question");
    EXPECT_EQ(pf::parseJSON(savedBodies()[0])["patientId"], "10001");
}

TEST_F(QuickAskTest, WithoutMembersNothingIsSent) {
    // Replaced before open(), which loads the list at once. The answer is a success with an empty
    // list, not a failure.
    server.route("GET", kRest + "userFamily/familyList/{id}", peers::RouteEffect::Reads, ok(Value::array()));
    open();
    EXPECT_TRUE(seen("+ 添加就诊人"));
    EXPECT_FALSE(patientDetail());
    ask("头痛");
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交")));
    // No request is expected that could be waited for, so settling gives a wrongly sent one the
    // time to be recorded.
    settleNetwork();
    ASSERT_EQ(alertMessages().size(), 1u);
    EXPECT_EQ(alertMessages()[0], "请添加就诊人");
    EXPECT_TRUE(savedBodies().empty());
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), NSIndexPath::indexPathForRow(0, 0)));
    finishAnimations();
    EXPECT_TRUE(top()->isKindOfClass("QVKAddContactPerViewController"));
}

TEST_F(QuickAskTest, PicturesDictationAndTheSavedQuestion) {
    // Stored before the form opens, since it fills the question from there when it is drawn.
    pf::NSUserDefaults::standardUserDefaults().setObject(Value("上次的问题"), "ziXun");
    open();
    EXPECT_EQ(questionView()->text(), "上次的问题");
    EXPECT_FALSE(hintShown());

    // Dictation adds to the text; a redraw puts back the saved question.
    ASSERT_TRUE(pf::UIEvents::tap(pf::viewWithPicture("voiceNormal")));
    auto dialog = pf::visibleViewOfClass<pf::RecognizerDialog>();
    ASSERT_TRUE(dialog);
    // The pieces are added to the end in the order heard, "，还" and then "发烧", behind the text
    // already there.
    ASSERT_TRUE(dialog->hear("，还", false));
    ASSERT_TRUE(dialog->hear("发烧", true));
    EXPECT_EQ(questionView()->text(), "上次的问题，还发烧");
    // The dictated words never reached "ziXun", as no editing ended, so the row is filled with the
    // older text again.
    table()->reloadData();
    pf::UIEvents::settle();
    EXPECT_EQ(questionView()->text(), "上次的问题");

    // A refused upload changes nothing; an accepted one goes under the business id.
    server.route("POST", kRest + "attachment/upload", peers::RouteEffect::Changes,
                 Answer::json(Value::dict({{"success", "false"}, {"msg", "上传失败"}})));
    ASSERT_TRUE(pf::UIEvents::tap(pf::viewWithPicture("photoNormal")));
    pickFromLibrary(screen);
    until([&] { return requestsTo(kRest + "attachment/upload").size() == 1; }, "the upload");
    settleNetwork();
    until([&] { return !alertMessages().empty(); }, "the refusal");
    EXPECT_EQ(alertMessages().back(), "上传失败");
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    EXPECT_TRUE(thumbnails().empty());
    // Puts the demo's own routes back in place of the refusing one, so the second upload is
    // accepted.
    demo.install(server);
    ASSERT_TRUE(pf::UIEvents::tap(pf::viewWithPicture("photoNormal")));
    pickFromLibrary(screen);
    until([&] { return thumbnails().size() == 1; }, "the picture");
    // The refused upload is recorded as well, so the accepted one is the last.
    auto upload = requestsTo(kRest + "attachment/upload").back();
    // The form makes this id itself, so the test reads it from the request and uses it for the
    // comparison with "fileUuid" below.
    const std::string fileId = queryItem(upload, "businessId");
    EXPECT_EQ(upload.decryptedQuery, "businessType=A&businessId=" + fileId);

    // Deleting it: the plain POST, then the thumbnail goes.
    ASSERT_TRUE(pf::UIEvents::tap(deleteBadge(thumbnails()[0])));
    until([&] { return thumbnails().empty(); }, "the deletion");
    // Unlike the path of the saved question, this one goes out unencrypted.
    EXPECT_FALSE(requestsTo(kRest + "attachment/deleteFile")[0].pathWasEncrypted);

    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交")));
    until([&] { return !savedBodies().empty(); }, "the question");
    EXPECT_EQ(pf::parseJSON(savedBodies()[0])["fileUuid"].str(), fileId) << "kept after the deletion";
    EXPECT_EQ(fileId.size(), 32u);
}

TEST_F(QuickAskTest, TheDepartmentChooserListsTheDemoDepartmentsOrNothing) {
    auto chooser = std::make_shared<qv::QVKChooseDepartViewController>();
    push(chooser);
    until([&] { return table()->numberOfRowsInSection(0) > 0; }, "the departments");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 8);
    EXPECT_TRUE(seen("选择科室"));
    EXPECT_TRUE(seen("内科"));
    EXPECT_TRUE(seen("呼吸内科"));
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    EXPECT_TRUE(requestsTo(kRest + "quickOrder/getQvkDept")[0].pathWasEncrypted);

    // Posting calls the observer before it returns, so the value is there right after the tap. The
    // block refers to this local variable and has to be removed before the test ends.
    Value heard;
    pf::NSNotificationCenter::defaultCenter().addObserver(this, qv::kTotalsNotification,
                                                          [&](const pf::NSNotification& n) { heard = n.userInfo; });
    ASSERT_TRUE(pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), NSIndexPath::indexPathForRow(6, 0)));
    pf::NSNotificationCenter::defaultCenter().removeObserver(this);
    // The pick is announced as a name and a code, both strings; row 6 gives "呼吸内科" and "102".
    EXPECT_EQ(heard, Value::dict({{"desc", "呼吸内科"}, {"dept", "102"}}));

    // An empty list and a refusal have to look alike: no rows and no alert.
    for (Value answer : {Value::dict({{"success", "true"}, {"data", Value::array()}}),
                         Value::dict({{"success", "false"}, {"msg", "没有科室"}})}) {
        server.route("GET", kRest + "quickOrder/getQvkDept", peers::RouteEffect::Reads, Answer::json(answer));
        // Forgets the earlier requests, so that the wait for exactly one means the chooser pushed
        // in this round.
        server.clearRequests();
        auto empty = std::make_shared<qv::QVKChooseDepartViewController>();
        push(empty);
        until([&] { return requestsTo(kRest + "quickOrder/getQvkDept").size() == 1; }, "the list");
        settleNetwork();
        EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 0);
        EXPECT_TRUE(alertMessages().empty());
    }
}

}  // namespace
