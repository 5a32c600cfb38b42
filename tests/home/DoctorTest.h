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
};

}  // namespace qvtest
