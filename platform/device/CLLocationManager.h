// Stand-ins of the location manager and the reverse geocoder. The device's
// position, the location services switch, the application's authorisation
// and the place at the position come from settings (device.location.*;
// the demo lies in 青禾市); tests change those settings or deliver updates
// and failures themselves. Every call is recorded in the CallJournal
// ("CLLocationManager", "CLGeocoder"). Events reach the delegate on the main
// loop, never inside the call that caused them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

namespace pf {

struct CLLocationCoordinate2D {
    double latitude = 0, longitude = 0;
    friend bool operator==(const CLLocationCoordinate2D&, const CLLocationCoordinate2D&) = default;
};

struct CLLocation {
    CLLocationCoordinate2D coordinate;
    // Metres along the surface between two positions.
    double distanceFromLocation(const CLLocation& other) const;
};

enum class CLAuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

inline constexpr double kCLLocationAccuracyBest = -1;
inline constexpr const char* kCLErrorDomain = "kCLErrorDomain";
inline constexpr std::int64_t kCLErrorLocationUnknown = 0, kCLErrorDenied = 1;

class CLLocationManager;

class CLLocationManagerDelegate {
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(CLLocationManager& manager,
                                                   const std::vector<CLLocation>& locations) {}
    virtual void locationManagerDidFailWithError(CLLocationManager& manager, const NSError& error) {}
    virtual void locationManagerDidChangeAuthorizationStatus(CLLocationManager& manager, CLAuthorizationStatus status) {
    }
};

class CLLocationManager : public NSObject {
    PF_CLASS(CLLocationManager, NSObject)
public:
    // Setting device.location.servicesEnabled (default on).
    static bool locationServicesEnabled();
    // Setting device.location.authorization: "notDetermined", "restricted",
    // "denied", "always" or "whenInUse" (default).
    static CLAuthorizationStatus authorizationStatus();

    void setDelegate(std::weak_ptr<CLLocationManagerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<CLLocationManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDesiredAccuracy(double metres);
    double desiredAccuracy() const { return accuracy_; }
    void setDistanceFilter(double metres);
    double distanceFilter() const { return distanceFilter_; }
    // Asks the user: the answer is the setting device.location.grant
    // ("whenInUse" by default, or "denied"), written to the authorisation
    // and told to the delegate.
    void requestWhenInUseAuthorization();
    // With services on and an authorisation, the device's position
    // (device.location.latitude/longitude, when both are set) follows as an
    // update; otherwise a failure (kCLErrorDenied).
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return updating_; }

    // Delivers a position or a failure as the device would (dropped while
    // not updating; a position within the distance filter of the last one
    // delivered is dropped too).
    void deliverLocation_forTesting(const CLLocation& location);
    void deliverError_forTesting(const NSError& error);

private:
    void deliver(const CLLocation& location);
    std::weak_ptr<CLLocationManagerDelegate> delegate_;
    double accuracy_ = 0, distanceFilter_ = -1;
    bool updating_ = false;
    std::optional<CLLocation> last_;
};

// A place: its address entries ("City", "State", "Country", ...).
class CLPlacemark : public NSObject {
    PF_CLASS(CLPlacemark, NSObject)
public:
    explicit CLPlacemark(Value addressDictionary) : address_(std::move(addressDictionary)) {}
    const Value& addressDictionary() const { return address_; }

private:
    Value address_;
};

class CLGeocoder : public NSObject {
    PF_CLASS(CLGeocoder, NSObject)
public:
    using Handler = std::function<void(const std::vector<std::shared_ptr<CLPlacemark>>&, const NSError*)>;
    // The places at a position: the setting device.location.place (a
    // dictionary of address entries, or an array of them; none when absent
    // or empty).
    void reverseGeocodeLocation(const CLLocation& location, Handler handler);
};

}  // namespace pf
