// What the voice and the video call screen share: the screen's view (on
// system 7 and later a plain view of the application frame holding bgView,
// before 7 bgView itself), their buttons that call one of the screen's
// operations, the end of the busy flag and the close that lets a waiting
// call's screen show.
#pragma once

#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class CallScreenParts {
public:
    // Makes bgView (the application frame's size) and the screen's view.
    static void loadView(pf::UIViewController& screen, std::shared_ptr<pf::UIView>& bgView);

    // A button named by its accessibility identifier that runs `action`.
    template <class Screen>
    static std::shared_ptr<pf::UIButton> button(Screen& screen, const pf::CGRect& frame, const char* identifier,
                                                void (Screen::*action)()) {
        auto b = std::make_shared<pf::UIButton>(frame);
        b->setAccessibilityIdentifier(identifier);
        std::weak_ptr<Screen> weak = screen.template weakSelf<Screen>();
        b->addTarget(
            screen.shared_from_this(), identifier,
            [weak, action](const std::shared_ptr<pf::NSObject>&) {
                if (auto s = weak.lock()) ((*s).*action)();
            },
            pf::UIControlEventTouchUpInside);
        return b;
    }

    // The call-busy flag goes to NO, unless a newer call screen shows.
    static void endCallBusy(const pf::UIViewController& screen);
    // Dismisses the screen (animated); once it is gone a
    // waiting call's screen shows.
    static void close(pf::UIViewController& screen);
};

}  // namespace qv
