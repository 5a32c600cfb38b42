// The picture-and-text form and the order request it sends: the body by
// type, patient and pictures; the order screen after success; uploads and
// deletions; dictation.
#include <gtest/gtest.h>

#include <future>
#include <set>

#include "consult/QVKPictureAdviceViewController.h"
#include "tests/consult/ConsultFormTest.h"

using peers::Answer;
using peers::RecordedRequest;
using pf::NSIndexPath;
using pf::Value;
using qv::QVKPictureAdviceViewController;
using namespace qvtest;

namespace {

class PictureAdviceTest : public AdviceFormTest {
protected:
    void open(const std::string& typeCode = "1", Value detail = doctorDetail()) {
        openForm("QVKPictureAdviceViewController", detail, typeCode);
    }
};

TEST_F(PictureAdviceTest, TheOrderBodyByTypeOptionAndPatient) {
    struct Case {
        const char* what;
        const char* typeCode;
        const char* option;  // the option key changed
        Value change;        // its new members
        std::vector<std::size_t> members;
        const char* serviceId;
        const char* status;
        const char* relationship;
        const char* patientId;
        Value telephone;
    };
    const Case cases[] = {
        {"free clinic at cost 0",
         "5",
         "yizhen",
         Value::dict({{"service_cost", 0}}),
         {},
         "Y001",
         "1",
         "1",
         "10001",
         "13700000000"},
        {"free clinic at 0.00",
         "5",
         "yizhen",
         Value::dict({{"service_cost", "0.00"}}),
         {},
         "Y001",
         "0",
         "1",
         "10001",
         "13700000000"},
        {"free clinic on sale for 0",
         "5",
         "yizhen",
         Value::dict({{"service_cost", "20"}, {"isSale", "1"}}),
         {},
         "Y001",
         "1",
         "1",
         "10001",
         "13700000000"},
        {"picture and text costing 0, numeric id",
         "1",
         "tuwen",
         Value::dict({{"service_cost", "0"}, {"id", 77}}),
         {},
         "77",
         "0",
         "1",
         "10001",
         "13700000000"},
        {"a member", "1", "tuwen", Value::dict(), {1}, "SD0011", "0", "2", "21", "13900000001"},
        {"a member, then the user's own entry",
         "1",
         "tuwen",
         Value::dict(),
         {1, 0},
         "SD0011",
         "0",
         "1",
         "10001",
         "13700000000"},
        {"a member without telephone", "1", "tuwen", Value::dict(), {2}, "SD0011", "0", "2", "22", Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Value detail = doctorDetail();
        Value option = detail[c.option];
        for (const auto& [k, v] : c.change.dictValue()) option.setObject(v, k);
        detail.setObject(option, c.option);
        open(c.typeCode, detail);
        for (std::size_t m : c.members) chooseMember(table(), NSIndexPath::indexPathForRow(0, 1), m);
        ask("头痛三天\n\"低烧\"");
        Value body = submitted();
        const Value& order = body["advOrder"];
        EXPECT_EQ(body["typeCode"], c.typeCode);
        EXPECT_EQ(order["serviceId"], c.serviceId);
        EXPECT_EQ(order["status"], c.status);
        EXPECT_EQ(order["relationship"], c.relationship);
        EXPECT_EQ(body["patient"]["id"], c.patientId);
        EXPECT_EQ(order["telephone"], c.telephone) << "a missing number is left out";
        EXPECT_EQ(order["question"], "头痛三天\n\"低烧\"");
        EXPECT_EQ(order["userId"], "10001");
        EXPECT_EQ(order["unifieldUserId"], "U10001");
        EXPECT_EQ(order["doctorId"], "D001");
        EXPECT_EQ(order["telephoneTime"], "");
        EXPECT_EQ(order["attachmentFlag"], "0");
        EXPECT_EQ(body["fileId"], "");
        auto& d = pf::NSUserDefaults::standardUserDefaults();
        if (c.members.empty())
            EXPECT_EQ(body["patient"], Value::dict({{"id", "10001"},
                                                    {"name", "张伟"},
                                                    {"birthDate", "1990-05-01"},
                                                    {"genderCode", "1"},
                                                    {"telephone", "13700000000"}}));
        else EXPECT_EQ(body["patient"]["name"], familyMembers()[c.members.back()]["name"]);
        EXPECT_FALSE(d.objectForKey("ziXun").isString()) << "the form writes nothing";
        server.clearRequests();
    }
}

TEST_F(PictureAdviceTest, ASuccessOpensTheOrderScreenOnceAndARefusalShowsItsMessage) {
    open("5");
    EXPECT_TRUE(seen("填写图文咨询"));
    EXPECT_TRUE(seen("可追问1次/￥0")) << "the free clinic's option";
    EXPECT_TRUE(seen("张伟")) << "the patient";

    // Empty: nothing goes out; blanks do.
    ASSERT_TRUE(tapSubmit());
    settleNetwork();
    ASSERT_EQ(alertMessages().size(), 1u);
    EXPECT_EQ(alertMessages().back(), "亲，您还没描述您的问题呢！");
    EXPECT_TRUE(orderBodies().empty());
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));

    ask("  \n");
    server.fail("POST", kRest + "order/saveOrder", peers::Fault::stall(1));
    ASSERT_TRUE(tapSubmit());
    EXPECT_FALSE(tapSubmit()) << "the order's wait takes the second tap";
    until([&] { return !orderBodies().empty(); }, "the order");
    EXPECT_TRUE(pf::ProgressHUD::isVisible()) << "the order holds the screen while it goes";
    EXPECT_EQ(pf::ProgressHUD::state().maskType, pf::ProgressHUDMaskType::Clear);
    settleNetwork();
    EXPECT_EQ(orderBodies().size(), 1u) << "a double tap sends one order";
    EXPECT_EQ(orderBodies()[0]["advOrder"]["question"], "  \n");
    auto order = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(order);
    EXPECT_TRUE(order->isKindOfClass("QVKAdviceOrderViewController"));
    std::vector<std::string> keys;
    for (const auto& [k, v] : order->recordedValues()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"orderId", "doctorName", "adviceType", "payStatus"}));
    EXPECT_EQ(order->valueForKey("orderId"), demo.orders("10001")[0]["id"]);
    EXPECT_EQ(order->valueForKey("doctorName"), "李明华");
    EXPECT_EQ(order->valueForKey("adviceType"), "5");
    EXPECT_EQ(order->valueForKey("payStatus"), "0");
    // The demo server prices the service from its own doctors, never from the
    // form: this doctor's service is not free there.
    EXPECT_EQ(demo.orders("10001")[0]["status_desc"], "未缴费");
    EXPECT_EQ(demo.orders("10001")[0]["type_code"], "5");

    // Back on the form, a refused order shows the server's word.
    nav_->popViewControllerAnimated(false);
    server.route("POST", kRest + "order/saveOrder", peers::RouteEffect::Changes,
                 Answer::json(Value::dict({{"success", "false"}, {"msg", "医生今日义诊已满"}})));
    ASSERT_TRUE(tapSubmit());
    until([&] { return alertMessages().size() == 2; }, "the refusal");
    EXPECT_EQ(alertMessages().back(), "医生今日义诊已满");
    EXPECT_EQ(top(), screen);
}

// An order whose answer was lost is looked for among the user's orders of
// its kind before anything is said: made, it opens as if answered; not made,
// the failure is said and the next tap makes it; the list not read either,
// the outcome is said to be unknown, and the next tap finds the order made
// rather than making a second.
TEST_F(PictureAdviceTest, AnOrderWhoseAnswerWasLostIsLookedForBeforeAnotherIsMade) {
    const std::string save = kRest + "order/saveOrder", list = kRest + "order/orderList/{user}";
    auto lookups = [&] { return requestsTo(kRest + "order/orderList/").size(); };
    auto opened = [&] {
        auto order = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
        return order && order->isKindOfClass("QVKAdviceOrderViewController") ? order : nullptr;
    };
    auto backToTheForm = [&] {
        nav_->popViewControllerAnimated(false);
        server.clearFaults();
        server.clearRequests();
    };
    open();
    ask("胸口闷");

    // Made, its answer lost: the order found is opened, nothing said.
    server.fail("POST", save, peers::Fault::answerLost());
    ASSERT_TRUE(tapSubmit());
    until([&] { return opened() != nullptr; }, "the order found");
    settleNetwork();
    EXPECT_EQ(orderBodies().size(), 1u);
    ASSERT_EQ(lookups(), 1u);
    EXPECT_EQ(requestsTo(kRest + "order/orderList/")[0].decryptedQuery, "pageNo=1&pageSize=10&typeCode=1");
    ASSERT_EQ(demo.orders("10001").count(), 1u);
    EXPECT_EQ(opened()->valueForKey("orderId"), demo.orders("10001")[0]["id"]);
    EXPECT_EQ(opened()->valueForKey("adviceType"), "1");
    EXPECT_TRUE(alertMessages().empty());

    // Not made: the failure is said; the next tap makes the order.
    backToTheForm();
    ask("胸口闷，气短");
    server.fail("POST", save, peers::Fault::closeConnection());
    ASSERT_TRUE(tapSubmit());
    until([&] { return alertMessages().size() == 1; }, "the failure");
    settleNetwork();
    EXPECT_EQ(alertMessages().back(), "网络异常");
    EXPECT_EQ(lookups(), 1u);
    EXPECT_EQ(top(), screen);
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    server.clearFaults();
    ASSERT_TRUE(tapSubmit());
    until([&] { return opened() != nullptr; }, "the order made");
    settleNetwork();
    EXPECT_EQ(orderBodies().size(), 2u);
    EXPECT_EQ(lookups(), 1u) << "nothing to look for";
    EXPECT_EQ(demo.orders("10001").count(), 2u);

    // Made, its answer lost and the list not read: not known, said so; the
    // next tap finds the order made.
    backToTheForm();
    ask("胸口闷，夜里咳嗽");
    server.fail("POST", save, peers::Fault::answerLost());
    server.fail("GET", list, peers::Fault::closeConnection());
    ASSERT_TRUE(tapSubmit());
    until([&] { return alertMessages().size() == 2; }, "the word");
    settleNetwork();
    EXPECT_EQ(alertMessages().back(), "网络异常，请稍后查看");
    EXPECT_EQ(top(), screen);
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    server.clearFaults();
    ASSERT_TRUE(tapSubmit());
    until([&] { return opened() != nullptr; }, "the order found");
    settleNetwork();
    EXPECT_EQ(orderBodies().size(), 1u) << "no second order";
    EXPECT_EQ(lookups(), 2u);
    ASSERT_EQ(demo.orders("10001").count(), 3u);
    EXPECT_EQ(opened()->valueForKey("orderId"), demo.orders("10001")[2]["id"]);
    EXPECT_EQ(alertMessages().size(), 2u);
}

TEST_F(PictureAdviceTest, PicturesGoUpUnderOneBusinessIdAndComeOffWhenTheServerAgrees) {
    open();
    addPicture(200);
    addPicture(90);
    addPicture(30);
    auto uploads = requestsTo(kRest + "attachment/upload");
    ASSERT_EQ(uploads.size(), 3u);
    std::string id = queryItem(uploads[0], "businessId");
    ASSERT_EQ(id.size(), 32u);
    for (char ch : id) EXPECT_TRUE(ch >= 'A' && ch <= 'Z');
    for (const auto& u : uploads) {
        EXPECT_EQ(u.decryptedQuery, "businessType=A&businessId=" + id);
        ASSERT_EQ(u.parts.size(), 1u);
        EXPECT_EQ(u.parts[0].name, "upload");
        EXPECT_TRUE(u.parts[0].fileName.ends_with(".png"));
        EXPECT_EQ(u.parts[0].contentType, "image/png");
        EXPECT_EQ(u.parts[0].content.substr(0, 3), "\xFF\xD8\xFF") << "JPEG bytes";
    }
    ASSERT_EQ(thumbnails().size(), 3u);
    // The thumbnail is the fetched picture, decoded from its JPEG bytes.
    until([&] { return thumbnails()[0]->image() && thumbnails()[0]->image()->hasPicture(); }, "the thumbnail");

    // A deletion holds the screen until its answer: a tap on another badge
    // meanwhile is taken by its wait. No answer leaves before the screen has
    // been looked at: a tap runs what the main loop has, so an answer
    // already in would be taken in the tap.
    std::promise<void> lookedAt;
    auto looked = lookedAt.get_future().share();
    Value first = demo.attachments(id)[0], second = demo.attachments(id)[2];
    server.route("POST", kRest + "attachment/deleteFile", peers::RouteEffect::Changes,
                 [&, looked](const RecordedRequest&) {
                     looked.wait_for(std::chrono::seconds(5));
                     return ok(Value());
                 });
    // The delete badges of the first and then the third thumbnail.
    ASSERT_TRUE(pf::UIEvents::tap(deleteBadge(thumbnails()[0])));
    EXPECT_FALSE(pf::UIEvents::tap(deleteBadge(thumbnails()[2]))) << "the deletion's wait takes it";
    EXPECT_EQ(thumbnails().size(), 3u) << "nothing goes before the answer";
    lookedAt.set_value();
    until([&] { return thumbnails().size() == 2 && !pf::ProgressHUD::isVisible(); }, "the first deletion");
    pf::UIEvents::settle();
    ASSERT_TRUE(pf::UIEvents::tap(deleteBadge(thumbnails()[1])));
    until([&] { return thumbnails().size() == 1; }, "both deletions");
    // The one left is the second picture (the darker red).
    until([&] { return thumbnails()[0]->image() && thumbnails()[0]->image()->hasPicture(); }, "its thumbnail");
    EXPECT_NEAR(thumbnails()[0]->image()->rgba()[0], 90, 20);
    auto deletes = requestsTo(kRest + "attachment/deleteFile");
    ASSERT_EQ(deletes.size(), 2u);
    std::set<std::string> queries;
    for (const auto& r : deletes) {
        EXPECT_FALSE(r.pathWasEncrypted);
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.body, "");
        queries.insert(r.decryptedQuery);
    }
    EXPECT_EQ(queries, (std::set<std::string>{"id=" + first["id"].str(), "id=" + second["id"].str()}));

    // A failed upload adds nothing; the order still carries the business id.
    server.route("POST", kRest + "attachment/upload", peers::RouteEffect::Changes,
                 Answer::json(Value::dict({{"success", "false"}, {"msg", "上传失败"}})));
    addPicture(10);
    EXPECT_EQ(alertMessages().back(), "上传失败");
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    EXPECT_EQ(thumbnails().size(), 1u);
    ask("看看这张");
    Value body = submitted();
    EXPECT_EQ(body["advOrder"]["attachmentFlag"], "1");
    EXPECT_EQ(body["fileId"].str(), id);
}

TEST_F(PictureAdviceTest, AFailedUploadAloneSendsNoAttachmentFlagButTheBusinessId) {
    server.route("POST", kRest + "attachment/upload", peers::RouteEffect::Changes,
                 Answer::json(Value::dict({{"success", "false"}, {"msg", "上传失败"}})));
    open();
    addPicture();
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    EXPECT_TRUE(thumbnails().empty());
    ask("只有文字");
    Value body = submitted();
    EXPECT_EQ(body["advOrder"]["attachmentFlag"], "0");
    EXPECT_EQ(body["fileId"].str().size(), 32u);
}

TEST_F(PictureAdviceTest, DictationAppendsWhatWasHeardToTheTextBeforeIt) {
    open();
    EXPECT_TRUE(seen("请输入病情描述"));
    ask("孩子");
    EXPECT_FALSE(seen("请输入病情描述"));
    ASSERT_TRUE(pf::UIEvents::tap(pf::viewWithPicture("voice_icon_unselect")));
    auto dialog = pf::visibleViewOfClass<pf::RecognizerDialog>();
    ASSERT_TRUE(dialog && dialog->isListening());
    EXPECT_TRUE(dialog->hasAppKey());
    ASSERT_TRUE(dialog->hear("头痛", false));
    EXPECT_EQ(questionView()->text(), "孩子头痛");
    ASSERT_TRUE(dialog->hear("三天", true));
    EXPECT_EQ(questionView()->text(), "孩子头痛三天");
    EXPECT_FALSE(dialog->isListening());
    EXPECT_FALSE(dialog->superview()) << "the dialog closed";

    // In the simulator a person types what is heard into the dialog.
    ASSERT_TRUE(pf::UIEvents::tap(pf::viewWithPicture("voice_icon_unselect")));
    EXPECT_EQ(pf::visibleViewOfClass<pf::RecognizerDialog>(), dialog) << "made once";
    ASSERT_TRUE(pf::UIEvents::type(dialog->heardField(), "发烧"));
    ASSERT_TRUE(pf::UIEvents::tapText("说完了"));
    EXPECT_EQ(questionView()->text(), "孩子头痛三天发烧");

    // The placeholder comes back for an empty text after a result.
    questionView()->setText("");
    ASSERT_TRUE(pf::UIEvents::tap(pf::viewWithPicture("voice_icon_unselect")));
    ASSERT_TRUE(dialog->hear("", true));
    EXPECT_TRUE(seen("病情描述"));
}

}  // namespace
