// Screen helpers of AllMethod: the platform tab bar, mainNav, the refresh
// control, the shake, colour pictures.
#include <algorithm>
#include <cmath>

#include "core/AllMethod.h"
#include "core/AppDelegate.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "platform/ui/kit/RefreshHeader.h"

namespace qv {

// The two kinds of tabs go separate ways: without a platform tab bar controller the root tabs do
// the work, otherwise the frames of the bar and the content are moved here by hand. A null
// controller does nothing.
void AllMethod::hidesTabBar(bool hidden, const std::shared_ptr<pf::UIViewController>& controller) {
    if (!controller) return;
    auto tabs = controller->tabBarController();
    if (!tabs) {
        // The application's own root tabs are not the platform's kind: they
        // hide and show their bar when told, and the content takes the room.
        setRootTabBarHidden(*controller, hidden);
        return;
    }
    const double height = screenHeight();
    // This y is both the bar's top and the content's height, so the two always meet. On a screen
    // 667 high, showing gives 618 and hiding gives 667, which puts the bar just below the edge.
    const double y = hidden ? height : height - 49;
    pf::UIView::animateWithDuration(0.3, [&] {
        for (const auto& view : tabs->view()->subviews()) {
            if (auto bar = std::dynamic_pointer_cast<pf::UITabBar>(view)) {
                bar->setBarTintColor(pf::UIColor::whiteColor());
                pf::CGRect f = bar->frame();
                bar->setFrame(pf::CGRectMake(0, y, f.size.width, f.size.height));
            } else if (view->isKindOfClass("UITransitionView")) {
                pf::CGRect f = view->frame();
                // Only the height changes with the bar; the content keeps its own vertical origin.
                view->setFrame(pf::CGRectMake(0, f.origin.y, f.size.width, y));
            }
        }
    });
}

std::shared_ptr<pf::UINavigationController> AllMethod::getMainNavCtrl() {
    auto delegate = AppDelegate::shared();
    return delegate ? delegate->mainNav() : nullptr;
}

// The header is returned even when there is no scroll view to hold it, so the caller can keep it
// in either case.
std::shared_ptr<pf::RefreshHeader> AllMethod::initRefreshControlWithScrollView(
    const std::shared_ptr<pf::UIScrollView>& scrollView, pf::TargetAction action) {
    auto header = std::make_shared<pf::RefreshHeader>();
    header->setRefreshingTarget(std::move(action));
    if (scrollView) scrollView->setRefreshHeader(header);
    return header;
}

void AllMethod::addShakeAnimationForView(const std::shared_ptr<pf::UIView>& view, double duration) {
    if (!view) return;
    // The swings are measured from the view's present horizontal shift, so a view already moved
    // aside shakes around its place and ends there.
    const double t = view->transform().tx;
    auto shake = std::make_shared<pf::CAKeyframeAnimation>("transform.translation.x");
    shake->duration = duration;
    shake->timingFunction = "easeInEaseOut";
    for (double v : {t, t + 10, t - 8, t + 8, t - 5, t + 5, t}) shake->values.push_back(pf::Value(v));
    // One time for each of the seven values, as fractions of the duration: with 0.4 s the first
    // swing, to t + 10, is reached after 0.09 s.
    shake->keyTimes = {0, 0.225, 0.425, 0.6, 0.75, 0.875, 1};
    view->layer()->addAnimation(shake, "shake");
}

std::shared_ptr<pf::UIImage> AllMethod::createImageWithColor(const pf::UIColor& color) {
    // Clamping comes before the narrowing to a byte, because 1.2 would give 306 and wrap to 50.
    // Rounding is to the nearest, so 0.5 gives 128.
    auto byte = [](double c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    return pf::UIImage::imageWithPixels(1, 1,
                                        {byte(color.red), byte(color.green), byte(color.blue), byte(color.alpha)});
}

}  // namespace qv
