// The family-member forms: the add form's check order, the body on the
// wire, the notifications and the return to the list after a save, the
// edit form's defaults from the record, and the birth date's day.
#include <gtest/gtest.h>

#include "account/centre/QVKAddContactPerViewController.h"
#include "account/centre/QVKEditContactPerViewController.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CurlEngine.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/DatePickerSheet.h"
#include "tests/account/centre/FamilyFixture.h"

using namespace qvtest;
using pf::Value;

namespace {

// Adds a save route to the family list and drives both forms through what is on screen: fields by
// their captions, buttons by their titles.
class FamilyFormTest : public FamilyMembersTest {
protected:
    void SetUp() override {
        FamilyMembersTest::SetUp();
        saveAnswer(R"({"success":"true","msg":"ok"})");
    }
    // Sets the answer for both forms, as {mode} takes the add form's 0 and the edit form's 1. A
    // test calls it again to change the answer for later saves.
    void saveAnswer(const std::string& text) {
        server.route("POST", "/vudadedUza/rest/userFamily/saveFamilyUser/{mode}/{user}", peers::RouteEffect::Changes,
                     Answer::text(text));
    }
    // Holds the saves of both forms since the requests were last cleared, so a test that saves
    // several times compares counts.
    std::vector<peers::RecordedRequest> saves() const {
        return requestsTo("/vudadedUza/rest/userFamily/saveFamilyUser/");
    }
    // Goes through the list's own button, so the form stands on top of a fresh list and can pop
    // back to it. If another screen is on top, the check fails and the result is null.
    std::shared_ptr<qv::QVKAddContactPerViewController> openAdd() {
        open();
        EXPECT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("+ 添加成员")));
        finishAnimations();
        auto form = std::dynamic_pointer_cast<qv::QVKAddContactPerViewController>(top());
        EXPECT_TRUE(form);
        return form;
    }
    // The form's fields by their captions; the birthday's button shows the
    // day or "请输入"; the confirmation below the rows (the bar has one too).
    static std::shared_ptr<pf::UITextField> nameField() { return pf::textFieldBeside("姓名"); }
    static std::shared_ptr<pf::UITextField> telField() { return pf::textFieldBeside("手机号"); }
    static std::shared_ptr<pf::UITextField> cardField() { return pf::textFieldBeside("身份证"); }
    static std::shared_ptr<pf::UISegmentedControl> sexControl() {
        return pf::visibleViewOfClass<pf::UISegmentedControl>();
    }
    // Compares the buttons in window coordinates, as their own frames belong to different parents.
    // With one at y 30 in the bar and one at y 500 below the rows, the latter is returned.
    static std::shared_ptr<pf::UIButton> bottomConfirm() {
        std::shared_ptr<pf::UIButton> lowest;
        for (auto& b : pf::Inspector::visibleViewsOfClass<pf::UIButton>())
            if (b->currentTitle() == "确定" &&
                (!lowest || b->convertRectToView(b->bounds(), nullptr).origin.y >
                                lowest->convertRectToView(lowest->bounds(), nullptr).origin.y))
                lowest = b;
        return lowest;
    }
    // Looks at the view itself first, then depth first through its children. Searching inside the
    // sheet matters, because the form behind it has buttons titled 确定 as well.
    static std::shared_ptr<pf::UIButton> sheetButton(const std::shared_ptr<pf::UIView>& view,
                                                     const std::string& title) {
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(view); b && b->currentTitle() == title) return b;
        for (const auto& v : view->subviews())
            if (auto b = sheetButton(v, title)) return b;
        return nullptr;
    }
    // Turns the wheels to the day (at a time of the device's zone; local
    // midnight unless told) and confirms.
    void pickBirthday(int y, int m, int d, int hour = 0, int minute = 0) {
        // The button carries this title only until a day is chosen, so this helper works once for
        // each form.
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("请输入")));
        finishAnimations();
        pf::NSDateComponents c;
        c.year = y, c.month = m, c.day = d, c.hour = hour, c.minute = minute, c.second = 0;
        auto sheet = pf::visibleViewOfClass<pf::DatePickerSheet>();
        ASSERT_TRUE(sheet && sheet->isShown());
        EXPECT_EQ(sheet->title(), "日期");
        // The calendar turns the parts into a moment in the device's zone, so a test that wants
        // another zone must set it before this call.
        sheet->datePicker()->setDate(*pf::NSCalendar().dateFromComponents(c));
        ASSERT_TRUE(pf::UIEvents::tap(sheetButton(sheet, "确定")));
        EXPECT_FALSE(sheet->isShown());
    }
};

// Each step fills just the field that was last refused, so the next alert shows which check
// follows: name, birth date, telephone present, telephone well formed.
TEST_F(FamilyFormTest, AddFormChecksInOrderAndSendsNothingUntilTheyPass) {
    auto form = openAdd();
    // Calls the action of the bar's button directly, and the checks run before it returns, so the
    // alert can be read at once.
    auto submit = [&] { form->rightBtnAction(); };
    submit();
    EXPECT_EQ(alertMessages().back(), "姓名不能为空");
    EXPECT_TRUE(nameField()->isEditing());
    pf::UIEvents::chooseAlertButton("确定");

    pf::UIEvents::type(nameField(), "张\"三");
    submit();
    EXPECT_EQ(alertMessages().back(), "出生日期不能为空");
    pf::UIEvents::chooseAlertButton("确定");

    pickBirthday(2016, 5, 9);
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("2016-05-09"));
    submit();
    EXPECT_EQ(alertMessages().back(), "手机号不能为空");
    EXPECT_TRUE(telField()->isEditing());
    pf::UIEvents::chooseAlertButton("确定");

    // Ten digits that start with 2, so the field is no longer empty but the number is still
    // refused.
    pf::UIEvents::type(telField(), "2380000000");
    submit();
    EXPECT_EQ(alertMessages().back(), "手机号填写不正确");
    pf::UIEvents::chooseAlertButton("确定");
    EXPECT_TRUE(saves().empty());
    EXPECT_EQ(pf::ProgressHUD::history().size(), 0u) << "refused checks show no overlay";
}

TEST_F(FamilyFormTest, AddFormSendsTheBodyAndNotifiesAfterTheSave) {
    // Made before the form opens, so that nothing posted on the way to the save is missed.
    NotificationLog log;
    auto form = openAdd();
    pf::UIEvents::type(nameField(), "张\"三");
    // Segment 1 is sent as genderCode "2" below. The edit form goes the other way and shows a
    // record's "2" as segment 1.
    ASSERT_TRUE(pf::UIEvents::chooseSegment(sexControl(), 1));
    pickBirthday(2016, 5, 9);
    pf::UIEvents::type(telField(), "13700000000");
    ASSERT_TRUE(pf::UIEvents::tap(bottomConfirm()));
    // Read right after the tap, while the save is still under way. Once until has run, the overlay
    // may be gone.
    EXPECT_EQ(pf::Inspector::hud().status, "正在添加");
    EXPECT_TRUE(pf::Inspector::hud().shimmering);
    until([&] { return !alertMessages().empty(); }, "the save");

    auto save = saves().at(0);
    EXPECT_EQ(save.method, "POST");
    EXPECT_EQ(save.decryptedPath, "/vudadedUza/rest/userFamily/saveFamilyUser/0/10001");
    // Compared as text, so the order of the keys counts too. The quote in the name must come out
    // escaped, and the card number that was never filled in is sent as an empty string, not left
    // out.
    EXPECT_EQ(
        save.decryptedBody,
        R"({"id":"","name":"张\"三","genderCode":"2","birthDate":"2016-05-09","identityCardValue":"","telephone":"13700000000"})");
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"保存家庭成员成功"}));
    EXPECT_EQ(log.names(), (std::vector<std::string>{"resfreshNotification", "resfreshNotificationEdit"}));
    EXPECT_EQ(top(), list) << "the form pops back to the list";
    // The first request came from opening the list and the second follows the notifications of the
    // save.
    until([&] { return requestsTo(kList).size() == 2; }, "the list reloading");
}

TEST_F(FamilyFormTest, APastedMobileNumberIsTakenAsItsDigits) {
    auto form = openAdd();
    pf::UIEvents::type(nameField(), "周一");
    pickBirthday(2016, 5, 9);
    // Not a mainland mobile number: refused, and the field keeps it.
    ASSERT_TRUE(pf::UIEvents::paste(telField(), "+1 415 555 0100"));
    // Without its sign and spaces this is 14155550100, eleven digits that start with 1. Stripping
    // alone would make it look like a mainland number, so the country code has to count.
    form->rightBtnAction();
    EXPECT_EQ(alertMessages().back(), "手机号填写不正确");
    EXPECT_EQ(telField()->text(), "+1 415 555 0100");
    pf::UIEvents::chooseAlertButton("确定");
    EXPECT_TRUE(saves().empty());

    // Emptied first, because the refused text is still in the field and a paste adds to what is
    // there.
    telField()->setText("");
    ASSERT_TRUE(pf::UIEvents::paste(telField(), "+86 139 1234 5678"));
    // Here the country code 86 and the spaces go, which leaves 13912345678 for the body.
    form->rightBtnAction();
    until([&] { return !saves().empty(); }, "the save");
    // A timeout in until does not end this test, so this stops it before saves()[0] would read
    // from an empty list.
    ASSERT_FALSE(saves().empty());
    EXPECT_EQ(jsonBodyOf(saves()[0])["telephone"], "13912345678");
}

TEST_F(FamilyFormTest, AddFormAnswersThatAreNotASuccess) {
    struct Case {
        std::string answer;
        std::string alert;
    };
    // The first answer shows that the server's own msg is used. The second shows that only the
    // exact word "true" counts as success: "TRUE" is refused, and without a msg the form falls
    // back on its own words.
    for (const Case& c : {Case{R"({"success":"false","msg":"手机号已存在"})", "手机号已存在"},
                          Case{R"({"success":"TRUE"})", "保存家庭成员失败"}}) {
        SCOPED_TRACE(c.answer);
        saveAnswer(c.answer);
        auto form = openAdd();
        pf::UIEvents::type(nameField(), "张三");
        pickBirthday(2000, 1, 1);
        pf::UIEvents::type(telField(), "13700000000");
        // The alert log grows over both passes, so the new alert is found by the count and not by
        // the log being non-empty.
        std::size_t before = alertMessages().size();
        form->rightBtnAction();
        until([&] { return alertMessages().size() == before + 1; }, "the alert");
        EXPECT_EQ(alertMessages().back(), c.alert);
        EXPECT_EQ(top(), form) << "the form stays open";
        EXPECT_EQ(nameField()->text(), "张三");
        EXPECT_FALSE(pf::Inspector::hud().visible);
        pf::UIEvents::chooseAlertButton("确定");
    }
}

TEST_F(FamilyFormTest, EditFormSendsTheRecordsOwnValuesForWhatWasNotTouched) {
    NotificationLog log;
    open();
    ASSERT_TRUE(pf::UIEvents::tap(button(row(1), "编辑")));
    finishAnimations();
    auto form = std::dynamic_pointer_cast<qv::QVKEditContactPerViewController>(top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "编辑就诊人");
    EXPECT_EQ(nameField()->text(), "李芳");
    EXPECT_EQ(sexControl()->selectedSegmentIndex(), 1);
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("1993-03-08"));
    // The record has a card number. Emptying the field must send an empty string, not bring the
    // record's number back, while the untouched fields go out with the record's values.
    cardField()->setText("");
    form->rightBtnAction();
    until([&] { return !alertMessages().empty(); }, "the save");
    EXPECT_EQ(saves().at(0).decryptedPath, "/vudadedUza/rest/userFamily/saveFamilyUser/1/10001");
    EXPECT_EQ(
        saves().at(0).decryptedBody,
        R"({"id":"2","name":"李芳","genderCode":"2","birthDate":"1993-03-08","identityCardValue":"","telephone":"13900000001"})");
    EXPECT_EQ(log.names(), (std::vector<std::string>{"resfreshNotification", "resfreshNotificationEdit"}));

    // From here a save that reached the server would bring 保存家庭成员失败. The alert expected at the end
    // is a different one, so it must come from the form's own check.
    saveAnswer(R"({"success":"false","msg":"x"})");
    pf::UIEvents::chooseAlertButton("确定");
    finishAnimations();
    // The list reads its members again after the save; its cells are made
    // anew when that answer comes, so the next row is looked up after it.
    until([&] { return requestsTo(kList).size() == 2 && pf::CurlEngine::shared().activeCount() == 0; },
          "the list read again");
    pf::UIEvents::settle();
    ASSERT_TRUE(pf::UIEvents::tap(button(row(2), "编辑")));
    finishAnimations();
    auto second = std::dynamic_pointer_cast<qv::QVKEditContactPerViewController>(top());
    ASSERT_TRUE(second);
    // A null gender_code selects no segment, rather than passing for one of the two.
    EXPECT_EQ(sexControl()->selectedSegmentIndex(), pf::UISegmentedControlNoSegment);
    second->rightBtnAction();
    until([&] { return alertMessages().size() == 2; }, "the refusal");
    EXPECT_EQ(alertMessages()[1], "手机号不能为空") << "a null telephone shows as an empty field";
}

// The edit form shows its fixed words even though the answer carries a msg. The add form, given
// such an answer, shows the msg.
TEST_F(FamilyFormTest, EditFormRefusalShowsItsOwnText) {
    saveAnswer(R"({"success":"false","msg":"服务器的话"})");
    open();
    pf::UIEvents::tap(button(row(1), "编辑"));
    finishAnimations();
    auto form = std::dynamic_pointer_cast<qv::QVKEditContactPerViewController>(top());
    ASSERT_TRUE(form);
    form->rightBtnAction();
    until([&] { return !alertMessages().empty(); }, "the refusal");
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"保存家庭成员失败"}));
    EXPECT_EQ(top(), form);
}

// A save whose answer was lost may have been made: either form says that it
// is not known, never that the save failed, and goes back to the list, which
// reads what the server holds. The overlay says what the form does.
TEST_F(FamilyFormTest, ASaveWhoseAnswerWasLostSaysSoAndTheListReadsWhatTheServerHolds) {
    // Set once for both passes, since the route's {mode} covers the add form and the edit form.
    server.fail("POST", "/vudadedUza/rest/userFamily/saveFamilyUser/{mode}/{user}", peers::Fault::closeConnection());
    struct Case {
        bool edit;
        const char* overlay;
    };
    for (const Case& c : {Case{false, "正在添加"}, Case{true, "正在保存"}}) {
        SCOPED_TRACE(c.overlay);
        // A new log for each pass, so that the names compared below are of that pass alone.
        NotificationLog log;
        std::shared_ptr<pf::UIViewController> form;
        if (c.edit) {
            open();
            ASSERT_TRUE(pf::UIEvents::tap(button(row(1), "编辑")));
            finishAnimations();
            form = top();
        } else {
            form = openAdd();
            pf::UIEvents::type(nameField(), "张三");
            pickBirthday(2000, 1, 1);
            pf::UIEvents::type(telField(), "13700000000");
        }
        // Counted once the form is open, so that the request that filled the list is already in,
        // and only the reading after the lost save adds one.
        std::size_t alerts = alertMessages().size(), lists = requestsTo(kList).size();
        ASSERT_TRUE(pf::UIEvents::tap(bottomConfirm()));
        EXPECT_EQ(pf::Inspector::hud().status, c.overlay);
        until([&] { return alertMessages().size() == alerts + 1; }, "the alert");
        EXPECT_EQ(alertMessages().back(), "网络异常，请稍后查看");
        EXPECT_FALSE(pf::Inspector::hud().visible);
        // The same two notifications as after a good save. They are what makes the list read
        // again.
        EXPECT_EQ(log.names(), (std::vector<std::string>{"resfreshNotification", "resfreshNotificationEdit"}));
        finishAnimations();
        EXPECT_EQ(top(), list) << "back on the list";
        until([&] { return requestsTo(kList).size() == lists + 1; }, "the list read again");
        finishAnimations();
        // Looked at again after the list has reloaded, to show that neither the save nor the
        // reload raised a second alert.
        EXPECT_EQ(alertMessages().size(), alerts + 1);
        // One request proves that the save is not repeated by itself, which matters because the
        // first may have gone through. The count starts from zero in each pass, thanks to
        // clearRequests below.
        EXPECT_EQ(saves().size(), 1u);
        pf::UIEvents::chooseAlertButton("确定");
        server.clearRequests();
    }
}

// Midnight and 23:30 lie at the edges of the day, where a change of zone moves the date. Midnight
// of 9 May in Shanghai is 16:00 on 8 May in UTC, and 23:30 in New York is 03:30 on 10 May. A form
// that wrote the day in UTC would send a wrong one.
TEST_F(FamilyFormTest, TheDayPickedIsTheDaySentWhateverItsTimeAndZone) {
    for (const char* zone : {"Pacific/Pago_Pago", "Asia/Shanghai", "Pacific/Auckland", "America/New_York"})
        for (auto [hour, minute] : {std::pair{0, 0}, std::pair{23, 30}}) {
            SCOPED_TRACE(::testing::Message() << zone << " " << hour << ":" << minute);
            // Set before the form opens, so that picking, showing and sending all work in the same
            // zone.
            pf::Settings::shared().set("device.timeZone", Value(zone));
            auto form = openAdd();
            pickBirthday(2016, 5, 9, hour, minute);
            EXPECT_TRUE(pf::Inspector::buttonWithTitle("2016-05-09"));
            pf::UIEvents::type(nameField(), "张三");
            pf::UIEvents::type(telField(), "13700000000");
            std::size_t sent = saves().size();
            form->rightBtnAction();
            until([&] { return saves().size() == sent + 1; }, "the save");
            EXPECT_EQ(pf::parseJSON(saves().back().decryptedBody.value_or(""))["birthDate"], "2016-05-09");
            // The tap serves as the condition: it is tried on every look until the alert is there
            // to take it.
            until([&] { return pf::UIEvents::chooseAlertButton("确定"); }, "the saved alert");
            // Lets the list's reload end before the next pass changes the zone and pushes new
            // screens.
            settleNetwork();
        }
}

}  // namespace
