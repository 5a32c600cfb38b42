#include "core/AppDelegate.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "core/QVKRootTabViewController.h"
#include "core/ScreenByName.h"
#include "core/SharedInstance.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/NSURL.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/CloudCallDevice.h"
#include "platform/sdk/WeChatSDK.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/kit/KeyboardManager.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

AppDelegate::AppDelegate() : SubAccountFlowOwner(false) {}

AppDelegate::~AppDelegate() = default;

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(pf::UIApplication::sharedApplication()->delegate());
}

std::shared_ptr<pf::NSObject> AppDelegate::deviceDelegateHelper() const {
    return sharedInstanceNamed("DeviceDelegateHelper");
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(pf::UIApplication& app, const pf::Value&) {
    auto& settings = pf::Settings::shared();

    // 1. The WeChat library.
    pf::WeChatSDK::registerApp(settings.string("wechat.appId"), "wx_pay");

    // 2. The map service; its answer is not examined.
    mapManager_ = std::make_shared<pf::MapManager>();
    mapManager_->start(settings.string("map.accessKey"), nullptr);

    // 3. The keyboard-avoidance manager.
    auto& keyboard = pf::KeyboardManager::sharedManager();
    keyboard.setEnable(true);
    keyboard.setShouldResignOnTouchOutside(true);
    keyboard.setShouldToolbarUsesTextFieldTintColor(true);
    keyboard.setEnableAutoToolbar(true);

    // 4. Remote notifications: badge, sound and alert.
    const pf::UIRemoteNotificationType types =
        pf::UIRemoteNotificationTypeBadge | pf::UIRemoteNotificationTypeSound | pf::UIRemoteNotificationTypeAlert;
    if (pf::Value(pf::UIDevice::currentDevice()->systemVersion()).doubleValue() >= 8.0) {
        app.registerUserNotificationSettings(types);
        app.registerForRemoteNotifications();
    } else {
        app.registerForRemoteNotificationTypes(types);
    }

    // 5. The quick question's unsent text never survives a launch.
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    if (!defaults.objectForKey("ziXun").isNil()) defaults.removeObjectForKey("ziXun");

    // 6, 7. The window and the look of every navigation bar.
    window_ = std::make_shared<pf::UIWindow>(screenBounds());
    customNavbar();

    // 8. The messaging layer hears the cloud-communication library.
    pf::CloudCallDevice::sharedInstance().setDelegate(
        std::dynamic_pointer_cast<pf::CloudCallDeviceDelegate>(deviceDelegateHelper()));

    // 9, 10. The root tabs inside mainNav.
    auto root = std::make_shared<QVKRootTabViewController>();
    root->tabBar()->setTranslucent(true);
    mainNav_ = std::make_shared<pf::UINavigationController>(root);
    mainNav_->navigationBar()->setBarTintColor(pf::UIColor::whiteColor());
    mainNav_->view()->setBackgroundColor(pf::UIColor::whiteColor());
    mainNav_->setDelegate(weakSelf<AppDelegate>());
    mainNav_->setNavigationBarHidden(true, false);
    mainNav_->navigationBar()->setTranslucent(false);

    // 11. No hairline under mainNav's bar: in each direct subview of the
    // bar, the first image view goes.
    auto barSubviews = mainNav_->navigationBar()->subviews();
    for (const auto& sub : barSubviews) {
        auto inner = sub->subviews();
        for (const auto& view : inner) {
            if (view->isKindOfClass("UIImageView")) {
                view->removeFromSuperview();
                break;
            }
        }
    }

    // 12. The window shows mainNav.
    window_->setRootViewController(mainNav_);
    window_->makeKeyAndVisible();

    // The run option app.openScreen: a screen that no screen opens, pushed
    // on the selected tab once the launch is done.
    auto weak = weakSelf<AppDelegate>();
    if (!settings.string("app.openScreen").empty())
        pf::RunLoop::main().post([weak] {
            if (auto s = weak.lock()) s->openScreenFromSettings();
        });

    // 13. The sub-account lookup, one second later.
    pf::RunLoop::main().performAfter(self<AppDelegate>(), "getVOIPSubAccount", 1.0, [weak] {
        if (auto s = weak.lock()) s->getVOIPSubAccount();
    });
    return true;
}

void AppDelegate::openScreenFromSettings() {
    std::string name = pf::Settings::shared().string("app.openScreen");
    if (name.empty() || !mainNav_ || mainNav_->viewControllers().empty()) return;
    auto tabs = std::dynamic_pointer_cast<pf::TabBarControllerBase>(mainNav_->viewControllers().front());
    auto nav = tabs ? std::dynamic_pointer_cast<pf::UINavigationController>(tabs->selectedViewController()) : nullptr;
    if (!nav) return;
    if (auto screen = screenNamed(name)) {
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(screen, false);
        // The application's back item where the screen brings none of its
        // own: the bar's plain one would name the tab's screen in the
        // system's colour.
        screen->view();
        auto item = screen->navigationItem();
        if (item->leftBarButtonItems().empty() && !item->hidesBackButton())
            setBackUpItem(*screen, popAction(*screen, "popViewControllerAnimated:"));
    }
}

void AppDelegate::customNavbar() {
    auto appearance = pf::UINavigationBar::appearance();
    appearance->setBackgroundImage(pf::UIImage::imageNamed("icon_nav_bg")->stretchableImageWithLeftCapWidth(250, 1),
                                   pf::UIBarMetrics::Default);
    pf::TextAttributes title;
    title.foregroundColor = pf::UIColor::whiteColor();
    appearance->setTitleTextAttributes(title);
    appearance->setShadowImage(std::make_shared<pf::UIImage>());
}

bool AppDelegate::applicationOpenURL(pf::UIApplication&, const std::string& url, const std::string& sourceApplication,
                                     const pf::Value&) {
    if (sourceApplication == "com.tencent.xin") {
        pf::WeChatSDK::handleOpenURL(url, this);
    } else if (auto parsed = pf::NSURL::URLWithString(url); parsed && parsed->host() == "safepay") {
        pf::AlipaySDK::defaultService().processOrderWithPaymentResult(url, [](const pf::Value& resultDic) {
            pf::NSNotificationCenter::defaultCenter().postNotificationName("AlipayResult", resultDic);
        });
    }
    return true;
}

bool AppDelegate::applicationHandleOpenURL(pf::UIApplication&, const std::string& url) {
    pf::WeChatSDK::handleOpenURL(url, this);
    return true;
}

void AppDelegate::onResp(const pf::WeChatBaseResp& resp) {
    if (!dynamic_cast<const pf::WeChatPayResp*>(&resp)) return;
    pf::ProgressHUD::dismiss();
    // WeChat's common error is its word that it does not know (its answer
    // to the payment was lost): it may have paid, so it is asked about as a
    // yes is. Only a certain no (cancelled, not sent) is a failure, and
    // frees the order for another payment.
    if (resp.errCode != pf::WeChatSuccess && resp.errCode != pf::WeChatErrCommon) {
        PaymentConfirmation::refused(PaymentConfirmation::lastHandedOver());
        AllMethod::showAltMsg(pf::Value("支付失败"));
        return;
    }
    // WeChat's word is not the payment: the paying order screen asks its
    // server (PaymentConfirmation) and says paid only when it knows.
    std::shared_ptr<pf::UINavigationController> nav;
    if (mainNav_ && !mainNav_->viewControllers().empty()) {
        auto tabs = std::dynamic_pointer_cast<pf::TabBarControllerBase>(mainNav_->viewControllers().front());
        nav = tabs ? std::dynamic_pointer_cast<pf::UINavigationController>(tabs->selectedViewController()) : nullptr;
    }
    if (nav) {
        for (const auto& vc : nav->viewControllers()) {
            if (vc->isKindOfClass("QVKAdviceOrderViewController") || vc->isKindOfClass("QVKOrderInfoViewController")) {
                vc->performSelector("confirmPayment");
                return;
            }
        }
    }
    // No screen to confirm it: the bill is no longer the wallet's, and waits
    // its time (or its wallet's word) like any other not yet confirmed.
    PaymentConfirmation::walletLetGo(PaymentConfirmation::lastHandedOver());
    AllMethod::showAltMsg(pf::Value(PaymentConfirmation::unconfirmedText("“订单”")));
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(pf::UIApplication&,
                                                                              const pf::Bytes& token) {
    pf::CloudCallDevice::sharedInstance().applicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
    std::string text = pf::Value(token).description();
    for (const char* unwanted : {"<", ">", " "}) text = pf::replaceAll(text, unwanted, "");
    pf::NSUserDefaults::standardUserDefaults().setObject(pf::Value(text), "deviceToken");
}

void AppDelegate::applicationDidEnterBackground(pf::UIApplication&) {
    if (auto helper = deviceDelegateHelper()) {
        helper->setValueForKey(pf::Value(true), "isB2F");
        helper->setValueForKey(pf::Value(), "preDate");
    }
}

void AppDelegate::applicationWillEnterForeground(pf::UIApplication& app) { app.setApplicationIconBadgeNumber(0); }

void AppDelegate::applicationDidBecomeActive(pf::UIApplication&) {
    if (auto helper = deviceDelegateHelper()) helper->setValueForKey(pf::Value(pf::dateNow()), "preDate");
}

void AppDelegate::navigationControllerWillShowViewController(pf::UINavigationController& nav, pf::UIViewController& vc,
                                                             bool) {
    if (vc.isKindOfClass("QVKTotalMessageViewController")) nav.setNavigationBarHidden(false, false);
    else if (vc.isKindOfClass("UITabBarController")) nav.setNavigationBarHidden(true, false);
}

}  // namespace qv
