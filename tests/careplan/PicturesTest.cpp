// Every picture the care-plan screens show has its file: the screens with
// their rows, the refresh overlay, the attachment menu and a voice row.
#include <gtest/gtest.h>

#include "careplan/QVKConversationViewController.h"
#include "careplan/QVKFormDetailViewController.h"
#include "careplan/QVKPatientMedicalItemInfoViewController.h"
#include "tests/careplan/CarePlanTest.h"

using pf::Value;
using namespace qvtest;

namespace {

// The fixture adds nothing to CarePlanTest; it only gives these tests a suite name of their own.
class CarePlanPicturesTest : public CarePlanTest {};

TEST_F(CarePlanPicturesTest, EveryPictureHasItsFile) {
    // The first reply has an attachment and content_type A but no text, which makes the voice row;
    // the second has text only. Both kinds of row are therefore on screen when the pictures are
    // looked up.
    server.route("GET", kCarePlan + "reply/replyList/D001/10001", peers::RouteEffect::Reads,
                 carePlanOk(Value::dict(
                     {{"replyList", Value::array({Value::dict({{"reply_type", "D"},
                                                               {"reply_content", ""},
                                                               {"upload_attachment_url", "x.mp3"},
                                                               {"content_type", "A"}}),
                                                  Value::dict({{"reply_type", "U"}, {"reply_content", "好"}})})},
                      {"doctorUrl", ""}})));
    // DS1 and H1 are the dossier_id and id handed to QVKPatientMedicalItemInfoViewController
    // below, so they have to be changed together.
    server.route(
        "GET", kCarePlan + "healing/getHealingInfo/DS1/H1", peers::RouteEffect::Reads,
        carePlanOk(Value::dict({{"plans", Value::array({Value::dict(
                                              {{"kind_name", "随访表单"},
                                               {"plan", Value::array({Value::dict({{"title", "周随访表"}})})}})})}})));
    server.route("GET", kCarePlan + "healing/userGetHealing/10001", peers::RouteEffect::Reads,
                 carePlanOk(Value::array({Value::dict({{"id", "H1"}, {"healing_name", "初诊"}})})));
    // Screens are opened by class name, each with the properties it is given before it shows. D001
    // and 10001 for the conversation are the ids in the reply route above.
    const std::vector<std::pair<std::string, qv::ScreenProperties>> screens = {
        {"QVKPatientFormsViewController", {}},
        {"QVKPatientMedicalInfoViewController", {}},
        {"QVKPatientMedicalItemInfoViewController", {{"infoDic", Value::dict({{"id", "H1"}, {"dossier_id", "DS1"}})}}},
        {"QVKCycleViewController", {{"formId", Value("F1")}, {"from", Value("doctor")}}},
        {"QVKPatientDetailInfoViewController", {}},
        {"QVKConversationViewController", {{"doctorId", Value("D001")}, {"userId", Value("10001")}}},
        {"QVKFormDetailViewController", {{"dic", Value::dict({{"link", "/f.htm?a=1"}})}}},
        {"QVKAddDiseaseViewController", {}},
    };
    // The form page fails to load, so its refresh picture shows.
    server.fail("GET", "/csm/f.htm", peers::Fault::closeConnection());
    for (const auto& [name, properties] : screens) {
        SCOPED_TRACE(name);
        auto screen = open<pf::UIViewController>(name, properties);
        settleNetwork();
        pf::UIEvents::settle();
        // The form page is waited for by its picture. Without this wait the check could run before
        // the failed load has put the refresh picture up, and would pass without having looked at
        // it.
        if (std::dynamic_pointer_cast<qv::QVKFormDetailViewController>(screen))
            until([&] { return pf::viewWithPicture("refresh") != nullptr; }, "the refresh picture");
        pf::UIEvents::settle();
        // Comparing with an empty set, and not just asking whether the set is empty, makes a
        // failure print the names of the missing pictures.
        EXPECT_EQ(missingPictures(*screen->view()), std::set<std::string>{});
        startAfresh();
    }
}

}  // namespace
