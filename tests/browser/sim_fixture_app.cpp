// A small application for the browser test of the simulator's page: the
// test screen of tests/platform/sim, where the button shows an alert, the
// alert's "确定" and a row change the heading, and the field refuses "x".
#include "platform/sim/SimApplication.h"
#include "tests/platform/sim/SimFixture.h"

namespace {

class SimFixtureDelegate : public pf::NSObject, public pf::UIApplicationDelegate, public pf::UIAlertViewDelegate {
    PF_CLASS(SimFixtureDelegate, pf::NSObject)
public:
    std::shared_ptr<pf::UIWindow> window;
    std::shared_ptr<qvtest::SimScreen> screen = std::make_shared<qvtest::SimScreen>();

    bool applicationDidFinishLaunchingWithOptions(pf::UIApplication&, const pf::Value&) override {
        window = std::make_shared<pf::UIWindow>(pf::UIScreen::mainScreen()->bounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        screen->button->addTarget(nullptr, "alert", [this](auto&) {
            auto alert = std::make_shared<pf::UIAlertView>("提示", "<b>已点击</b>", self<SimFixtureDelegate>(), "取消",
                                                           std::vector<std::string>{"确定"});
            alert->show();
        }, pf::UIControlEventTouchUpInside);
        return true;
    }
    void alertViewClickedButtonAtIndex(pf::UIAlertView& a, std::int64_t i) override {
        screen->title->setText(a.buttonTitleAtIndex(i) == "确定" ? "已确定" : "已取消");
    }
};

}  // namespace

int main(int argc, char** argv) {
    pf::ClassRegistry::add<SimFixtureDelegate>();
    return pf::SimApplication::main(argc, argv, "SimFixtureDelegate");
}
