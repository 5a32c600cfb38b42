/*
 * Keeps one overlay whose whole state is replaced by each show. The static calls reach the shared
 * instance and pass through present(), which stores the state, raises generation_, lays out the
 * views and reveals the window. Work queued for later (the timer of a result text, the end-of-turn
 * posts) carries the generation it was made for and does nothing once another show or hide has
 * moved it on. Holds are counted beside this, and decide whether the screen is freed or a bare
 * spinner comes back.
 */
#include "platform/ui/kit/ProgressHUD.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace pf {

namespace {
// The kinds that get no timer in present(): they stay until replaced, dismissed or let go.
bool waits(ProgressHUDKind kind) { return kind == ProgressHUDKind::Spinner || kind == ProgressHUDKind::Progress; }
}  // namespace

ProgressHUD& ProgressHUD::shared() {
    // Never destroyed: its window must not outlive the window registry.
    static auto* hud = [] {
        auto* made = new std::shared_ptr<ProgressHUD>(std::make_shared<ProgressHUD>());
        // Registered within the static's initializer, so it happens once, on first use.
        SharedState::registerReset([] { reset(); });
        return made;
    }();
    return **hud;
}

ProgressHUD::ProgressHUD() {
    setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
    layer()->cornerRadius = 10;
    spinner_ = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::WhiteLarge);
    image_ = std::make_shared<UIImageView>();
    label_ = std::make_shared<UILabel>();
    label_->setFont(UIFont::boldSystemFontOfSize(16));
    label_->setTextColor(UIColor::whiteColor());
    label_->setTextAlignment(NSTextAlignment::Center);
    label_->setNumberOfLines(0);
    addSubview(spinner_);
    addSubview(image_);
    addSubview(label_);
}

void ProgressHUD::arrange() {
    CGRect screen = UIScreen::mainScreen()->bounds();
    bool spinning = state_.kind == ProgressHUDKind::Spinner || state_.kind == ProgressHUDKind::Progress;
    if (spinning) spinner_->startAnimating();
    else spinner_->stopAnimating();
    // Indexed by the kind's value, so the order must follow ProgressHUDKind; the first two entries
    // are not looked up, since a spinning kind gets no image.
    const char* icons[] = {"", "", "hud_success", "hud_error", "hud_info"};
    image_->setImage(spinning ? nullptr : UIImage::imageNamed(icons[static_cast<int>(state_.kind)]));
    image_->setFrame(CGRectMake(0, 0, 28, 28));
    image_->setHidden(spinning);
    label_->setText(state_.status);
    label_->setHidden(state_.status.empty());
    CGSize text = label_->sizeThatFits({200, 0});
    // The text is at most 200 wide, with 12 on each side, and the box is at least 100: a text 150
    // wide gives 174, one 60 wide gives 100.
    CGFloat w = std::max<CGFloat>(100, std::min<CGFloat>(200, text.width) + 24);
    CGFloat h = 100 + (state_.status.empty() ? 0 : text.height - 20);
    CGFloat iconY = state_.status.empty() ? (h - 37) / 2 : 16;
    spinner_->setFrame(CGRectMake((w - 37) / 2, iconY, 37, 37));
    image_->setFrame(CGRectMake((w - 28) / 2, iconY + 4, 28, 28));
    label_->setFrame(CGRectMake(12, iconY + 45, w - 24, text.height));
    setFrame(CGRectMake((screen.size.width - w) / 2, (screen.size.height - h) / 2, w, h));
    if (window_) {
        window_->setFrame(screen);
        bool blocks = state_.maskType != ProgressHUDMaskType::None;
        // A window without interaction is passed over by hit testing, which is how the None mask
        // lets touches reach the screen below.
        window_->setUserInteractionEnabled(blocks);
        bool dims = state_.maskType == ProgressHUDMaskType::Black || state_.maskType == ProgressHUDMaskType::Gradient;
        window_->setBackgroundColor(dims ? std::optional(UIColor::colorWithWhite(0, 0.5)) : std::nullopt);
    }
}

void ProgressHUD::present(ProgressHUDState s) {
    auto keep = self<ProgressHUD>();
    s.visible = true;
    // A new show cancels a dismiss that is waiting for its turn to end.
    pendingDismiss_ = 0;
    // Only waits are raised to Clear here; the result texts come with the mask chosen by
    // resultMask().
    if (holds_ > 0 && waits(s.kind) && s.maskType == ProgressHUDMaskType::None) s.maskType = ProgressHUDMaskType::Clear;
    state_ = s;
    history_.push_back(s);
    // Outdates every timer and post made for what showed before.
    ++generation_;
    if (!window_) {
        window_ = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
        window_->setWindowLevel(kWindowLevel);
        window_->addSubview(keep);
    }
    arrange();
    window_->setHidden(false);
    bool transient =
        s.kind == ProgressHUDKind::Success || s.kind == ProgressHUDKind::Error || s.kind == ProgressHUDKind::Info;
    if (!transient) return;
    // Counted in UTF-16 units: 40 give 2.9 s, 10 give 1.1 raised to 1.5, and 100 give 6.5 cut to
    // 5.
    double duration = std::clamp(0.06 * static_cast<double>(utf16Length(s.status)) + 0.5, 1.5, 5.0);
    std::uint64_t gen = generation_;
    RunLoop::main().after(duration, [gen] {
        // Something newer was shown, or this text was hidden, so the timer no longer concerns what
        // is on screen.
        if (shared().generation_ != gen) return;
        if (shared().holds_ > 0) shared().showHoldSpinner();
        else shared().hide();
    });
}

void ProgressHUD::showHoldSpinner() {
    present({true, ProgressHUDKind::Spinner, {}, -1, ProgressHUDMaskType::Clear});
    // Read after present(), which has just raised it; letGo() compares against it to know that the
    // bare spinner is still what shows.
    holdSpinner_ = generation_;
}

std::shared_ptr<void> ProgressHUD::hold() {
    ProgressHUD& h = shared();
    ++h.holds_;
    if (!h.state_.visible) {
        h.showHoldSpinner();
    } else if (h.state_.maskType == ProgressHUDMaskType::None) {
        // What shows takes the touches from now on (a text shows its time again).
        ProgressHUDState held = h.state_;
        held.maskType = ProgressHUDMaskType::Clear;
        h.present(held);
    }
    // The pointer is null but still owns its deleter, which runs when the last copy goes. Off the
    // main thread the release is queued, so holds_ is changed on the main thread only.
    return std::shared_ptr<void>(nullptr, [](void*) {
        if (isMainThread()) shared().letGo();
        else dispatchAsyncMain([] { shared().letGo(); });
    });
}

void ProgressHUD::letGo() {
    // A count already at zero, as when reset() ran with a token still out, stays there; with other
    // holds left, nothing changes on screen.
    if (holds_ == 0 || --holds_ > 0) return;
    // Only the holds' own spinner, or a wait that dismiss() left up, goes here. Anything shown
    // since has a newer generation and stays.
    if (state_.visible && (generation_ == holdSpinner_ || generation_ == pendingDismiss_)) hide();
}

void ProgressHUD::hide() {
    ++generation_;
    pendingDismiss_ = 0;
    if (state_.visible && waits(state_.kind) && state_.maskType != ProgressHUDMaskType::None) {
        // Remembers the mask so that a result shown later in this turn can take it over. The post
        // forgets it at the end of the turn, unless a later hide has stored its own.
        heldMask_ = state_.maskType;
        heldGeneration_ = generation_;
        RunLoop::main().post([gen = generation_] {
            if (shared().heldGeneration_ == gen) shared().heldMask_ = ProgressHUDMaskType::None;
        });
    }
    state_.visible = false;
    if (window_) window_->setHidden(true);
}

// Looks first at a blocking wait still on screen, then at one hidden in this turn, then at the
// default. Showing with Black, dismissing and showing an error in one turn gives the error Black;
// a turn later it gets the default.
ProgressHUDMaskType ProgressHUD::resultMask() const {
    if (state_.visible && waits(state_.kind) && state_.maskType != ProgressHUDMaskType::None) return state_.maskType;
    if (!state_.visible && heldGeneration_ == generation_ && heldMask_ != ProgressHUDMaskType::None) return heldMask_;
    return defaultMask_;
}

void ProgressHUD::show() { showWithMaskType(shared().defaultMask_); }
void ProgressHUD::showWithMaskType(ProgressHUDMaskType mask) {
    shared().present({true, ProgressHUDKind::Spinner, {}, -1, mask});
}
void ProgressHUD::showWithStatus(const std::string& status) { showWithStatus(status, shared().defaultMask_); }
void ProgressHUD::showWithStatus(const std::string& status, ProgressHUDMaskType mask) {
    shared().present({true, ProgressHUDKind::Spinner, status, -1, mask});
}
void ProgressHUD::showWithShimmeringStatus(const std::string& status, ProgressHUDMaskType mask) {
    shared().present({true, ProgressHUDKind::Spinner, status, -1, mask, true});
}
void ProgressHUD::showProgress(double progress, const std::string& status) {
    showProgress(progress, status, shared().defaultMask_);
}
void ProgressHUD::showProgress(double progress, const std::string& status, ProgressHUDMaskType mask) {
    // A progress of 1.4 is stored as 1. The other kinds pass -1, which inspect() takes as no
    // progress and leaves out.
    shared().present({true, ProgressHUDKind::Progress, status, std::clamp(progress, 0.0, 1.0), mask});
}
void ProgressHUD::showSuccessWithStatus(const std::string& text) {
    // resultMask() is read while the argument is built, before present() replaces the state it
    // looks at.
    shared().present({true, ProgressHUDKind::Success, text, -1, shared().resultMask()});
}
void ProgressHUD::showErrorWithStatus(const std::string& text) {
    shared().present({true, ProgressHUDKind::Error, text, -1, shared().resultMask()});
}
void ProgressHUD::showInfoWithStatus(const std::string& text) {
    shared().present({true, ProgressHUDKind::Info, text, -1, shared().resultMask()});
}
void ProgressHUD::dismiss() {
    ProgressHUD& h = shared();
    if (h.holds_ == 0 || !h.state_.visible) return h.hide();
    // Held: what shows stays for this turn (the hold usually ends in it, as
    // the change's outcome is handed over, and then it goes); a hold still
    // out after it shows a bare wait in its place.
    const std::uint64_t gen = h.pendingDismiss_ = h.generation_;
    RunLoop::main().post([gen] {
        ProgressHUD& later = shared();
        // A show or hide in the meantime has moved the generation on, and then there is nothing
        // left to dismiss.
        if (later.pendingDismiss_ != gen || later.generation_ != gen) return;
        if (later.holds_ > 0) later.showHoldSpinner();
        else later.hide();
    });
}
bool ProgressHUD::isVisible() { return shared().state_.visible; }
// Before the first show there is no window, so no window matches.
bool ProgressHUD::isOverlayWindow(const UIWindow& window) { return shared().window_.get() == &window; }
void ProgressHUD::setDefaultMaskType(ProgressHUDMaskType mask) { shared().defaultMask_ = mask; }
ProgressHUDState ProgressHUD::state() { return shared().state_; }
const std::vector<ProgressHUDState>& ProgressHUD::history() { return shared().history_; }

void ProgressHUD::reset() {
    auto& h = shared();
    // Goes first because it may store heldMask_, which is cleared below. generation_ is not set
    // back, so work queued earlier still finds its number outdated.
    h.hide();
    h.state_ = {};
    h.history_.clear();
    h.defaultMask_ = ProgressHUDMaskType::None;
    h.heldMask_ = ProgressHUDMaskType::None;
    h.holds_ = 0;
    h.holdSpinner_ = 0;
    h.pendingDismiss_ = 0;
}

void ProgressHUD::inspect(Dict& node) const {
    UIView::inspect(node);
    // In the order of ProgressHUDKind, which indexes it.
    const char* kinds[] = {"spinner", "progress", "success", "error", "info"};
    node.set("kind", kinds[static_cast<int>(state_.kind)]);
    node.set("status", state_.status);
    if (state_.progress >= 0) node.set("progress", state_.progress);
    node.set("maskType", static_cast<int>(state_.maskType));
    if (state_.shimmering) node.set("shimmering", true);
}

}  // namespace pf
