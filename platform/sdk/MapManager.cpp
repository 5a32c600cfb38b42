/*
 * Keeps the map key and a weak link to the delegate, which the caller must own, and counts as
 * started while the latest key is non-empty.
 */
#include "platform/sdk/MapManager.h"

#include "platform/device/CallJournal.h"

namespace pf {

bool MapManager::start(const std::string& key, std::shared_ptr<NSObject> generalDelegate) {
    CallJournal::shared().record("MapManager", "start",
                                 Value::dict({{"key", Value(key)}, {"delegate", Value(generalDelegate != nullptr)}}));
    key_ = key;
    generalDelegate_ = generalDelegate;
    started_ = !key.empty();
    return started_;
}

}  // namespace pf
