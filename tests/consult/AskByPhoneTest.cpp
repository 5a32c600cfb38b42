// The phone form: its option sheet, the call-back number rules, the order
// it sends, and its picture strip (identities, tags and positions).
#include <gtest/gtest.h>

#include "consult/ConsultPriceSheet.h"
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

class AskByPhoneTest : public ConsultFormTest {
protected:
    void open(Value detail = doctorDetail()) {
        screen =
            std::dynamic_pointer_cast<QVKAskByPhoneController>(pf::ClassRegistry::create("QVKAskByPhoneController"));
        ASSERT_TRUE(screen);
        screen->setValueForKey(detail, "docDictionary");
        push(screen);
        settleRequests(1);
        pf::UIEvents::settle();
    }
    void ask(const std::string& question) {
        pf::UIEvents::type(screen->textCell()->textFile(), question);
        screen->view()->endEditing(true);
    }
    Value submitted() {
        std::size_t before = orderBodies().size();
        EXPECT_TRUE(pf::UIEvents::tap(screen->submitButton()));
        until([&] { return orderBodies().size() > before; }, "the order");
        settleNetwork();
        return orderBodies().back();
    }
    // Adds the picture through the strip's add button now at its end.
    void addPicture(std::uint8_t red = 200) {
        std::size_t count = screen->photoArray().count();
        auto add = std::dynamic_pointer_cast<pf::UIButton>(
            screen->textCell()->scrolView()->viewWithTag(screen->textCell()->saveTag()));
        ASSERT_TRUE(add);
        screen->addImage(*screen->textCell(), add);
        pickFromLibrary(screen, red);
        until(
            [&] {
                finishAnimations(0.4);
                return screen->photoArray().count() > count;
            },
            "the picture");
    }
    std::shared_ptr<QVKAskByPhoneController> screen;
};

TEST_F(AskByPhoneTest, TheOrderCarriesTheChosenOptionPatientAndNumber) {
    open();
    EXPECT_TRUE(seen("填写电话咨询"));
    EXPECT_TRUE(seen("10分钟/50元"));
    EXPECT_EQ(screen->amountLabel()->text(), "50");
    auto sheet = screen->priceSheet();
    EXPECT_EQ(sheet->tableView()->frame().size.height, 88 * 2 + 47);
    ASSERT_TRUE(pf::UIEvents::selectRow(screen->tableView(), NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations(0.2);
    EXPECT_EQ(sheet->tableView()->frame().origin.y, qv::screenHeight() - 64 - 47 - 176);
    ASSERT_TRUE(pf::UIEvents::selectRow(sheet->tableView(), NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations(0.2);
    EXPECT_EQ(screen->detailText(), "20分钟/70元");
    EXPECT_EQ(screen->amountLabel()->text(), "70");
    EXPECT_EQ(sheet->tableView()->frame().origin.y, qv::screenHeight());

    // An empty description blocks the order.
    ASSERT_TRUE(pf::UIEvents::tap(screen->submitButton()));
    settleNetwork();
    EXPECT_EQ(alertMessages().back(), "亲，您还没描述您的问题呢！");
    EXPECT_TRUE(orderBodies().empty());
    ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));

    // A member's telephone replaces the number; a number typed later replaces the member's.
    chooseMember(screen->tableView(), NSIndexPath::indexPathForRow(0, 1), 1);
    EXPECT_EQ(screen->phoneNumber(), "13900000001");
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

    saveCallBackNumber(screen->tableView(), NSIndexPath::indexPathForRow(0, 2), "13812345678");
    EXPECT_EQ(submitted()["advOrder"]["telephone"], "138-1234-5678");
    nav_->popViewControllerAnimated(false);

    // A member without telephone: qwz_telephone.
    screen->tableView()->setContentOffset(pf::CGPointMake(0, 0));
    pf::UIEvents::settle();
    chooseMember(screen->tableView(), NSIndexPath::indexPathForRow(0, 1), 2);
    EXPECT_EQ(submitted()["advOrder"]["telephone"], "13700000009");
}

TEST_F(AskByPhoneTest, AnOrderAnswerWithoutDataIsToldOtherAnswersAreNot) {
    open();
    ask("电话");
    server.route("POST", kRest + "order/saveOrder", Answer::text("not json"));
    ASSERT_TRUE(pf::UIEvents::tap(screen->submitButton()));
    until([&] { return !alertMessages().empty(); }, "the failure");
    EXPECT_EQ(alertMessages().back(), "网络异常");
    EXPECT_EQ(top(), screen);
}

TEST_F(AskByPhoneTest, TheStripNumbersSlidesAndDeletesTheRightPicture) {
    open();
    auto cell = screen->textCell();
    addPicture(200);
    addPicture(120);
    addPicture(40);
    ASSERT_EQ(screen->photoArray().count(), 3u);
    Value middle = screen->photoArray()[1], third = screen->photoArray()[2];
    auto strip = cell->scrolView();
    EXPECT_EQ(strip->viewWithTag(203)->frame().origin.x, 135);
    EXPECT_EQ(cell->saveTag(), 10003);
    EXPECT_EQ(strip->viewWithTag(10003)->frame().origin.x, 195);

    auto badge = std::dynamic_pointer_cast<pf::UIButton>(strip->viewWithTag(402));
    ASSERT_TRUE(pf::UIEvents::tap(badge));
    finishAnimations(0.6);
    EXPECT_EQ(cell->byArray(), (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(strip->viewWithTag(203)->frame().origin.x, 75);
    EXPECT_EQ(strip->viewWithTag(403)->frame().origin.x, 115);
    EXPECT_EQ(strip->viewWithTag(10003)->frame().origin.x, 135);
    EXPECT_FALSE(strip->viewWithTag(202));
    ASSERT_EQ(screen->photoArray().count(), 2u);
    EXPECT_EQ(screen->photoArray()[1], third) << "the middle record went";
    until([&] { return requestsTo(kRest + "attachment/deleteFile").size() == 1; }, "the deletion");
    EXPECT_EQ(requestsTo(kRest + "attachment/deleteFile")[0].decryptedQuery, "id=" + middle["id"].str());

    addPicture(90);
    EXPECT_EQ(cell->byArray(), (std::vector<std::string>{"0", "2", "3"}));
    EXPECT_EQ(strip->viewWithTag(204)->frame().origin.x, 135);
    EXPECT_TRUE(strip->viewWithTag(404));
    EXPECT_EQ(cell->saveTag(), 10004);
    EXPECT_EQ(strip->viewWithTag(10004)->frame().origin.x, 195);

    // The viewer opens on the tapped thumbnail's page and closes.
    ASSERT_TRUE(pf::UIEvents::tap(strip->viewWithTag(204)));
    auto viewer = screen->photoViewer();
    ASSERT_TRUE(viewer && viewer->superview());
    auto pages = std::dynamic_pointer_cast<pf::UIScrollView>(viewer->subviews()[0]);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->contentOffset().x, qv::screenWidth() * 2);
    EXPECT_EQ(pages->contentSize().width, qv::screenWidth() * 3);
    ASSERT_TRUE(pf::UIEvents::tapText("关闭"));
    EXPECT_FALSE(viewer->superview());

    // The pictures went under one business id, which the order carries.
    ask("看图");
    Value body = submitted();
    EXPECT_EQ(body["advOrder"]["attachmentFlag"], "1");
    EXPECT_EQ(body["fileId"].str(), screen->fileId());
    for (const auto& u : requestsTo(kRest + "attachment/upload"))
        EXPECT_EQ(u.decryptedQuery, "businessType=A&businessId=" + screen->fileId());
}

TEST_F(AskByPhoneTest, DictationAndThePlaceholder) {
    open();
    auto cell = screen->textCell();
    EXPECT_EQ(cell->uilabel()->text(), "病情描述");
    pf::UIEvents::type(cell->textFile(), "孩子");
    EXPECT_EQ(cell->uilabel()->text(), "");
    auto voice = std::dynamic_pointer_cast<pf::UIButton>(cell->contentView()->viewWithTag(11));
    ASSERT_TRUE(pf::UIEvents::tap(voice));
    auto dialog = screen->recognizerDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->hear("头痛", false));
    ASSERT_TRUE(dialog->hear("三天", true));
    EXPECT_EQ(cell->textFile()->text(), "孩子头痛三天");
    cell->textFile()->setText("");
    ASSERT_TRUE(pf::UIEvents::tap(voice));
    EXPECT_EQ(screen->recognizerDialog(), dialog) << "made once";
    ASSERT_TRUE(dialog->hear("", true));
    EXPECT_EQ(cell->uilabel()->text(), "病情描述");
}

TEST_F(AskByPhoneTest, TheCameraNeedsARearCamera) {
    open();
    for (bool rear : {false, true}) {
        pf::Settings::shared().set("device.hasRearCamera", Value(rear));
        auto picture = std::dynamic_pointer_cast<pf::UIButton>(screen->textCell()->contentView()->viewWithTag(12));
        ASSERT_TRUE(pf::UIEvents::tap(picture));
        ASSERT_TRUE(pf::UIEvents::chooseAlertButton("拍照"));
        finishAnimations();
        EXPECT_EQ(bool(screen->presentedViewController()), rear);
        if (rear) screen->dismissViewControllerAnimated(false);
        finishAnimations();
    }
}

}  // namespace
