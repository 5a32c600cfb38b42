// The application's entry: registers the classes that are made by name and
// runs the application's main loop with the delegate class AppDelegate,
// with the simulator's page server beside it (see SimApplication.h;
// --headless or the setting sim.enabled false runs without it).
//
// Classes with start-up work of their own (the content views' page engine
// and cache) hook into the launch here, before it happens. The network
// library loads beside the launch, on a thread of its own (CurlEngine.h).
//
// With QELVORA_EXIT_AFTER_LAUNCH set, the process ends on the loop's first
// turn after the launch, right there (output flushed, nothing torn down):
// the start-up benchmark measures up to there.
#include <cstdio>
#include <cstdlib>

#include "account/AccountClasses.h"
#include "account/centre/UserCentreClasses.h"
#include "calls/CallsClasses.h"
#include "careplan/CarePlanClasses.h"
#include "consult/ConsultClasses.h"
#include "core/CoreClasses.h"
#include "home/HomeClasses.h"
#include "knowledge/KnowledgeClasses.h"
#include "orders/OrdersClasses.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CurlEngine.h"
#include "platform/sdk/AlipayFace.h"
#include "platform/sdk/CloudCallDevice.h"
#include "platform/sdk/WeChatFace.h"
#include "platform/sim/SimApplication.h"
#include "platform/ui/UIKit.h"
#include "registration/RegistrationClasses.h"
#include "shop/ShopClasses.h"
#include "widgets/WebContentView.h"

int main(int argc, char** argv) {
    pf::SimApplication::blockStopSignals();
    pf::CurlEngine::prepareInBackground();
    pf::SecureStore::shared();  // says in the log which store keeps the secrets
    pf::registerUIKitClasses();
    qv::registerCoreClasses();
    qv::registerAccountClasses();
    qv::registerUserCentreClasses();
    qv::registerHomeClasses();
    qv::registerConsultClasses();
    qv::registerCarePlanClasses();
    qv::registerRegistrationClasses();
    qv::registerOrdersClasses();
    qv::registerShopClasses();
    qv::registerCallsClasses();
    qv::registerKnowledgeClasses();
    // Calls reach the device through the call service's event channel.
    pf::CloudCallDevice::sharedInstance().setEventChannelEnabled(
        pf::Settings::shared().boolean("callService.eventChannel"));
    qv::WebContentView::load();
    // The demo has no Alipay or WeChat application: their faces stand in.
    pf::AlipayFace::setEnabled(true);
    pf::WeChatFace::setEnabled(true);
    if (std::getenv("QELVORA_EXIT_AFTER_LAUNCH"))
        pf::RunLoop::main().post([] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
    return pf::SimApplication::main(argc, argv, "AppDelegate");
}
