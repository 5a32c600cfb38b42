#include "home/DoctorBarItems.h"

#include "core/AllMethod.h"

namespace qv {

namespace {
std::weak_ptr<pf::UIViewController> weakOf(pf::UIViewController& screen) {
    return std::dynamic_pointer_cast<pf::UIViewController>(screen.shared_from_this());
}
}  // namespace

void setDoctorScreenBarItems(pf::UIViewController& screen) {
    auto weak = weakOf(screen);
    screen.navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "dismissView", screen.shared_from_this(), [weak](const auto&) {
            if (auto s = weak.lock(); s && s->navigationController())
                s->navigationController()->popViewControllerAnimated(true);
        }));
    auto home = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    home->setFrame(pf::CGRectMake(0, 0, 40, 40));
    home->setTitle("首页", pf::UIControlStateNormal);
    home->setTintColor(pf::UIColor::whiteColor());
    home->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    home->titleLabel()->setFont(AllMethod::getFontWithSize(16, true));
    home->addTarget(
        nullptr, "rightHomeView",
        [weak](const auto&) {
            if (auto s = weak.lock(); s && s->navigationController())
                s->navigationController()->popToRootViewControllerAnimated(true);
        },
        pf::UIControlEventTouchUpInside);
    screen.navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(home));
}

void backBtnClickedAction(pf::UIViewController& screen, const pf::UIButton& button) {
    auto nav = screen.navigationController();
    if (!nav) return;
    if (button.currentTitle() == "首页") nav->popToRootViewControllerAnimated(true);
    else nav->popViewControllerAnimated(true);
}

void setArrowAndHomeBarItems(pf::UIViewController& screen) {
    auto weak = weakOf(screen);
    auto action = [weak](const std::shared_ptr<pf::NSObject>& sender) {
        auto s = weak.lock();
        auto button = std::dynamic_pointer_cast<pf::UIButton>(sender);
        if (s && button) backBtnClickedAction(*s, *button);
    };
    auto back = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    back->setFrame(pf::CGRectMake(0, 0, 13, 25));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setContentMode(pf::UIViewContentMode::Center);
    back->titleLabel()->setFont(pf::UIFont::systemFontOfSize(13));
    back->addTarget(nullptr, "BackBtnClickedAction:", action, pf::UIControlEventTouchUpInside);
    screen.navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));
    auto home = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    home->setFrame(pf::CGRectMake(0, 0, 40, 25));
    home->setTitle("首页", pf::UIControlStateNormal);
    home->titleLabel()->setFont(pf::UIFont::systemFontOfSize(16));
    home->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Center);
    home->addTarget(nullptr, "BackBtnClickedAction:", action, pf::UIControlEventTouchUpInside);
    screen.navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(home));
}

}  // namespace qv
