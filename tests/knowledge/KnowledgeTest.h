// Fixture of the self-diagnosis screens: the doctor screens' fixture (the
// product server's stand-in, a signed-in user, the home tab's classes) with
// the knowledge classes, and the helpers its tests share.
#pragma once

#include <string>
#include <vector>

#include "knowledge/KnowledgeClasses.h"
#include "tests/home/DoctorTest.h"

namespace qvtest {

class KnowledgeTest : public DoctorTest {
protected:
    void SetUp() override {
        DoctorTest::SetUp();
        qv::registerKnowledgeClasses();
    }
    // The decrypted paths and queries of the requests under the prefix.
    std::vector<std::string> targetsTo(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& r : requestsTo(prefix))
            out.push_back(r.decryptedQuery.empty() ? r.decryptedPath : r.decryptedPath + "?" + r.decryptedQuery);
        return out;
    }
    // Of two lists side by side, the left or the right one.
    static std::shared_ptr<pf::UITableView> sideList(bool left) {
        for (auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if ((t->frame().origin.x == 0) == left) return t;
        return nullptr;
    }
};

inline const std::string kRest = "/vudadedUza/rest/";

}  // namespace qvtest
