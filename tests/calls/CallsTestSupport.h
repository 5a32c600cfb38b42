// Fixture of the messaging and call layer's tests: the application frame
// launched (mainNav with the root tabs) with the calls' classes registered,
// the library stand-in signed in, fresh messaging state, and helpers to
// hand the library's reports to the delegate object.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calls/CallsClasses.h"
#include "calls/DemoGlobalClass.h"
#include "calls/DeviceDelegateHelper.h"
#include "calls/VideoViewController.h"
#include "calls/VoipIncomingViewController.h"
#include "platform/ui/ViewFinders.h"
#include "tests/core/FrameTestSupport.h"

namespace callstest {

// What the delegate answers to an incoming call: nil when it shows (or
// keeps) the call, "" when it turns the call away.
inline const std::optional<std::optional<std::string>> kShown{std::optional<std::string>()};
inline const std::optional<std::optional<std::string>> kTurnedAway{std::optional<std::string>(std::string())};

class CallsTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        qv::registerCallsClasses();
    }

    // The application launched and the library signed in (as loginYTX does).
    void launchSignedIn() {
        delegate = launch();
        signIn();
    }
    static void signIn() {
        pf::CloudCallLoginInfo info;
        info.username = "80012345678901";
        info.userPassword = "pwd";
        pf::CloudCallDevice::sharedInstance().login(info, nullptr);
        pf::RunLoop::main().drain();
    }
    static pf::CloudCallDevice& device() { return pf::CloudCallDevice::sharedInstance(); }
    static std::shared_ptr<qv::DeviceDelegateHelper> helper() { return qv::DeviceDelegateHelper::sharedInstance(); }
    static std::shared_ptr<qv::DemoGlobalClass> global() { return qv::DemoGlobalClass::sharedInstance(); }

    // An incoming call through the library: the delegate's answer, or
    // nullopt when the report did not reach it.
    static std::optional<std::optional<std::string>> incoming(const std::string& callid, unsigned type = 0,
                                                              const std::string& name = "李明华",
                                                              const std::string& phone = "0571-80000001",
                                                              const std::string& account = "90000000000001") {
        std::optional<std::optional<std::string>> answer;
        device().report([&](pf::CloudCallDeviceDelegate& d) {
            answer = d.onIncomingCallReceived(callid, account, phone, name, type);
        });
        return answer;
    }
    static void callEvent(const std::string& callid, unsigned status, int reason = 0) {
        auto call = pf::CloudCallVoIPCall::make(callid, status, reason);
        device().report([&](pf::CloudCallDeviceDelegate& d) { d.onCallEvents(call); });
    }
    // The control a person sees that the screen names so (its accessibility
    // identifier), or null.
    static std::shared_ptr<pf::UIView> control(const std::string& name) {
        for (const auto& v : pf::Inspector::visibleViews())
            if (v->accessibilityIdentifier() == name) return v;
        return nullptr;
    }
    static bool tapControl(const std::string& name) {
        pf::UIEvents::settle();
        auto v = control(name);
        return v && pf::UIEvents::tap(v);
    }
    // Whether a person sees the text (what is on screen when not).
    static ::testing::AssertionResult seen(const std::string& text) {
        if (pf::Inspector::viewWithText(text)) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "\"" << text << "\" is not on screen; it shows:";
        for (const auto& t : pf::Inspector::visibleTexts()) failure << " \"" << t << "\"";
        return failure;
    }
    static bool pictureSeen(const std::string& name) { return pf::viewWithPicture(name) != nullptr; }
    std::shared_ptr<pf::UIViewController> presented() const { return delegate->mainNav()->presentedViewController(); }
    template <class T>
    std::shared_ptr<T> presentedAs() const {
        return std::dynamic_pointer_cast<T>(presented());
    }
    // "Component.call" of the call manager's and the sounds' journal entries.
    static std::vector<std::string> managerCalls() { return pf::CallJournal::shared().calls("CloudCallManager"); }
    static std::vector<std::string> soundCalls() { return pf::CallJournal::shared().calls("SystemSound"); }

    std::shared_ptr<qv::AppDelegate> delegate;
};

}  // namespace callstest
