// The progress overlay: one for the whole application, shown in a window
// of its own above everything. A spinner with an optional status text, a
// progress with its status, or a success, error or info text that goes away
// by itself (after 0.06 s a character plus 0.5 s, at least 1.5 s and at
// most 5 s). A second show replaces the first; a waiting text may shimmer.
// The mask decides the touches: None lets them through to the screen, the
// others stop them (Black and Gradient also dim the screen). A success,
// error or info text that follows a wait whose mask stopped the touches
// (shown, or dismissed in the same turn of the main loop) stops them too,
// for as long as it shows: the result of a call that changes a record holds
// the screen as its wait did. While a change is out, its sender holds the
// screen (hold(): the request road takes one for every change it sends):
// every wait shown meanwhile takes the touches, whatever mask it names,
// and when nothing else shows (none was shown, or it was dismissed, or a
// result text went), a bare spinner does, until the last hold goes (then
// it goes too, unless something has taken its place). A wait dismissed while
// held stays to the end of that turn: it goes at once if the last hold goes
// in it, else the bare spinner takes its place. Its window
// stands above the application's windows and the keyboard and under the
// alerts and sheets: a spinner of a reload never covers an alert's text.
//
// Its state can be read at any time, and every show is kept in history()
// for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace pf {

class UILabel;
class UIImageView;
class UIActivityIndicatorView;

enum class ProgressHUDMaskType { None = 1, Clear = 2, Black = 3, Gradient = 4 };
enum class ProgressHUDKind { Spinner, Progress, Success, Error, Info };

struct ProgressHUDState {
    bool visible = false;
    ProgressHUDKind kind = ProgressHUDKind::Spinner;
    std::string status;
    double progress = -1;  // 0...1 while a progress shows
    ProgressHUDMaskType maskType = ProgressHUDMaskType::None;
    bool shimmering = false;  // the status text shimmers
    friend bool operator==(const ProgressHUDState&, const ProgressHUDState&) = default;
};

class ProgressHUD : public UIView {
    PF_CLASS(ProgressHUD, UIView)
public:
    // The level of the overlay's window: just under the alerts'.
    static constexpr UIWindowLevel kWindowLevel = UIWindowLevelAlert - 1;

    static void show();
    static void showWithMaskType(ProgressHUDMaskType mask);
    static void showWithStatus(const std::string& status);
    static void showWithStatus(const std::string& status, ProgressHUDMaskType mask);
    // The spinner with a status text that shimmers while it shows.
    static void showWithShimmeringStatus(const std::string& status, ProgressHUDMaskType mask);
    static void showProgress(double progress, const std::string& status = {});
    static void showProgress(double progress, const std::string& status, ProgressHUDMaskType mask);
    static void showSuccessWithStatus(const std::string& text);
    static void showErrorWithStatus(const std::string& text);
    static void showInfoWithStatus(const std::string& text);
    static void dismiss();
    // The older names of the success and error texts.
    static void dismissWithSuccess(const std::string& text) { showSuccessWithStatus(text); }
    static void dismissWithError(const std::string& text) { showErrorWithStatus(text); }
    static bool isVisible();
    // The mask of shows that name none (None at start).
    static void setDefaultMaskType(ProgressHUDMaskType mask);
    // Holds the screen until the last copy of what it answers goes (on any
    // thread; it is let go on the main queue). Main thread only.
    static std::shared_ptr<void> hold();

    // Whether the window is the overlay's.
    static bool isOverlayWindow(const UIWindow& window);

    static ProgressHUDState state();
    static const std::vector<ProgressHUDState>& history();

    ProgressHUD();

protected:
    void inspect(Dict& node) const override;

private:
    static ProgressHUD& shared();
    // Hides the overlay and forgets the history and the default mask; the
    // overlay's reset (SharedState).
    static void reset();
    void present(ProgressHUDState s);
    void hide();
    void arrange();
    // The mask of a success, error or info text shown now.
    ProgressHUDMaskType resultMask() const;

    ProgressHUDState state_;
    std::vector<ProgressHUDState> history_;
    ProgressHUDMaskType defaultMask_ = ProgressHUDMaskType::None;
    // The mask of a wait that held the touches and was dismissed in this
    // turn (None once the turn has ended), at the generation it left.
    ProgressHUDMaskType heldMask_ = ProgressHUDMaskType::None;
    // Holds out (hold()), and the generation of the bare spinner they show.
    int holds_ = 0;
    std::uint64_t holdSpinner_ = 0;
    // The generation a dismiss while held left showing, until its turn ends.
    std::uint64_t pendingDismiss_ = 0;
    void letGo();
    void showHoldSpinner();
    std::uint64_t heldGeneration_ = 0;
    std::uint64_t generation_ = 0;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIActivityIndicatorView> spinner_;
    std::shared_ptr<UIImageView> image_;
    std::shared_ptr<UILabel> label_;
};

}  // namespace pf
