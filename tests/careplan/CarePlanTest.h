// Fixture of the care-plan screens: the screen-test base (the product
// server's stand-in, user "10001" signed in, a navigation controller) with
// the care-plan classes and the consultations' uploads on the server.
#pragma once

#include <memory>
#include <string>

#include "careplan/CarePlanClasses.h"
#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/UIKit.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

inline const std::string kCarePlan = "/csm/zorvApi/";

inline peers::Answer carePlanOk(const pf::Value& data) { return peers::demoOk(data); }

class CarePlanTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        qv::registerCarePlanClasses();
        uploads.install(server);
    }

    peers::ConsultDemo uploads;
};

}  // namespace qvtest
