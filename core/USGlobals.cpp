/*
 * Guards one process-wide map with a mutex; readers get copies, so nothing they hold changes after
 * the lock is released.
 */
#include "core/USGlobals.h"

namespace qv {

USGlobals& USGlobals::sharedInstance() {
    // Never deleted, so threads still reading at process exit find it intact.
    static USGlobals* g = new USGlobals();
    return *g;
}

void USGlobals::setStandardPrefix(const std::string& namespaceURI, const std::string& prefix) {
    std::lock_guard lock(mutex_);
    namespaces_[namespaceURI] = prefix;
}

std::optional<std::string> USGlobals::standardPrefix(const std::string& namespaceURI) const {
    std::lock_guard lock(mutex_);
    auto it = namespaces_.find(namespaceURI);
    if (it == namespaces_.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, std::string> USGlobals::wsdlStandardNamespaces() const {
    std::lock_guard lock(mutex_);
    return namespaces_;
}

}  // namespace qv
