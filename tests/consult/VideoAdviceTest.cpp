// The video form: the fee of the chosen option and its sheet, the day and
// time range from the picker, the call-back number, and what its order
// carries.
#include <gtest/gtest.h>

#include "consult/ConsultPriceSheet.h"
#include "consult/QVKVideoAdviceViewController.h"
#include "core/Look.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSDateFormatter.h"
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
    // Turns the picker to the time through the link and closes it with "完成".
    void pickTime(const char* link, const char* hhmm) {
        ASSERT_TRUE(pf::UIEvents::tap(video->timeLabel()->linkButton(link)));
        ASSERT_FALSE(video->datePicker()->isHidden());
        auto at = pf::NSDateFormatter("yyyy-MM-dd HH:mm").dateFromString(video->selectDate() + " " + hhmm);
        ASSERT_TRUE(at);
        ASSERT_TRUE(pf::UIEvents::pickDate(video->datePicker(), *at));
        ASSERT_TRUE(pf::UIEvents::tap(video->pickerToolBar()->viewForItem(*video->pickerToolBar()->items()[2])));
        EXPECT_TRUE(video->datePicker()->isHidden());
    }
    std::shared_ptr<QVKVideoAdviceViewController> video;
};

TEST_F(VideoAdviceTest, TheSheetChoosesTheOptionTheOrderIsPricedBy) {
    open();
    EXPECT_TRUE(seen("填写视频咨询"));
    EXPECT_EQ(video->priceLabel()->text(), "15分钟/￥80");
    auto sheet = video->priceSheet();
    pf::CGFloat H = qv::screenHeight();
    EXPECT_EQ(sheet->tableView()->frame().size.height, 311);
    EXPECT_EQ(sheet->tableView()->frame().origin.y, H) << "closed below the screen";
    ASSERT_TRUE(pf::UIEvents::selectRow(video->tableView(), NSIndexPath::indexPathForRow(1, 0)));
    EXPECT_FALSE(sheet->alphaView()->isHidden());
    finishAnimations();
    EXPECT_EQ(sheet->tableView()->frame().origin.y, H - 375);

    // The third option: on sale for 0 at a cost of 50.
    ASSERT_TRUE(pf::UIEvents::selectRow(sheet->tableView(), NSIndexPath::indexPathForRow(2, 0)));
    finishAnimations();
    EXPECT_TRUE(sheet->alphaView()->isHidden());
    EXPECT_EQ(sheet->tableView()->frame().origin.y, H);
    EXPECT_EQ(video->priceLabel()->text(), "45分钟/￥50元");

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
    ASSERT_TRUE(pf::UIEvents::selectRow(video->tableView(), NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(pf::UIEvents::selectRow(sheet->tableView(), NSIndexPath::indexPathForRow(0, 0)));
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
    EXPECT_EQ(video->selectDate(), "2026-03-09");
    EXPECT_EQ(video->startTime(), "00:30");
    EXPECT_EQ(video->endTime(), "01:30");
    ask("晚上发烧");
    EXPECT_EQ(submitted()["advOrder"]["telephoneTime"], "2026-03-09 00:30 - 01:30");
}

TEST_F(VideoAdviceTest, APickerReloadKeepsWhatWasEnteredAndTheRangeIsSentAsPicked) {
    open();
    ask("咳嗽一周");
    addPicture();
    chooseMember(video->tableView(), NSIndexPath::indexPathForRow(0, 2), 1);
    saveCallBackNumber(video->tableView(), NSIndexPath::indexPathForRow(0, 3), "13812345678");
    ASSERT_EQ(top(), video);
    EXPECT_EQ(video->numberLabel()->text(), "138-1234-5678");
    ASSERT_TRUE(pf::UIEvents::selectRow(video->tableView(), NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(pf::UIEvents::selectRow(video->priceSheet()->tableView(), NSIndexPath::indexPathForRow(1, 0)));
    finishAnimations();

    // "取消" keeps the time; "完成" stores it; an end before the start goes as it is.
    ASSERT_TRUE(pf::UIEvents::tap(video->timeLabel()->linkButton("a")));
    EXPECT_EQ(video->dateFlag(), 1);
    EXPECT_EQ(video->datePicker()->datePickerMode(), pf::UIDatePickerMode::Time);
    std::string start = video->startTime();
    ASSERT_TRUE(pf::UIEvents::tap(video->pickerToolBar()->viewForItem(*video->pickerToolBar()->items()[0])));
    EXPECT_EQ(video->startTime(), start);
    // The clock stands at 17:00 in the phone's zone (China): the picker
    // turns no earlier.
    pickTime("a", "19:10");
    pickTime("b", "18:00");
    EXPECT_EQ(video->dateFlag(), 2);
    ASSERT_TRUE(pf::UIEvents::tap(video->timeLabel()->linkButton("c")));
    EXPECT_EQ(video->dateFlag(), 3);
    EXPECT_EQ(video->datePicker()->datePickerMode(), pf::UIDatePickerMode::Date);
    ASSERT_TRUE(pf::UIEvents::tap(video->pickerToolBar()->viewForItem(*video->pickerToolBar()->items()[0])));
    pf::UIEvents::settle();

    EXPECT_EQ(video->questionView()->text(), "咳嗽一周");
    EXPECT_EQ(video->imageCV()->itemArray().size(), 1u);
    EXPECT_EQ(video->patientLabel()->text(), "李芳");
    EXPECT_EQ(video->numberLabel()->text(), "138-1234-5678");
    EXPECT_EQ(video->priceLabel()->text(), "30分钟/￥130") << "the rebuilt row's form";
    EXPECT_NE(video->timeLabel()->text().find(">19:10</a>~<a href='b'>18:00<"), std::string::npos);

    Value body = submitted();
    const Value& order = body["advOrder"];
    EXPECT_EQ(order["telephoneTime"].str(), video->selectDate() + " 19:10 - 18:00");
    EXPECT_EQ(order["telephone"], "138-1234-5678") << "the saved number beats the member's";
    EXPECT_EQ(order["relationship"], "2");
    EXPECT_EQ(body["patient"]["id"], "21");
    EXPECT_EQ(order["serviceId"], "SD00131");
    EXPECT_EQ(order["attachmentFlag"], "1");
    EXPECT_EQ(body["fileId"].str(), video->fileId());
}

}  // namespace
