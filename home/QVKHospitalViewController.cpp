/*
 * Finds places near the user and pins them on a map. Control runs through callbacks: startLocation
 * starts the location service, a position that arrives starts a nearby search, and the search's
 * answer replaces the pins. The map, the location service and the search report to this page only
 * between its appearing and disappearing, when their delegates are set and cleared.
 */
#include "home/QVKHospitalViewController.h"

#include "platform/foundation/Log.h"

namespace qv {

void QVKHospitalViewController::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    map_ = std::make_shared<pf::MapView>(pf::CGRectMake(0, 0, 320, 240));
    map_->setZoomLevel(13);
    map_->isSelectedAnnotationViewFront = true;
    view()->addSubview(map_);
    location_ = std::make_shared<pf::MapLocationService>();
    search_ = std::make_shared<pf::MapPoiSearch>();
    // Wired to no action: the search needs a coordinate.
    button_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button_->setFrame(pf::CGRectMake(0, 300, 100, 50));
    button_->setBackgroundColor(pf::UIColor::blackColor());
    view()->addSubview(button_);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(
        "开始定位", pf::UIBarButtonItemStyle::Plain,
        pf::action(*this, "startLocation", [this](const auto&) { startLocation(); })));
}

void QVKHospitalViewController::viewWillAppear(bool) {
    map_->viewWillAppear();
    map_->setDelegate(self<QVKHospitalViewController>());
    location_->setDelegate(self<QVKHospitalViewController>());
    search_->setDelegate(self<QVKHospitalViewController>());
}

void QVKHospitalViewController::viewWillDisappear(bool) {
    map_->viewWillDisappear();
    map_->setDelegate({});
    location_->setDelegate({});
    search_->setDelegate({});
}

void QVKHospitalViewController::startLocation() {
    location_->startUserLocationService();
    // The user's mark is switched off while the tracking mode changes and on again afterwards.
    map_->setShowsUserLocation(false);
    map_->setUserTrackingMode(pf::MapUserTrackingMode::None);
    map_->setShowsUserLocation(true);
}

void QVKHospitalViewController::searchNearBy(pf::CLLocationCoordinate2D centre) {
    pf::MapNearbySearchOption option;
    option.pageIndex = 1;
    option.pageCapacity = 10;
    option.location = centre;
    option.radius = 10000;
    option.keyword = kKeyword;
    // A search that could not be started leaves the location service running, so the next position
    // tries again. Once one has started, the service is stopped, so further positions do not
    // repeat the search.
    if (!search_->poiSearchNearBy(option)) return;
    map_->setCenterCoordinate(centre, false);
    location_->stopUserLocationService();
    map_->setShowsUserLocation(false);
}

std::shared_ptr<pf::MapAnnotationView> QVKHospitalViewController::mapViewViewForAnnotation(
    pf::MapView& map, const std::shared_ptr<pf::MapAnnotation>& annotation) {
    auto view = std::dynamic_pointer_cast<pf::MapPinAnnotationView>(
        map.dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier));
    if (!view) view = std::make_shared<pf::MapPinAnnotationView>(annotation, kPinIdentifier);
    // These settings are applied to reused and new pins alike, so a reused one keeps nothing
    // different from earlier.
    view->setPinColor(pf::MapPinColor::Red);
    view->animatesDrop = true;
    // Lifts the view by half its height, so its bottom edge, not its middle, marks the place: a
    // pin 40 high moves up by 20.
    view->centerOffset = {0, -view->frame().size.height / 2};
    view->canShowCallout = true;
    view->draggable = false;
    return view;
}

void QVKHospitalViewController::mapViewDidSelectAnnotationView(pf::MapView& map,
                                                               const std::shared_ptr<pf::MapAnnotationView>& view) {
    map.bringSubviewToFront(view);
}

void QVKHospitalViewController::didUpdateUserLocation(const pf::MapUserLocation& user) {
    map_->updateLocationData(user);
    // An update may carry no position; the map still receives it, but no search starts.
    if (user.location) searchNearBy(user.location->coordinate);
}

void QVKHospitalViewController::didUpdateUserHeading(const pf::MapUserLocation& user) {
    map_->updateLocationData(user);
}

void QVKHospitalViewController::didFailToLocateUserWithError(const pf::NSError& error) {
    pf::logLine("map page: location failed: " + error.description());
}

void QVKHospitalViewController::willStartLocatingUser() { pf::logLine("map page: locating starts"); }

void QVKHospitalViewController::didStopLocatingUser() { pf::logLine("map page: locating stops"); }

void QVKHospitalViewController::onGetPoiResult(pf::MapPoiSearch&, const pf::MapPoiResult& result, int errorCode) {
    auto old = map_->annotations();
    // The old pins go before the error is looked at, so a failed search leaves the map without
    // pins. The user's mark, hidden by searchNearBy, comes back in both cases.
    map_->removeAnnotations(old);
    map_->setShowsUserLocation(true);
    if (errorCode != pf::kMapSearchNoError) return;
    std::vector<std::shared_ptr<pf::MapAnnotation>> pins;
    for (const auto& place : result.places) {
        auto pin = std::make_shared<pf::MapPointAnnotation>();
        pin->coordinate = place.coordinate;
        pin->title = place.name;
        pins.push_back(pin);
    }
    map_->addAnnotations(pins);
    map_->showAnnotations(pins, true);
}

}  // namespace qv
