// The personal-information page and its form: the values shown, the form's
// checks, the pop-over menus and the date sheet, the exact body of
// maintainUserInfo and the keys written on success.
#include <gmock/gmock.h>

#include "account/QVKPerfectInfoViewController.h"
#include "account/QVKUserViewController.h"
#include "account/QVKmyselfController.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/ui/kit/DatePickerSheet.h"
#include "tests/account/AccountTestSupport.h"

using namespace accounttest;

namespace {

// Reaches the page and its form the way a user does, from the me tab's first row and then the edit
// button, with a signed-in user whose values are already stored in the defaults. The page shows
// those defaults, the form starts from them, and a successful save writes them again, so the tests
// compare three places: the fields, the request body and the stored keys. Form looks its fields up
// on screen, so it can be built only after openForm() has returned.
class PersonalInfoTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        signIn();
        defaults().setObject(pf::Value("王小明"), "user_name");
        // The gender is stored as a code and shown as a word ("1" as 男), whereas marryValue holds
        // the very text that is shown.
        defaults().setObject(pf::Value("1"), "genderCode");
        defaults().setObject(pf::Value("1991-01-01"), "birthDate");
        defaults().setObject(pf::Value("未婚"), "marryValue");
        defaults().setObject(pf::Value("13800000000"), "telephone");
        defaults().setObject(pf::Value(""), "identityCardValue");
    }
    // Uses EXPECT_TRUE because GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns one. Callers therefore check the returned pointer
    // themselves.
    std::shared_ptr<qv::QVKmyselfController> openPage() {
        openMeTab();
        auto me = top<qv::QVKUserViewController>();
        // The && keeps the row from being selected when the me tab is not on top.
        EXPECT_TRUE(me && pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {0, 0}));
        finishAnimations();
        settleNetwork();
        return top<qv::QVKmyselfController>();
    }
    std::shared_ptr<qv::QVKPerfectInfoViewController> openForm() {
        auto page = openPage();
        EXPECT_TRUE(pf::UIEvents::tapText("编辑"));
        finishAnimations();
        return top<qv::QVKPerfectInfoViewController>();
    }
    static std::shared_ptr<pf::UITableView> table() { return pf::visibleViewOfClass<pf::UITableView>(); }
    // Reads section 1 from top to bottom: name, gender, birth date, marital status, telephone. The
    // expected lists in the tests follow this order.
    static std::vector<std::string> details() {
        std::vector<std::string> out;
        for (std::int64_t row = 0; row < 5; ++row)
            out.push_back(table()->cellForRowAtIndexPath({1, row})->detailTextLabel()->text());
        return out;
    }
    // The form's fields, by their captions; the marital status under its own.
    struct Form {
        // These initialisers search the screen at the moment a Form is constructed, so the form
        // must already be showing.
        std::shared_ptr<pf::UITextField> name = pf::textFieldBeside("姓名:"), sex = pf::textFieldBeside("性别:"),
                                         birth = pf::textFieldBeside("出生日期:"),
                                         card = pf::textFieldBeside("身份证号:"),
                                         marriage = pf::textFieldBeside("婚姻状况:");
        // A caption that is not found leaves a null pointer, so tests assert this before they
        // touch a field.
        bool complete() const { return name && sex && birth && card && marriage; }
    };
};

TEST_F(PersonalInfoTest, ThePageShowsTheStoredValuesAndOnlyTheKnownGenderCodes) {
    auto page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "个人信息");
    EXPECT_EQ(details(), (std::vector<std::string>{"王小明", "男", "1991-01-01", "未婚", "13800000000"}));
    EXPECT_TRUE(seen("头像"));
    EXPECT_TRUE(tabs()->isTabBarHidden());

    defaults().setObject(pf::Value("3"), "genderCode");
    // Covering and uncovering the page makes it appear again and read the changed code.
    meNav()->pushViewController(std::make_shared<pf::UIViewController>(), false);
    meNav()->popViewControllerAnimated(false);
    EXPECT_EQ(details()[1], "") << "a code other than 1 and 2 shows nothing";
}

TEST_F(PersonalInfoTest, EditingSignedOutOpensTheLogin) {
    auto page = openPage();
    // Removed while the page is open: the page itself was reached signed in, and the edit button
    // must look at the key again when tapped.
    defaults().removeObjectForKey("qwz_id");
    ASSERT_TRUE(pf::UIEvents::tapText("编辑"));
    finishAnimations();
    EXPECT_TRUE(meNav()->topViewController()->isKindOfClass("QVKLoginCtrl"));
}

TEST_F(PersonalInfoTest, TheFormChecksItsFieldsInOrder) {
    auto form = openForm();
    ASSERT_TRUE(form);
    Form f;
    ASSERT_TRUE(f.complete());
    EXPECT_FALSE(pf::KeyboardManager::sharedManager().isEnabled()) << "off while the form shows";
    EXPECT_EQ(f.name->text(), "王小明");
    EXPECT_EQ(f.sex->text(), "男");
    EXPECT_EQ(f.birth->text(), "1991-01-01");
    EXPECT_EQ(f.marriage->text(), "未婚");
    // Drops the requests made on the way to the form, so the empty list checked after the cases
    // speaks for the saves alone.
    server.clearRequests();

    struct Case {
        // Several cases break more than one rule to fix the order of the checks. With gender and
        // birth date both empty the gender is reported, and with no birth date and the card number
        // "1" the birth date is.
        const char *name, *sex, *birth, *card, *alert;
    } cases[] = {
        {"", "男", "1991-01-01", "", "姓名不能为空"},
        {"王小明", "", "", "", "性别不能为空"},
        {"王小明", "男", "", "1", "出生日期不能为空"},
        {"王小明", "男", "1991-01-01", "1", "请输入正确的身份证号"},
        {"王小明", "男", "1991-01-01", "11010519491231", "请输入正确的身份证号"},       // 14 characters
        {"王小明", "男", "1991-01-01", "1101051949123100211", "请输入正确的身份证号"},  // 19
    };
    std::size_t shown = 0;
    for (const Case& c : cases) {
        f.name->setText(c.name);
        f.sex->setText(c.sex);
        f.birth->setText(c.birth);
        f.card->setText(c.card);
        form->saveAction();
        // answerAlert() takes the running number of the alert, so shown has to grow by one with
        // each refused save.
        ASSERT_TRUE(answerAlert(++shown));
        EXPECT_EQ(alertMessages().back(), c.alert) << c.card;
    }
    // A save that slipped past the checks would send its request here, before the list is read.
    settleNetwork();
    EXPECT_TRUE(server.requests().empty());

    // No marital status and no ID card number are fine; 15 characters too.
    server.route("POST", "/vudadedUza/rest/user/maintainUserInfo", peers::RouteEffect::Changes,
                 peers::Answer::json(pf::Value::dict({{"success", "false"}})));
    // The refusal set up above keeps the form open, so both numbers can be saved from one screen.
    // Together with the cases above and the 18 characters of the next test this covers the
    // lengths: 0, 15 and 18 pass; 1, 14 and 19 do not.
    for (const char* card : {"", "110105194912310"}) {
        f.marriage->setText("");
        f.card->setText(card);
        form->saveAction();
        settleNetwork();
    }
    EXPECT_EQ(requestsTo("/user/maintainUserInfo").size(), 2u);
    // Neither save raised an alert, though the server refused both.
    EXPECT_EQ(alertMessages().size(), shown);
}

TEST_F(PersonalInfoTest, MenusAndTheDateSheetFillTheFieldsAndTheSaveSendsTheExactBody) {
    auto form = openForm();
    ASSERT_TRUE(form);
    Form f;
    ASSERT_TRUE(f.complete());
    server.clearRequests();

    ASSERT_TRUE(pf::UIEvents::tap(f.sex));
    EXPECT_FALSE(f.sex->isFirstResponder()) << "no keyboard for the sex field";
    // The menu's titles carry three blanks on each side and are looked up with them; the field
    // receives the bare word.
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("   女   ")));
    EXPECT_EQ(f.sex->text(), "女");
    EXPECT_EQ(pf::Inspector::buttonWithTitle("   男   "), nullptr) << "the menu is gone";

    ASSERT_TRUE(pf::UIEvents::tap(f.marriage));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("   已婚   ")));
    EXPECT_EQ(f.marriage->text(), "已婚");

    ASSERT_TRUE(pf::UIEvents::tap(f.birth));
    auto sheet = pf::visibleViewOfClass<pf::DatePickerSheet>();
    ASSERT_TRUE(sheet && sheet->isShown());
    EXPECT_EQ(sheet->title(), "日期");
    EXPECT_EQ(pf::NSDateFormatter("yyyy-MM-dd").stringFromDate(sheet->datePicker()->date()), "1991-01-01")
        << "the wheels open on the stored date";
    pf::NSDateFormatter local("yyyy-MM-dd HH:mm");  // the device's zone, Shanghai
    // Half an hour before midnight is the sensitive time: a date moved forward by a single hour on
    // its way to the field would read 1990-03-05.
    ASSERT_TRUE(pf::UIEvents::pickDate(sheet->datePicker(), *local.dateFromString("1990-03-04 23:30")));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("确定")));
    EXPECT_EQ(f.birth->text(), "1990-03-04") << "the day picked, whatever its time of day";
    // Opens the sheet a second time, so that the tap on the name field has something to hide.
    ASSERT_TRUE(pf::UIEvents::tap(f.birth));
    ASSERT_TRUE(pf::UIEvents::tap(f.name));
    EXPECT_FALSE(sheet->isShown()) << "another field hides the sheet";

    f.name->setText("");
    // The quote in the name is there for the JSON: it must be escaped in the body, yet stored and
    // shown as a plain quote.
    ASSERT_TRUE(pf::UIEvents::type(f.name, "王\"明"));
    f.card->setText("11010519491231002X");
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("保存")));
    // Checked before the network settles, while the save is still under way.
    EXPECT_EQ(pf::Inspector::hud().status, "正在完善信息");
    settleNetwork();

    auto saved = requestsTo("/user/maintainUserInfo");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].method, "POST");
    EXPECT_EQ(saved[0].header("duvededkey"), "4");
    // Compared as one string, so the order of the keys counts too. The gender goes out as the code
    // "2" for 女, but maritalCode carries the shown word 已婚, not a code.
    EXPECT_EQ(saved[0].decryptedBody,
              "{\"name\":\"王\\\"明\",\"genderCode\":\"2\",\"maritalCode\":\"已婚\",\"birthDate\":\"1990-03-04\","
              "\"identityCardValue\":\"11010519491231002X\",\"unifiedUserId\":\"U10001\"}");
    // The stored keys differ from those in the body: "name" is kept as user_name and "maritalCode"
    // as marryValue.
    EXPECT_EQ(defaults().objectForKey("user_name"), "王\"明");
    EXPECT_EQ(defaults().objectForKey("genderCode"), "2");
    EXPECT_EQ(defaults().objectForKey("birthDate"), "1990-03-04");
    EXPECT_EQ(defaults().objectForKey("identityCardValue"), "11010519491231002X");
    EXPECT_EQ(defaults().objectForKey("marryValue"), "已婚");
    EXPECT_EQ(defaults().objectForKey("qwz_name"), pf::Value()) << "the form leaves qwz_name alone";
    finishAnimations();
    auto page = top<qv::QVKmyselfController>();
    ASSERT_TRUE(page) << "the form closes";
    // The page underneath shows the saved values once it is back. The telephone is unchanged, as
    // the form does not send it.
    EXPECT_EQ(details(), (std::vector<std::string>{"王\"明", "女", "1990-03-04", "已婚", "13800000000"}));
    EXPECT_TRUE(pf::KeyboardManager::sharedManager().isEnabled()) << "on again after the form";
    // The server's copy holds the plain quote again, so the escaping survived the whole trip.
    EXPECT_EQ(accounts.user("13800000000")["name"], "王\"明");
}

TEST_F(PersonalInfoTest, ARefusedSaveChangesNothing) {
    auto form = openForm();
    // The answer carries a message, so the empty alert list below shows that the form does not
    // pass it on.
    server.route("POST", "/vudadedUza/rest/user/maintainUserInfo", peers::RouteEffect::Changes,
                 peers::Answer::json(pf::Value::dict({{"success", "false"}, {"msg", "保存失败"}})));
    pf::textFieldBeside("姓名:")->setText("韩梅梅");
    form->saveAction();
    settleNetwork();
    EXPECT_FALSE(pf::Inspector::hud().visible);
    EXPECT_TRUE(alertMessages().empty()) << "no message";
    EXPECT_EQ(defaults().objectForKey("user_name"), "王小明");
    // The same form object is still on top, not a new one.
    EXPECT_EQ(top<qv::QVKPerfectInfoViewController>(), form);
}

}  // namespace
