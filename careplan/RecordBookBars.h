// The bars of the record-book screens: the arrow back item (13 x 25) and a
// 50 x 50 right button with a white title.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

std::shared_ptr<pf::UIButton> setRecordBookBars(pf::UIViewController& screen, const std::string& rightTitle,
                                                std::function<void()> back, std::function<void()> right);

// The same, running the screen's doClickBackAction and rightNavItemAction.
template <class Screen>
std::shared_ptr<pf::UIButton> setRecordBookBars(Screen& screen, const std::string& rightTitle) {
    auto weak = screen.template weakSelf<Screen>();
    return setRecordBookBars(
        screen, rightTitle,
        [weak] {
            if (auto s = weak.lock()) s->doClickBackAction();
        },
        [weak] {
            if (auto s = weak.lock()) s->rightNavItemAction();
        });
}

}  // namespace qv
