// The base of every screen test against the product server: the screen
// fixture (fresh home, virtual clock, shared state reset, a key window) with
// the product server's stand-in on a free port, a signed-in user ("10001")
// and a navigation controller to push the screen under test on; waits for
// requests and their answers; the requests and bodies the server saw.
//
// A subsystem's fixture derives from it and adds only its classes, the
// placeholders of the screens it opens and its demo data (see
// tests/README.md).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ScreenByName.h"
#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "peers/DoctorWorldDemo.h"
#include "peers/ProductServer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/PlaceholderViewController.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/ViewFinders.h"
#include "tests/support/ScreenTest.h"

namespace qvtest {

// The product server's REST base.
inline const std::string kRest = "/vudadedUza/rest/";

// The ways a request fails that a screen must tell from an answer: the
// server's error, a broken answer (text that is not JSON; JSON whose values
// are of the wrong types) and one that never comes (a stall that the
// client's time-out ends).
enum class Failure { ServerError, NotJSON, WrongTypes, Stall };
inline constexpr Failure kFailures[] = {Failure::ServerError, Failure::NotJSON, Failure::WrongTypes, Failure::Stall};
const char* nameOf(Failure failure);
// The fault that makes a route (or a vendor's route) fail so.
peers::Fault faultOf(Failure failure);

// The ways a list's answer gives no list (core/ListAnswer.h), each the
// fault of its route: the server's error page, bytes of no sense, an empty
// body, an answer cut short, a success without its data, a refusal.
struct ListFailure {
    const char* name;
    peers::Fault fault;
};
const std::vector<ListFailure>& listFailures();

// What the screens said since a mark: the alerts' messages, then the
// progress overlay's error texts.
struct SaidMark {
    std::size_t alerts = 0, overlay = 0;
};
SaidMark markSaid();
std::vector<std::string> saidSince(const SaidMark& mark);

class ServerScreenTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the signed-in user's keys (user id "10001" unless told).
    static void signIn(const std::string& id = "10001");
    // Removes them: nobody is signed in.
    static void signOut();
    // The frontmost table a person sees (the list of the screen on top).
    static std::shared_ptr<pf::UITableView> table() { return pf::visibleViewOfClass<pf::UITableView>(); }
    // Whether a spinner turns on the screen (a page or a list loading).
    static bool spinning() {
        auto spinner = pf::visibleViewOfClass<pf::UIActivityIndicatorView>();
        return spinner && spinner->isAnimating();
    }
    // The shared state reset as between two tests (no screens, alerts or
    // observers left), keeping the server, its address and the signed-in
    // user: the next case of a table starts afresh.
    void startAfresh();

    // Shows a navigation controller with a plain root screen and pushes the
    // screen on it, without animation.
    void push(const std::shared_ptr<pf::UIViewController>& screen);
    // The screen of the class name with its properties (as another
    // subsystem opens it), pushed; none (and a failure) when no class has
    // that name or it is not a T.
    template <class T = pf::UIViewController>
    std::shared_ptr<T> open(const std::string& name, const qv::ScreenProperties& properties = {}) {
        auto screen = std::dynamic_pointer_cast<T>(qv::screenNamed(name, properties));
        EXPECT_TRUE(screen) << name;
        if (screen) push(screen);
        return screen;
    }
    // The screen on top of the navigation stack.
    std::shared_ptr<pf::UIViewController> top() const { return nav_ ? nav_->topViewController() : nullptr; }
    // The placeholder on top of the stack when it stands for the class.
    std::shared_ptr<pf::PlaceholderViewController> placeholderOnTop(const std::string& name) const;

    // Waits until the condition holds, running the main loop; fails the
    // test when it does not within the bound.
    void until(const std::function<bool()>& condition, const char* what);
    // Waits for the server to have seen n requests in all and for their
    // answers to be handled.
    void settleRequests(std::size_t n);
    // Waits until the server has seen n requests whose path starts so and
    // their answers were handled, animations (the progress overlay's fade)
    // over.
    void awaitRequests(const std::string& prefix, std::size_t n);
    // Waits until `seen` reaches n, then, for a stall, runs the clock past
    // every client's time-out; the answers handled, animations over.
    void awaitFailure(Failure failure, const std::function<std::size_t()>& seen, std::size_t n);

    // The recorded requests whose decrypted path starts with the prefix.
    std::vector<peers::RecordedRequest> requestsTo(const std::string& prefix) const;
    // Their decrypted paths, each with its decrypted query after "?".
    std::vector<std::string> targetsTo(const std::string& prefix) const;
    // Their bodies as JSON, decrypted.
    std::vector<pf::Value> bodiesTo(const std::string& prefix) const;
    // A request's body as sent, decrypted when it was ciphertext.
    static std::string bodyOf(const peers::RecordedRequest& r);
    // The same, read as JSON.
    static pf::Value jsonBodyOf(const peers::RecordedRequest& r);

    // The demo's doctors and its consultation world (consultation and
    // medicine orders, wallets, bills, uploads) loaded and on the server.
    ::testing::AssertionResult installConsultWorld(peers::DoctorWorldDemo& doctors, peers::ConsultDemo& demo);

    peers::ProductServer server;
    std::shared_ptr<pf::UINavigationController> nav_;
};

// {"success":"true","data":data}
inline peers::Answer ok(const pf::Value& data) { return peers::demoOk(data); }
// JSON answer text.
std::string jsonText(const pf::Value& v);
// The query item of a recorded request, unescaped.
std::string queryItem(const peers::RecordedRequest& r, const std::string& name);

}  // namespace qvtest
