/*
 * Shows a controller's view as a centred sheet on another controller's view and takes it down
 * again. Presenting adds the background, then the sheet, and links both ways: the host carries the
 * sheet as a property, the sheet points weakly at the host, and that weak pointer is what counts
 * as being presented. Dismissing clears both links first, then removes the views and lets the
 * controller go, after which presenting the same sheet does nothing.
 */
#include "platform/ui/kit/FormSheetController.h"

#include "platform/ui/KeyScope.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"

namespace pf {

namespace {
constexpr const char* kSheetKey = "formSheetController";
constexpr double kSheetDuration = 0.3;
}  // namespace

std::shared_ptr<FormSheetController> FormSheetController::formSheetOf(const UIViewController& host) {
    return host.valueForKey(kSheetKey).objectAs<FormSheetController>();
}

void FormSheetController::presentFromViewController(const std::shared_ptr<UIViewController>& host, bool animated,
                                                    std::function<void()> completion) {
    // One sheet per host, and one host per sheet. A refused call returns without running the
    // completion.
    if (!host || !controller_ || isPresented() || formSheetOf(*host)) return;
    auto base = host->view();
    CGRect bounds = base->bounds();
    background_ = std::make_shared<UIView>(bounds);
    // A blurred background reads as a lighter, frosted veil.
    background_->setBackgroundColor(blur_ ? UIColor::colorWithWhite(1, 0.6) : UIColor::colorWithWhite(0, 0.4));
    background_->setAccessibilityIdentifier(blur_ ? "formSheetBlur" : "formSheetBackground");
    // The sheet owns the background, whose recognizer holds this closure; a strong capture would
    // tie the sheet to itself.
    std::weak_ptr<FormSheetController> weak = self<FormSheetController>();
    background_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(nullptr, "tap", [weak](const auto&) {
        if (auto sheet = weak.lock(); sheet && sheet->dismissOnTap_) sheet->dismissAnimated(true);
    }));
    base->addSubview(background_);
    host->addChildViewController(controller_);
    auto view = controller_->view();
    view->setAccessibilityViewIsModal(true);
    KeyScope::setEscape(view, [weak] {
        if (auto sheet = weak.lock()) sheet->dismissAnimated(true);
    });
    // Centred by halving what is left over: a 540 by 620 sheet in 768 by 1024 bounds stands at
    // (114, 202). A sheet larger than the host gets a negative origin and sticks out equally on
    // both sides.
    view->setFrame(CGRectMake((bounds.size.width - size_.width) / 2, (bounds.size.height - size_.height) / 2,
                              size_.width, size_.height));
    view->setAlpha(1);  // an earlier sheet may have faded it out
    base->addSubview(view);
    host_ = host;
    host->setValueForKey(Value(std::static_pointer_cast<NSObject>(self<FormSheetController>())), kSheetKey);
    if (!animated) {
        UIView::noteScreenChange();
        if (completion) completion();
        return;
    }
    // Both start clear, outside the animation block, so the fade has something to go from.
    view->setAlpha(0);
    background_->setAlpha(0);
    UIView::animateScreenChange(
        kSheetDuration,
        [view, background = background_] {
            view->setAlpha(1);
            background->setAlpha(1);
        },
        [completion](bool) {
            if (completion) completion();
        });
}

void FormSheetController::dismissAnimated(bool animated, std::function<void()> completion) {
    auto host = host_.lock();
    // With no host (not presented, already dismissed, or the host is gone) there is nothing to
    // take down, so the completion runs at once.
    if (!host) {
        if (completion) completion();
        return;
    }
    // Cleared before the fade rather than after it: a second dismissal meanwhile takes the early
    // return above and does not start another teardown.
    host_.reset();
    host->setValueForKey(Value(), kSheetKey);
    auto self = this->self<FormSheetController>();
    // Holds the sheet strongly, so it lives until the views are removed even though the host has
    // let it go.
    auto finish = [self, completion](bool) {
        self->controller_->view()->removeFromSuperview();
        self->controller_->removeFromParentViewController();
        if (self->background_) self->background_->removeFromSuperview();
        self->background_.reset();
        // The controller may hold its sheet; letting it go here ends the pair.
        self->controller_.reset();
        if (completion) completion();
    };
    if (!animated) {
        UIView::noteScreenChange();
        return finish(true);
    }
    UIView::animateScreenChange(
        kSheetDuration,
        [self] {
            self->controller_->view()->setAlpha(0);
            if (self->background_) self->background_->setAlpha(0);
        },
        finish);
}

}  // namespace pf
