// Fixture for tests of screens: the application fixture (fresh home,
// virtual clock, shared state reset: no windows, alerts, overlay, keyboard
// or notification observers left from another test) and a key window to
// show a controller in.
#pragma once

#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "platform/ui/UIKit.h"
#include "tests/support/TestSupport.h"

// Readable geometry in test failures.
namespace pf {
inline void PrintTo(const CGRect& r, std::ostream* os) { *os << NSStringFromCGRect(r); }
inline void PrintTo(const CGPoint& p, std::ostream* os) { *os << NSStringFromCGPoint(p); }
inline void PrintTo(const CGSize& s, std::ostream* os) { *os << NSStringFromCGSize(s); }
inline void PrintTo(const NSIndexPath& ip, std::ostream* os) { *os << ip.description(); }
}  // namespace pf

namespace qvtest {

class ScreenTest : public AppTest {
protected:
    void TearDown() override;

    // Makes a key window of the screen's size showing the controller.
    std::shared_ptr<pf::UIWindow> show(const std::shared_ptr<pf::UIViewController>& root);
    // Moves the virtual clock past any animation or transition.
    void finishAnimations(double seconds = 1.0);

    std::shared_ptr<pf::UIWindow> window_;
};

// The names of the pictures that the view or one below it shows (any
// button state, animation frames, pattern backgrounds, hidden views too)
// and that have no file in the resources, so that the simulator draws
// labelled boxes for them.
std::set<std::string> missingPictures(const pf::UIView& root);

}  // namespace qvtest
