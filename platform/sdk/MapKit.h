// Stand-in of the map service library's views and services, a recording
// fake (every call goes to the CallJournal under "MapView",
// "MapLocationService" and "MapPoiSearch"):
// - MapView: zoom level, the user's position and tracking mode, centre,
//   annotations with reusable pin views from its delegate, "show all". It
//   draws itself as a plain map with a pin per annotation (and a dot at
//   the user's position) for the simulator.
// - MapLocationService: the user's position (the device.location.*
//   settings) and heading to its delegate; tests deliver their own.
// - MapPoiSearch: the nearby search (page, capacity, centre, radius,
//   keyword), answered on the main loop with places (name, address, phone,
//   coordinate) and an error code from a test's script or from the demo
//   file named by the setting map.placesFile (a relative path names a file
//   among the resources).
// - Marker views take a picture in place of the pin (setImage); the map
//   finds them among its subviews by tag like any view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/CLLocationManager.h"
#include "platform/ui/UIKit.h"

namespace pf {

class MapAnnotation : public NSObject {
    PF_CLASS(MapAnnotation, NSObject)
public:
    CLLocationCoordinate2D coordinate;
    std::string title, subtitle;
};

class MapPointAnnotation : public MapAnnotation {
    PF_CLASS(MapPointAnnotation, MapAnnotation)
};

class MapAnnotationView : public UIView {
    PF_CLASS(MapAnnotationView, UIView)
public:
    MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<MapAnnotation> annotation() const { return annotation_; }
    void setAnnotation(std::shared_ptr<MapAnnotation> a);
    bool canShowCallout = false, draggable = false;
    CGPoint centerOffset{0, 0};
    bool isSelected() const { return selected_; }
    void setSelected(bool on);
    // The marker's picture in place of the pin: the view takes its size.
    std::shared_ptr<UIImage> image() const { return image_; }
    virtual void setImage(std::shared_ptr<UIImage> image);
    void inspect(Dict& node) const override;

protected:
    std::shared_ptr<UIImageView> imageView_;

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<MapAnnotation> annotation_;
    std::string reuseIdentifier_;
    std::shared_ptr<UILabel> callout_;
    bool selected_ = false;
};

enum class MapPinColor { Red, Green, Purple };

class MapPinAnnotationView : public MapAnnotationView {
    PF_CLASS(MapPinAnnotationView, MapAnnotationView)
public:
    static constexpr CGFloat kWidth = 16, kHeight = 32;
    MapPinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);
    MapPinColor pinColor() const { return pinColor_; }
    void setPinColor(MapPinColor c);
    bool animatesDrop = false;
    // A picture replaces the drawn pin.
    void setImage(std::shared_ptr<UIImage> image) override;

private:
    MapPinColor pinColor_ = MapPinColor::Red;
    std::shared_ptr<UIView> head_, needle_;
};

struct MapUserLocation {
    std::optional<CLLocation> location;
    std::optional<double> heading;  // degrees from north
};

enum class MapUserTrackingMode { None, Follow, Heading, FollowWithHeading };

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual std::shared_ptr<MapAnnotationView> mapViewViewForAnnotation(MapView& map,
                                                                        const std::shared_ptr<MapAnnotation>& a) {
        return nullptr;
    }
    virtual void mapViewDidSelectAnnotationView(MapView& map, const std::shared_ptr<MapAnnotationView>& view) {}
};

class MapView : public UIView {
    PF_CLASS(MapView, UIView)
public:
    explicit MapView(const CGRect& frame = CGRectZero);

    void setDelegate(std::weak_ptr<MapViewDelegate> d);
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
    void viewWillAppear();
    void viewWillDisappear();

    double zoomLevel() const { return zoom_; }
    void setZoomLevel(double z);
    bool showsUserLocation() const { return showsUser_; }
    void setShowsUserLocation(bool on);
    MapUserTrackingMode userTrackingMode() const { return tracking_; }
    void setUserTrackingMode(MapUserTrackingMode m);
    CLLocationCoordinate2D centerCoordinate() const { return centre_; }
    void setCenterCoordinate(CLLocationCoordinate2D c, bool animated);
    bool isSelectedAnnotationViewFront = false;
    void updateLocationData(const MapUserLocation& user);
    const MapUserLocation& userLocation() const { return user_; }

    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
    void addAnnotation(const std::shared_ptr<MapAnnotation>& a);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& list);
    void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& list);
    // Centres and zooms so that every one of them is in sight.
    void showAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& list, bool animated);
    std::shared_ptr<MapAnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& id);
    // The view shown for an annotation, if any.
    std::shared_ptr<MapAnnotationView> viewForAnnotation(const std::shared_ptr<MapAnnotation>& a) const;
    void selectAnnotation(const std::shared_ptr<MapAnnotation>& a, bool animated);
    // Draws a marker view over the others.
    void bringAnnotationViewToFront(const std::shared_ptr<MapAnnotationView>& view);
    // Where a coordinate lies in the view's bounds at the current centre and zoom.
    CGPoint convertCoordinate(CLLocationCoordinate2D c) const;

    void layoutSubviews() override;
    void inspect(Dict& node) const override;

private:
    struct Shown {
        std::shared_ptr<MapAnnotation> annotation;
        std::shared_ptr<MapAnnotationView> view;
    };
    void placeUserDot();
    std::weak_ptr<MapViewDelegate> delegate_;
    double zoom_ = 12;
    bool showsUser_ = false;
    MapUserTrackingMode tracking_ = MapUserTrackingMode::None;
    CLLocationCoordinate2D centre_{};
    MapUserLocation user_;
    std::vector<std::shared_ptr<MapAnnotation>> annotations_;
    std::vector<Shown> shown_;
    std::vector<std::shared_ptr<MapAnnotationView>> reusable_;
    std::shared_ptr<UIView> userDot_;
};

class MapLocationService;

class MapLocationServiceDelegate {
public:
    virtual ~MapLocationServiceDelegate() = default;
    virtual void willStartLocatingUser() {}
    virtual void didStopLocatingUser() {}
    virtual void didUpdateUserLocation(const MapUserLocation& user) {}
    virtual void didUpdateUserHeading(const MapUserLocation& user) {}
    virtual void didFailToLocateUserWithError(const NSError& error) {}
};

class MapLocationService : public NSObject {
    PF_CLASS(MapLocationService, NSObject)
public:
    void setDelegate(std::weak_ptr<MapLocationServiceDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<MapLocationServiceDelegate> delegate() const { return delegate_.lock(); }
    // Tells willStart; then, on the main loop, the device's position (as the
    // location manager finds it) or a failure when location is off or denied.
    void startUserLocationService();
    void stopUserLocationService();
    bool isRunning() const { return running_; }

    // Deliver events as the device would (dropped while stopped).
    void deliverLocation_forTesting(const CLLocation& location);
    void deliverHeading_forTesting(double degrees);
    void deliverError_forTesting(const NSError& error);

private:
    std::weak_ptr<MapLocationServiceDelegate> delegate_;
    bool running_ = false;
    MapUserLocation user_;
};

struct MapNearbySearchOption {
    int pageIndex = 0;
    int pageCapacity = 10;
    CLLocationCoordinate2D location;
    int radius = 0;  // metres
    std::string keyword;
};

struct MapPlace {
    std::string name, address;
    CLLocationCoordinate2D coordinate;
    std::string phone;  // may be empty
};

// The distance in metres between two coordinates (on the earth's surface).
double MapMetresBetweenCoordinates(CLLocationCoordinate2D a, CLLocationCoordinate2D b);

struct MapPoiResult {
    int totalPoiNum = 0, pageIndex = 0;
    std::vector<MapPlace> places;
};

// Error codes of the place search.
enum MapSearchErrorCode : int { kMapSearchNoError = 0, kMapSearchResultNotFound = 1, kMapSearchAmbiguousKeyword = 2 };

class MapPoiSearch;

class MapPoiSearchDelegate {
public:
    virtual ~MapPoiSearchDelegate() = default;
    virtual void onGetPoiResult(MapPoiSearch& search, const MapPoiResult& result, int errorCode) {}
};

class MapPoiSearch : public NSObject {
    PF_CLASS(MapPoiSearch, NSObject)
public:
    void setDelegate(std::weak_ptr<MapPoiSearchDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<MapPoiSearchDelegate> delegate() const { return delegate_.lock(); }
    // Answers whether the search was sent: not with an empty keyword, a
    // capacity below 1, a radius below 1, or when a script refuses it.
    // The result follows on the main loop.
    bool poiSearchNearBy(const MapNearbySearchOption& option);

    // A test's script for the next searches: refuse them, or answer them
    // with these places and this code. Cleared with clearScript_forTesting.
    struct Script {
        bool accept = true;
        int errorCode = kMapSearchNoError;
        std::vector<MapPlace> places;
    };
    static void setScript_forTesting(Script script);
    static void clearScript_forTesting();

private:
    std::weak_ptr<MapPoiSearchDelegate> delegate_;
};

}  // namespace pf
