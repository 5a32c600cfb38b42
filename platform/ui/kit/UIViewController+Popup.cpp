/*
 * Shows one controller's view as a pop-up over another's and takes it away again. The presenter
 * has no instance: the pop-up, its dimming view and its keyboard follower are stored as properties
 * of the host, and these tell later calls whether a pop-up is up. Presenting attaches the views
 * and fills the properties before it animates; dismissal clears the properties first and detaches
 * the views once the fade ends. Between the two, the follower listens for keyboard notifications
 * and moves the pop-up by its centre.
 */
#include "platform/ui/kit/UIViewController+Popup.h"

#include <algorithm>

#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/NSValue.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIView.h"

namespace pf {

namespace {
// The keys under which each host carries its own state, so several hosts can have pop-ups
// independently. The first three kinds of state must be read and written through the same key
// everywhere.
constexpr const char* kPopupKey = "popupViewController";
constexpr const char* kDimmingKey = "popupDimmingView";
constexpr const char* kBlurKey = "popupBlurredBackground";
constexpr const char* kKeyboardKey = "popupKeyboardFollower";
constexpr double kPopupDuration = 0.25;
constexpr CGFloat kAboveKeyboard = 10;

// Keeps a pop-up whole above the keyboard while it shows (its buttons
// under its field included): up by what brings its bottom just above the
// keyboard's top, never past the top of the view it shows over, and back
// when the keyboard hides.
class PopupKeyboardFollower : public NSObject {
public:
    explicit PopupKeyboardFollower(const std::shared_ptr<UIView>& popup) : popup_(popup) {
        // Both closures capture this, so the registrations must not outlive the follower;
        // observers_ is declared last and is therefore destroyed first.
        observers_.add(UIKeyboardWillShowNotification, [this](const NSNotification& n) {
            follow(rectFromValue(n.userInfo[UIKeyboardFrameEndUserInfoKey]).origin.y);
        });
        observers_.add(UIKeyboardWillHideNotification, [this](const NSNotification&) { moveTo(0); });
    }

private:
    void follow(CGFloat keyboardTop) {
        auto popup = popup_.lock();
        UIView* base = popup ? popup->superviewPointer() : nullptr;
        if (!base) return;
        // Adding moved_ undoes the present lift, so each keyboard change is worked out from the
        // resting place and lifts do not pile up. A null target view means window coordinates,
        // those compared with the keyboard's top.
        CGRect atRest = CGRectOffset(popup->convertRectToView(popup->bounds(), nullptr), 0, moved_);
        CGFloat top = std::max<CGFloat>(0, base->convertRectToView(base->bounds(), nullptr).origin.y);
        // A pop-up resting from 200 to 500 with the keyboard's top at 400 needs 500 + 10 - 400 =
        // 110. With the host's top at 64 the limit is 136, so it rises 110; a keyboard at 300
        // would need 210 and gets 136.
        CGFloat needed = CGRectGetMaxY(atRest) + kAboveKeyboard - keyboardTop;
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow.
        moveTo(std::clamp<CGFloat>(needed, 0, std::max<CGFloat>(0, atRest.origin.y - top)));
    }
    void moveTo(CGFloat up) {
        auto popup = popup_.lock();
        if (!popup || up == moved_) return;
        // The argument is the whole lift from rest, while the centre moves by the difference:
        // going from 110 back to 0 gives +110, which is downwards.
        CGFloat by = moved_ - up;
        moved_ = up;
        UIView::animateWithDuration(kPopupDuration, [popup, by] {
            CGPoint c = popup->center();
            popup->setCenter({c.x, c.y + by});
        });
    }

    std::weak_ptr<UIView> popup_;
    CGFloat moved_ = 0;
    NotificationObservers observers_;
};
}  // namespace

void UIViewController_Popup::presentPopupViewController(const std::shared_ptr<UIViewController>& host,
                                                        const std::shared_ptr<UIViewController>& popup, bool animated,
                                                        std::function<void()> completion) {
    // While the host has a pop-up, a second one is ignored and its completion is not called.
    if (!host || !popup || popupViewController(*host)) return;
    auto base = host->view();
    auto dimming = std::make_shared<UIView>(base->bounds());
    // Read once here, so changing the setting later leaves the veil already on screen as it is.
    bool blurred = blurredBackground(*host);
    dimming->setBackgroundColor(blurred ? UIColor::colorWithWhite(1, 0.6) : UIColor::colorWithWhite(0, 0.4));
    dimming->setAccessibilityIdentifier(blurred ? "popupBlur" : "popupDimming");
    base->addSubview(dimming);
    host->addChildViewController(popup);
    auto view = popup->view();
    // The pop-up keeps its own size and is placed at the top left corner of the host's view.
    CGRect f = view->frame();
    f.origin = CGPointMake(0, 0);
    view->setFrame(f);
    view->setAccessibilityViewIsModal(true);
    view->setAlpha(1);  // an earlier showing may have faded it out
    // The host keeps the pop-up, so an Escape action holding the host strongly could tie the two
    // together. Once the host is gone the lock gives null and the dismissal returns at once.
    std::weak_ptr<UIViewController> weakHost = host;
    KeyScope::setEscape(view, [weakHost] { dismissPopupViewControllerAnimated(weakHost.lock(), true); });
    base->addSubview(view);
    host->setValueForKey(Value(std::static_pointer_cast<NSObject>(popup)), kPopupKey);
    host->setValueForKey(Value(std::static_pointer_cast<NSObject>(dimming)), kDimmingKey);
    // The property holds the follower's only lasting reference, so clearing it on dismissal also
    // ends the following.
    host->setValueForKey(Value(std::static_pointer_cast<NSObject>(std::make_shared<PopupKeyboardFollower>(view))),
                         kKeyboardKey);
    if (!animated) {
        UIView::noteScreenChange();
        if (completion) completion();
        return;
    }
    // Both views are made transparent only when animating, to give the fade its starting point.
    view->setAlpha(0);
    dimming->setAlpha(0);
    UIView::animateScreenChange(
        kPopupDuration,
        [view, dimming] {
            view->setAlpha(1);
            dimming->setAlpha(1);
        },
        [completion](bool) {
            if (completion) completion();
        });
}

void UIViewController_Popup::setOpener(const UIViewController& host, const std::shared_ptr<UIControl>& opener) {
    auto popup = popupViewController(host);
    if (!popup || !opener) return;
    KeyScope::include(popup->view(), opener);
    std::weak_ptr<UIControl> weak = opener;
    // Takes the place of the dismissal set on presenting, so this must be called after the pop-up
    // is up; earlier there is no pop-up and the call does nothing.
    KeyScope::setEscape(popup->view(), [weak] {
        if (auto control = weak.lock()) control->sendActionsForControlEvents(UIControlEventTouchUpInside);
    });
}

void UIViewController_Popup::setBlurredBackground(UIViewController& host, bool blurred) {
    host.setValueForKey(Value(blurred), kBlurKey);
}

bool UIViewController_Popup::blurredBackground(const UIViewController& host) {
    return host.valueForKey(kBlurKey).boolValue();
}

std::shared_ptr<UIViewController> UIViewController_Popup::popupViewController(const UIViewController& host) {
    return host.valueForKey(kPopupKey).objectAs<UIViewController>();
}

void UIViewController_Popup::dismissPopupViewControllerAnimated(const std::shared_ptr<UIViewController>& host,
                                                                bool animated, std::function<void()> completion) {
    if (!host) return;
    auto popup = popupViewController(*host);
    auto dimming = host->valueForKey(kDimmingKey).objectAs<UIView>();
    // Cleared before the fade, so the host counts as free at once: a new pop-up can be presented
    // meanwhile, and a second dismissal finds nothing to remove and just runs its completion.
    host->setValueForKey(Value(), kPopupKey);
    host->setValueForKey(Value(), kDimmingKey);
    host->setValueForKey(Value(), kKeyboardKey);
    if (!popup) {
        if (completion) completion();
        return;
    }
    // The closure holds the pop-up and the dimming view itself, since the host has already let go
    // of them and they must last until the fade ends.
    auto finish = [popup, dimming, completion](bool) {
        popup->view()->removeFromSuperview();
        popup->removeFromParentViewController();
        if (dimming) dimming->removeFromSuperview();
        if (completion) completion();
    };
    if (!animated) {
        UIView::noteScreenChange();
        return finish(true);
    }
    UIView::animateScreenChange(
        kPopupDuration,
        [popup, dimming] {
            popup->view()->setAlpha(0);
            if (dimming) dimming->setAlpha(0);
        },
        finish);
}

}  // namespace pf
