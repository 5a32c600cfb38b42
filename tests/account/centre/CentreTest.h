// Fixture of the user centre's screens: the screen-test base (the product
// server's stand-in, user "10001" signed in, a navigation controller) with
// the user centre's classes and the article screens that messages and
// favourites open as placeholders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "account/centre/UserCentreClasses.h"
#include "platform/ui/PlaceholderViewController.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

class CentreTest : public ServerScreenTest {
protected:
    // The texts a view shows, in drawing order (a row's title and text).
    static std::vector<std::string> textsIn(const std::shared_ptr<pf::UIView>& view) {
        std::vector<std::string> out;
        if (!view || view->isHidden()) return out;
        if (auto t = view->visibleText(); !t.empty()) out.push_back(t);
        for (const auto& v : view->subviews())
            for (auto& t : textsIn(v)) out.push_back(std::move(t));
        return out;
    }

    void SetUp() override {
        ServerScreenTest::SetUp();
        qv::registerUserCentreClasses();
        for (const char* name : {"QVKEINformationDetailCtrl", "QWZArticalDetail"})
            pf::PlaceholderViewController::registerPlaceholder(name);
    }
};

}  // namespace qvtest
