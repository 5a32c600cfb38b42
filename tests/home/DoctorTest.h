// Fixture of the doctor screens: the screen-test base (the product server's
// stand-in, user "10001" signed in, a navigation controller) with the home
// tab's classes, and placeholders for the screens of other subsystems that
// they open.
#pragma once

#include "home/HomeClasses.h"
#include "platform/ui/PlaceholderViewController.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

class DoctorTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        for (const char* name : {"QVKLoginCtrl", "QVKInfoEvalCtrl", "QVKMyAskRecordCOntrollerViewController"})
            pf::PlaceholderViewController::registerPlaceholder(name);
        qv::registerHomeClasses();
    }
    // The rows of a section of the table on screen.
    static std::int64_t rows(std::int64_t section) {
        auto t = table();
        return t && section < t->numberOfSections() ? t->numberOfRowsInSection(section) : 0;
    }
};

}  // namespace qvtest
