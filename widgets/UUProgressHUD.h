// The full-screen recording overlay: a 60-second countdown with a turning
// ring, the cancel hints, and finally the outcome ("成功", "太短了",
// "Cancel"). One shared view, shown in an overlay window of its own above
// the application's; show and dismiss take effect on the main queue after
// the current event.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

namespace qv {

class UUProgressHUD : public pf::UIView {
    PF_CLASS(UUProgressHUD, pf::UIView)
public:
    static std::shared_ptr<UUProgressHUD> sharedView();

    static void show();
    static void changeSubTitle(const std::string& text);
    static void dismissWithSuccess(const std::string& text);
    static void dismissWithError(const std::string& text);

    // The instance's side.
    const std::shared_ptr<pf::UIWindow>& overlayWindow();

    void setState(const std::string& text);
    void startAnimation();

    explicit UUProgressHUD(const pf::CGRect& frame);

private:
    void showOverlay();
    void dismissOverlay(const std::string& text);

    std::shared_ptr<pf::UIWindow> overlayWindow_;
    std::shared_ptr<pf::UILabel> titleLabel_, subTitleLabel_, centerLabel_;
    std::shared_ptr<pf::UIImageView> edgeImageView_;
    std::shared_ptr<pf::NSTimer> myTimer_;
    std::int32_t angle_ = 0;
};

}  // namespace qv
