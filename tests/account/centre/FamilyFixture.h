// The family list's fixture: a server with three members (the third with
// null sex, age and telephone), a log of the family-member notifications,
// and finders for a row's summary and buttons.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/centre/QVKEditQuickAskViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "tests/account/centre/CentreTest.h"

namespace qvtest {

using peers::Answer;
using pf::Value;
using qv::QVKEditQuickAskViewController;

inline const std::string kList = "/vudadedUza/rest/userFamily/familyList/10001";

// The first id is a number and the others are strings, so a list that shows all three has read
// both kinds. The tests rely on the order: row(1) is 李芳, whose fields are all filled, and row(2)
// is 乐乐, with the nulls.
inline Value members() {
    return Value::array({
        Value::dict({{"id", 1},
                     {"name", "王小明"},
                     {"gender_code", "1"},
                     {"age", 35},
                     {"telephone", "13800000000"},
                     {"birth_date", "1991-01-01"},
                     {"identity_card_value", Value::null()}}),
        Value::dict({{"id", "2"},
                     {"name", "李芳"},
                     {"gender_code", "2"},
                     {"age", 33},
                     {"telephone", "13900000001"},
                     {"birth_date", "1993-03-08"},
                     {"identity_card_value", "110101199303080023"}}),
        Value::dict({{"id", "3"},
                     {"name", "乐乐"},
                     {"gender_code", Value::null()},
                     {"age", Value::null()},
                     {"telephone", Value::null()},
                     {"birth_date", "2020-06-01"},
                     {"identity_card_value", Value::null()}}),
    });
}

// Every notification of the family members, in order.
struct NotificationLog {
    std::vector<std::pair<std::string, Value>> seen;
    // Registers under its own address, and the callbacks hold that address too. A log must
    // therefore stay where it was made, and it hears only what is posted after that.
    NotificationLog() {
        for (const char* name : {"resfreshDetail_Noti", "appoint_Noti", "resfreshDelete_Noti", "resfreshNotification",
                                 "resfreshNotificationEdit"})
            pf::NSNotificationCenter::defaultCenter().addObserver(
                this, name, [this](const pf::NSNotification& n) { seen.emplace_back(n.name, n.userInfo); });
    }
    // Must run before the memory goes, or a later notification would write into a dead log.
    ~NotificationLog() { pf::NSNotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [n, _] : seen) out.push_back(n);
        return out;
    }
};

class FamilyMembersTest : public qvtest::CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        server.route("GET", kList, peers::RouteEffect::Reads,
                     Answer::json(Value::dict({{"success", "true"}, {"data", members()}})));
    }
    // Pushes a new list each time and returns once its three sections stand. The list stays in the
    // member, so that a test can later check that a form popped back to it.
    std::shared_ptr<QVKEditQuickAskViewController> open() {
        list = std::make_shared<QVKEditQuickAskViewController>();
        push(list);
        until([&] { return listedMembers() == 3; }, "the members");
        return list;
    }
    // The members listed, a section each.
    static std::int64_t listedMembers() { return table() ? table()->numberOfSections() : 0; }
    // Counts from 0 and does not check for a table, so the list must be on screen, as it is after
    // open.
    static std::shared_ptr<pf::UITableViewCell> row(int section) {
        return table()->cellForRowAtIndexPath({section, 0});
    }
    // Takes the first rich text label directly under the content view. The "(none)" stands for a
    // row without one and shows up readably in a failed comparison.
    static std::string summary(const std::shared_ptr<pf::UITableViewCell>& cell) {
        for (const auto& v : cell->contentView()->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::RichTextLabel>(v)) return l->plainText();
        return "(none)";
    }
    // Finds a button by a label placed inside it, not by the button's title, and gives null when
    // no button of the row carries the word.
    static std::shared_ptr<pf::UIButton> button(const std::shared_ptr<pf::UITableViewCell>& cell,
                                                const std::string& word) {
        for (const auto& v : cell->contentView()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v))
                for (const auto& s : b->subviews())
                    if (auto l = std::dynamic_pointer_cast<pf::UILabel>(s); l && l->text() == word) return b;
        return nullptr;
    }
    std::shared_ptr<QVKEditQuickAskViewController> list;
};

}  // namespace qvtest
