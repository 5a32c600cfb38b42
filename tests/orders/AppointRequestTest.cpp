// The appointment request to a doctor: the checks in their order, the body
// written by the JSON writer, pictures under the form's one business id, a
// deletion applied whatever the answer, and the saved request.
#include <gtest/gtest.h>

#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "registration/QVKAppointCtrl.h"
#include "registration/RegistrationClasses.h"
#include "tests/orders/OrdersTest.h"
#include "tests/widgets/ChatTestSupport.h"
#include "widgets/CNImageCollectionView.h"

namespace {

using pf::Value;
using qv::QVKAppointCtrl;
using qvtest::kRest;

// The helpers reach the form the way a user's path does: a row set before the push, the
// notifications other screens send, and the album picker. Tests then judge it by its alerts, the
// requests sent and the rows kept by the demo.
class AppointRequestTest : public qvtest::OrdersTest {
protected:
    // The stored name and the doctor row are both set before the push, so they are there when the
    // screen builds its view and the first test can find 王小明 without waiting.
    std::shared_ptr<QVKAppointCtrl> open() {
        pf::NSUserDefaults::standardUserDefaults().setObject(Value("王小明"), "qwz_name");
        auto form = std::make_shared<QVKAppointCtrl>();
        form->setValueForKey(Value::dict({{"doctor", doctors.doctorRow("D001")}}), "curItemDic");
        push(form);
        return form;
    }
    // Settling the UI before returning matters: the next tap must meet a form that has already
    // taken in the posted time or member.
    static void post(const char* name, const Value& info) {
        pf::NSNotificationCenter::defaultCenter().postNotificationName(name, Value(), info);
        pf::UIEvents::settle();
    }
    // `uploads` is the running total of upload requests, not the number this call adds, so a
    // second picture passes 2. A failed ASSERT here leaves only the helper; the calling test goes
    // on.
    void pickPicture(const std::shared_ptr<QVKAppointCtrl>& form, std::size_t uploads) {
        form->rightTap();
        ASSERT_TRUE(pf::UIEvents::chooseAlertButton("相册"));
        auto picker = std::dynamic_pointer_cast<pf::UIImagePickerController>(form->presentedViewController());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pickImage(qvtest::pictureOfSize(40, 30)));
        finishAnimations();
        awaitRequests(kRest + "attachment/upload", uploads);
    }
};

TEST_F(AppointRequestTest, ChecksInOrderThenSavesTheRequestAsJSON) {
    auto form = open();
    EXPECT_TRUE(seen("填写预约挂号"));
    EXPECT_TRUE(seen("王小明")) << "the user's own name shows until a member is chosen";
    // The steps build on each other. The first adds nothing and meets the time check, the second
    // adds a time and meets the patient check, the third adds a patient and meets the description
    // check.
    struct Step {
        std::function<void()> act;
        const char* alert;
    } steps[] = {
        {[] {}, "请选择预约时间"},
        {[] {
             post("appoint_time_Noti", Value::dict({{"schedule_date", "2016-12-28"},
                                                    {"schedule_time", "上午"},
                                                    {"schedule_place", "门诊楼二层"},
                                                    {"sid", "TD00101"}}));
         },
         "请选择咨询患者"},
        {[] {
             post("appoint_Noti", Value::dict({{"name", "李芳"}, {"id", "21"}}));
         },
         "请描述您的病情"},
    };
    for (const auto& step : steps) {
        step.act();
        form->appointTap();
        EXPECT_EQ(alertMessages().back(), step.alert);
        // The alert has to be closed before the next tap, and finding its button also proves that
        // it was on screen and not just in the record of messages.
        ASSERT_TRUE(pf::UIEvents::chooseAlertButton("确定"));
    }
    EXPECT_TRUE(seen("2016-12-28 (上午) 门诊楼二层"));
    EXPECT_TRUE(seen("李芳"));
    EXPECT_TRUE(requestsTo(kRest + "app/saveAppRecord/").empty());

    // A quote and a backslash stay inside the description's value.
    auto description = pf::visibleViewOfClass<pf::UITextView>();
    ASSERT_TRUE(description);
    // The text ends in a backslash on purpose: copied raw between quotes it would escape the
    // closing quote and spoil the JSON after it.
    description->setText("胸闷 \"夜里\" 加重\\");
    form->appointTap();
    awaitRequests(kRest + "app/saveAppRecord/", 1);
    auto r = requestsTo(kRest + "app/saveAppRecord/")[0];
    // The sid of the chosen time travels as the last part of the path, while the other values go
    // in the body.
    EXPECT_EQ(r.decryptedPath, kRest + "app/saveAppRecord/TD00101");
    std::string text = r.decryptedBody.value_or("");
    Value body = pf::parseJSON(text);
    EXPECT_EQ(body["disease"], "感冒");
    EXPECT_EQ(body["diseaseDesc"], "胸闷 \"夜里\" 加重\\");
    EXPECT_EQ(body["hospitalId"], "");
    EXPECT_EQ(body["userId"], "10001");
    EXPECT_EQ(body["patientId"], "21");
    EXPECT_EQ(body["visitDate"], "2016-12-28");
    EXPECT_FALSE(body["fileUuid"].stringValue().empty());
    // Key order is checked in the raw text, since the parsed value need not show it. The closing
    // quote in the search keeps "disease" from matching "diseaseDesc", and `next + 1` lets the
    // first key pass while `at` is still 0.
    std::size_t at = 0;
    for (const char* key : {"disease", "diseaseDesc", "doctorId", "hospitalId", "userId", "patientId", "visitDate",
                            "visitTime", "fileUuid"}) {
        std::size_t next = text.find(std::string("\"") + key + "\"");
        ASSERT_NE(next, std::string::npos) << key;
        EXPECT_GT(next + 1, at) << key << " in its place";
        at = next;
    }
    EXPECT_EQ(alertMessages().back(), "保存成功");
    finishAnimations();
    EXPECT_NE(top(), form) << "back at the root";
    ASSERT_EQ(demo.appointments("10001").count(), 1u);
    // The saved row carries 李明华, not the chosen patient 李芳, so a mix-up of the two names would
    // show here.
    EXPECT_EQ(demo.appointments("10001")[0]["name"], "李明华");
}

// The first view within `v` (itself included) that `match` accepts.
std::shared_ptr<pf::UIView> find(const std::shared_ptr<pf::UIView>& v,
                                 const std::function<bool(const pf::UIView&)>& match) {
    // The search goes depth first and tests a view before its subviews, so an outer match wins
    // over an inner one. `v` must not be null, because it is read at once.
    if (match(*v)) return v;
    for (const auto& s : v->subviews())
        if (auto hit = find(s, match)) return hit;
    return nullptr;
}

TEST_F(AppointRequestTest, TheDoctorRowShowsPortraitAndStarsAndTheNotesStandInFromTheEdge) {
    open();
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_TRUE(table);
    auto doctor = table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(doctor);
    // Matching by prefix finds the star picture whatever its rating; the exact name is then a
    // separate check, so a wrong rating fails apart from a missing picture.
    auto picture = [&](const char* prefix) {
        return std::dynamic_pointer_cast<pf::UIImageView>(find(doctor, [&](const pf::UIView& v) {
            auto i = dynamic_cast<const pf::UIImageView*>(&v);
            return i && i->image() && i->image()->name().starts_with(prefix);
        }));
    };
    auto portrait = std::dynamic_pointer_cast<pf::UIImageView>(find(doctor, [](const pf::UIView& v) {
        auto i = dynamic_cast<const pf::UIImageView*>(&v);
        return i && i->frame() == pf::CGRectMake(10, 10, 43, 45);
    }));
    ASSERT_TRUE(portrait);
    EXPECT_TRUE(portrait->image()) << "the portrait, or its placeholder while it loads";
    auto stars = picture("star");
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->image()->name(), "star5");
    // The portrait starts at 10 and is 45 high, so it ends at 55; 4 more points give 59.
    EXPECT_EQ(stars->frame().origin, pf::CGPointMake(10, 59)) << "4 points under the portrait";

    // The row lies further down the table, so it is scrolled to without animation and laid out at
    // once, before its cell is asked for.
    table->scrollToRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 4), pf::UITableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    auto send = table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 4));
    ASSERT_TRUE(send);
    auto notes = find(send, [](const pf::UIView& v) {
        auto r = dynamic_cast<const pf::RichTextLabel*>(&v);
        return r && r->plainText().find("温馨提示") != std::string::npos;
    });
    ASSERT_TRUE(notes);
    // Converting to the cell's coordinates makes the 20 points count from the cell's edge, however
    // deeply the label is nested.
    EXPECT_EQ(notes->convertRectToView(notes->bounds(), send.get()).origin.x, 20);
}

TEST_F(AppointRequestTest, PicturesShareTheFormsBusinessIdAndADeletionAlwaysRemoves) {
    auto form = open();
    auto pictures = pf::visibleViewOfClass<qv::CNImageCollectionView>();
    ASSERT_TRUE(pictures);
    pickPicture(form, 1);
    pickPicture(form, 2);
    ASSERT_EQ(pf::Inspector::visibleViewsOfClass<qv::CNImageCollectionItem>().size(), 2u);
    const auto uploads = requestsTo(kRest + "attachment/upload");
    ASSERT_EQ(uploads.size(), 2u);
    const std::string businessId = qvtest::queryItem(uploads[0], "businessId");
    EXPECT_FALSE(businessId.empty());
    EXPECT_EQ(qvtest::queryItem(uploads[1], "businessId"), businessId);
    EXPECT_EQ(demo.attachments(businessId).count(), 2u);

    // The refusal is routed only after both uploads are in. The removal below therefore cannot be
    // the result of a successful answer.
    server.route("POST", kRest + "attachment/deleteFile", peers::RouteEffect::Changes,
                 peers::demoRefused("附件不存在"));
    form->deletePicture(0);
    awaitRequests(kRest + "attachment/deleteFile", 1);
    EXPECT_EQ(pf::Inspector::visibleViewsOfClass<qv::CNImageCollectionItem>().size(), 1u);
}

}  // namespace
