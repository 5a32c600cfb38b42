/*
 * Brackets a screen test with checks on what it showed, and gives it ways to show a controller,
 * move time and read the screen. SetUp switches on the noting of nameless controls, and TearDown
 * reads those notes with the other records before it resets the shared state. In between, the
 * fixture holds one window at a time, animations pass on the virtual clock, and HTTP exchanges are
 * waited for until none is active. The text helpers compare whole strings, not parts.
 */
#include "tests/support/ScreenTest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"
#include "platform/net/CurlEngine.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Standing.h"
#include "platform/ui/UIImage+NotFound.h"

namespace qvtest {

void ScreenTest::SetUp() {
    AppTest::SetUp();
    pf::UIEvents::setWaitsForRest(true);
    pf::Inspector::setNotesControlsWithoutName(true);
}

// The checks are EXPECTs, so a failed one still lets the clean-up below them run. They come before
// resetAll because they read records shared by the whole process.
void ScreenTest::TearDown() {
    // Whatever the test showed asked for no picture that is not there: the
    // simulator would draw a labelled grey box in its place.
    EXPECT_EQ(pf::UIImageNamesNotFound(), std::set<std::string>{})
        << "pictures asked for by name and not in resources/images";
    // Whatever the test showed over a dimmed screen said it is a panel.
    EXPECT_EQ(pf::KeyScope::takeUndeclaredPanels_forTesting(), std::vector<std::string>{})
        << "panels that never declared themselves (KeyScope::panel)";
    // Every row whose press asked a server for a change was known by its
    // record's key (UITableViewDataSource::tableViewRecordKeyForRowAtIndexPath).
    EXPECT_EQ(pf::Standing::keylessRowChanges_forTesting(), std::vector<std::string>{})
        << "changes asked by presses on rows whose list gave them no record key";
    // Every button and switch a person saw on any screen the test passed
    // through has a name a screen reader speaks.
    pf::UIWindow::runDisplayPass();
    EXPECT_EQ(pf::Inspector::takeControlsWithoutName(), std::vector<std::string>{})
        << "controls shown without a name a screen reader speaks (setAccessibilityLabel where they are made)";
    // SetUp turned this process-wide switch on; left on, it would carry over into tests that do
    // not use this fixture.
    pf::Inspector::setNotesControlsWithoutName(false);
    pf::SharedState::resetAll();
    window_.reset();
    AppTest::TearDown();
}

// A second call replaces the window of the first, and the fixture lets go of the old one.
std::shared_ptr<pf::UIWindow> ScreenTest::show(const std::shared_ptr<pf::UIViewController>& root) {
    window_ = std::make_shared<pf::UIWindow>(pf::UIScreen::mainScreen()->bounds());
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    pf::UIEvents::settle();
    return window_;
}

// No real time passes. Time-outs that fall within the given seconds come due as well, not just
// animations.
void ScreenTest::finishAnimations(double seconds) {
    pf::RunLoop::main().advance(seconds);
    pf::UIEvents::settle();
}

// An active count of zero says only that the transfers ended; the drain then runs the handlers
// still queued. If no request has started yet the wait ends at once, so a caller expecting one
// must first wait for it to reach the server.
void ScreenTest::settleNetwork() {
    waitFor([] { return pf::CurlEngine::shared().activeCount() == 0; });
    pf::RunLoop::main().drain();
    pf::UIEvents::settle();
}

std::vector<std::string> ScreenTest::alertMessages() {
    std::vector<std::string> out;
    for (const auto& a : pf::Inspector::alertLog()) out.push_back(a["message"].stringValue());
    return out;
}

// Both lists walk the same log, so equal indexes in titles and messages belong to the same alert.
std::vector<std::string> ScreenTest::alertTitles() {
    std::vector<std::string> out;
    for (const auto& a : pf::Inspector::alertLog()) out.push_back(a["title"].stringValue());
    return out;
}

bool ScreenTest::seen(const std::string& text) {
    for (const auto& t : pf::Inspector::visibleTexts())
        if (t == text) return true;
    return false;
}

// The view itself counts, then its subviews depth first. A null view shows nothing.
bool ScreenTest::showsText(const std::shared_ptr<pf::UIView>& view, const std::string& text) {
    if (!view) return false;
    if (auto l = std::dynamic_pointer_cast<pf::UILabel>(view); l && l->text() == text) return true;
    if (auto b = std::dynamic_pointer_cast<pf::UIButton>(view); b && b->currentTitle() == text) return true;
    for (const auto& v : view->subviews())
        if (showsText(v, text)) return true;
    return false;
}

std::set<std::string> missingPictures(const pf::UIView& root) {
    std::set<std::string> out;
    // A null image is passed over, since no picture was asked for by name.
    auto check = [&](const std::shared_ptr<pf::UIImage>& image) {
        if (image && !image->hasPicture()) out.insert(image->name());
    };
    if (const auto& colour = root.backgroundColor()) check(colour->patternImage);
    if (auto i = dynamic_cast<const pf::UIImageView*>(&root)) {
        check(i->image());
        for (const auto& frame : i->animationImages()) check(frame);
    } else if (auto b = dynamic_cast<const pf::UIButton*>(&root)) {
        // Each state is asked for directly, so a missing selected picture is found without
        // selecting the button.
        for (auto state : {pf::UIControlStateNormal, pf::UIControlStateSelected, pf::UIControlStateHighlighted}) {
            check(b->imageForState(state));
            check(b->backgroundImageForState(state));
        }
    }
    for (const auto& v : root.subviews()) out.merge(missingPictures(*v));
    return out;
}

bool typePaymentPassword(const std::string& password) {
    const std::string digits = password.empty() ? pf::Settings::shared().string("wallet.payPassword") : password;
    bool all = !digits.empty();
    // The press stands left of && so that later digits are still typed after a refused one: if 1
    // of "12" is refused, 2 is pressed and the answer is false. With no digits at all, the answer
    // is false too.
    for (char d : digits) all = pf::KeyShortcut::press(std::string(1, d)) && all;
    return all;
}

}  // namespace qvtest
