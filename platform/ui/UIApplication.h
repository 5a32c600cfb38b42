// The application object: its delegate and life cycle, its windows, URLs
// opened, the icon badge and the calls that register for remote
// notifications. Launch and the life-cycle events are driven by
// UIApplicationMain in the application and by the event layer in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/UIResponder.h"

namespace pf {

class UIApplication;
class UIWindow;

inline constexpr const char* UIApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

enum class UIApplicationState { Active = 0, Inactive = 1, Background = 2 };

// Bit set of remote-notification kinds (badge 1, sound 2, alert 4).
using UIRemoteNotificationType = unsigned;
inline constexpr UIRemoteNotificationType UIRemoteNotificationTypeBadge = 1 << 0;
inline constexpr UIRemoteNotificationType UIRemoteNotificationTypeSound = 1 << 1;
inline constexpr UIRemoteNotificationType UIRemoteNotificationTypeAlert = 1 << 2;

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(UIApplication& app, const Value& options) { return true; }
    virtual void applicationWillResignActive(UIApplication& app) {}
    virtual void applicationDidEnterBackground(UIApplication& app) {}
    virtual void applicationWillEnterForeground(UIApplication& app) {}
    virtual void applicationDidBecomeActive(UIApplication& app) {}
    virtual void applicationWillTerminate(UIApplication& app) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication& app) {}
    // A URL handed to the application by another one; the default hands it
    // to applicationHandleOpenURL, as the phone does when only that is there.
    virtual bool applicationOpenURL(UIApplication& app, const std::string& url, const std::string& sourceApplication,
                                    const Value& annotation) {
        return applicationHandleOpenURL(app, url);
    }
    virtual bool applicationHandleOpenURL(UIApplication& app, const std::string& url) { return false; }
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication& app, const Bytes& token) {}
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication& app, const Value& error) {}
    virtual void applicationDidReceiveRemoteNotification(UIApplication& app, const Value& userInfo) {}
    virtual void applicationDidRegisterUserNotificationSettings(UIApplication& app, const Value& settings) {}
};

class UIApplication : public UIResponder {
    PF_CLASS(UIApplication, UIResponder)
public:
    static std::shared_ptr<UIApplication> sharedApplication();

    // The delegate is kept alive by the application (UIApplicationMain makes
    // it and hands it over).
    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> d) { delegate_ = std::move(d); }
    UIApplicationState applicationState() const { return state_; }

    std::shared_ptr<UIWindow> keyWindow() const;
    std::vector<std::shared_ptr<UIWindow>> windows() const;

    // Opening URLs: recorded in order; answers canOpenURL. Web, telephone,
    // mail, SMS and store addresses can be opened, and the schemes that
    // tests or the simulator declare installed.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setSchemeInstalled(const std::string& scheme, bool installed);

    std::int64_t applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(std::int64_t n) { badge_ = n; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool on) { networkActivity_ = on; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool on) { idleTimerDisabled_ = on; }

    // Touches: ignored between begin and end (counted), as on the phone,
    // and while a screen slides in or out or an alert appears
    // (ignoreInteractionEventsFor). What a person does then (UIEvents) does
    // nothing.
    void beginIgnoringInteractionEvents() { ++ignoring_; }
    void endIgnoringInteractionEvents() { ignoring_ -= ignoring_ > 0; }
    bool isIgnoringInteractionEvents() const;
    // Touches are ignored from now until the time has passed since the work
    // at hand ended (the run loop's turn that began a transition), on the
    // main run loop's clock: a screen slides in once it is drawn, however
    // long making it took, and a touch that waited for it is ignored.
    void ignoreInteractionEventsFor(double seconds);
    // How long the timed ignoring lasts from now (its whole time when it
    // starts at the end of this turn), and how long it lasts in all (the
    // screen change's duration); 0 when there is none.
    double ignoredTimeLeft() const;
    double ignoredTimeLength() const { return ignoredTimeLeft() > 0 ? ignoreLength_ : 0; }

    // Remote notifications: each call is recorded as {"call": name,
    // "types": bits} for the device layer and tests; a token or a failure
    // comes back through the receive... operations.
    void registerForRemoteNotificationTypes(UIRemoteNotificationType types);
    void registerUserNotificationSettings(UIRemoteNotificationType types);
    void registerForRemoteNotifications();
    const Array& remoteNotificationCalls() const { return remoteCalls_; }
    void receiveDeviceToken(const Bytes& token);
    void receiveRemoteNotificationError(const Value& error);
    void receiveRemoteNotification(const Value& userInfo);

    // Life cycle. launch makes the delegate finish launching and the
    // application active; the others are a person leaving, returning, or
    // the system ending the application.
    bool launch(std::shared_ptr<UIApplicationDelegate> delegate, const Value& options = {});
    void enterBackground();
    void enterForeground();
    void terminate();
    // The system runs short of memory.
    void receiveMemoryWarning();
    // Another application hands a URL back (a payment result, a callback).
    bool receiveOpenURL(const std::string& url, const std::string& sourceApplication, const Value& annotation = {});

private:
    friend class UIEvents;
    // Ends the time of ignored touches that transitions and alerts began:
    // the person of tests, who waits for the screen to come to rest.
    void endTimedIgnoring() { ignoreUntil_ = startingIgnore_ = 0; }

    // Drops the delegate, hides the windows, drops the first responder and
    // any pending transition; the application's reset (SharedState).
    static void reset();

    std::shared_ptr<UIApplicationDelegate> delegate_;
    UIApplicationState state_ = UIApplicationState::Inactive;
    std::vector<std::string> openedURLs_;
    std::set<std::string> installedSchemes_;
    std::int64_t badge_ = 0;
    bool statusBarHidden_ = false, networkActivity_ = false, idleTimerDisabled_ = false;
    Array remoteCalls_;
    int ignoring_ = 0;
    double ignoreUntil_ = 0;
    double startingIgnore_ = 0;  // a time that starts when the turn ends
    double ignoreLength_ = 0;
};

// Makes the delegate of the named class (from the class registry), launches
// the application and runs the main run loop until it is stopped.
int UIApplicationMain(int argc, char** argv, const std::string& delegateClassName);

}  // namespace pf
