// The hospital-system service factory: class operations only.
#pragma once

#include <memory>
#include <string>

namespace qv {

class PublicServiceSoap;

class PublicServiceSvc {
public:
    // Adds the client's standard prefixes to the namespace table; runs once,
    // whoever calls it first (every operation below calls it).
    static void initialize();

    // A binding at the chosen hospital: user-defaults world_web_url followed
    // directly by "PXR.PublicService.cls".
    static std::shared_ptr<qv::PublicServiceSoap> PublicServiceSoap();
    // A binding at the text; "PXR.PublicService.cls" is appended directly
    // when the text does not contain it anywhere.
    static std::shared_ptr<qv::PublicServiceSoap> PublicServiceSoapWithStrUrl(const std::string& address);
    // A binding at the central hospital system.
    static std::shared_ptr<qv::PublicServiceSoap> PublicServiceSoapToGetHosList();
    // The central hospital-system address: the product's web host (setting
    // server.hospitalCentral) and "/kavelink/web/PXR.PublicService.cls".
    static std::string hospitalListAddress();
};

}  // namespace qv
