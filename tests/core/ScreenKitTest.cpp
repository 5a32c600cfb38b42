// The screen kit: screens opened by class name with ordered properties, and
// properties received by name through a class's table.
#include <gtest/gtest.h>

#include "core/KeyedProperties.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "tests/support/ScreenTest.h"

namespace {

using pf::Value;

// A form that receives a record and a mode by name; the edit form below
// adds a key of its own over it.
class KitForm : public qv::KeyedProperties<KitForm, pf::UIViewController> {
    PF_CLASS(KitForm, pf::UIViewController)
public:
    static const qv::PropertyTable<KitForm>& propertyTable() {
        static const qv::PropertyTable<KitForm> table{
            {"record", &KitForm::record},
            {"mode", [](KitForm& s, const Value& v) { s.mode = v.intValue(); },
             [](const KitForm& s) { return Value(s.mode); }},
        };
        return table;
    }
    Value record;
    int mode = 0;
};

class KitEditForm : public qv::KeyedProperties<KitEditForm, KitForm> {
    PF_CLASS(KitEditForm, KitForm)
public:
    static const qv::PropertyTable<KitEditForm>& propertyTable() {
        static const qv::PropertyTable<KitEditForm> table{
            {"editedID", [](KitEditForm& s, const Value& v) { s.editedID = v.stringValue(); }}};
        return table;
    }
    std::string editedID;
};

class ScreenKitTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        pf::PlaceholderViewController::registerPlaceholder("KitLaterScreen");
        pf::ClassRegistry::add<KitEditForm>();
    }
};

TEST_F(ScreenKitTest, AScreenByNameIsPushedOrPresentedWithItsPropertiesInOrder) {
    auto nav = std::make_shared<pf::UINavigationController>(std::make_shared<pf::UIViewController>());
    show(nav);

    auto pushed = qv::pushScreenNamed(nav, "KitLaterScreen", {{"b", Value(2)}, {"a", Value("x")}, {"n", Value()}});
    finishAnimations();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(nav->topViewController(), pushed);
    auto placeholder = std::dynamic_pointer_cast<pf::PlaceholderViewController>(pushed);
    ASSERT_TRUE(placeholder);
    // The order the caller gave, nil kept as null.
    EXPECT_EQ(pf::toJSONString(Value(placeholder->recordedValues()), false), R"({"b":2,"a":"x","n":null})");

    auto real = qv::presentScreenNamed(*nav, "KitEditForm", {{"record", Value::dict({{"id", 7}})}, {"mode", Value(2)}});
    finishAnimations();
    ASSERT_TRUE(real);
    EXPECT_EQ(nav->presentedViewController(), real);
    EXPECT_EQ(std::dynamic_pointer_cast<KitEditForm>(real)->mode, 2);

    // An unknown class or a missing navigation controller opens nothing.
    EXPECT_FALSE(qv::pushScreenNamed(nav, "KitNoSuchScreen"));
    EXPECT_FALSE(qv::pushScreenNamed(nullptr, "KitLaterScreen"));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(ScreenKitTest, PropertiesByNameGoThroughEachClassTableThenTheBag) {
    auto form = std::make_shared<KitEditForm>();
    pf::NSObject& object = *form;
    object.setValueForKey(Value::dict({{"id", 7}}), "record");  // the base class's table, a value member
    object.setValueForKey(Value("3"), "mode");                  // the base class's table, a setter
    object.setValueForKey(Value(12), "editedID");               // the class's own table, set only
    object.setValueForKey(Value("kept"), "unlisted");           // no table: the object's bag

    EXPECT_EQ(form->record["id"], 7);
    EXPECT_EQ(form->mode, 3);
    EXPECT_EQ(form->editedID, "12");
    EXPECT_EQ(object.valueForKey("record")["id"], 7);
    EXPECT_EQ(object.valueForKey("mode"), 3);
    EXPECT_EQ(object.valueForKey("unlisted"), "kept");
    // A key the table sets but does not read is not kept twice.
    EXPECT_TRUE(object.valueForKey("editedID").isNil());
}

TEST_F(ScreenKitTest, ScreenMeasuresFollowTheSettingsAtEachCall) {
    EXPECT_EQ(qv::screenWidth(), 320);
    pf::Settings::shared().set("screen.width", Value(375));
    pf::Settings::shared().set("screen.height", Value(667));
    EXPECT_EQ(qv::screenBounds(), pf::CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(qv::screenWidth() - 15, 360);
    pf::Settings::shared().reload();
    EXPECT_EQ(qv::screenWidth(), 320) << "a reload forgets what was set";
}

}  // namespace
