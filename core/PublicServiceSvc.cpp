/*
 * Builds SOAP client objects for the hospital service; the three factories differ only in where
 * the address comes from. Each runs initialize first, so the XML layer is ready and both namespace
 * prefixes are registered before a binding exists. A new binding is made per call, and nothing is
 * kept here but the once flag.
 */
#include "core/PublicServiceSvc.h"

#include <mutex>

#include "core/PublicServiceSoap.h"
#include "core/SoapXML.h"
#include "core/USGlobals.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace qv {

namespace {
constexpr const char* kServiceName = "PXR.PublicService.cls";
}

void PublicServiceSvc::initialize() {
    // Concurrent first callers wait in call_once until the block has finished, so none goes on
    // with a half-filled prefix table.
    static std::once_flag once;
    std::call_once(once, [] {
        ensureXMLReady();
        auto& globals = USGlobals::sharedInstance();
        globals.setStandardPrefix(kXMLSchemaNS, "xsd");
        globals.setStandardPrefix(publicServiceNamespace(), "PublicServiceSvc");
    });
}

std::shared_ptr<qv::PublicServiceSoap> PublicServiceSvc::PublicServiceSoap() {
    initialize();
    // An absent base gives an address without a scheme, which the call
    // reports as a transport error.
    pf::Value base = pf::NSUserDefaults::standardUserDefaults().objectForKey("world_web_url");
    // No separator is inserted, so the stored base must end in a slash: "web/" gives
    // "web/PXR.PublicService.cls", while "web" gives "webPXR.PublicService.cls".
    return std::make_shared<qv::PublicServiceSoap>(pf::format("%@%@", base, kServiceName));
}

std::shared_ptr<qv::PublicServiceSoap> PublicServiceSvc::PublicServiceSoapWithStrUrl(const std::string& address) {
    initialize();
    return std::make_shared<qv::PublicServiceSoap>(pf::contains(address, kServiceName) ? address
                                                                                       : address + kServiceName);
}

std::shared_ptr<qv::PublicServiceSoap> PublicServiceSvc::PublicServiceSoapToGetHosList() {
    initialize();
    return std::make_shared<qv::PublicServiceSoap>(hospitalListAddress());
}

std::string PublicServiceSvc::hospitalListAddress() {
    return pf::Settings::shared().string("server.hospitalCentral") + "/kavelink/web/" + kServiceName;
}

}  // namespace qv
