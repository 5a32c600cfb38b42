#include "tests/support/ScreenTest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"

namespace qvtest {

void ScreenTest::TearDown() {
    pf::SharedState::resetAll();
    window_.reset();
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
