// The disease course entry: the day and kind wheels, the description's
// placeholder, held-button voice notes (too short, the 60 s limit, dragged
// out), picture and voice uploads with business type "A", deletion by the
// attachment's id and playback of a recorded note.
#include <gtest/gtest.h>

#include <algorithm>

#include "careplan/QVKAddDiseaseViewController.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/media/AVAudioPlayer.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "tests/careplan/CarePlanTest.h"
#include "tests/widgets/ChatTestSupport.h"
#include "widgets/CNImageCollectionView.h"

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
    static std::shared_ptr<pf::UIButton> recordButton() { return pf::Inspector::buttonWithTitle("录音"); }
    // Holds "录音" for the time on the virtual clock, then lifts the finger
    // inside, or outside after dragging out.
    void hold(double seconds, bool dragOut = false) {
        ASSERT_TRUE(UIEvents::touchDown(recordButton()));
        pf::RunLoop::main().advance(seconds);
        if (dragOut) {
            ASSERT_TRUE(UIEvents::dragTouch(false));
            EXPECT_TRUE(recordingOverlayShows("Release to cancel"));
        }
        ASSERT_TRUE(UIEvents::touchUp());
        UIEvents::settle();
    }
    // The day field on the left and the kind field on the right, and the
    // wheel each opens.
    static std::shared_ptr<pf::UITextField> field(bool day) {
        auto fields = pf::Inspector::visibleViewsOfClass<pf::UITextField>();
        if (fields.size() != 2) return nullptr;
        const bool firstLeft = fields[0]->frame().origin.x < fields[1]->frame().origin.x;
        return fields[firstLeft == day ? 0 : 1];
    }
    static std::shared_ptr<pf::UIPickerView> wheel(bool day) {
        return std::dynamic_pointer_cast<pf::UIPickerView>(field(day)->inputView());
    }
    static std::shared_ptr<pf::UITextView> description() { return pf::visibleViewOfClass<pf::UITextView>(); }
    static bool placeholderShown() { return pf::Inspector::viewWithText("病情描述") != nullptr; }
    static std::shared_ptr<qv::CNImageCollectionView> grid() {
        return pf::visibleViewOfClass<qv::CNImageCollectionView>();
    }
    static std::size_t gridItems() { return pf::Inspector::visibleViewsOfClass<qv::CNImageCollectionItem>().size(); }
    void pickPicture(std::uint8_t red) {
        // An upload holds the screen until its answer: the next pick waits.
        until([] { return !pf::ProgressHUD::isVisible(); }, "the upload before");
        UIEvents::settle();
        ASSERT_TRUE(UIEvents::tap(pf::Inspector::buttonWithTitle("相册")));
        finishAnimations();
        auto picker = std::dynamic_pointer_cast<pf::UIImagePickerController>(form->presentedViewController());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pickImage(pictureOfSize(40, 30, red)));
        finishAnimations();
    }
    std::size_t uploadCount() const { return requestsTo(kRest + "attachment/upload").size(); }
    void untilAttachments(std::size_t n) {
        until([&] { return gridItems() == n; }, "the upload answers");
    }

    std::shared_ptr<QVKAddDiseaseViewController> form;
};

TEST_F(DiseaseCourseTest, TheDayAndKindWheelsAndThePlaceholder) {
    const double now = pf::dateNow().seconds, day = 86400;
    auto dayText = [&](int offset, const char* format) {
        return pf::NSDateFormatter(format).stringFromDate(pf::Date{now + offset * day});
    };
    EXPECT_EQ(form->title(), "添加病程");
    ASSERT_TRUE(field(true) && field(false));
    EXPECT_EQ(field(true)->text(), dayText(0, "yyyy-MM-dd"));
    EXPECT_EQ(field(false)->text(), "手术");
    EXPECT_EQ(wheel(true)->numberOfRowsInComponent(0), 1460);
    EXPECT_EQ(wheel(true)->selectedRowInComponent(0), 1095);
    EXPECT_EQ(wheel(false)->numberOfRowsInComponent(0), 6);

    // Each field opens its wheel instead of a keyboard; a turn writes the
    // row: three years back to a year ahead.
    ASSERT_TRUE(UIEvents::tap(field(true)));
    finishAnimations();
    EXPECT_EQ(wheel(true)->shownTitle(0), dayText(0, "yyyy.MM.dd"));
    EXPECT_TRUE(pf::Inspector::isOnScreen(*wheel(true)));
    EXPECT_FALSE(UIEvents::type(field(true), "2099"));
    EXPECT_FALSE(UIEvents::deleteBackward(field(true)));
    EXPECT_EQ(field(true)->text(), dayText(0, "yyyy-MM-dd")) << "no keys: the day comes from the wheel alone";
    for (auto [row, offset] : {std::pair{0, -1095}, {1459, 364}, {1094, -1}}) {
        ASSERT_TRUE(UIEvents::pickRow(wheel(true), row));
        EXPECT_EQ(field(true)->text(), dayText(offset, "yyyy.MM.dd")) << row;
    }
    ASSERT_TRUE(UIEvents::tap(field(false)));
    finishAnimations();
    ASSERT_TRUE(UIEvents::pickRow(wheel(false), 5));
    EXPECT_EQ(field(false)->text(), "处方医嘱");

    // The placeholder goes while the description is edited and comes back
    // only over an empty one.
    EXPECT_TRUE(placeholderShown());
    ASSERT_TRUE(UIEvents::tap(description()));
    EXPECT_FALSE(placeholderShown());
    ASSERT_TRUE(UIEvents::dismissKeyboard());
    EXPECT_TRUE(placeholderShown());
    ASSERT_TRUE(UIEvents::tap(description()));
    ASSERT_TRUE(UIEvents::type(description(), "头痛三天"));
    ASSERT_TRUE(UIEvents::dismissKeyboard());
    EXPECT_FALSE(placeholderShown());
}

TEST_F(DiseaseCourseTest, HeldRecordings) {
    // Half a second is too short: nothing goes up and the button rests.
    hold(0.5);
    EXPECT_TRUE(recordingOverlayShows("太短了"));
    EXPECT_EQ(uploadCount(), 0u);
    EXPECT_FALSE(recordButton()->isEnabled());
    finishAnimations(1.5);
    EXPECT_TRUE(recordButton()->isEnabled());

    // Dragged out and released outside: cancelled, nothing goes up.
    hold(3, true);
    EXPECT_TRUE(recordingOverlayShows("取消"));
    EXPECT_EQ(uploadCount(), 0u);
    finishAnimations(1.5);

    // Held past a minute: the 60th tick stops it, and the MP3 goes up.
    ASSERT_TRUE(UIEvents::touchDown(recordButton()));
    pf::RunLoop::main().advance(59.9);
    UIEvents::settle();
    EXPECT_FALSE(recordingOverlayShows("录音成功"));
    pf::RunLoop::main().advance(0.1);
    UIEvents::settle();
    EXPECT_TRUE(recordingOverlayShows("录音成功"));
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

    // The grid shows a play item; playing it plays the note that went up.
    auto play = pf::Inspector::buttonWithTitle("播放");
    ASSERT_TRUE(play);
    ASSERT_TRUE(UIEvents::tap(play));
    ASSERT_TRUE(form->player());
    EXPECT_TRUE(form->player()->isPlaying());
    EXPECT_EQ(form->player()->data(), pf::Bytes(sent[0].parts[0].content.begin(), sent[0].parts[0].content.end()));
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
    // The three records the server stored; the grid shows them as their
    // answers came.
    Value stored = Value::array();
    std::vector<std::string> ids;
    for (const auto& u : sent)
        if (auto id = queryItem(u, "businessId"); std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
            const Value records = uploads.attachments(id);
            for (std::size_t i = 0; i < records.count(); ++i) stored.addObject(records[i]);
        }
    ASSERT_EQ(stored.count(), 3u);
    auto badge = [&](int i) {
        return grid()->itemAtIndex(i)->viewWithTag(qv::CNImageCollectionView::kDeleteBadgeTag + i);
    };
    // The id of the record whose picture an item shows.
    auto idShownAt = [&](int i) {
        const std::string url = pf::downloadedImageURL(*grid()->itemAtIndex(i));
        for (std::size_t k = 0; k < stored.count(); ++k)
            if (stored[k]["fileUrl"].stringValue() == url) return stored[k]["id"].stringValue();
        return std::string();
    };
    const std::string first = idShownAt(0), second = idShownAt(1), third = idShownAt(2);
    ASSERT_FALSE(first.empty() || second.empty() || third.empty());
    const std::string deleteFile = kRest + "attachment/deleteFile";

    ASSERT_TRUE(UIEvents::tap(badge(1)));
    until([&] { return gridItems() == 2; }, "the deletion");
    auto deletes = requestsTo(deleteFile);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].method, "POST");
    EXPECT_EQ(deletes[0].decryptedQuery, "id=" + second);

    // A refused deletion alerts and keeps the grid; the two left are the
    // first and the third.
    server.route("POST", deleteFile, peers::RouteEffect::Changes, peers::demoRefused("附件不存在"));
    for (int i : {0, 1}) {
        const std::size_t alerts = alertMessages().size();
        ASSERT_TRUE(UIEvents::tap(badge(i)));
        until([&] { return alertMessages().size() > alerts; }, "the refusal");
        EXPECT_EQ(alertMessages().back(), "附件不存在");
        EXPECT_EQ(requestsTo(deleteFile).back().decryptedQuery, "id=" + (i == 0 ? first : third));
        finishAnimations();
        ASSERT_TRUE(UIEvents::chooseAlertButton("确定"));
        finishAnimations();
    }
    EXPECT_EQ(gridItems(), 2u);
}

TEST_F(DiseaseCourseTest, OnlyAVoiceUploadTakesTheRecordedNote) {
    // The voice's upload is refused: the note waits, and the next picture's
    // answer does not take it.
    server.route("POST", kRest + "attachment/upload", peers::RouteEffect::Changes, peers::demoRefused("上传失败"));
    hold(2);
    until([&] { return !alertMessages().empty(); }, "the refusal");
    EXPECT_EQ(alertMessages().back(), "上传失败");
    EXPECT_EQ(gridItems(), 0u);
    ASSERT_TRUE(UIEvents::chooseAlertButton("确定"));
    uploads.install(server);
    finishAnimations(1.5);
    pickPicture(120);
    untilAttachments(1);
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("播放")) << "a picture, no note to play";
}

}  // namespace
