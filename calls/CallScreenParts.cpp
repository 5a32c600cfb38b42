#include "calls/CallScreenParts.h"

#include "calls/DeviceDelegateHelper.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

namespace qv {

void CallScreenParts::loadView(pf::UIViewController& screen, std::shared_ptr<pf::UIView>& bgView) {
    auto frame = pf::UIScreen::mainScreen()->applicationFrame();
    if (pf::Value(pf::UIDevice::currentDevice()->systemVersion()).doubleValue() >= 7.0) {
        // The background keeps the application frame inside its plain view,
        // which the full-screen presentation stretches over the whole
        // screen: it starts under the status bar and ends at the bottom.
        bgView = std::make_shared<pf::UIView>(frame);
        auto v = std::make_shared<pf::UIView>(frame);
        v->addSubview(bgView);
        screen.setView(v);
    } else {
        bgView = std::make_shared<pf::UIView>(frame);
        screen.setView(bgView);
    }
}

void CallScreenParts::endCallBusy(const pf::UIViewController& screen) {
    if (auto helper = DeviceDelegateHelper::sharedInstance()) helper->endCallBusy(&screen);
}

void CallScreenParts::close(pf::UIViewController& screen) {
    if (!screen.presentingViewController()) return;
    const pf::UIViewController* me = &screen;
    screen.dismissViewControllerAnimated(true, [me] {
        if (auto helper = DeviceDelegateHelper::sharedInstance()) helper->callScreenDidClose(me);
    });
}

}  // namespace qv
