// Fixture of the self-diagnosis screens: the screen-test base (the product
// server's stand-in, user "10001" signed in, a navigation controller) with
// the knowledge classes, the doctor's page they open as a placeholder, and
// the helpers its tests share.
#pragma once

#include <string>
#include <vector>

#include "knowledge/KnowledgeClasses.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

class KnowledgeTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        pf::PlaceholderViewController::registerPlaceholder("QVKDoctorInfomationController");
        qv::registerKnowledgeClasses();
    }
    // The bids of a list of body-part records.
    static std::vector<std::string> bidsOf(const pf::Value& records) {
        std::vector<std::string> out;
        for (const auto& r : records.arrayValue()) out.push_back(r["bid"].stringValue());
        return out;
    }
};

}  // namespace qvtest
