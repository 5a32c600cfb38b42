#include "core/PublicServiceSvc.h"

#include <mutex>

#include "core/SoapXML.h"
#include "core/USGlobals.h"

namespace qv {

void PublicServiceSvc::initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        ensureXMLReady();
        auto& globals = USGlobals::sharedInstance();
        globals.setStandardPrefix(kXMLSchemaNS, "xsd");
        globals.setStandardPrefix(publicServiceNamespace(), "PublicServiceSvc");
    });
}

}  // namespace qv
