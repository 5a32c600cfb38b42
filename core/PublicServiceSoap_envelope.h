// Writes the SOAP 1.1 envelope of a hospital-system call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/SoapObject.h"

namespace qv {

// Element name -> message, in the order the elements are written.
using SoapElements = std::vector<std::pair<std::string, std::shared_ptr<const SoapObject>>>;

class PublicServiceSoap_envelope {
public:
    static PublicServiceSoap_envelope& sharedInstance();

    // The envelope as UTF-8 text: soap:Envelope with its namespace
    // declarations and xsl:version, a soap:Header and a soap:Body only when
    // they have elements; every character outside ASCII as a character
    // reference. nullopt when the document cannot be built (a value that XML
    // cannot carry); the reason goes to the log.
    std::optional<std::string> serializedFormUsingHeaderElements(const SoapElements& headerElements,
                                                                 const SoapElements& bodyElements) const;
};

}  // namespace qv
