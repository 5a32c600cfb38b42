// Fixture of the account screens' tests: the application launched as the
// entry function launches it (root tabs in mainNav, the account classes
// registered), the product server's stand-in with the demo's accounts, and
// the call service's stand-in for the sub-account lookup after a sign-in.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "account/AccountClasses.h"
#include "account/QVKLoginCtrl.h"
#include "account/QWZLoginViewController.h"
#include "peers/AccountDemo.h"
#include "peers/CallServicePeer.h"
#include "peers/ConsultDemo.h"
#include "peers/ProductServer.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/CurlEngine.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/ViewFinders.h"
#include "tests/core/FrameTestSupport.h"

namespace accounttest {

class AccountTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        qv::registerAccountClasses();
        ASSERT_GT(server.start(), 0);
        pf::Settings::shared().set("server.product", pf::Value(server.baseURL()));
        ASSERT_TRUE(accounts.load(peers::accountDemoDataFile()));
        accounts.install(server);
        // The wallets of the demo world behind the account's balances.
        ASSERT_TRUE(wallets.load(peers::consultDemoDataFile()));
        accounts.useWallets([this](const std::string& userId) { return wallets.wallet(userId); });
        ASSERT_TRUE(calls.start());
        pf::Settings::shared().set("callService.base", pf::Value(calls.baseURL()));
    }
    void TearDown() override {
        settleNetwork();
        server.stop();
        calls.stop();
        // No request stated a read changed the state of the server's demos.
        EXPECT_EQ(server.readsThatChangedState(), std::vector<std::string>{});
        FrameTest::TearDown();
    }

    // The application on its "我的" tab.
    void openMeTab() {
        delegate = launch();
        tabs()->setSelectedIndex(3);
        finishAnimations();
    }
    // The me tab's settings row, signed out: the SMS-code login.
    std::shared_ptr<qv::QVKLoginCtrl> openLogin() {
        openMeTab();
        EXPECT_TRUE(pf::UIEvents::tapText("设置"));
        finishAnimations();
        settleNetwork();
        auto login = top<qv::QVKLoginCtrl>();
        EXPECT_TRUE(login);
        return login;
    }
    // Its "密码登录" link: the password login (with a number typed on the
    // SMS-code login first, when given).
    std::shared_ptr<qv::QWZLoginViewController> openPasswordLogin(const std::string& typedNumber = {}) {
        openLogin();
        phoneField()->setText(typedNumber);
        EXPECT_TRUE(pf::UIEvents::tapText("密码登录"));
        finishAnimations();
        return top<qv::QWZLoginViewController>();
    }
    // A form's field, by the hint it shows while empty.
    static std::shared_ptr<pf::UITextField> field(std::string_view placeholder) {
        return std::dynamic_pointer_cast<pf::UITextField>(pf::Inspector::viewWithText(placeholder));
    }
    // A login screen's field, by the picture at its left; a tap on its
    // invitation (the button with the other picture) turns it up first.
    static std::shared_ptr<pf::UITextField> loginField(std::string_view invitation, std::string_view picture) {
        if (auto invite = pf::viewWithPicture(invitation)) pf::UIEvents::tap(invite);
        auto icon = pf::viewWithPicture(picture);
        return std::dynamic_pointer_cast<pf::UITextField>(icon ? icon->superview() : nullptr);
    }
    static std::shared_ptr<pf::UITextField> phoneField() { return loginField("login_user_btn", "login_user"); }
    static std::shared_ptr<pf::UITextField> passwordField() { return loginField("login_psd_btn", "login_psd"); }
    // The text written right of the caption on its line, nearest first (a
    // value beside its title); empty when there is none.
    static std::string textBeside(std::string_view caption) {
        auto c = pf::Inspector::viewWithText(caption);
        if (!c) return {};
        const pf::CGRect cr = c->convertRectToView(c->bounds(), nullptr);
        const double middle = pf::CGRectGetMidY(cr);
        std::shared_ptr<pf::UILabel> best;
        double bestGap = 0;
        for (auto& l : pf::Inspector::visibleViewsOfClass<pf::UILabel>()) {
            if (l == c || std::dynamic_pointer_cast<pf::UIButton>(l->superview())) continue;
            const pf::CGRect r = l->convertRectToView(l->bounds(), nullptr);
            if (middle < pf::CGRectGetMinY(r) || middle > pf::CGRectGetMaxY(r) ||
                pf::CGRectGetMinX(r) < pf::CGRectGetMaxX(cr))
                continue;
            const double gap = pf::CGRectGetMinX(r) - pf::CGRectGetMaxX(cr);
            if (!best || gap < bestGap) best = l, bestGap = gap;
        }
        return best ? best->text() : std::string();
    }
    static std::shared_ptr<pf::UITableView> table() { return pf::visibleViewOfClass<pf::UITableView>(); }
    // The active face of the login control, shown once the fields look valid.
    static std::shared_ptr<pf::UIButton> activeLogin() { return pf::Inspector::buttonWithTitle("马上登录"); }

    std::shared_ptr<pf::TabBarControllerBase> tabs() const {
        return std::dynamic_pointer_cast<pf::TabBarControllerBase>(delegate->mainNav()->viewControllers().front());
    }
    std::shared_ptr<pf::UINavigationController> meNav() const {
        return std::dynamic_pointer_cast<pf::UINavigationController>(tabs()->viewControllers()[3]);
    }
    template <class T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(meNav()->topViewController());
    }

    // The requests the product server saw whose decrypted path ends so.
    std::vector<peers::RecordedRequest> requestsTo(const std::string& tail) const {
        std::vector<peers::RecordedRequest> out;
        for (auto& r : server.requests())
            if (pf::hasSuffix(r.decryptedPath, tail) || pf::contains(r.decryptedPath, tail + "/")) out.push_back(r);
        return out;
    }
    // Waits for the n-th alert and chooses its button.
    static bool answerAlert(std::size_t n, const std::string& button = "确定") {
        if (!qvtest::waitFor([n] { return pf::Inspector::alertLog().size() >= n; })) return false;
        return pf::UIEvents::chooseAlertButton(button);
    }
    static pf::NSUserDefaults& defaults() { return pf::NSUserDefaults::standardUserDefaults(); }
    static void signIn(const char* id = "10001", const char* phone = "13800000000") {
        defaults().setObject(pf::Value(id), "qwz_id");
        defaults().setObject(pf::Value(id), "user_id");
        defaults().setObject(pf::Value(std::string("U") + id), "qwz_unifiedUserId");
        defaults().setObject(pf::Value(phone), "qwz_user_name");
    }

    peers::ProductServer server;
    peers::ConsultDemo wallets;
    peers::AccountDemo accounts;
    peers::CallServicePeer calls;
    std::shared_ptr<qv::AppDelegate> delegate;
};

}  // namespace accounttest
