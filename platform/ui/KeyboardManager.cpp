/*
 * Hands out the one shared manager, built on first call.
 */
#include "platform/ui/KeyboardManager.h"

namespace pf {

KeyboardManager& KeyboardManager::sharedManager() {
    static KeyboardManager manager;
    return manager;
}

}  // namespace pf
