// Fixture of the doctor screens: the user centre's fixture (the product
// server's stand-in, a signed-in user "10001", a navigation controller) with
// the home tab's classes, and placeholders for the screens of subsystems
// not linked here.
#pragma once

#include <memory>
#include <string>

#include "home/HomeClasses.h"
#include "peers/DemoSupport.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/PlaceholderViewController.h"
#include "tests/account/centre/CentreTest.h"

namespace qvtest {

class DoctorTest : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        for (const char* name : {"QVKLoginCtrl", "QVKInfoEvalCtrl", "QVKMyAskRecordCOntrollerViewController"})
            pf::PlaceholderViewController::registerPlaceholder(name);
        qv::registerHomeClasses();
    }
    static void signOut() {
        auto& d = pf::NSUserDefaults::standardUserDefaults();
        for (const char* key : {"qwz_id", "user_id", "qwz_unifiedUserId"}) d.removeObjectForKey(key);
    }
};

// {"success":"true","data":data}
inline peers::Answer ok(const pf::Value& data) { return peers::demoOk(data); }

}  // namespace qvtest
