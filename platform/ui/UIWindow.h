// Windows: the application's window holds the root controller's view;
// alerts, action sheets and the progress overlay show in windows of their
// own above it (by window level). The key window is the one the inspector
// and the simulator start from.
//
// The display pass lays out every visible window; it is scheduled on the
// main run loop whenever a view in a window needs layout.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

namespace pf {

using UIWindowLevel = double;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

class UIWindow : public UIView {
    PF_CLASS(UIWindow, UIView)
public:
    explicit UIWindow(const CGRect& frame = CGRectZero);
    ~UIWindow() override;

    UIWindowLevel windowLevel() const { return level_; }
    void setWindowLevel(UIWindowLevel level) { level_ = level; }

    std::shared_ptr<UIViewController> rootViewController() const { return root_; }
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Shows or hides the window; the root controller appears or disappears.
    void setHidden(bool hidden) override;
    // A window that comes or goes in front of the person (an alert, a sheet,
    // another application's page) does so as a screen change
    // (UIView::animateScreenChange) of the duration: it shows and fades in,
    // or fades out and is hidden at the end, when `completion` runs. `along`
    // plays its views' own movement in the same change (a sheet rising).
    static constexpr double kFadeDuration = 0.3;
    void appear(double duration = kFadeDuration, const std::function<void()>& along = {});
    // Another application's page (a wallet's) comes as the phone switches to
    // that application: once the screen change under way has ended (a sheet
    // closing), so that the second tap of a double tap that opened it lands
    // while it moves, never on its buttons.
    void appearAfterScreenChange(double duration = kFadeDuration);
    void leave(double duration = kFadeDuration, const std::function<void()>& along = {},
               std::function<void()> completion = {});

    static std::shared_ptr<UIWindow> keyWindow();
    // No window is key any more (between tests).
    static void clearKeyWindow();
    // Every window alive, in the order made.
    static std::vector<std::shared_ptr<UIWindow>> allWindows();
    // The visible windows from the lowest level to the highest; among
    // windows of one level, the one made later is on top.
    static std::vector<std::shared_ptr<UIWindow>> visibleWindows();

    static void scheduleDisplayPass();
    // Lays out every visible window now.
    static void runDisplayPass();

protected:
    void inspect(Dict& node) const override;

private:
    void appearAfter(double delay, double duration, const std::function<void()>& along);
    UIWindowLevel level_ = UIWindowLevelNormal;
    std::uint64_t comings_ = 0;  // a leave's end hides only a window that did not come again
    std::shared_ptr<UIViewController> root_;
};

}  // namespace pf
