// Fixture of the self-diagnosis screens: the screen-test base (the product
// server's stand-in, user "10001" signed in, a navigation controller) with
// the knowledge classes, the doctor's page they open as a placeholder, and
// the helpers its tests share.
#pragma once

#include <string>
#include <vector>

#include "knowledge/KnowledgeClasses.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/UITableView.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

class KnowledgeTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        pf::PlaceholderViewController::registerPlaceholder("QVKDoctorInfomationController");
        qv::registerKnowledgeClasses();
    }
    // Of two lists side by side, the left or the right one.
    static std::shared_ptr<pf::UITableView> sideList(bool left) {
        for (auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if ((t->frame().origin.x == 0) == left) return t;
        return nullptr;
    }
};

}  // namespace qvtest
