/*
 * Turns one reported position into a drugstore search and keeps the map's markers and a paged
 * strip of cards on the same choice. didUpdateUserLocation stores the position and calls click,
 * which sends the search and then stops locating; onGetPoiResult refills the shared place array,
 * rebuilds the markers, reloads the strip and chooses the first marker. Marker tags tie the parts
 * together: tag minus kFirstMarkerTag is the index into annotations_, the place array and the
 * strip. Choices pass through imageChange, which swaps the pictures and remembers the chosen tag
 * in recordLabelFlag_. The delegates are set on appearing and cleared on disappearing, so answers
 * reach this screen only while it is up.
 */
#include "shop/QVKFindDrugStoreViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ViewImage.h"
#include "shop/QVKFindDrugListViewController.h"

namespace qv {

namespace {

constexpr pf::CGFloat kStripHeight = 60;

// The button shows only a picture, so the name is given as its accessibility label. The action is
// copied into the button and lives as long as it does, which is why callers should capture the
// screen weakly.
std::shared_ptr<pf::UIButton> storeBarButton(const std::string& imageName, const std::string& name,
                                             std::function<void()> action) {
    auto button = std::make_shared<pf::UIButton>(pf::CGRectMake(0, 0, 30, 30));
    button->setImage(pf::UIImage::imageNamed(imageName), pf::UIControlStateNormal);
    button->setAccessibilityLabel(name);
    button->addTarget(
        nullptr, "action", [action](const auto&) { action(); }, pf::UIControlEventTouchUpInside);
    return button;
}

}  // namespace

void QVKFindDrugStoreViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("找药店");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // The map takes what is left after 64 points at the top and the strip at the bottom. On a
    // screen 667 high it is 667 - 64 - 60 = 543 high, and the strip starts at y = 543.
    pf::CGFloat W = screenWidth(), mapHeight = screenHeight() - 64 - kStripHeight;
    mapView_ = std::make_shared<pf::MapView>(pf::CGRectMake(0, 0, W, mapHeight));
    mapView_->setZoomLevel(13);
    mapView_->isSelectedAnnotationViewFront = true;
    view()->addSubview(mapView_);

    locService_ = std::make_shared<pf::MapLocationService>();
    poisearch_ = std::make_shared<pf::MapPoiSearch>();
    // Cleared in place rather than replaced, because the list screen may be given this same array.
    poiDetailResults_->clear();
    // Locating reports to the screen from the start.
    locService_->setDelegate(weakSelf<QVKFindDrugStoreViewController>());
    customLocationAccuracyCircle();

    auto strip = std::make_shared<TYHorizenTableView>(pf::CGRectMake(0, mapHeight, W, kStripHeight));
    strip->setPagingEnabled(true);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setDataSource(weakSelf<QVKFindDrugStoreViewController>());
    strip->setDelegate(weakSelf<QVKFindDrugStoreViewController>());
    view()->addSubview(strip);
    // Only a weak reference is kept, since the view tree owns the strip. horizonTableView() can
    // therefore return null, and its callers test for that.
    horizonTableView_ = strip;

    // The buttons belong to the screen's own navigation item, so a strong capture here would make
    // a cycle that keeps the screen alive.
    auto weak = weakSelf<QVKFindDrugStoreViewController>();
    navigationItem()->setLeftBarButtonItem(
        std::make_shared<pf::UIBarButtonItem>(storeBarButton("Rectangle 180 + Rectangle 181(1)", "返回", [weak] {
            if (auto self = weak.lock()) self->leftButtonAction();
        })));
    navigationItem()->setRightBarButtonItem(
        std::make_shared<pf::UIBarButtonItem>(storeBarButton("map_icon_rightNav", "列表", [weak] {
            if (auto self = weak.lock()) self->rightButtonAction();
        })));
}

void QVKFindDrugStoreViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    mapView_->viewWillAppear();
    // Set again at each appearance because viewWillDisappear clears all three, for example while
    // the list is on top.
    mapView_->setDelegate(weakSelf<QVKFindDrugStoreViewController>());
    poisearch_->setDelegate(weakSelf<QVKFindDrugStoreViewController>());
    locService_->setDelegate(weakSelf<QVKFindDrugStoreViewController>());
    // The root tabs' bar, whichever way the screen was reached.
    setRootTabBarHidden(*this, true);
}

void QVKFindDrugStoreViewController::viewDidAppear(bool animated) { pf::UIViewController::viewDidAppear(animated); }

void QVKFindDrugStoreViewController::viewWillDisappear(bool animated) {
    pf::UIViewController::viewWillDisappear(animated);
    mapView_->viewWillDisappear();
    mapView_->setDelegate({});
    poisearch_->setDelegate({});
    locService_->setDelegate({});
}

// Starts the position updates that lead to the search. The user's mark is off while the tracking
// mode changes and on again afterwards; with mode None the map does not follow the user.
void QVKFindDrugStoreViewController::customLocationAccuracyCircle() {
    pf::logLine("进入普通定位态");
    locService_->startUserLocationService();
    mapView_->setShowsUserLocation(false);
    mapView_->setUserTrackingMode(pf::MapUserTrackingMode::None);
    mapView_->setShowsUserLocation(true);
}

// Also hides the user's mark. onGetPoiResult shows it again once the search has answered.
void QVKFindDrugStoreViewController::stopLocation() {
    locService_->stopUserLocationService();
    mapView_->setShowsUserLocation(false);
}

void QVKFindDrugStoreViewController::click(pf::CLLocationCoordinate2D coordinate) {
    pf::MapNearbySearchOption option;
    option.pageIndex = 1;
    option.pageCapacity = 100;
    option.location = coordinate;
    option.radius = 10000;
    option.keyword = "药店";
    // A true return only means the request was sent; the places come later through onGetPoiResult.
    // Locating is stopped only after a successful send, so a failed one is retried with the next
    // position and a successful one is not repeated by further updates.
    if (!poisearch_->poiSearchNearBy(option)) {
        // Locating goes on; the next position tries again.
        pf::logLine("城市内检索发送失败");
        return;
    }
    pf::logLine("城市内检索发送成功");
    mapView_->setCenterCoordinate(coordinate, false);
    stopLocation();
}

void QVKFindDrugStoreViewController::willStartLocatingUser() { pf::logLine("start locate"); }

void QVKFindDrugStoreViewController::didStopLocatingUser() { pf::logLine("stop locate"); }

void QVKFindDrugStoreViewController::didUpdateUserLocation(const pf::MapUserLocation& user) {
    mapView_->updateLocationData(user);
    // Stored before the search is sent, because the cards measure their distances from it and the
    // list screen receives it too.
    userLocation_ = user;
    if (user.location) click(user.location->coordinate);
}

// A heading turns the mark on the map only. It neither replaces userLocation_ nor starts a search.
void QVKFindDrugStoreViewController::didUpdateUserHeading(const pf::MapUserLocation& user) {
    if (user.heading) pf::logLine(pf::format("heading is %@", std::to_string(*user.heading)));
    mapView_->updateLocationData(user);
}

void QVKFindDrugStoreViewController::didFailToLocateUserWithError(const pf::NSError& error) {
    pf::logLine(pf::format("location error+ %@", error.description()));
}

void QVKFindDrugStoreViewController::onGetPoiResult(pf::MapPoiSearch&, const pf::MapPoiResult& result, int errorCode) {
    auto shown = mapView_->annotations();
    mapView_->removeAnnotations(shown);
    // The list shares this array: it is refilled in place.
    poiDetailResults_->assign(result.places.begin(), result.places.end());
    mapView_->setShowsUserLocation(true);
    if (errorCode != pf::kMapSearchNoError) {
        if (errorCode == pf::kMapSearchAmbiguousKeyword) pf::logLine("起始点有歧义");
        return;
    }
    // annotations_ is filled in the order of the place array, so one index serves both:
    // annotations_[2] is the marker of the third place.
    annotations_.clear();
    for (const auto& place : *poiDetailResults_) {
        auto marker = std::make_shared<pf::MapPointAnnotation>();
        marker->coordinate = place.coordinate;
        marker->title = place.name;
        annotations_.push_back(marker);
    }
    mapView_->addAnnotations(annotations_);
    mapView_->showAnnotations(annotations_, true);
    // The strip must know its new cards before the first marker is chosen, since choosing scrolls
    // the strip to an index. The marker lookup in turn needs the annotations to be on the map
    // already, and it does nothing if no view carries the tag yet.
    if (auto strip = horizonTableView()) strip->reloadData();
    if (auto first = markerViewWithTag(kFirstMarkerTag)) selectMarkerView(first);
}

std::shared_ptr<pf::MapAnnotationView> QVKFindDrugStoreViewController::mapViewViewForAnnotation(
    pf::MapView& map, const std::shared_ptr<pf::MapAnnotation>& annotation) {
    // The counter is raised before use, so the first view gets number 1, identifier "xidanMark1"
    // and tag 10001. The tag comes from the order of calls and not from the annotation, so
    // matching a marker to its place relies on the map asking for views in the order of
    // annotations_.
    std::int64_t k = ++labelFlag_;
    std::string identifier = pf::format("xidanMark%ld", k);
    auto view = std::dynamic_pointer_cast<pf::MapPinAnnotationView>(
        map.dequeueReusableAnnotationViewWithIdentifier(identifier));
    if (!view) {
        view = std::make_shared<pf::MapPinAnnotationView>(annotation, identifier);
        view->setPinColor(pf::MapPinColor::Red);
        view->animatesDrop = true;
    }
    view->setAnnotation(annotation);
    view->canShowCallout = true;
    view->draggable = false;
    view->setTag(10000 + k);
    view->setImage(markerImage(k, "map_icon_select"));
    // The picture's foot stands on the place.
    view->centerOffset = {0, -view->frame().size.height / 2};
    return view;
}

void QVKFindDrugStoreViewController::mapViewDidSelectAnnotationView(
    pf::MapView&, const std::shared_ptr<pf::MapAnnotationView>& view) {
    selectMarkerView(view);
}

// The shared path for a tap on a marker, the first choice after a search and a choice made in the
// list. Tag 10003 scrolls the strip to index 10003 - 10001 = 2, the third card.
void QVKFindDrugStoreViewController::selectMarkerView(const std::shared_ptr<pf::MapAnnotationView>& view) {
    if (!view) return;
    mapView_->bringAnnotationViewToFront(view);
    imageChange(view);
    if (auto strip = horizonTableView()) strip->scrollToIndex(view->tag() - kFirstMarkerTag, 3, true);
}

std::shared_ptr<pf::MapAnnotationView> QVKFindDrugStoreViewController::markerViewWithTag(std::int64_t tag) const {
    return std::dynamic_pointer_cast<pf::MapAnnotationView>(mapView_->viewWithTag(tag));
}

// Moves the chosen look from the previous marker to this one. Going from tag 10001 to 10003
// redraws number 1 with "map_icon_select" and number 3 with "map_icon_unselect". Choosing the same
// marker again redraws nothing but can still centre the map on it.
void QVKFindDrugStoreViewController::imageChange(const std::shared_ptr<pf::MapAnnotationView>& view) {
    if (!view) return;
    std::int64_t tag = view->tag();
    if (tag != recordLabelFlag_) {
        if (recordLabelFlag_ != 0)
            if (auto previous = markerViewWithTag(recordLabelFlag_))
                previous->setImage(markerImage(recordLabelFlag_ - 10000, "map_icon_select"));
        view->setImage(markerImage(tag - 10000, "map_icon_unselect"));
    }
    // The first choice leaves the map where the fit put it.
    std::int64_t index = tag - kFirstMarkerTag;
    // The test on the tag keeps the index from being negative before the cast to an unsigned type;
    // tag 10001 gives index 0.
    if (tag > 10000 && recordLabelFlag_ != 0 && index < static_cast<std::int64_t>(annotations_.size()))
        mapView_->setCenterCoordinate(annotations_[static_cast<std::size_t>(index)]->coordinate, true);
    // Written last, because the steps above still need the previous choice, with 0 meaning that
    // nothing has been chosen yet.
    recordLabelFlag_ = tag;
}

// Picture and label both fill the 32 by 64 box, and the label is added second so that its number
// lies over the picture. The clear background lets the picture show through.
std::shared_ptr<pf::UIImage> QVKFindDrugStoreViewController::markerImage(std::int64_t number,
                                                                         const std::string& imageName) const {
    auto box = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, 32, 64));
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, 32, 64));
    picture->setImage(pf::UIImage::imageNamed(imageName));
    box->addSubview(picture);
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, 32, 64));
    label->setText(pf::format("%ld", number));
    label->setTextColor(pf::UIColor::whiteColor());
    label->setTextAlignment(pf::NSTextAlignment::Center);
    label->setBackgroundColor(pf::UIColor::clearColor());
    box->addSubview(label);
    return getImageFromView(box);
}

std::shared_ptr<pf::UIImage> QVKFindDrugStoreViewController::getImageFromView(const std::shared_ptr<pf::UIView>& view) {
    return pf::UIImageFromView(*view);
}

std::string QVKFindDrugStoreViewController::getDistanceForTwoPoint(pf::CLLocationCoordinate2D first,
                                                                   pf::CLLocationCoordinate2D second) {
    // The cast drops the fraction instead of rounding, so 1234.9 metres reads "1234".
    return pf::format("%d", static_cast<int>(pf::MapMetresBetweenCoordinates(first, second)));
}

std::int64_t QVKFindDrugStoreViewController::horizenTableViewOnNumberOfItems(TYHorizenTableView&) {
    return static_cast<std::int64_t>(poiDetailResults_->size());
}

std::shared_ptr<TYHorizenTableViewCell> QVKFindDrugStoreViewController::horizenTableViewCellForItemAtIndex(
    TYHorizenTableView& tableView, std::int64_t index) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("ColorViewCell");
    if (!cell) cell = std::make_shared<TYHorizenTableViewCell>("ColorViewCell");
    // A reused cell still holds the labels of its earlier card, which would show under the new
    // ones. The loop runs over a copy because removing a view changes the cell's own list.
    for (const auto& sub : std::vector<std::shared_ptr<pf::UIView>>(cell->subviews())) sub->removeFromSuperview();
    // An index outside the array gives an empty cell instead of a read past the end.
    if (index < 0 || index >= static_cast<std::int64_t>(poiDetailResults_->size())) return cell;
    const pf::MapPlace& place = (*poiDetailResults_)[static_cast<std::size_t>(index)];
    pf::CGFloat W = screenWidth();

    auto name = std::make_shared<pf::UILabel>(pf::CGRectMake(20, 0, W - 20, 30));
    name->setText(pf::format("%ld、%@", index + 1, place.name));
    name->setTextColor(pf::UIColor::blackColor());
    name->setFont(AllMethod::getFontWithSize(12, false));
    cell->addSubview(name);

    pf::CLLocationCoordinate2D user =
        userLocation_.location ? userLocation_.location->coordinate : pf::CLLocationCoordinate2D{};
    auto detail = std::make_shared<pf::UILabel>(pf::CGRectMake(20, 30, W - 20, 20));
    detail->setText(pf::format("%@米 | %@", getDistanceForTwoPoint(user, place.coordinate), place.address));
    detail->setTextColor(grey(200));
    detail->setFont(AllMethod::getFontWithSize(10, false));
    cell->addSubview(detail);
    return cell;
}

// Each card is exactly one screen wide, the same as the strip's page. scrollViewDidEndDecelerating
// depends on this when it turns an offset into an index.
double QVKFindDrugStoreViewController::horizenTableViewWidthForItemAtIndex(TYHorizenTableView&, std::int64_t) {
    return screenWidth();
}

void QVKFindDrugStoreViewController::scrollViewDidEndDecelerating(pf::UIScrollView& scrollView) {
    // With a width of 375, an offset of 750 gives 2 and so tag 10003. imageChange is called
    // directly because the strip already stands at that card and needs no scrolling.
    double index = scrollView.contentOffset().x / screenWidth();
    if (auto view = markerViewWithTag(static_cast<std::int64_t>(index + kFirstMarkerTag))) imageChange(view);
}

void QVKFindDrugStoreViewController::leftButtonAction() {
    // Goes back to the root of the navigation stack, not just to the screen before this one.
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void QVKFindDrugStoreViewController::rightButtonAction() {
    auto list = std::make_shared<QVKFindDrugListViewController>();
    // The pointer is passed, not a copy of the places, so an index chosen in the list means the
    // same place here.
    list->setDataList(poiDetailResults_);
    list->setUserLocation(userLocation_);
    auto weak = weakSelf<QVKFindDrugStoreViewController>();
    list->setLookLocationBlock([weak](const pf::MapPlace&, std::int64_t index) {
        if (auto self = weak.lock()) self->lookLocation(index);
    });
    // Returning from the list without a choice finds the map at zoom 13, whereas lookLocation
    // raises it to 15.
    mapView_->setZoomLevel(13);
    if (auto nav = navigationController()) nav->pushViewController(list, true);
}

void QVKFindDrugStoreViewController::lookLocation(std::int64_t index) {
    selectMarkerView(markerViewWithTag(index + kFirstMarkerTag));
    // Centres here as well, because imageChange leaves the map where it is when nothing was chosen
    // before. The bounds test covers an index without a marker.
    if (index >= 0 && index < static_cast<std::int64_t>(annotations_.size()))
        mapView_->setCenterCoordinate(annotations_[static_cast<std::size_t>(index)]->coordinate, true);
    if (mapView_->zoomLevel() != 15) mapView_->setZoomLevel(15);
}

}  // namespace qv
