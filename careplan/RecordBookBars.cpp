/*
 * Gives a screen its back arrow and a titled right button, each running a callback handed in by
 * the caller.
 */
#include "careplan/RecordBookBars.h"

#include "core/BarItems.h"

namespace qv {

std::shared_ptr<pf::UIButton> setRecordBookBars(pf::UIViewController& screen, const std::string& rightTitle,
                                                std::function<void()> back, std::function<void()> right) {
    setBackArrowItem(screen, pf::action(screen, "doClickBackAction:", std::move(back)));
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(0, 0, 50, 50));
    button->setTitle(rightTitle, pf::UIControlStateNormal);
    button->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    // Needs a screen already held by a shared_ptr, and a right callback that is not empty, since
    // it is called unchecked. It is moved into the handler, which then owns it.
    button->addTarget(
        screen.shared_from_this(), "rightNavItemAction:", [right = std::move(right)](auto&) { right(); },
        pf::UIControlEventTouchUpInside);
    screen.navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(button));
    return button;
}

}  // namespace qv
