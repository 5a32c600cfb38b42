// Fixture of the care-plan screens: the user centre's fixture (the product
// server's stand-in, user "10001" signed in) with the care-plan classes, the
// consultations' uploads on the server, and helpers to open a screen by name
// with its properties.
#pragma once

#include <memory>
#include <string>

#include "careplan/CarePlanClasses.h"
#include "core/ScreenByName.h"
#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/UIKit.h"
#include "tests/account/centre/CentreTest.h"

namespace qvtest {

inline const std::string kCarePlan = "/csm/zorvApi/";

inline peers::Answer carePlanOk(const pf::Value& data) { return peers::demoOk(data); }

class CarePlanTest : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        qv::registerCarePlanClasses();
        uploads.install(server);
    }
    template <class T>
    std::shared_ptr<T> open(const std::string& name, const qv::ScreenProperties& properties = {}) {
        auto screen = std::dynamic_pointer_cast<T>(qv::screenNamed(name, properties));
        EXPECT_TRUE(screen) << name;
        if (screen) push(screen);
        return screen;
    }
    // The decrypted bodies of the requests to the path.
    std::vector<pf::Value> bodiesTo(const std::string& path) const {
        std::vector<pf::Value> out;
        for (const auto& r : requestsTo(path)) out.push_back(pf::parseJSON(r.decryptedBody.value_or(r.body)));
        return out;
    }

    peers::ConsultDemo uploads;
};

}  // namespace qvtest
