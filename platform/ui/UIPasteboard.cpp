/*
 * Creates the one general pasteboard on first use and registers a reset that clears its text,
 * which also raises the change count.
 */
#include "platform/ui/UIPasteboard.h"

#include "platform/foundation/SharedState.h"

namespace pf {

std::shared_ptr<UIPasteboard> UIPasteboard::generalPasteboard() {
    static auto board = [] {
        auto made = std::make_shared<UIPasteboard>();
        SharedState::registerReset([b = made.get()] { b->setString(std::nullopt); });
        return made;
    }();
    return board;
}

}  // namespace pf
