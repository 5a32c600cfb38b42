// Fixture for tests of screens: the application fixture (fresh home,
// virtual clock, shared state reset: no windows, alerts, overlay, keyboard
// or notification observers left from another test), a key window to show
// a controller in, and what a person sees: texts and alerts. Screens that
// talk to the product server build on tests/support/ServerScreenTest.h.
#pragma once

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Inspector.h"
#include "platform/ui/UIKit.h"
#include "tests/support/TestSupport.h"

// Readable geometry in test failures.
namespace pf {
inline void PrintTo(const CGRect& r, std::ostream* os) { *os << NSStringFromCGRect(r); }
inline void PrintTo(const CGPoint& p, std::ostream* os) { *os << NSStringFromCGPoint(p); }
inline void PrintTo(const CGSize& s, std::ostream* os) { *os << NSStringFromCGSize(s); }
inline void PrintTo(const NSIndexPath& ip, std::ostream* os) { *os << ip.description(); }
inline void PrintTo(const NSRange& r, std::ostream* os) { *os << '{' << r.location << ", " << r.length << '}'; }
}  // namespace pf

namespace qvtest {

class ScreenTest : public AppTest {
protected:
    // A test's person waits for a screen to come to rest before touching
    // it (UIEvents::setWaitsForRest).
    void SetUp() override;
    void TearDown() override;

    // Makes a key window of the screen's size showing the controller.
    std::shared_ptr<pf::UIWindow> show(const std::shared_ptr<pf::UIViewController>& root);
    // Moves the virtual clock past any animation or transition.
    void finishAnimations(double seconds = 1.0);
    // Runs the loop until every HTTP exchange has ended and its answer was
    // handled.
    static void settleNetwork();

    // The messages and the titles of the alerts shown so far.
    static std::vector<std::string> alertMessages();
    static std::vector<std::string> alertTitles();
    // Whether a person sees the text anywhere.
    static bool seen(const std::string& text);
    // Whether a label or button title within the view (shown or not) reads
    // the text.
    static bool showsText(const std::shared_ptr<pf::UIView>& view, const std::string& text);

    std::shared_ptr<pf::UIWindow> window_;
};

// The names of the pictures that the view or one below it shows (any
// button state, animation frames, pattern backgrounds, hidden views too)
// and that have no file in the resources, so that the simulator draws
// labelled boxes for them.
std::set<std::string> missingPictures(const pf::UIView& root);

// Types a payment password on the wallet's pad, a key for each digit as a
// person presses them: the demo's (the setting wallet.payPassword) unless
// another is given. Answers whether every key took its press.
bool typePaymentPassword(const std::string& password = {});

}  // namespace qvtest
