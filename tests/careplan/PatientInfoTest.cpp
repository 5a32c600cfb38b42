// The patient information form: filled from user_info by the sex and
// marital tables, empty for "new", read-only; and the editing configuration
// of an enabled field (previous and next at the ends, pop-overs, dictation).
#include <gtest/gtest.h>

#include "careplan/QVKPatientDetailInfoViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/TextMetrics.h"
#include "tests/careplan/CarePlanTest.h"

using pf::Value;
using qv::QVKPatientDetailInfoViewController;
using namespace qvtest;

namespace {

// Works on the stored "user_info" entry, which the form reads when it opens. Tests therefore
// choose the patient through openForm and look at the fields by tag, 1 to 11.
class PatientInfoTest : public CarePlanTest {
protected:
    // A nil argument means "leave it out": nil info removes the stored entry, and nil from or
    // topics adds no property. That differs from Value::null(), which is stored as a value.
    std::shared_ptr<QVKPatientDetailInfoViewController> openForm(Value info, Value from = Value(),
                                                                 Value topics = Value()) {
        auto& d = pf::NSUserDefaults::standardUserDefaults();
        // Removing the key matters, since an entry set by an earlier openForm would otherwise fill
        // this form.
        if (info.isNil()) d.removeObjectForKey("user_info");
        else d.setObject(info, "user_info");
        qv::ScreenProperties properties;
        // This assigns the whole list, so it has to run before the topics are appended.
        if (!from.isNil()) properties = {{"from", from}};
        if (!topics.isNil()) properties.push_back({"topicsArray", topics});
        return open<QVKPatientDetailInfoViewController>("QVKPatientDetailInfoViewController", properties);
    }
    // The pop-over menu on screen (the sex, the marital status or the topics).
    static std::shared_ptr<pf::PopoverMenu> menu() { return pf::visibleViewOfClass<pf::PopoverMenu>(); }
};

TEST_F(PatientInfoTest, SexAndMaritalStatusByTheirTables) {
    struct Case {
        Value gender, married;
        const char* sex;
        const char* status;
    };
    // An empty or null marital code falls back to "未婚", while the unknown code 99 leaves the field
    // blank. The sex has no such fallback: missing, empty and the unknown "3" all give an empty
    // field.
    const Case cases[] = {
        {Value("1"), Value(""), "男", "未婚"},
        {Value("2"), Value("90"), "女", "其他"},
        {Value(), Value("99"), "", ""},
        {Value("1"), Value("21"), "男", "初婚"},
        {Value("2"), Value::null(), "女", "未婚"},
        {Value(""), Value("20"), "", "已婚"},
        {Value("3"), Value("10"), "", "未婚"},
    };
    for (const auto& c : cases) {
        Value info = Value::dict({{"name", "王小明"}, {"telephone", "13800000000"}, {"hos_name", Value::null()}});
        // For the nil case the key is absent altogether, which covers a record without any gender
        // entry.
        if (!c.gender.isNil()) info.setObject(c.gender, "gender");
        // The key is spelled "marryed" in the data the form reads; a corrected spelling here would
        // make every row look like a missing status.
        info.setObject(c.married, "marryed");
        auto screen = openForm(info);
        EXPECT_EQ(screen->title(), "患者信息");
        EXPECT_EQ(screen->getValueOfTextFieldWithTag(1), "王小明");
        EXPECT_EQ(screen->getValueOfTextFieldWithTag(3), "13800000000");
        EXPECT_EQ(screen->getValueOfTextFieldWithTag(6), "");
        EXPECT_EQ(screen->getValueOfTextFieldWithTag(7), c.sex);
        EXPECT_EQ(screen->getValueOfTextFieldWithTag(9), c.status);
        startAfresh();
    }
}

TEST_F(PatientInfoTest, NewStartsEmptyAndNoFieldReactsToATap) {
    // The stored name and sex are there to be ignored: with "new" the loop expects blanks in all
    // fields but 9, which shows the default status.
    auto screen = openForm(Value::dict({{"name", "王小明"}, {"gender", "1"}}), Value("new"));
    for (std::int64_t tag = 1; tag <= 11; ++tag) {
        auto f = screen->field(tag);
        ASSERT_TRUE(f) << tag;
        EXPECT_EQ(f->text(), tag == 9 ? "未婚" : "") << tag;
        EXPECT_FALSE(f->isEnabled());
        // The result of the tap is not checked; what counts is that the field does not take the
        // focus.
        pf::UIEvents::tap(f);
        EXPECT_FALSE(f->isFirstResponder());
    }
    EXPECT_EQ(screen->field(8)->placeholder(), "YYYY-MM-DD");
    EXPECT_FALSE(menu());
    // Without user_info: no sex is made up; marital status "未婚".
    startAfresh();
    screen = openForm(Value());
    EXPECT_EQ(screen->getValueOfTextFieldWithTag(7), "");
    EXPECT_EQ(screen->getValueOfTextFieldWithTag(9), "未婚");
}

TEST_F(PatientInfoTest, AnEnabledFieldsEditingConfiguration) {
    auto screen = openForm(Value::dict({{"name", "T"}}));
    // The form opens with its fields disabled, and a disabled field would not take the focus, so
    // the test enables them itself to reach the editing code.
    for (std::int64_t tag = 1; tag <= 11; ++tag) screen->field(tag)->setEnabled(true);
    // Previous on the first field and next on the last leave the focus.
    ASSERT_TRUE(screen->field(1)->becomeFirstResponder());
    screen->previousAction();
    EXPECT_TRUE(screen->field(1)->isFirstResponder());
    screen->nextAction();
    EXPECT_TRUE(screen->field(2)->isFirstResponder());
    ASSERT_TRUE(screen->field(11)->becomeFirstResponder());
    screen->nextAction();
    EXPECT_TRUE(screen->field(11)->isFirstResponder());

    // The sex field opens its pop-over instead of the keyboard.
    EXPECT_FALSE(screen->field(7)->becomeFirstResponder());
    ASSERT_TRUE(menu() && menu()->isShown());
    // The choice is delivered by calling the screen's menu callback directly with an index, here 0
    // for "男"; in the marital menu below, index 5 is "再婚".
    screen->popoverMenuDidSelectItemAtIndex(*menu(), 0);
    EXPECT_EQ(screen->getValueOfTextFieldWithTag(7), "男");
    EXPECT_FALSE(screen->field(9)->becomeFirstResponder());
    ASSERT_TRUE(menu());
    screen->popoverMenuDidSelectItemAtIndex(*menu(), 5);
    EXPECT_EQ(screen->getValueOfTextFieldWithTag(9), "再婚");

    // Dictation into the name field: T, then A, then B.
    ASSERT_TRUE(screen->field(1)->becomeFirstResponder());
    screen->btnVoiceRegClicked();
    auto dialog = pf::visibleViewOfClass<pf::RecognizerDialog>();
    ASSERT_TRUE(dialog);
    // Each heard piece is appended to what the field holds, so "T" becomes "TA" and then "TAB".
    // Neither the unfinished nor the finishing piece replaces the text.
    ASSERT_TRUE(dialog->hear("A", false));
    EXPECT_EQ(screen->getValueOfTextFieldWithTag(1), "TA");
    ASSERT_TRUE(dialog->hear("B", true));
    EXPECT_EQ(screen->getValueOfTextFieldWithTag(1), "TAB");
}

TEST_F(PatientInfoTest, TheTopicListFillsTheDepartment) {
    // Without topics the department field takes the keyboard.
    auto plain = openForm(Value::dict({{"department", "内科"}}));
    plain->field(5)->setEnabled(true);
    EXPECT_TRUE(plain->field(5)->becomeFirstResponder());
    EXPECT_FALSE(menu());
    startAfresh();

    // One short name and one long enough to wrap, so that the two rows must come out with
    // different heights.
    const Value topics = Value::array({Value::dict({{"id", "T1"}, {"topic_name", "心血管内科"}}),
                                       Value::dict({{"id", "T2"}, {"topic_name", "高血压随访与用药指导门诊"}})});
    auto screen = openForm(Value::dict({{"department", "内科"}}), Value(), topics);
    screen->field(5)->setEnabled(true);
    EXPECT_FALSE(screen->field(5)->becomeFirstResponder());
    auto pop = menu();
    ASSERT_TRUE(pop && pop->isShown());
    auto table = std::dynamic_pointer_cast<pf::UITableView>(pop->contentView());
    ASSERT_TRUE(table) << "the topics in the pop-over";
    // The qualifier is needed because the local variable hides the fixture's table(). Both lookups
    // must lead to the same table.
    EXPECT_EQ(this->table(), table);
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    // A row is as high as its name wrapped at 100 points, and 5 more.
    const auto font = pf::UIFont::systemFontOfSize(14);
    for (std::int64_t row : {0, 1}) {
        const std::string name = topics[static_cast<std::size_t>(row)]["topic_name"].stringValue();
        // The expected height is measured with the same font and width limit as the row, so a
        // change to either in the screen has to be repeated here.
        EXPECT_EQ(table->rectForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0)).size.height,
                  pf::TextMetrics::boundingSize(name, font, pf::CGSizeMake(100, 200)).height + 5)
            << name;
    }
    // Guards the check above against passing with names that both fit on one line.
    EXPECT_GT(table->rectForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 0)).size.height,
              table->rectForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0)).size.height);

    // Choosing a topic closes the menu and replaces the stored department "内科" with the full topic
    // name.
    ASSERT_TRUE(pf::UIEvents::selectRow(table, pf::NSIndexPath::indexPathForRow(1, 0)));
    EXPECT_FALSE(menu());
    EXPECT_EQ(screen->getValueOfTextFieldWithTag(5), "高血压随访与用药指导门诊");
}

}  // namespace
