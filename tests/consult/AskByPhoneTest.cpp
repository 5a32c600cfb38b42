// The phone form: its option sheet, the call-back number rules, the order
// it sends, and its picture strip (identities, tags and positions).
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "consult/QVKAskByPhoneController.h"
#include "core/Look.h"
#include "platform/foundation/Settings.h"
#include "tests/consult/ConsultFormTest.h"

using peers::Answer;
using pf::NSIndexPath;
using pf::Value;
using qv::QVKAskByPhoneController;
using namespace qvtest;

namespace {

// Opens the phone consultation form on a doctor record, works it through its views and checks what
// reaches the server. Choices made on the form, such as option, patient, number and pictures, come
// together in the body of the saveOrder request, which submitted() returns. open() must come
// first, since the helpers search the form's visible views, and ask() must precede submitted(),
// because an empty description blocks the order. On the picture strip, picture n has its thumbnail
// at tag 201 + n and its delete badge at 401 + n.
class AskByPhoneTest : public ConsultFormTest {
protected:
    // The doctor record is set before the push, so the form has it when its view appears. An
    // ASSERT in here ends this helper, not the test that called it.
    void open(Value detail = doctorDetail()) {
        screen =
            std::dynamic_pointer_cast<QVKAskByPhoneController>(pf::ClassRegistry::create("QVKAskByPhoneController"));
        ASSERT_TRUE(screen);
        screen->setValueForKey(detail, "docDictionary");
        push(screen);
        settleRequests(1);
        pf::UIEvents::settle();
    }
    // The row of the description, its dictation and picture buttons and
    // its strip of thumbnails.
    static std::shared_ptr<qv::QVKTextFiledCell> textCell() { return pf::visibleViewOfClass<qv::QVKTextFiledCell>(); }
    static std::shared_ptr<pf::UIScrollView> strip() {
        auto cell = textCell();
        // The strip is found through its cell, so the description row must be on screen; otherwise
        // this gives null, which the strip helpers below dereference.
        for (const auto& s : pf::Inspector::visibleViewsOfClass<pf::UIScrollView>())
            if (cell && s->isDescendantOfView(cell.get())) return s;
        return nullptr;
    }
    // The strip's add button, after the thumbnails (tags from 10000 on).
    static std::shared_ptr<pf::UIButton> stripAddButton() {
        // The tag is 10000 plus the number the next picture will get: 10003 once pictures 0, 1 and
        // 2 have been added.
        for (const auto& v : strip()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v); b && b->tag() >= 10000 && !b->isHidden()) return b;
        return nullptr;
    }
    // The numbers of the thumbnails on the strip (tags from 201 on), left to right.
    static std::vector<long> thumbnailNumbers() {
        std::vector<std::pair<pf::CGFloat, long>> found;
        // Tags 201 to 299 give the numbers 0 to 98, which leaves out the delete badges and the add
        // button. Sorting by x makes the result follow the screen, whatever order the subviews are
        // in.
        for (const auto& v : strip()->subviews())
            if (v->tag() > 200 && v->tag() < 300) found.emplace_back(v->frame().origin.x, v->tag() - 201);
        std::sort(found.begin(), found.end());
        std::vector<long> out;
        for (const auto& f : found) out.push_back(f.second);
        return out;
    }
    // The fee sheet's list, once it is open over the form.
    static std::shared_ptr<pf::UITableView> feeSheet() {
        // Known by its height, 88 * 2 + 47 = 223, so the doctor must have exactly two phone
        // options. A closed sheet lies below the screen and is not among the visible views, which
        // gives null.
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if (t->frame().size.height == 88 * 2 + 47) return t;
        return nullptr;
    }
    void ask(const std::string& question) {
        pf::UIEvents::type(textCell()->textFile(), question);
        screen->view()->endEditing(true);
    }
    Value submitted() {
        // Counting first lets a test submit several times: with one order already sent, the wait
        // ends at the second and not at once. EXPECT is used because ASSERT needs a function
        // returning void.
        std::size_t before = orderBodies().size();
        EXPECT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交订单")));
        until([&] { return orderBodies().size() > before; }, "the order");
        settleNetwork();
        return orderBodies().back();
    }
    // Adds the picture through the strip's add button now at its end.
    void addPicture(std::uint8_t red = 200) {
        std::size_t count = thumbnailNumbers().size();
        auto add = stripAddButton();
        ASSERT_TRUE(add);
        screen->addImage(*textCell(), add);
        pickFromLibrary(screen, red);
        until(
            [&] {
                // The animations are run inside the condition, so that the picker can close and
                // the thumbnail appear while this waits.
                finishAnimations(0.4);
                return thumbnailNumbers().size() > count;
            },
            "the picture");
    }
    // at(0) throws if nothing was uploaded, so a picture has to be added first.
    std::string businessId() const { return queryItem(requestsTo(kRest + "attachment/upload").at(0), "businessId"); }
    std::shared_ptr<QVKAskByPhoneController> screen;
};

TEST_F(AskByPhoneTest, TheOrderCarriesTheChosenOptionPatientAndNumber) {
    open();
    EXPECT_TRUE(seen("填写电话咨询"));
    EXPECT_TRUE(seen("10分钟/50元"));
    EXPECT_TRUE(seen("50")) << "the amount";
    EXPECT_FALSE(feeSheet());
    auto form = table();
    ASSERT_TRUE(pf::UIEvents::selectRow(form, NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations(0.2);
    auto sheet = feeSheet();
    ASSERT_TRUE(sheet);
    // The two rows make 176 and the rest of the sheet 47, so its lower edge is 64 above the screen
    // height. Once closed, its top is at the screen height itself.
    EXPECT_EQ(sheet->frame().origin.y, qv::screenHeight() - 64 - 47 - 176);
    ASSERT_TRUE(pf::UIEvents::selectRow(sheet, NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations(0.2);
    EXPECT_TRUE(seen("20分钟/70元"));
    EXPECT_TRUE(seen("70")) << "the amount";
    EXPECT_EQ(sheet->frame().origin.y, qv::screenHeight());
    EXPECT_FALSE(feeSheet());

    // An empty description blocks the order.
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交订单")));
    // Lets a wrongly sent order arrive before the check that there is none.
    settleNetwork();
    EXPECT_EQ(alertMessages().back(), "亲，您还没描述您的问题呢！");
    EXPECT_TRUE(orderBodies().empty());
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));

    // A member's telephone replaces the number; a number typed later replaces the member's.
    chooseMember(form, NSIndexPath::indexPathForRow(0, 1), 1);
    ask("想电话问问");
    Value body = submitted();
    const Value& order = body["advOrder"];
    EXPECT_EQ(body["typeCode"], "2");
    EXPECT_EQ(order["serviceId"], 121) << "a numeric id stays a number";
    EXPECT_EQ(order["status"], "0");
    EXPECT_EQ(order["telephone"], "13900000001");
    EXPECT_EQ(order["relationship"], "2");
    EXPECT_EQ(body["patient"]["id"], "21");
    EXPECT_EQ(order["telephoneTime"], "");
    auto orderScreen = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(orderScreen && orderScreen->isKindOfClass("QVKAdviceOrderViewController"));
    EXPECT_EQ(orderScreen->valueForKey("adviceType"), "2");
    nav_->popViewControllerAnimated(false);

    saveCallBackNumber(form, NSIndexPath::indexPathForRow(0, 2), "13812345678");
    // A number typed by hand is sent grouped 3-4-4 with dashes, while the member's number above
    // went out as stored.
    EXPECT_EQ(submitted()["advOrder"]["telephone"], "138-1234-5678");
    nav_->popViewControllerAnimated(false);

    // A member without telephone: qwz_telephone.
    form->setContentOffset(pf::CGPointMake(0, 0));
    pf::UIEvents::settle();
    // Entry 2 has a null telephone. The number must then come from qwz_telephone, ending in 9, and
    // neither from the telephone default, ending in 0, nor from the number typed before.
    chooseMember(form, NSIndexPath::indexPathForRow(0, 1), 2);
    EXPECT_EQ(submitted()["advOrder"]["telephone"], "13700000009");
}

TEST_F(AskByPhoneTest, AnOrderAnswerWithoutDataIsToldOtherAnswersAreNot) {
    open();
    ask("电话");
    // Takes the place of the demo's route for orders, with a body that cannot be parsed.
    server.route("POST", kRest + "order/saveOrder", peers::RouteEffect::Changes, Answer::text("not json"));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交订单")));
    until([&] { return !alertMessages().empty(); }, "the failure");
    EXPECT_EQ(alertMessages().back(), "网络异常");
    EXPECT_EQ(top(), screen);
}

// The order made and its answer lost: found among the user's phone
// orders, it opens as if answered.
TEST_F(AskByPhoneTest, AnOrderMadeWhoseAnswerWasLostOpensAsMade) {
    open();
    ask("电话");
    // The server carries out the order and only the answer fails to arrive, so the form has to
    // look the order up.
    server.fail("POST", kRest + "order/saveOrder", peers::Fault::answerLost());
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交订单")));
    until([&] { return top() != screen; }, "the order found");
    settleNetwork();
    auto orderScreen = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(orderScreen && orderScreen->isKindOfClass("QVKAdviceOrderViewController"));
    // Exactly one order shows that the form did not make a second one to recover.
    ASSERT_EQ(demo.orders("10001").count(), 1u);
    EXPECT_EQ(orderScreen->valueForKey("orderId"), demo.orders("10001")[0]["id"]);
    EXPECT_EQ(orderScreen->valueForKey("adviceType"), "2");
    EXPECT_EQ(requestsTo(kRest + "order/orderList/")[0].decryptedQuery, "pageNo=1&pageSize=10&typeCode=2");
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(AskByPhoneTest, TheStripNumbersSlidesAndDeletesTheRightPicture) {
    open();
    addPicture(200);
    addPicture(120);
    addPicture(40);
    ASSERT_EQ(thumbnailNumbers(), (std::vector<long>{0, 1, 2}));
    const std::string id = businessId();
    // Read before the deletion, after which index 1 would no longer be this picture.
    Value middle = demo.attachments(id)[1];
    auto strip = this->strip();
    // A thumbnail's x is 15 + 60 * place, counted from 0: place 2 gives 135, and the add button at
    // place 3 gives 195. A badge sits 40 further right than its thumbnail.
    EXPECT_EQ(strip->viewWithTag(203)->frame().origin.x, 135);
    EXPECT_EQ(stripAddButton()->tag(), 10003);
    EXPECT_EQ(stripAddButton()->frame().origin.x, 195);

    auto badge = std::dynamic_pointer_cast<pf::UIButton>(strip->viewWithTag(402));
    ASSERT_TRUE(pf::UIEvents::tap(badge));
    finishAnimations(0.6);
    EXPECT_EQ(thumbnailNumbers(), (std::vector<long>{0, 2})) << "the middle one went";
    // Picture 2 keeps its tag 203 but moves from place 2 to place 1, so x goes from 135 to 75.
    EXPECT_EQ(strip->viewWithTag(203)->frame().origin.x, 75);
    EXPECT_EQ(strip->viewWithTag(403)->frame().origin.x, 115);
    EXPECT_EQ(strip->viewWithTag(10003)->frame().origin.x, 135);
    EXPECT_FALSE(strip->viewWithTag(202));
    until([&] { return requestsTo(kRest + "attachment/deleteFile").size() == 1; }, "the deletion");
    EXPECT_EQ(requestsTo(kRest + "attachment/deleteFile")[0].decryptedQuery, "id=" + middle["id"].str());

    addPicture(90);
    // The freed number 1 is not used again: the new picture is number 3, at place 2.
    EXPECT_EQ(thumbnailNumbers(), (std::vector<long>{0, 2, 3}));
    EXPECT_EQ(strip->viewWithTag(204)->frame().origin.x, 135);
    EXPECT_TRUE(strip->viewWithTag(404));
    EXPECT_EQ(stripAddButton()->tag(), 10004);
    EXPECT_EQ(stripAddButton()->frame().origin.x, 195);

    // The viewer opens on the tapped thumbnail's page and closes.
    ASSERT_TRUE(pf::UIEvents::tap(strip->viewWithTag(204)));
    auto close = pf::Inspector::viewWithText("关闭");
    ASSERT_TRUE(close);
    std::shared_ptr<pf::UIScrollView> pages;
    for (const auto& s : pf::Inspector::visibleViewsOfClass<pf::UIScrollView>())
        if (s->contentSize().width == qv::screenWidth() * 3) pages = s;
    ASSERT_TRUE(pages) << "three pages, one for each picture";
    // The page follows the place on the strip, not the picture's number: number 3 is at place 2,
    // so the offset is 2 widths. Three widths would lie beyond the last page.
    EXPECT_EQ(pages->contentOffset().x, qv::screenWidth() * 2);
    ASSERT_TRUE(pf::UIEvents::tapText("关闭"));
    EXPECT_FALSE(pf::Inspector::viewWithText("关闭"));
    EXPECT_FALSE(pages->superview() && pf::Inspector::isOnScreen(*pages));

    // The pictures went under one business id, which the order carries.
    ask("看图");
    Value body = submitted();
    EXPECT_EQ(body["advOrder"]["attachmentFlag"], "1");
    EXPECT_EQ(body["fileId"].str(), id);
    // This includes the upload of the picture deleted since and the one added after the deletion.
    for (const auto& u : requestsTo(kRest + "attachment/upload"))
        EXPECT_EQ(u.decryptedQuery, "businessType=A&businessId=" + id);
}

TEST_F(AskByPhoneTest, DictationAndThePlaceholder) {
    open();
    auto cell = textCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->uilabel()->text(), "病情描述");
    pf::UIEvents::type(cell->textFile(), "孩子");
    EXPECT_EQ(cell->uilabel()->text(), "");
    auto voice = std::dynamic_pointer_cast<pf::UIButton>(cell->contentView()->viewWithTag(11));
    ASSERT_TRUE(pf::UIEvents::tap(voice));
    auto dialog = pf::visibleViewOfClass<pf::RecognizerDialog>();
    ASSERT_TRUE(dialog);
    // The flag marks the last piece of a dictation. Both pieces are added behind the text already
    // typed.
    ASSERT_TRUE(dialog->hear("头痛", false));
    ASSERT_TRUE(dialog->hear("三天", true));
    EXPECT_EQ(cell->textFile()->text(), "孩子头痛三天");
    cell->textFile()->setText("");
    ASSERT_TRUE(pf::UIEvents::tap(voice));
    EXPECT_EQ(pf::visibleViewOfClass<pf::RecognizerDialog>(), dialog) << "made once";
    // A dictation that ends with nothing heard, on an empty text, must bring the placeholder back.
    ASSERT_TRUE(dialog->hear("", true));
    EXPECT_EQ(cell->uilabel()->text(), "病情描述");
}

TEST_F(AskByPhoneTest, TheCameraNeedsARearCamera) {
    open();
    // Both values are tried on the same open form, so the camera setting has to be looked at on
    // each choice of 拍照 and not kept from the opening.
    for (bool rear : {false, true}) {
        pf::Settings::shared().set("device.hasRearCamera", Value(rear));
        auto picture = std::dynamic_pointer_cast<pf::UIButton>(textCell()->contentView()->viewWithTag(12));
        ASSERT_TRUE(pf::UIEvents::tap(picture));
        ASSERT_TRUE(pf::UIEvents::chooseAlertButton("拍照"));
        finishAnimations();
        EXPECT_EQ(bool(screen->presentedViewController()), rear);
        if (rear) screen->dismissViewControllerAnimated(false);
        finishAnimations();
    }
}

}  // namespace
