#include "platform/ui/kit/KeyboardManager.h"

#include "platform/foundation/SharedState.h"

namespace pf {

KeyboardManager& KeyboardManager::sharedManager() {
    static KeyboardManager* manager = [] {
        auto* made = new KeyboardManager;
        SharedState::registerReset([made] { made->reset(); });
        return made;
    }();
    return *manager;
}

}  // namespace pf
