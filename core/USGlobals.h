// The namespace table of the hospital-system client: namespace URI ->
// the standard prefix by which the client names that namespace. Filled once
// when the service factory is first used, read by the answer reader from
// any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qv {

class USGlobals {
public:
    static USGlobals& sharedInstance();

    // wsdlStandardNamespaces: setting and looking up one entry.
    void setStandardPrefix(const std::string& namespaceURI, const std::string& prefix);
    std::optional<std::string> standardPrefix(const std::string& namespaceURI) const;
    std::map<std::string, std::string> wsdlStandardNamespaces() const;

private:
    USGlobals() = default;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> namespaces_;
};

}  // namespace qv
