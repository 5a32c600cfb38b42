/*
 * Keeps the one application object and moves it through its life cycle, telling the delegate first
 * and posting the matching notification after it. It also decides when touches are ignored, from a
 * counter and from a timed span that starts on a later run loop turn. URLs opened and registration
 * calls are only recorded here, and answers come in through the receive operations.
 * UIApplicationMain ties it together by making the delegate, launching and running the main loop;
 * reset returns the same object to its starting state.
 */
#include "platform/ui/UIApplication.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace pf {

namespace {
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = lowercase(url.substr(0, colon));
    for (char c : scheme)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return {};
    return scheme;
}

void post(const char* name) {
    NSNotificationCenter::defaultCenter().postNotificationName(name, Value(UIApplication::sharedApplication()));
}
}  // namespace

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
    // The static makes this run once, so the reset is registered once. The pointer is never
    // deleted, so the object isn't destroyed with other statics at exit.
    static auto* app = [] {
        auto* made = new std::shared_ptr<UIApplication>(std::make_shared<UIApplication>());
        SharedState::registerReset([] { reset(); });
        return made;
    }();
    return *app;
}

// Any one of three is enough: an open begin/end pair, a timed span waiting to start, or one whose
// end is still ahead.
bool UIApplication::isIgnoringInteractionEvents() const {
    return ignoring_ > 0 || startingIgnore_ > 0 || clockNow() < ignoreUntil_;
}

// A span that hasn't started counts in full. With ignoreUntil_ at 10.5, the clock at 10.2 and
// nothing waiting, 0.3 is left.
double UIApplication::ignoredTimeLeft() const { return std::max({startingIgnore_, ignoreUntil_ - clockNow(), 0.0}); }

void UIApplication::ignoreInteractionEventsFor(double seconds) {
    if (seconds <= 0) return;
    // Must come before startingIgnore_ is raised: after that some time would always be left, and
    // the length of a span long over could win over the new one.
    ignoreLength_ = ignoredTimeLeft() > 0 ? std::max(ignoreLength_, seconds) : seconds;
    // Only the first call of a turn posts the block; later ones just raise the waiting time. Calls
    // with 0.3 and then 0.5 post one block, which at clock 10 sets the end to 10.5.
    bool first = startingIgnore_ == 0;
    startingIgnore_ = std::max(startingIgnore_, seconds);
    if (!first) return;
    RunLoop::main().post([] {
        auto app = sharedApplication();
        // endTimedIgnoring or reset may have cleared the waiting time before this block ran.
        if (app->startingIgnore_ <= 0) return;
        // Taking the later end keeps a short new span from cutting a longer running one.
        app->ignoreUntil_ = std::max(app->ignoreUntil_, clockNow() + app->startingIgnore_);
        app->startingIgnore_ = 0;
    });
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const { return UIWindow::keyWindow(); }
std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const { return UIWindow::allWindows(); }

bool UIApplication::canOpenURL(const std::string& url) const {
    static const char* always[] = {"http", "https", "tel",       "telprompt",    "mailto",
                                   "sms",  "itms",  "itms-apps", "itms-services"};
    std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    for (const char* s : always)
        if (scheme == s) return true;
    // Schemes are stored in lowercase by setSchemeInstalled and schemeOf gives lowercase, so case
    // never matters here.
    return installedSchemes_.count(scheme) > 0;
}

bool UIApplication::openURL(const std::string& url) {
    // Recorded before the check, so URLs that can't be opened are in the list too.
    openedURLs_.push_back(url);
    return canOpenURL(url);
}

void UIApplication::setSchemeInstalled(const std::string& scheme, bool installed) {
    if (installed) installedSchemes_.insert(lowercase(scheme));
    else installedSchemes_.erase(lowercase(scheme));
}

void UIApplication::registerForRemoteNotificationTypes(UIRemoteNotificationType types) {
    remoteCalls_.push_back(Value::dict({{"call", "registerForRemoteNotificationTypes"}, {"types", types}}));
}

void UIApplication::registerUserNotificationSettings(UIRemoteNotificationType types) {
    remoteCalls_.push_back(Value::dict({{"call", "registerUserNotificationSettings"}, {"types", types}}));
    auto keep = self<UIApplication>();
    // The answer comes from the run loop, not inside this call. The delegate is read when the
    // block runs, so one set in the meantime gets it.
    RunLoop::main().post([keep, types] {
        if (auto d = keep->delegate_)
            d->applicationDidRegisterUserNotificationSettings(*keep, Value::dict({{"types", types}}));
    });
}

void UIApplication::registerForRemoteNotifications() {
    remoteCalls_.push_back(Value::dict({{"call", "registerForRemoteNotifications"}}));
}

void UIApplication::receiveDeviceToken(const Bytes& token) {
    if (delegate_) delegate_->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void UIApplication::receiveRemoteNotificationError(const Value& error) {
    if (delegate_) delegate_->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void UIApplication::receiveRemoteNotification(const Value& userInfo) {
    if (delegate_) delegate_->applicationDidReceiveRemoteNotification(*this, userInfo);
}

bool UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate, const Value& options) {
    // Holds a reference so that the object outlives the callbacks below.
    auto keep = self<UIApplication>();
    delegate_ = std::move(delegate);
    // Without a delegate this counts as success. A false result is only returned to the caller;
    // the application still becomes active.
    bool ok = !delegate_ || delegate_->applicationDidFinishLaunchingWithOptions(*this, options);
    post(UIApplicationDidFinishLaunchingNotification);
    // Set after the launch callback and notification, so on a first launch those still see
    // Inactive, while applicationDidBecomeActive sees Active.
    state_ = UIApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
    return ok;
}

void UIApplication::enterBackground() {
    // A second call does nothing, so the delegate doesn't hear of the same departure twice.
    if (state_ == UIApplicationState::Background) return;
    auto keep = self<UIApplication>();
    // Passes through Inactive: the resign callback and notification see that state, and the
    // background ones see Background.
    state_ = UIApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(UIApplicationWillResignActiveNotification);
    state_ = UIApplicationState::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground() {
    // Only a return from Background counts. A freshly made application is Inactive and must go
    // through launch.
    if (state_ != UIApplicationState::Background) return;
    auto keep = self<UIApplication>();
    state_ = UIApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(UIApplicationWillEnterForegroundNotification);
    state_ = UIApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::terminate() {
    auto keep = self<UIApplication>();
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(UIApplicationWillTerminateNotification);
}

void UIApplication::receiveMemoryWarning() {
    auto keep = self<UIApplication>();
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(UIApplicationDidReceiveMemoryWarningNotification);
}

bool UIApplication::receiveOpenURL(const std::string& url, const std::string& sourceApplication,
                                   const Value& annotation) {
    // With nobody to take the URL the answer is false, as for one that was refused.
    if (!delegate_) return false;
    auto keep = self<UIApplication>();
    return delegate_->applicationOpenURL(*this, url, sourceApplication, annotation);
}

// Works on the shared object in place, so pointers to it that others hold stay valid.
void UIApplication::reset() {
    auto app = sharedApplication();
    UIViewController::dropPendingTransition();
    if (auto fr = UIResponder::currentFirstResponder()) UIResponder::setCurrentFirstResponder(nullptr);
    for (auto& w : UIWindow::allWindows()) w->setHidden(true);
    UIWindow::clearKeyWindow();
    app->delegate_.reset();
    app->state_ = UIApplicationState::Inactive;
    app->openedURLs_.clear();
    app->installedSchemes_.clear();
    app->badge_ = 0;
    app->statusBarHidden_ = app->networkActivity_ = app->idleTimerDisabled_ = false;
    app->remoteCalls_.clear();
    app->ignoring_ = 0;
    // ignoreLength_ can keep its value: ignoredTimeLength gives 0 while no time is left, and the
    // next span overwrites it.
    app->ignoreUntil_ = app->startingIgnore_ = 0;
}

int UIApplicationMain(int, char**, const std::string& delegateClassName) {
    auto object = ClassRegistry::create(delegateClassName);
    auto delegate = std::dynamic_pointer_cast<UIApplicationDelegate>(object);
    // Null both when no object was made and when its class isn't an application delegate; either
    // way the run loop never starts.
    if (!delegate) {
        logLine("UIApplicationMain: no application delegate class named " + delegateClassName);
        return 1;
    }
    RunLoop::main();
    UIApplication::sharedApplication()->launch(delegate);
    RunLoop::main().run();
    return 0;
}

}  // namespace pf
