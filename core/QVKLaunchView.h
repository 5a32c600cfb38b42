// The animated launch screen: the blurred "default" picture, the logo fading
// in and rising, then the slogan's characters one by one, then the whole view
// fading out and growing until it removes itself. Nothing in the application
// makes it; a launch interface that names the class can show it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/BlurredImageView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class QVKLaunchView : public pf::UIViewController {
    PF_CLASS(QVKLaunchView, pf::UIViewController)
public:
    static constexpr const char* kSlogan = "健康生活从这里开始";

    void viewDidLoad() override;
    void animateLogo();
    void animateLabel();

private:
    std::shared_ptr<pf::BlurredImageView> ivBack_;
    std::shared_ptr<pf::UIImageView> ivLogo_;
    std::vector<std::shared_ptr<pf::UILabel>> arrLabel_;
    std::size_t curIndex_ = 0;
};

}  // namespace qv
