/*
 * Answers location and geocoding calls from settings read afresh at each call. The start and
 * authorization calls post their outcome to the main run loop as tasks holding a shared pointer to
 * the manager, so the manager must already be owned by a shared_ptr. Positions, posted or fed in
 * by a test, go through deliver, which applies the updating flag and the distance filter; errors
 * are held to the flag alone. The _forTesting calls run the delegate before they return.
 */
#include "platform/device/CLLocationManager.h"

#include <cmath>

#include "platform/device/CallJournal.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

namespace pf {

namespace {

// These names are also the setting's values: authorizationStatus compares against them and
// requestWhenInUseAuthorization writes them, so a changed spelling changes what the setting
// accepts.
const char* statusName(CLAuthorizationStatus s) {
    switch (s) {
        case CLAuthorizationStatus::NotDetermined:
            return "notDetermined";
        case CLAuthorizationStatus::Restricted:
            return "restricted";
        case CLAuthorizationStatus::Denied:
            return "denied";
        case CLAuthorizationStatus::AuthorizedAlways:
            return "always";
        case CLAuthorizationStatus::AuthorizedWhenInUse:
            return "whenInUse";
    }
    return "";
}

bool authorised(CLAuthorizationStatus s) {
    return s == CLAuthorizationStatus::AuthorizedAlways || s == CLAuthorizationStatus::AuthorizedWhenInUse;
}

}  // namespace

double CLLocation::distanceFromLocation(const CLLocation& other) const {
    constexpr double kEarth = 6371000, kRad = M_PI / 180;
    double dLat = (other.coordinate.latitude - coordinate.latitude) * kRad;
    double dLon = (other.coordinate.longitude - coordinate.longitude) * kRad;
    double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(coordinate.latitude * kRad) *
                                                             std::cos(other.coordinate.latitude * kRad) *
                                                             std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can carry the root just above 1 for nearly opposite points, where asin would return
    // NaN; the clamp prevents that.
    return 2 * kEarth * std::asin(std::min(1.0, std::sqrt(a)));
}

bool CLLocationManager::locationServicesEnabled() {
    return Settings::shared().boolean("device.location.servicesEnabled", true);
}

CLAuthorizationStatus CLLocationManager::authorizationStatus() {
    std::string s = Settings::shared().string("device.location.authorization", "whenInUse");
    for (auto status : {CLAuthorizationStatus::NotDetermined, CLAuthorizationStatus::Restricted,
                        CLAuthorizationStatus::Denied, CLAuthorizationStatus::AuthorizedAlways})
        if (s == statusName(status)) return status;
    // "whenInUse" is not in the list above, so it ends here together with any unknown text; the
    // match is exact, and "Denied" with a capital also counts as when-in-use.
    return CLAuthorizationStatus::AuthorizedWhenInUse;
}

void CLLocationManager::setDesiredAccuracy(double metres) {
    CallJournal::shared().record("CLLocationManager", "setDesiredAccuracy", Value::dict({{"metres", metres}}));
    accuracy_ = metres;
}

void CLLocationManager::setDistanceFilter(double metres) {
    CallJournal::shared().record("CLLocationManager", "setDistanceFilter", Value::dict({{"metres", metres}}));
    distanceFilter_ = metres;
}

void CLLocationManager::requestWhenInUseAuthorization() {
    CallJournal::shared().record("CLLocationManager", "requestWhenInUseAuthorization");
    // The question is put only once: with a status already settled, the call is journaled and the
    // delegate hears nothing.
    if (authorizationStatus() != CLAuthorizationStatus::NotDetermined) return;
    std::string grant = Settings::shared().string("device.location.grant", "whenInUse");
    // Only the exact text "denied" refuses; any other value grants.
    auto status = grant == "denied" ? CLAuthorizationStatus::Denied : CLAuthorizationStatus::AuthorizedWhenInUse;
    // Written before the task is posted, so the delegate already finds the new status when it asks
    // authorizationStatus().
    Settings::shared().set("device.location.authorization", Value(statusName(status)));
    auto self = std::static_pointer_cast<CLLocationManager>(shared_from_this());
    RunLoop::main().post([self, status] {
        if (auto d = self->delegate()) d->locationManagerDidChangeAuthorizationStatus(*self, status);
    });
}

void CLLocationManager::startUpdatingLocation() {
    CallJournal::shared().record("CLLocationManager", "startUpdatingLocation");
    // Set before the refusal check, because errors are dropped while not updating and the denial
    // below would otherwise never reach the delegate.
    updating_ = true;
    auto self = std::static_pointer_cast<CLLocationManager>(shared_from_this());
    auto status = authorizationStatus();
    // NotDetermined is not a refusal: it goes on to the position, and authorization is looked at
    // again when the task runs.
    if (!locationServicesEnabled() || status == CLAuthorizationStatus::Denied ||
        status == CLAuthorizationStatus::Restricted) {
        RunLoop::main().post([self] {
            self->deliverError_forTesting(
                NSError(kCLErrorDomain, kCLErrorDenied, "The operation couldn't be completed."));
        });
        return;
    }
    auto& s = Settings::shared();
    Value lat = s.value("device.location.latitude"), lon = s.value("device.location.longitude");
    // Without both coordinates the manager stays updating but posts nothing; a position can still
    // come through deliverLocation_forTesting.
    if (lat.isNil() || lon.isNil() || lat.stringValue().empty() || lon.stringValue().empty()) return;
    CLLocation here{{lat.doubleValue(), lon.doubleValue()}};
    RunLoop::main().post([self, here] {
        // Waiting for the user's answer: the position follows the grant.
        if (authorised(authorizationStatus())) self->deliver(here);
    });
}

void CLLocationManager::stopUpdatingLocation() {
    CallJournal::shared().record("CLLocationManager", "stopUpdatingLocation");
    // Tasks already posted still run, but find the flag cleared and deliver nothing.
    updating_ = false;
}

void CLLocationManager::deliver(const CLLocation& location) {
    if (!updating_) return;
    // A filter of zero or less, such as the initial -1, lets every position through, as does
    // having no earlier one. With a filter of 100, a move of 99 metres is dropped and one of
    // exactly 100 is delivered.
    if (last_ && distanceFilter_ > 0 && last_->distanceFromLocation(location) < distanceFilter_) return;
    // Dropped positions do not move this reference, so small steps add up: with a filter of 100,
    // two steps of 60 metres in one direction are measured as 60, then 120, and the second is
    // delivered.
    last_ = location;
    if (auto d = delegate()) d->locationManagerDidUpdateLocations(*this, {location});
}

void CLLocationManager::deliverLocation_forTesting(const CLLocation& location) { deliver(location); }

void CLLocationManager::deliverError_forTesting(const NSError& error) {
    if (!updating_) return;
    if (auto d = delegate()) d->locationManagerDidFailWithError(*this, error);
}

void CLGeocoder::reverseGeocodeLocation(const CLLocation& location, Handler handler) {
    CallJournal::shared().record(
        "CLGeocoder", "reverseGeocodeLocation",
        Value::dict({{"latitude", location.coordinate.latitude}, {"longitude", location.coordinate.longitude}}));
    Value places = Settings::shared().value("device.location.place");
    std::vector<std::shared_ptr<CLPlacemark>> found;
    // A single place is wrapped so that one loop serves both forms; an empty dictionary stays
    // unwrapped and yields no places.
    if (places.isDict() && places.count() > 0) places = Value::array({places});
    if (places.isArray())
        for (const auto& p : places.arrayValue())
            if (p.isDict()) found.push_back(std::make_shared<CLPlacemark>(p));
    auto self = shared_from_this();
    // The position is journaled but does not choose the place. The handler gets a null error even
    // when nothing was found, so callers must check for an empty list.
    RunLoop::main().post([self, found, handler = std::move(handler)] { handler(found, nullptr); });
}

}  // namespace pf
