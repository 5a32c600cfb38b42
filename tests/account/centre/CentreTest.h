// Fixture of the user centre's screens: the screen-test base (the product
// server's stand-in, user "10001" signed in, a navigation controller) with
// the user centre's classes and the article screens that messages and
// favourites open as placeholders.
#pragma once

#include "account/centre/UserCentreClasses.h"
#include "platform/ui/PlaceholderViewController.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

class CentreTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        qv::registerUserCentreClasses();
        for (const char* name : {"QVKEINformationDetailCtrl", "QWZArticalDetail"})
            pf::PlaceholderViewController::registerPlaceholder(name);
    }
};

}  // namespace qvtest
