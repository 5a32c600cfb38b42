#include "platform/ui/kit/UIViewController+Popup.h"

#include "platform/ui/UIView.h"

namespace pf {

namespace {
constexpr const char* kPopupKey = "popupViewController";
constexpr const char* kDimmingKey = "popupDimmingView";
constexpr const char* kBlurKey = "popupBlurredBackground";
constexpr double kPopupDuration = 0.25;
}  // namespace

void UIViewController_Popup::presentPopupViewController(const std::shared_ptr<UIViewController>& host,
                                                        const std::shared_ptr<UIViewController>& popup, bool animated,
                                                        std::function<void()> completion) {
    if (!host || !popup || popupViewController(*host)) return;
    auto base = host->view();
    auto dimming = std::make_shared<UIView>(base->bounds());
    bool blurred = blurredBackground(*host);
    dimming->setBackgroundColor(blurred ? UIColor::colorWithWhite(1, 0.6) : UIColor::colorWithWhite(0, 0.4));
    dimming->setAccessibilityIdentifier(blurred ? "popupBlur" : "popupDimming");
    base->addSubview(dimming);
    host->addChildViewController(popup);
    auto view = popup->view();
    CGRect f = view->frame();
    f.origin = CGPointMake(0, 0);
    view->setFrame(f);
    view->setAccessibilityViewIsModal(true);
    base->addSubview(view);
    host->setValueForKey(Value(std::static_pointer_cast<NSObject>(popup)), kPopupKey);
    host->setValueForKey(Value(std::static_pointer_cast<NSObject>(dimming)), kDimmingKey);
    if (!animated) {
        if (completion) completion();
        return;
    }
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
    host->setValueForKey(Value(), kPopupKey);
    host->setValueForKey(Value(), kDimmingKey);
    if (!popup) {
        if (completion) completion();
        return;
    }
    auto finish = [popup, dimming, completion](bool) {
        popup->view()->removeFromSuperview();
        popup->removeFromParentViewController();
        if (dimming) dimming->removeFromSuperview();
        if (completion) completion();
    };
    if (!animated) return finish(true);
    UIView::animateScreenChange(
        kPopupDuration,
        [popup, dimming] {
            popup->view()->setAlpha(0);
            if (dimming) dimming->setAlpha(0);
        },
        finish);
}

}  // namespace pf
