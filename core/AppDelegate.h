// The application delegate: the launch sequence (libraries, remote
// notifications, the window with mainNav holding the root tabs, the
// sub-account lookup one second later), the URLs through which the payment
// applications return, the WeChat library's pay response, the push device
// token, the life cycle, and mainNav's delegate.
// The call-service sub-account flow's operations come from SubAccountFlowOwner.
#pragma once

#include <memory>
#include <string>

#include "core/SubAccountFlowOwner.h"
#include "platform/sdk/MapManager.h"
#include "platform/sdk/WeChatMessages.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"

namespace qv {

class AppDelegate : public pf::UIResponder,
                    public pf::UIApplicationDelegate,
                    public pf::UINavigationControllerDelegate,
                    public pf::WeChatSDKDelegate,
                    public SubAccountFlowOwner {
    PF_CLASS(AppDelegate, pf::UIResponder)
public:
    AppDelegate();
    ~AppDelegate() override;

    // The running application's delegate; nullptr when there is none.
    static std::shared_ptr<AppDelegate> shared();

    const std::shared_ptr<pf::UIWindow>& window() const { return window_; }
    void setWindow(std::shared_ptr<pf::UIWindow> w) { window_ = std::move(w); }
    const std::shared_ptr<pf::UINavigationController>& mainNav() const { return mainNav_; }
    void setMainNav(std::shared_ptr<pf::UINavigationController> nav) { mainNav_ = std::move(nav); }

    bool applicationDidFinishLaunchingWithOptions(pf::UIApplication& app, const pf::Value& options) override;
    void customNavbar();
    // Pushes the registered class that the setting app.openScreen names on
    // the selected tab (nothing for an empty or unknown name).
    void openScreenFromSettings();

    // Payment returns; YES for every URL.
    bool applicationOpenURL(pf::UIApplication& app, const std::string& url, const std::string& sourceApplication,
                            const pf::Value& annotation) override;
    bool applicationHandleOpenURL(pf::UIApplication& app, const std::string& url) override;
    // The WeChat library's response.
    void onResp(const pf::WeChatBaseResp& resp) override;

    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(pf::UIApplication& app,
                                                                     const pf::Bytes& token) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(pf::UIApplication&, const pf::Value&) override {}

    void applicationWillResignActive(pf::UIApplication&) override {}
    void applicationDidEnterBackground(pf::UIApplication& app) override;
    void applicationWillEnterForeground(pf::UIApplication& app) override;
    void applicationDidBecomeActive(pf::UIApplication& app) override;
    void applicationWillTerminate(pf::UIApplication&) override {}

    void navigationControllerWillShowViewController(pf::UINavigationController& nav, pf::UIViewController& vc,
                                                    bool animated) override;


private:
    std::shared_ptr<pf::NSObject> deviceDelegateHelper() const;

    std::shared_ptr<pf::UIWindow> window_;
    std::shared_ptr<pf::UINavigationController> mainNav_;
    std::shared_ptr<pf::MapManager> mapManager_;
};

}  // namespace qv
