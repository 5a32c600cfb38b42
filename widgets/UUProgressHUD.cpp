/*
 * Runs the overlay through one shared view whose labels, ring, timer and window are made when
 * needed. The static calls only queue work on the main queue, so a show followed by a text change
 * or a dismissal is carried out in that order. showOverlay builds the parts and starts a timer
 * that drives startAnimation; dismissOverlay stops the timer, shows the outcome while fading out,
 * and then takes the window away. The view's alpha tells the end of that fade whether a new show
 * has come in between.
 */
#include "widgets/UUProgressHUD.h"

#include <cmath>
#include <mutex>
#include <numbers>

#include "core/Look.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"

namespace qv {

using pf::UIColor;
using pf::UIFont;

namespace {

std::shared_ptr<pf::UILabel> label(pf::CGSize size) {
    auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, size.width, size.height));
    l->setBackgroundColor(UIColor::clearColor());
    l->setTextAlignment(pf::NSTextAlignment::Center);
    return l;
}

}  // namespace

UUProgressHUD::UUProgressHUD(const pf::CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::blackColor().colorWithAlphaComponent(0.5));
    // Starts transparent, so that the first show has something to fade in from.
    setAlpha(0);
}

std::shared_ptr<UUProgressHUD> UUProgressHUD::sharedView() {
    static std::once_flag once;
    static std::shared_ptr<UUProgressHUD> shared;
    std::call_once(once, [] { shared = std::make_shared<UUProgressHUD>(screenBounds()); });
    return shared;
}

const std::shared_ptr<pf::UIWindow>& UUProgressHUD::overlayWindow() {
    if (!overlayWindow_) {
        overlayWindow_ = std::make_shared<pf::UIWindow>(screenBounds());
        overlayWindow_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
        // Touches pass to the windows beneath, so a press already going on there is not blocked by
        // the overlay.
        overlayWindow_->setUserInteractionEnabled(false);
        overlayWindow_->setBackgroundColor(UIColor::clearColor());
        overlayWindow_->makeKeyAndVisible();
    }
    return overlayWindow_;
}

void UUProgressHUD::show() {
    pf::dispatchAsyncMain([] { sharedView()->showOverlay(); });
}

void UUProgressHUD::changeSubTitle(const std::string& text) {
    // The text is captured by value, because the caller's string may be gone when the block runs.
    pf::dispatchAsyncMain([text] { sharedView()->setState(text); });
}

void UUProgressHUD::dismissWithSuccess(const std::string& text) {
    pf::dispatchAsyncMain([text] { sharedView()->dismissOverlay(text); });
}

void UUProgressHUD::dismissWithError(const std::string& text) { dismissWithSuccess(text); }

void UUProgressHUD::setState(const std::string& text) {
    // Without a label, as before the first show or after a finished dismissal, the text is
    // dropped.
    if (subTitleLabel_) subTitleLabel_->setText(text);
}

void UUProgressHUD::showOverlay() {
    auto keep = self<UUProgressHUD>();
    if (!superview()) overlayWindow()->addSubview(keep);
    const pf::CGSize screen = screenBounds().size;
    // Parts left from an earlier show are used again and only get their texts, fonts and colours
    // set anew.
    if (!centerLabel_) centerLabel_ = label({150, 40});
    if (!subTitleLabel_) subTitleLabel_ = label({150, 20});
    if (!titleLabel_) titleLabel_ = label({150, 20});
    if (!edgeImageView_) {
        edgeImageView_ = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("Chat_record_circle"));
        edgeImageView_->setFrame(pf::CGRectMake(0, 0, 154, 154));
    }

    subTitleLabel_->setCenter({screen.width / 2, screen.height / 2 + 30});
    subTitleLabel_->setText("滑动取消");
    subTitleLabel_->setFont(UIFont::boldSystemFontOfSize(14));
    subTitleLabel_->setTextColor(UIColor::whiteColor());
    titleLabel_->setCenter({screen.width / 2, screen.height / 2 - 30});
    titleLabel_->setText("限时");
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(18));
    titleLabel_->setTextColor(UIColor::whiteColor());
    centerLabel_->setCenter({screen.width / 2, screen.height / 2});
    centerLabel_->setText("60");
    centerLabel_->setFont(UIFont::systemFontOfSize(30));
    centerLabel_->setTextColor(UIColor::yellowColor());
    edgeImageView_->setCenter(centerLabel_->center());
    addSubview(edgeImageView_);
    addSubview(centerLabel_);
    addSubview(subTitleLabel_);
    addSubview(titleLabel_);

    // A second show without a dismissal would otherwise leave two timers running, and the
    // countdown would go twice as fast.
    if (myTimer_) myTimer_->invalidate();
    std::weak_ptr<UUProgressHUD> weak = keep;
    myTimer_ = pf::NSTimer::scheduledTimerWithTimeInterval(0.1, true, [weak](pf::NSTimer&) {
        if (auto hud = weak.lock()) hud->startAnimation();
    });

    // Beginning from the current state lets a show that lands during a fade-out brighten from the
    // alpha reached so far.
    UIView::animateWithDuration(
        0.5, 0, pf::UIViewAnimationOptionAllowUserInteraction | pf::UIViewAnimationOptionBeginFromCurrentState,
        [keep] { keep->setAlpha(1); });
}

void UUProgressHUD::startAnimation() {
    angle_ -= 3;
    const double radians = angle_ * (std::numbers::pi / 180);
    auto keep = self<UUProgressHUD>();
    UIView::animateWithDuration(0.09, [keep, radians] {
        keep->edgeImageView_->setTransform(pf::CGAffineTransformMakeRotation(radians));
        // The label's own text is the counter: "60" is read as 60 and becomes "59.9". The colour
        // is chosen from the value before the subtraction, so red first appears together with
        // "9.9".
        const double v = std::strtod(keep->centerLabel_->text().c_str(), nullptr);
        keep->centerLabel_->setTextColor(v <= 10 ? UIColor::redColor() : UIColor::yellowColor());
        keep->centerLabel_->setText(pf::format("%.1f", v - 0.1));
    });
}

void UUProgressHUD::dismissOverlay(const std::string& text) {
    // The timer has to stop before the outcome is shown: a further tick would read "成功" as 0 and
    // overwrite it with "-0.1".
    if (myTimer_) myTimer_->invalidate();
    myTimer_.reset();
    if (subTitleLabel_) subTitleLabel_->setText("");
    if (titleLabel_) titleLabel_->setText("");
    if (centerLabel_) {
        centerLabel_->setText(text);
        centerLabel_->setTextColor(UIColor::whiteColor());
    }
    auto keep = self<UUProgressHUD>();
    UIView::animateWithDuration(
        0.6, 0, pf::UIViewAnimationOptionAllowUserInteraction, [keep] { keep->setAlpha(0); },
        [keep](bool) {
            if (keep->alpha() != 0) return;  // shown again meanwhile
            for (auto* v : {&keep->centerLabel_, &keep->subTitleLabel_}) {
                if (*v) (*v)->removeFromSuperview();
                v->reset();
            }
            if (keep->edgeImageView_) keep->edgeImageView_->removeFromSuperview();
            keep->edgeImageView_.reset();
            keep->removeFromSuperview();
            // The overlay window is hidden and released before the search below, so it cannot be
            // picked as the new key window. Key status goes to the last visible window of normal
            // level in the list.
            if (keep->overlayWindow_) keep->overlayWindow_->setHidden(true);
            keep->overlayWindow_.reset();
            auto windows = pf::UIWindow::allWindows();
            for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
                if ((*it)->windowLevel() == pf::UIWindowLevelNormal && !(*it)->isHidden()) {
                    (*it)->makeKeyWindow();
                    break;
                }
            }
        });
}

}  // namespace qv
