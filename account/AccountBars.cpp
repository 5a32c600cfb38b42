#include "account/AccountBars.h"

#include "core/AllMethod.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

namespace qv {

void AccountBars::setBackUpItem(pf::UIViewController& controller) {
    auto weak = controller.weakSelf<pf::UIViewController>();
    controller.navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "popViewControllerAnimated:", controller.navigationController(), [weak](auto&) {
            if (auto c = weak.lock())
                if (auto nav = c->navigationController()) nav->popViewControllerAnimated(true);
        }));
}

void AccountBars::setArrowBackItem(pf::UIViewController& controller, const std::string& selector,
                                   std::function<void()> handler) {
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(0, 0, 13, 25));
    button->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(13));
    button->addTarget(
        controller.shared_from_this(), selector, [handler = std::move(handler)](auto&) { handler(); },
        pf::UIControlEventTouchUpInside);
    controller.navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(button));
}

std::shared_ptr<pf::UIButton> AccountBars::setRightButton(pf::UIViewController& controller, const std::string& title,
                                                          const std::string& selector, std::function<void()> handler) {
    const pf::UIFont font = pf::UIFont::boldSystemFontOfSize(16);
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(0, 0, pf::TextMetrics::widthOfText(title, font) + 10, 30));
    button->setTitle(title, pf::UIControlStateNormal);
    button->setTintColor(pf::UIColor::whiteColor());
    button->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    button->titleLabel()->setFont(font);
    button->addTarget(
        controller.shared_from_this(), selector, [handler = std::move(handler)](auto&) { handler(); },
        pf::UIControlEventTouchUpInside);
    controller.navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(button));
    return button;
}

}  // namespace qv
