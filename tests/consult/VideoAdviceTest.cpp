// The video form: the fee of the chosen option and its sheet, the day and
// time range from the picker, the call-back number, and what its order
// carries.
#include <gtest/gtest.h>

#include "consult/QVKVideoAdviceViewController.h"
#include "core/Look.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/ui/UIScreen.h"
#include "tests/consult/ConsultFormTest.h"

using pf::NSIndexPath;
using pf::Value;
using qv::QVKVideoAdviceViewController;
using namespace qvtest;

namespace {

class VideoAdviceTest : public AdviceFormTest {
protected:
    void open() {
        openForm("QVKVideoAdviceViewController", doctorDetail());
        video = std::dynamic_pointer_cast<QVKVideoAdviceViewController>(screen);
        ASSERT_TRUE(video);
    }
    // The line of the day and the time range: links c (the day), a (the
    // start) and b (the end).
    static std::shared_ptr<pf::RichTextLabel> timeLabel() {
        for (const auto& l : pf::Inspector::visibleViewsOfClass<pf::RichTextLabel>())
            if (l->text().find("href='a'") != std::string::npos) return l;
        return nullptr;
    }
    // The text of the time line's link.
    static std::string shown(char link) {
        auto label = timeLabel();
        if (!label) return "";
        const std::string text = label->text(), open = std::string("href='") + link + "'>";
        auto at = text.find(open);
        if (at == std::string::npos) return "";
        at += open.size();
        return text.substr(at, text.find("</a>", at) - at);
    }
    static std::shared_ptr<pf::UIDatePicker> picker() { return pf::visibleViewOfClass<pf::UIDatePicker>(); }
    // The fee sheet's list, once it is open over the form.
    static std::shared_ptr<pf::UITableView> feeSheet() {
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if (t->frame().size.height == 311) return t;
        return nullptr;
    }
    // The form's own list.
    static std::shared_ptr<pf::UITableView> form() {
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if (t->frame().size.height != 311) return t;
        return nullptr;
    }
    // Whether the dim layer lies over the form.
    static bool dimmed() {
        auto hit = pf::UIEvents::hitView({160, 120});
        return hit && !hit->isDescendantOfView(form().get());
    }
    // Turns the picker to the time through the link and closes it with "完成".
    void pickTime(char link, const char* hhmm) {
        ASSERT_TRUE(pf::UIEvents::tap(timeLabel()->linkButton(std::string(1, link))));
        ASSERT_TRUE(picker());
        auto at = pf::NSDateFormatter("yyyy-MM-dd HH:mm").dateFromString(shown('c') + " " + hhmm);
        ASSERT_TRUE(at);
        ASSERT_TRUE(pf::UIEvents::pickDate(picker(), *at));
        ASSERT_TRUE(pf::UIEvents::tapText("完成"));
        EXPECT_FALSE(picker());
    }
    std::shared_ptr<QVKVideoAdviceViewController> video;
};

TEST_F(VideoAdviceTest, TheSheetChoosesTheOptionTheOrderIsPricedBy) {
    open();
    EXPECT_TRUE(seen("填写视频咨询"));
    EXPECT_TRUE(seen("15分钟/￥80"));
    pf::CGFloat H = qv::screenHeight();
    EXPECT_FALSE(feeSheet()) << "closed below the screen";
    EXPECT_FALSE(dimmed());
    ASSERT_TRUE(pf::UIEvents::selectRow(form(), NSIndexPath::indexPathForRow(1, 0)));
    EXPECT_TRUE(dimmed());
    finishAnimations();
    auto sheet = feeSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->frame().origin.y, H - 375);

    // The third option: on sale for 0 at a cost of 50.
    ASSERT_TRUE(pf::UIEvents::selectRow(sheet, NSIndexPath::indexPathForRow(2, 0)));
    finishAnimations();
    EXPECT_FALSE(dimmed());
    EXPECT_EQ(sheet->frame().origin.y, H);
    EXPECT_FALSE(feeSheet());
    EXPECT_TRUE(seen("45分钟/￥50元"));

    ask("视频看看皮疹");
    Value body = submitted();
    EXPECT_EQ(body["typeCode"], "3");
    EXPECT_EQ(body["advOrder"]["serviceId"], "SD00132");
    EXPECT_EQ(body["advOrder"]["status"], "1") << "the sale price is 0";
    EXPECT_EQ(body["advOrder"]["telephone"], "13700000000");
    auto order = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(order && order->isKindOfClass("QVKAdviceOrderViewController"));
    EXPECT_EQ(order->valueForKey("adviceType"), "3");
    EXPECT_EQ(demo.orders("10001")[0]["type_code"], "3");

    // The first option is on sale at 60: not free.
    nav_->popViewControllerAnimated(false);
    ASSERT_TRUE(pf::UIEvents::selectRow(form(), NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations();
    ASSERT_TRUE(pf::UIEvents::selectRow(feeSheet(), NSIndexPath::indexPathForRow(0, 0)));
    finishAnimations();
    body = submitted();
    EXPECT_EQ(body["advOrder"]["serviceId"], "SD00130");
    EXPECT_EQ(body["advOrder"]["status"], "0");
}

TEST_F(VideoAdviceTest, OpenedLateTheDefaultRangeIsOnTheNextDay) {
    auto lateEvening = pf::NSDateFormatter("yyyy-MM-dd HH:mm").dateFromString("2026-03-08 23:30");
    ASSERT_TRUE(lateEvening);
    pf::useVirtualClock(lateEvening->seconds);
    open();
    EXPECT_EQ(shown('c'), "2026-03-09");
    EXPECT_EQ(shown('a'), "00:30");
    EXPECT_EQ(shown('b'), "01:30");
    ask("晚上发烧");
    EXPECT_EQ(submitted()["advOrder"]["telephoneTime"], "2026-03-09 00:30 - 01:30");
}

TEST_F(VideoAdviceTest, APickerReloadKeepsWhatWasEnteredAndTheRangeIsSentAsPicked) {
    open();
    ask("咳嗽一周");
    addPicture();
    chooseMember(form(), NSIndexPath::indexPathForRow(0, 2), 1);
    saveCallBackNumber(form(), NSIndexPath::indexPathForRow(0, 3), "13812345678");
    ASSERT_EQ(top(), video);
    EXPECT_TRUE(seen("138-1234-5678"));
    ASSERT_TRUE(pf::UIEvents::selectRow(form(), NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations();
    ASSERT_TRUE(pf::UIEvents::selectRow(feeSheet(), NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations();

    // "取消" keeps the time; "完成" stores it; an end before the start goes as it is.
    ASSERT_TRUE(pf::UIEvents::tap(timeLabel()->linkButton("a")));
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->datePickerMode(), pf::UIDatePickerMode::Time);
    // The picker lies whole on the screen, so each wheel's "▼" is in reach.
    pf::CGRect drawn = picker()->convertRectToView(picker()->bounds(), nullptr);
    EXPECT_LE(pf::CGRectGetMaxY(drawn), pf::UIScreen::mainScreen()->bounds().size.height);
    std::string start = shown('a');
    ASSERT_TRUE(pf::UIEvents::tapText("取消"));
    EXPECT_EQ(shown('a'), start);
    // The clock stands at 17:00 in the phone's zone (China): the picker
    // turns no earlier.
    pickTime('a', "19:10");
    pickTime('b', "18:00");
    ASSERT_TRUE(pf::UIEvents::tap(timeLabel()->linkButton("c")));
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->datePickerMode(), pf::UIDatePickerMode::Date);
    ASSERT_TRUE(pf::UIEvents::tapText("取消"));
    pf::UIEvents::settle();

    EXPECT_EQ(questionView()->text(), "咳嗽一周");
    EXPECT_EQ(thumbnails().size(), 1u);
    EXPECT_TRUE(seen("李芳"));
    EXPECT_TRUE(seen("138-1234-5678"));
    EXPECT_TRUE(seen("30分钟/￥130")) << "the rebuilt row's form";
    EXPECT_EQ(shown('a'), "19:10");
    EXPECT_EQ(shown('b'), "18:00");

    const std::string day = shown('c');
    Value body = submitted();
    const Value& order = body["advOrder"];
    EXPECT_EQ(order["telephoneTime"].str(), day + " 19:10 - 18:00");
    EXPECT_EQ(order["telephone"], "138-1234-5678") << "the saved number beats the member's";
    EXPECT_EQ(order["relationship"], "2");
    EXPECT_EQ(body["patient"]["id"], "21");
    EXPECT_EQ(order["serviceId"], "SD00131");
    EXPECT_EQ(order["attachmentFlag"], "1");
    EXPECT_EQ(body["fileId"].str(), queryItem(requestsTo(kRest + "attachment/upload").at(0), "businessId"));
}

}  // namespace
