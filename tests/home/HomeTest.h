// Fixture of the home tab's screens: the doctor screens' fixture with the
// placeholders of the screens the home tab opens, the home screen as the
// root of its navigation controller, and the product server's answers to
// the home screen's loads.
#pragma once

#include <memory>
#include <string>

#include "home/MainCtrl.h"
#include "tests/home/DoctorTest.h"

namespace qvtest {

class HomeTest : public DoctorTest {
protected:
    void SetUp() override;
    // The ads of a code: records with the given targets, pictures by name.
    void serveAds(const std::string& code, const pf::Value& records);
    // The home screen as root of a new navigation controller, shown.
    std::shared_ptr<qv::MainCtrl> openHome();
    // The class a placeholder or screen on top stands for.
    std::string topName() const;

    std::shared_ptr<qv::MainCtrl> home;
};

}  // namespace qvtest
