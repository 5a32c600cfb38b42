// The disease course entry: the day and kind wheels, the description's
// placeholder, held-button voice notes (too short, the 60 s limit, dragged
// out), picture and voice uploads with business type "A", deletion by the
// attachment's id and playback of a recorded note.
#include <gtest/gtest.h>

#include "careplan/QVKAddDiseaseViewController.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/media/AVAudioPlayer.h"
#include "tests/careplan/CarePlanTest.h"
#include "tests/widgets/ChatTestSupport.h"
#include "widgets/UUProgressHUD.h"

using peers::Answer;
using pf::UIEvents;
using pf::Value;
using qv::QVKAddDiseaseViewController;
using namespace qvtest;

namespace {

const std::string kRest = "/vudadedUza/rest/";

class DiseaseCourseTest : public CarePlanTest {
protected:
    void SetUp() override {
        CarePlanTest::SetUp();
        form = open<QVKAddDiseaseViewController>("QVKAddDiseaseViewController");
        finishAnimations();
    }
    void TearDown() override {
        finishAnimations(2);  // the recording overlay fades out and goes
        CarePlanTest::TearDown();
    }
    std::shared_ptr<pf::UIButton> recordButton() { return form->toolButton(QVKAddDiseaseViewController::kRecordTag); }
    // Holds "录音" for the time on the virtual clock, then lifts the finger
    // inside, or outside after dragging out.
    void hold(double seconds, bool dragOut = false) {
        ASSERT_TRUE(UIEvents::touchDown(recordButton()));
        pf::RunLoop::main().advance(seconds);
        if (dragOut) {
            ASSERT_TRUE(UIEvents::dragTouch(false));
            EXPECT_EQ(qv::UUProgressHUD::sharedView()->subTitleLabel()->text(), "Release to cancel");
        }
        ASSERT_TRUE(UIEvents::touchUp());
        UIEvents::settle();
    }
    std::string overlayText() const {
        auto label = qv::UUProgressHUD::sharedView()->centerLabel();
        return label ? label->text() : "";
    }
    void pickPicture(std::uint8_t red) {
        ASSERT_TRUE(UIEvents::tap(form->toolButton(QVKAddDiseaseViewController::kPickTag)));
        finishAnimations();
        auto picker = std::dynamic_pointer_cast<pf::UIImagePickerController>(form->presentedViewController());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pickImage(pictureOfSize(40, 30, red)));
        finishAnimations();
    }
    std::size_t uploadCount() const { return requestsTo(kRest + "attachment/upload").size(); }
    void untilAttachments(std::size_t n) {
        until([&] { return form->imageArr().count() == n; }, "the upload answers");
    }

    std::shared_ptr<QVKAddDiseaseViewController> form;
};

TEST_F(DiseaseCourseTest, TheDayAndKindWheelsAndThePlaceholder) {
    const double now = pf::dateNow().seconds, day = 86400;
    auto dayText = [&](int offset, const char* format) {
        return pf::NSDateFormatter(format).stringFromDate(pf::Date{now + offset * day});
    };
    EXPECT_EQ(form->title(), "添加病程");
    EXPECT_EQ(form->dateTextField()->text(), dayText(0, "yyyy-MM-dd"));
    EXPECT_EQ(form->typeTextField()->text(), "手术");
    ASSERT_EQ(form->dateArr().size(), 1460u);
    EXPECT_EQ(form->dateArr().front(), dayText(-1095, "yyyy.MM.dd"));
    EXPECT_EQ(form->dateArr()[1095], dayText(0, "yyyy.MM.dd"));
    EXPECT_EQ(form->dateArr().back(), dayText(364, "yyyy.MM.dd"));
    EXPECT_EQ(form->datePicker()->selectedRowInComponent(0), 1095);
    EXPECT_EQ(form->typePicker()->numberOfRowsInComponent(0), 6);

    // Each field opens its wheel instead of a keyboard; a turn writes the row.
    ASSERT_TRUE(UIEvents::tap(form->dateTextField()));
    finishAnimations();
    EXPECT_EQ(form->datePicker()->shownTitle(0), dayText(0, "yyyy.MM.dd"));
    ASSERT_TRUE(UIEvents::pickRow(form->datePicker(), 1094));
    EXPECT_EQ(form->dateTextField()->text(), dayText(-1, "yyyy.MM.dd"));
    ASSERT_TRUE(UIEvents::tap(form->typeTextField()));
    finishAnimations();
    ASSERT_TRUE(UIEvents::pickRow(form->typePicker(), 5));
    EXPECT_EQ(form->typeTextField()->text(), "处方医嘱");

    // The placeholder goes while the description is edited and comes back
    // only over an empty one.
    EXPECT_EQ(form->placeHoldLabel()->text(), "病情描述");
    ASSERT_TRUE(UIEvents::tap(form->descriTextField()));
    EXPECT_EQ(form->placeHoldLabel()->text(), "");
    ASSERT_TRUE(UIEvents::dismissKeyboard());
    EXPECT_EQ(form->placeHoldLabel()->text(), "病情描述");
    ASSERT_TRUE(UIEvents::tap(form->descriTextField()));
    ASSERT_TRUE(UIEvents::type(form->descriTextField(), "头痛三天"));
    ASSERT_TRUE(UIEvents::dismissKeyboard());
    EXPECT_EQ(form->placeHoldLabel()->text(), "");
}

TEST_F(DiseaseCourseTest, HeldRecordings) {
    // Half a second is too short: nothing goes up and the button rests.
    hold(0.5);
    EXPECT_EQ(overlayText(), "太短了");
    EXPECT_EQ(uploadCount(), 0u);
    EXPECT_FALSE(recordButton()->isEnabled());
    finishAnimations(1.5);
    EXPECT_TRUE(recordButton()->isEnabled());

    // Dragged out and released outside: cancelled, nothing goes up.
    hold(3, true);
    EXPECT_EQ(overlayText(), "取消");
    EXPECT_FALSE(form->playTimer());
    EXPECT_EQ(uploadCount(), 0u);
    finishAnimations(1.5);

    // Held past a minute: the 60th tick stops it, and the MP3 goes up.
    ASSERT_TRUE(UIEvents::touchDown(recordButton()));
    pf::RunLoop::main().advance(59.9);
    EXPECT_TRUE(form->playTimer());
    pf::RunLoop::main().advance(0.1);
    UIEvents::settle();
    EXPECT_FALSE(form->playTimer());
    EXPECT_EQ(form->playTime(), 60);
    EXPECT_EQ(overlayText(), "录音成功");
    pf::RunLoop::main().advance(5);
    ASSERT_TRUE(UIEvents::touchUp());
    untilAttachments(1);
    auto sent = requestsTo(kRest + "attachment/upload");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].decryptedQuery.starts_with("businessType=A&businessId=")) << sent[0].decryptedQuery;
    ASSERT_EQ(sent[0].parts.size(), 1u);
    EXPECT_TRUE(sent[0].parts[0].fileName.ends_with("mp3"));
    EXPECT_EQ(sent[0].parts[0].contentType, "audio/mpeg");
    auto voice = pf::AVAudioPlayer::initWithData(
        pf::Bytes(sent[0].parts[0].content.begin(), sent[0].parts[0].content.end()), nullptr);
    ASSERT_TRUE(voice);
    EXPECT_NEAR(voice->duration(), 60, 0.1);

    // The grid shows a play item; playing it plays the recorded note.
    std::string url = form->imageArr()[0]["fileUrl"].stringValue();
    ASSERT_EQ(form->voiceDic().count(url), 1u);
    auto play = form->imageCV()->itemAtIndex(0)->viewWithTag(qv::CNImageCollectionView::kPlayButtonTag);
    ASSERT_TRUE(play);
    ASSERT_TRUE(UIEvents::tap(play));
    ASSERT_TRUE(form->player());
    EXPECT_TRUE(form->player()->isPlaying());
    EXPECT_EQ(form->player()->data(), form->voiceDic().at(url));
}

TEST_F(DiseaseCourseTest, PicturesGoUpAndTheSecondOfThreeIsDeleted) {
    for (std::uint8_t red : {200, 90, 30}) pickPicture(red);
    untilAttachments(3);
    auto sent = requestsTo(kRest + "attachment/upload");
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& u : sent) {
        EXPECT_TRUE(u.decryptedQuery.starts_with("businessType=A&businessId=")) << u.decryptedQuery;
        ASSERT_EQ(u.parts.size(), 1u);
        EXPECT_TRUE(u.parts[0].fileName.ends_with(".png"));
        EXPECT_EQ(u.parts[0].content.substr(0, 3), "\xFF\xD8\xFF") << "JPEG bytes";
    }
    Value first = form->imageArr()[0], second = form->imageArr()[1], third = form->imageArr()[2];
    ASSERT_EQ(form->imageCV()->itemArray().size(), 3u);

    ASSERT_TRUE(
        UIEvents::tap(form->imageCV()->itemAtIndex(1)->viewWithTag(qv::CNImageCollectionView::kDeleteBadgeTag + 1)));
    until([&] { return form->imageArr().count() == 2; }, "the deletion");
    auto deletes = requestsTo(kRest + "attachment/deleteFile");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].method, "POST");
    EXPECT_EQ(deletes[0].decryptedQuery, "id=" + second["id"].stringValue());
    EXPECT_EQ(form->imageArr()[0], first);
    EXPECT_EQ(form->imageArr()[1], third);
    EXPECT_EQ(form->imageCV()->itemArray().size(), 2u);

    // A refused deletion alerts and keeps the grid.
    server.route("POST", kRest + "attachment/deleteFile", peers::demoRefused("附件不存在"));
    ASSERT_TRUE(
        UIEvents::tap(form->imageCV()->itemAtIndex(0)->viewWithTag(qv::CNImageCollectionView::kDeleteBadgeTag)));
    until([&] { return !alertMessages().empty(); }, "the refusal");
    EXPECT_EQ(alertMessages().back(), "附件不存在");
    EXPECT_EQ(form->imageArr().count(), 2u);
}

TEST_F(DiseaseCourseTest, OnlyAVoiceUploadTakesTheRecordedNote) {
    // The voice's upload is refused: the note waits, and the next picture's
    // answer does not take it.
    server.route("POST", kRest + "attachment/upload", peers::demoRefused("上传失败"));
    hold(2);
    until([&] { return !alertMessages().empty(); }, "the refusal");
    EXPECT_EQ(alertMessages().back(), "上传失败");
    EXPECT_EQ(form->imageArr().count(), 0u);
    ASSERT_TRUE(UIEvents::chooseAlertButton("确定"));
    uploads.install(server);
    finishAnimations(1.5);
    pickPicture(120);
    untilAttachments(1);
    EXPECT_TRUE(form->voiceDic().empty());
    EXPECT_TRUE(form->imageArr()[0]["fileUrl"].stringValue().ends_with(".png"));
}

}  // namespace
