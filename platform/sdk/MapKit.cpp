/*
 * Keeps a drawn map, a position service and a place search working without a real map library.
 * Changes to the map's centre, zoom, user position or markers ask for a layout pass, and
 * layoutSubviews then turns coordinates into points and moves the marker views. Marker views come
 * from the map's delegate, stay paired with their annotations while shown, and go to a reuse pool
 * on removal. The position service and the search reach their delegates through weak references,
 * with the first position and the search results posted to the main run loop. Nothing here joins
 * the position service to the map: the receiver of a position has to pass it to
 * updateLocationData.
 */
#include "platform/sdk/MapKit.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/device/CallJournal.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace pf {

namespace {

// Holds for a degree of latitude. A degree of longitude shrinks with the cosine of the latitude,
// so east-west distances are multiplied by it: at 60 degrees a degree of longitude is about 55660
// metres.
constexpr double kMetresPerDegree = 111320, kRad = M_PI / 180;

Value coordinateValue(CLLocationCoordinate2D c) {
    return Value::dict({{"latitude", c.latitude}, {"longitude", c.longitude}});
}

void record(const char* component, const char* call, Value args = {}) {
    CallJournal::shared().record(component, call, std::move(args));
}

// Metres one point covers at a zoom level and latitude (256-point tiles).
double metresPerPoint(double zoom, double latitude) {
    // Each zoom step halves the metres per point. At the equator, zoom 12 gives 156543.03392 /
    // 4096, about 38.2 metres, and zoom 13 about 19.1.
    return 156543.03392 * std::cos(latitude * kRad) / std::pow(2.0, zoom);
}

// Guards the script below, which is shared by all searches, so a test may set or clear it while
// another thread starts a search.
std::mutex scriptMutex;
std::optional<MapPoiSearch::Script> script;

// The demo's places: {"places":[{"name","address","phone","latitude","longitude"}]}.
std::vector<MapPlace> demoPlaces() {
    // The file is read anew on each call, so a changed setting takes effect at the next search. No
    // setting or an unreadable file gives an empty list rather than an error.
    std::string file = Settings::shared().string("map.placesFile");
    if (file.empty()) return {};
    auto text = readFile(file.front() == '/' ? file : resourcePath(file));
    std::vector<MapPlace> out;
    if (!text) return out;
    // The document outlives the loop over its places.
    Value doc = parseJSON(*text);
    // A phone that is not a string becomes an empty one, which MapPlace allows.
    for (const auto& p : doc["places"].arrayValue())
        out.push_back({p["name"].stringValue(),
                       p["address"].stringValue(),
                       {p["latitude"].doubleValue(), p["longitude"].doubleValue()},
                       p["phone"].isString() ? p["phone"].stringValue() : std::string()});
    return out;
}

}  // namespace

// ---- Annotation views

MapAnnotationView::MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {
    callout_ = std::make_shared<UILabel>(CGRectMake(0, 0, 0, 0));
    callout_->setFont(UIFont::systemFontOfSize(12));
    callout_->setBackgroundColor(UIColor::whiteColor());
    callout_->setTextAlignment(NSTextAlignment::Center);
    callout_->setHidden(true);
}

void MapAnnotationView::setAnnotation(std::shared_ptr<MapAnnotation> a) {
    annotation_ = std::move(a);
    // Deselecting also writes the new title into the callout and hides it, so a reused view does
    // not keep the callout of its former annotation.
    setSelected(false);
}

void MapAnnotationView::setSelected(bool on) {
    selected_ = on;
    if (!callout_->superview()) addSubview(callout_);
    std::string title = annotation_ ? annotation_->title : std::string();
    // The view can be selected without showing a callout: that also needs canShowCallout and a
    // title that is not empty.
    bool show = on && canShowCallout && !title.empty();
    callout_->setText(title);
    // The callout is as wide as its title, six points each side.
    CGFloat w = std::max<CGFloat>(40, TextMetrics::widthOfText(title, callout_->font()) + 12);
    // Centred over the marker and outside its frame, ending 4 points above its top edge. On a view
    // 16 wide, a title 50 wide gives a callout of 62 starting at x = 8 - 31 = -23.
    callout_->setFrame(CGRectMake(frame().size.width / 2 - w / 2, -26, w, 22));
    callout_->setHidden(!show);
}

void MapAnnotationView::setImage(std::shared_ptr<UIImage> image) {
    image_ = std::move(image);
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        // Index 0 keeps the picture beneath the callout and any other subviews.
        insertSubviewAtIndex(imageView_, 0);
    }
    imageView_->setImage(image_);
    CGSize size = image_ ? image_->size() : CGSize{0, 0};
    imageView_->setFrame(CGRectMake(0, 0, size.width, size.height));
    // Without a picture the view keeps its present frame; the pin subclass restores its own size.
    if (image_) {
        CGRect f = frame();
        setFrame(CGRectMake(f.origin.x, f.origin.y, size.width, size.height));
    }
    // The map centres a marker by its size, so a new size means the marker must be placed again.
    if (auto map = superview()) map->setNeedsLayout();
}

void MapAnnotationView::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("reuseIdentifier", Value(reuseIdentifier_));
    node.set("title", Value(annotation_ ? annotation_->title : std::string()));
    node.set("selected", Value(selected_));
}

MapPinAnnotationView::MapPinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : MapAnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    // The pin is a round head of 16 by 16 with a needle 2 wide and 16 high below it.
    setFrame(CGRectMake(0, 0, kWidth, kHeight));
    head_ = std::make_shared<UIView>(CGRectMake(0, 0, kWidth, kWidth));
    head_->layer()->cornerRadius = kWidth / 2;
    needle_ = std::make_shared<UIView>(CGRectMake(kWidth / 2 - 1, kWidth, 2, kHeight - kWidth));
    needle_->setBackgroundColor(UIColor::rgb255(90, 90, 90));
    addSubview(needle_);
    addSubview(head_);
    setPinColor(MapPinColor::Red);
}

void MapPinAnnotationView::setImage(std::shared_ptr<UIImage> image) {
    // Read before the move below, which leaves the pointer empty.
    bool picture = image != nullptr;
    MapAnnotationView::setImage(std::move(image));
    head_->setHidden(picture);
    needle_->setHidden(picture);
    // The base class leaves the frame at the size of the last picture, so the pin's own size is
    // put back here.
    if (!picture) setFrame(CGRectMake(frame().origin.x, frame().origin.y, kWidth, kHeight));
}

void MapPinAnnotationView::setPinColor(MapPinColor c) {
    pinColor_ = c;
    head_->setBackgroundColor(c == MapPinColor::Red     ? UIColor::rgb255(226, 58, 48)
                              : c == MapPinColor::Green ? UIColor::rgb255(76, 190, 80)
                                                        : UIColor::rgb255(150, 80, 200));
}

// ---- Map view

MapView::MapView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::rgb255(233, 238, 226));
    setClipsToBounds(true);
    auto& s = Settings::shared();
    // The map starts at the device's configured position, even before any location update arrives.
    centre_ = {s.value("device.location.latitude").doubleValue(), s.value("device.location.longitude").doubleValue()};
    userDot_ = std::make_shared<UIView>(CGRectMake(0, 0, 14, 14));
    userDot_->setBackgroundColor(UIColor::rgb255(40, 130, 250));
    userDot_->layer()->cornerRadius = 7;
    userDot_->layer()->borderWidth = 2;
    userDot_->layer()->borderColor = UIColor::whiteColor();
    userDot_->setHidden(true);
    addSubview(userDot_);
}

void MapView::setDelegate(std::weak_ptr<MapViewDelegate> d) {
    // Recorded before the move, since a moved-from weak pointer would read as expired.
    record("MapView", "setDelegate", Value::dict({{"set", Value(!d.expired())}}));
    delegate_ = std::move(d);
}

void MapView::viewWillAppear() { record("MapView", "viewWillAppear"); }
void MapView::viewWillDisappear() { record("MapView", "viewWillDisappear"); }

void MapView::setZoomLevel(double z) {
    // The journal gets the clamped level: a request for 25 is recorded and kept as 19.
    zoom_ = std::clamp(z, 3.0, 19.0);
    record("MapView", "setZoomLevel", Value::dict({{"zoom", zoom_}}));
    setNeedsLayout();
}

void MapView::setShowsUserLocation(bool on) {
    record("MapView", "setShowsUserLocation", Value::dict({{"on", on}}));
    showsUser_ = on;
    setNeedsLayout();
}

// The mode alone does not move the map; it takes effect at the next updateLocationData that
// carries a position.
void MapView::setUserTrackingMode(MapUserTrackingMode m) {
    record("MapView", "setUserTrackingMode", Value::dict({{"mode", static_cast<int>(m)}}));
    tracking_ = m;
}

// The animated flag is only recorded; the centre changes at once.
void MapView::setCenterCoordinate(CLLocationCoordinate2D c, bool animated) {
    Value args = coordinateValue(c);
    args.setObject(Value(animated), "animated");
    record("MapView", "setCenterCoordinate", args);
    centre_ = c;
    setNeedsLayout();
}

void MapView::updateLocationData(const MapUserLocation& user) {
    Value args = Value::dict();
    if (user.location) args = coordinateValue(user.location->coordinate);
    if (user.heading) args.setObject(Value(*user.heading), "heading");
    record("MapView", "updateLocationData", args);
    // Replaces the whole stored position, so an update without a location hides the user's dot at
    // the next layout.
    user_ = user;
    // Any mode other than None makes the centre follow the user. This move is not recorded as a
    // setCenterCoordinate call.
    if (user.location && tracking_ != MapUserTrackingMode::None) centre_ = user.location->coordinate;
    setNeedsLayout();
}

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation>& a) { addAnnotations({a}); }

// The annotations must not be null, as their titles are read straight away.
void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& list) {
    Value titles = Value::array();
    for (const auto& a : list) titles.addObject(Value(a->title));
    record("MapView", "addAnnotations", Value::dict({{"titles", titles}}));
    for (const auto& a : list) {
        annotations_.push_back(a);
        std::shared_ptr<MapAnnotationView> view;
        if (auto d = delegate()) view = d->mapViewViewForAnnotation(*this, a);
        // With no delegate, or none of its views for this annotation, the annotation still counts
        // in annotations() but has no marker and cannot be selected.
        if (!view) continue;
        view->setAnnotation(a);
        // A tap on a marker selects it, as a person's tap on the map does.
        if (view->gestureRecognizers().empty()) {
            // Both references are weak because the view owns the recogniser: a strong one to the
            // view would keep it alive in a circle. A view that already has a recogniser, such as
            // a reused one, does not get a second. The map itself must be owned by a shared_ptr.
            std::weak_ptr<MapView> map = std::static_pointer_cast<MapView>(shared_from_this());
            std::weak_ptr<MapAnnotationView> weakView = view;
            view->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
                nullptr, "selectMarker", [map, weakView](const std::shared_ptr<NSObject>&) {
                    auto m = map.lock();
                    auto v = weakView.lock();
                    // The annotation is read at the time of the tap, so a reused view selects the
                    // one it shows now, not the one it was first made for.
                    if (m && v && v->annotation()) m->selectAnnotation(v->annotation(), true);
                }));
        }
        addSubview(view);
        shown_.push_back({a, view});
    }
    setNeedsLayout();
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& list) {
    record("MapView", "removeAnnotations", Value::dict({{"count", static_cast<std::int64_t>(list.size())}}));
    for (const auto& a : list) {
        annotations_.erase(std::remove(annotations_.begin(), annotations_.end(), a), annotations_.end());
        // Goes through all pairs without stopping at the first match, because an annotation added
        // twice has two entries.
        for (auto it = shown_.begin(); it != shown_.end();) {
            if (it->annotation != a) {
                ++it;
                continue;
            }
            it->view->removeFromSuperview();
            // Kept with its recogniser and old annotation until the delegate dequeues it;
            // addAnnotations then gives it the new one.
            reusable_.push_back(it->view);
            it = shown_.erase(it);
        }
    }
}

void MapView::showAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& list, bool animated) {
    record("MapView", "showAnnotations",
           Value::dict({{"count", static_cast<std::int64_t>(list.size())}, {"animated", animated}}));
    if (list.empty()) return;
    // The limits start inside out, so the first annotation replaces all four.
    double south = 90, north = -90, west = 180, east = -180;
    for (const auto& a : list) {
        south = std::min(south, a->coordinate.latitude);
        north = std::max(north, a->coordinate.latitude);
        west = std::min(west, a->coordinate.longitude);
        east = std::max(east, a->coordinate.longitude);
    }
    centre_ = {(south + north) / 2, (west + east) / 2};
    // The largest zoom at which the span fits within the bounds less a margin.
    CGSize size = bounds().size;
    double spanX = (east - west) * kMetresPerDegree * std::cos(centre_.latitude * kRad);
    double spanY = (north - south) * kMetresPerDegree;
    // Tries whole levels from 19 down to 3. At the equator, a span of 10 km on a map 320 wide has
    // 280 points to fit in: level 13 needs about 523, level 12 about 262, so 12 is taken if the
    // height fits too. A single annotation has no span and gives 19, but a view narrower than 40
    // or lower than 60 points always ends at 3.
    double zoom = 19;
    while (zoom > 3 && (spanX / metresPerPoint(zoom, centre_.latitude) > size.width - 40 ||
                        spanY / metresPerPoint(zoom, centre_.latitude) > size.height - 60))
        zoom -= 1;
    zoom_ = zoom;
    setNeedsLayout();
}

std::shared_ptr<MapAnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& id) {
    for (auto it = reusable_.begin(); it != reusable_.end(); ++it)
        if ((*it)->reuseIdentifier() == id) {
            auto view = *it;
            // Taken out of the pool so that the same view is not handed out for two annotations.
            // The caller makes a new view when null comes back.
            reusable_.erase(it);
            return view;
        }
    return nullptr;
}

std::shared_ptr<MapAnnotationView> MapView::viewForAnnotation(const std::shared_ptr<MapAnnotation>& a) const {
    for (const auto& s : shown_)
        if (s.annotation == a) return s.view;
    return nullptr;
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& a, bool) {
    auto view = viewForAnnotation(a);
    // Clears every other selection in the same pass. An annotation without a view matches none, so
    // all markers end up deselected and the delegate is not told.
    for (const auto& s : shown_) s.view->setSelected(s.view == view);
    if (!view) return;
    if (isSelectedAnnotationViewFront) bringSubviewToFront(view);
    if (auto d = delegate()) d->mapViewDidSelectAnnotationView(*this, view);
}

void MapView::bringAnnotationViewToFront(const std::shared_ptr<MapAnnotationView>& view) {
    // Ignores null and views that are not direct children of this map.
    if (!view || view->superview().get() != this) return;
    bringSubviewToFront(view);
    setNeedsLayout();
}

double MapMetresBetweenCoordinates(CLLocationCoordinate2D a, CLLocationCoordinate2D b) {
    return CLLocation{a}.distanceFromLocation(CLLocation{b});
}

// A flat projection around the centre, using the centre's latitude for the whole view. Latitude
// grows northwards but y grows downwards, hence the minus: at the equator and zoom 12, a point
// 0.01 degrees north lies about 29 points above the middle.
CGPoint MapView::convertCoordinate(CLLocationCoordinate2D c) const {
    double mpp = metresPerPoint(zoom_, centre_.latitude);
    CGSize size = bounds().size;
    double dx = (c.longitude - centre_.longitude) * kMetresPerDegree * std::cos(centre_.latitude * kRad) / mpp;
    double dy = (c.latitude - centre_.latitude) * kMetresPerDegree / mpp;
    return {size.width / 2 + dx, size.height / 2 - dy};
}

void MapView::placeUserDot() {
    bool show = showsUser_ && user_.location.has_value();
    userDot_->setHidden(!show);
    if (!show) return;
    CGPoint p = convertCoordinate(user_.location->coordinate);
    // Half of the dot's 14 points is taken off so that its middle lies on the position.
    userDot_->setFrame(CGRectMake(p.x - 7, p.y - 7, 14, 14));
}

void MapView::layoutSubviews() {
    UIView::layoutSubviews();
    placeUserDot();
    for (const auto& s : shown_) {
        CGPoint p = convertCoordinate(s.annotation->coordinate);
        CGSize size = s.view->frame().size;
        // The view's middle lies on the coordinate, moved by centerOffset. A pin of 16 by 32 for
        // the point (100, 200) gets its origin at (92, 184); an offset of -16 in y would put the
        // needle's tip on the point.
        s.view->setFrame(CGRectMake(p.x - size.width / 2 + s.view->centerOffset.x,
                                    p.y - size.height / 2 + s.view->centerOffset.y, size.width, size.height));
    }
}

void MapView::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("zoomLevel", Value(zoom_));
    node.set("showsUserLocation", Value(showsUser_));
    node.set("center", coordinateValue(centre_));
    // Counts annotations without a marker view as well.
    node.set("annotations", Value(static_cast<std::int64_t>(annotations_.size())));
}

// ---- Location service

void MapLocationService::startUserLocationService() {
    record("MapLocationService", "startUserLocationService");
    // Set before the delegate is told, so a delegate that stops the service from
    // willStartLocatingUser really ends it.
    running_ = true;
    if (auto d = delegate()) d->willStartLocatingUser();
    std::weak_ptr<MapLocationService> weak = std::static_pointer_cast<MapLocationService>(shared_from_this());
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        // The service may have been released or stopped before this block runs; then nothing is
        // delivered.
        if (!self || !self->running_) return;
        auto status = CLLocationManager::authorizationStatus();
        // A refusal is reported as an error but leaves the service running, so later deliveries
        // still reach the delegate.
        if (!CLLocationManager::locationServicesEnabled() || status == CLAuthorizationStatus::Denied ||
            status == CLAuthorizationStatus::Restricted)
            return self->deliverError_forTesting(NSError(kCLErrorDomain, kCLErrorDenied, "location denied"));
        auto& s = Settings::shared();
        Value lat = s.value("device.location.latitude"), lon = s.value("device.location.longitude");
        // Without a configured position the delegate hears neither a location nor an error.
        if (lat.isNil() || lon.isNil()) return;
        self->deliverLocation_forTesting({{lat.doubleValue(), lon.doubleValue()}});
    });
}

void MapLocationService::stopUserLocationService() {
    record("MapLocationService", "stopUserLocationService");
    bool was = running_;
    running_ = false;
    // Stopping a service that is not running is recorded but not reported to the delegate.
    if (was)
        if (auto d = delegate()) d->didStopLocatingUser();
}

void MapLocationService::deliverLocation_forTesting(const CLLocation& location) {
    if (!running_) return;
    // Location and heading are stored together, so each update also carries the last known value
    // of the other.
    user_.location = location;
    if (auto d = delegate()) d->didUpdateUserLocation(user_);
}

void MapLocationService::deliverHeading_forTesting(double degrees) {
    if (!running_) return;
    user_.heading = degrees;
    if (auto d = delegate()) d->didUpdateUserHeading(user_);
}

void MapLocationService::deliverError_forTesting(const NSError& error) {
    if (!running_) return;
    if (auto d = delegate()) d->didFailToLocateUserWithError(error);
}

// ---- Place search

void MapPoiSearch::setScript_forTesting(Script s) {
    std::lock_guard lock(scriptMutex);
    script = std::move(s);
}

void MapPoiSearch::clearScript_forTesting() {
    std::lock_guard lock(scriptMutex);
    script.reset();
}

bool MapPoiSearch::poiSearchNearBy(const MapNearbySearchOption& option) {
    Value args = coordinateValue(option.location);
    args.setObject(Value(option.pageIndex), "pageIndex");
    args.setObject(Value(option.pageCapacity), "pageCapacity");
    args.setObject(Value(option.radius), "radius");
    args.setObject(Value(option.keyword), "keyword");
    std::optional<Script> scripted;
    {
        // Copied under the lock, so the rest of this search uses one script even if a test changes
        // it meanwhile.
        std::lock_guard lock(scriptMutex);
        scripted = script;
    }
    bool accepted =
        !option.keyword.empty() && option.pageCapacity > 0 && option.radius > 0 && (!scripted || scripted->accept);
    args.setObject(Value(accepted), "accepted");
    // Refused searches are recorded too, with accepted set to false.
    record("MapPoiSearch", "poiSearchNearBy", args);
    if (!accepted) return false;

    MapPoiResult result;
    result.pageIndex = option.pageIndex;
    int code = kMapSearchNoError;
    if (scripted) {
        code = scripted->errorCode;
        result.places = scripted->places;
        // Scripted places are returned as they are: keyword, radius and paging do not filter them.
        result.totalPoiNum = static_cast<int>(result.places.size());
    } else {
        // The demo's places with the keyword in their name within the
        // radius, a page at a time (pages count from 1; 0 is the first too).
        std::vector<MapPlace> found;
        CLLocation centre{option.location};
        for (const auto& p : demoPlaces())
            if (p.name.find(option.keyword) != std::string::npos &&
                centre.distanceFromLocation({p.coordinate}) <= option.radius)
                found.push_back(p);
        // The total covers all matches, not just those on the requested page.
        result.totalPoiNum = static_cast<int>(found.size());
        // With 15 matches and a capacity of 10, page 2 starts at 10 and holds the last 5. Page 3
        // starts at 20 and is empty.
        std::size_t first = static_cast<std::size_t>(std::max(0, option.pageIndex - 1)) * option.pageCapacity;
        for (std::size_t i = first; i < found.size() && i < first + option.pageCapacity; ++i)
            result.places.push_back(found[i]);
        // Depends on all matches, so a page past the end comes back empty with no error.
        if (found.empty()) code = kMapSearchResultNotFound;
    }
    std::weak_ptr<MapPoiSearch> weak = std::static_pointer_cast<MapPoiSearch>(shared_from_this());
    // Result and code are copied into the block, while the delegate is looked up on delivery: one
    // set after the search began still gets the answer. If the search object is gone by then, the
    // result is dropped.
    RunLoop::main().post([weak, result, code] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->onGetPoiResult(*self, result, code);
    });
    return true;
}

}  // namespace pf
