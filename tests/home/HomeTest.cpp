#include "tests/home/HomeTest.h"

#include "platform/ui/PlaceholderViewController.h"

namespace qvtest {

using pf::Value;

void HomeTest::SetUp() {
    DoctorTest::SetUp();
    // Screens of other subsystems that the tiles open.
    for (const char* name : {"QVKHostipalCtrl", "QVKTotalMessageViewController", "QVKQuickAskViewController",
                             "QVKPatientFormsViewController", "QWZDiagnoseCtrl", "QVKhealthAssessViewController",
                             "QVKCheckDeaseViewController", "QVKEInfomationViewController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
    server.route(
        "GET", "/vudadedUza/rest/doctorSearch/getIndexInfo/{a}/{b}",
        ok(Value::dict({{"docList", Value::array({Value::dict({{"doctor_id", "D001"}, {"name", "李明华"}})})}})));
    serveAds("APP001", Value::array());
    serveAds("APP004", Value::array());
    server.route("GET", "/duveded/zorvApi/message/messageList/{size}/{page}", ok(Value::dict({{"totals", 0}})));
    server.route("GET", "/vudadedUza/rest/hospitalSearch/hospitalList/{page}/{size}", ok(Value::array()));
}

void HomeTest::serveAds(const std::string& code, const Value& records) {
    server.route("GET", "/vudadedUza/rest/advertise/getAdvertise/" + code, ok(records));
}

std::shared_ptr<qv::MainCtrl> HomeTest::openHome() {
    home = std::make_shared<qv::MainCtrl>();
    nav_ = std::make_shared<pf::UINavigationController>(home);
    nav_->navigationBar()->setTranslucent(false);
    show(nav_);
    pf::UIEvents::settle();
    return home;
}

std::string HomeTest::topName() const {
    auto t = top();
    if (!t) return "";
    if (auto p = std::dynamic_pointer_cast<pf::PlaceholderViewController>(t)) return p->standsFor();
    return t->className();
}

}  // namespace qvtest
