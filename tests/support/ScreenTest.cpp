#include "tests/support/ScreenTest.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace qvtest {

void ScreenTest::SetUp() {
    AppTest::SetUp();
    pf::UIApplication::reset();
    pf::NSNotificationCenter::defaultCenter().reset();
}

void ScreenTest::TearDown() {
    pf::UIApplication::reset();
    window_.reset();
    pf::NSNotificationCenter::defaultCenter().reset();
    AppTest::TearDown();
}

std::shared_ptr<pf::UIWindow> ScreenTest::show(const std::shared_ptr<pf::UIViewController>& root) {
    window_ = std::make_shared<pf::UIWindow>(pf::UIScreen::mainScreen()->bounds());
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    pf::UIEvents::settle();
    return window_;
}

void ScreenTest::finishAnimations(double seconds) {
    pf::RunLoop::main().advance(seconds);
    pf::UIEvents::settle();
}

}  // namespace qvtest
