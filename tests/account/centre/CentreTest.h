// Fixture of the user centre's screens: a clean screen layer, the product
// server's stand-in on a free port, a signed-in user in the user defaults,
// and a navigation controller to push the screen under test on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "peers/ProductServer.h"
#include "platform/ui/ViewFinders.h"
#include "tests/support/ScreenTest.h"

namespace qvtest {

class CentreTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the signed-in user's keys (user id "10001").
    static void signIn();
    // The shared state reset as between two tests (no screens, alerts or
    // observers left), keeping the server, its address and the signed-in
    // user: the next case of a table starts afresh.
    void startAfresh();
    // Shows a navigation controller with a plain root screen and pushes the
    // screen on it, without animation.
    void push(const std::shared_ptr<pf::UIViewController>& screen);
    // Waits until the condition holds, running the main loop; fails the
    // test when it does not within the bound.
    void until(const std::function<bool()>& condition, const char* what);
    // Waits for the server to have seen n requests in all and for their
    // answers to be handled.
    void settleRequests(std::size_t n);
    // Runs the loop until every exchange has ended and its answer was handled.
    static void settleNetwork();
    // The recorded requests whose decrypted path starts with the prefix.
    std::vector<peers::RecordedRequest> requestsTo(const std::string& prefix) const;
    // The alert texts shown so far.
    static std::vector<std::string> alertMessages();
    // The screen on top of the navigation stack.
    std::shared_ptr<pf::UIViewController> top() const { return nav_ ? nav_->topViewController() : nullptr; }
    // The frontmost table a person sees (the list of the screen on top).
    static std::shared_ptr<pf::UITableView> table() { return pf::visibleViewOfClass<pf::UITableView>(); }
    // Whether a person sees the text anywhere.
    static bool seen(const std::string& text) {
        for (const auto& t : pf::Inspector::visibleTexts())
            if (t == text) return true;
        return false;
    }
    // Whether a spinner turns on the screen (a page or a list loading).
    static bool spinning() {
        auto spinner = pf::visibleViewOfClass<pf::UIActivityIndicatorView>();
        return spinner && spinner->isAnimating();
    }

    peers::ProductServer server;
    std::shared_ptr<pf::UINavigationController> nav_;
};

// JSON answer text.
std::string jsonText(const pf::Value& v);
// The query item of a recorded request, unescaped.
std::string queryItem(const peers::RecordedRequest& r, const std::string& name);

}  // namespace qvtest
