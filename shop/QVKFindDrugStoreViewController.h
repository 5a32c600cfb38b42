// "找药店": the drugstores around the user. One position from the map's
// location service starts one nearby search ("药店", 10 km); the places come
// back as numbered markers (the k-th marker view made has tag 10000 + k and
// shows k) and as a strip of cards under the map, kept in step: choosing a
// marker scrolls the strip to its card, paging the strip chooses the
// card's marker. The chosen marker shows "map_icon_unselect", the others
// "map_icon_select". The bar's right button opens the same places as a
// list, whose "看位置" comes back here to a marker.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/MapKit.h"
#include "platform/ui/UIKit.h"
#include "widgets/TYHorizenTableView.h"

namespace qv {

class QVKFindDrugStoreViewController : public pf::UIViewController,
                                       public pf::MapViewDelegate,
                                       public pf::MapLocationServiceDelegate,
                                       public pf::MapPoiSearchDelegate,
                                       public TYHorizenTableViewDataSource,
                                       public TYHorizenTableViewDelegate {
    PF_CLASS(QVKFindDrugStoreViewController, pf::UIViewController)
public:
    static constexpr std::int64_t kFirstMarkerTag = 10001;

    const std::shared_ptr<pf::MapLocationService>& locService() const { return locService_; }
    const std::vector<std::shared_ptr<pf::MapAnnotation>>& annotations() const { return annotations_; }
    std::shared_ptr<TYHorizenTableView> horizonTableView() const { return horizonTableView_.lock(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void customLocationAccuracyCircle();
    void stopLocation();
    // The nearby search around the coordinate.
    void click(pf::CLLocationCoordinate2D coordinate);
    // The marker picture: the number over the named image, drawn into one image.
    std::shared_ptr<pf::UIImage> markerImage(std::int64_t number, const std::string& imageName) const;
    static std::shared_ptr<pf::UIImage> getImageFromView(const std::shared_ptr<pf::UIView>& view);
    // Whole metres between the two, "%d".
    static std::string getDistanceForTwoPoint(pf::CLLocationCoordinate2D first, pf::CLLocationCoordinate2D second);
    void imageChange(const std::shared_ptr<pf::MapAnnotationView>& view);
    // The marker view that carries the tag, if any.
    std::shared_ptr<pf::MapAnnotationView> markerViewWithTag(std::int64_t tag) const;
    void leftButtonAction();
    void rightButtonAction();
    // What the list's "看位置" calls: marker index + 1 chosen, centred, zoom 15.
    void lookLocation(std::int64_t index);

    // Map view delegate.
    std::shared_ptr<pf::MapAnnotationView> mapViewViewForAnnotation(
        pf::MapView& map, const std::shared_ptr<pf::MapAnnotation>& annotation) override;
    void mapViewDidSelectAnnotationView(pf::MapView& map, const std::shared_ptr<pf::MapAnnotationView>& view) override;
    // Location service delegate.
    void willStartLocatingUser() override;
    void didStopLocatingUser() override;
    void didUpdateUserLocation(const pf::MapUserLocation& user) override;
    void didUpdateUserHeading(const pf::MapUserLocation& user) override;
    void didFailToLocateUserWithError(const pf::NSError& error) override;
    // Search delegate.
    void onGetPoiResult(pf::MapPoiSearch& search, const pf::MapPoiResult& result, int errorCode) override;
    // The strip.
    std::int64_t horizenTableViewOnNumberOfItems(TYHorizenTableView& tableView) override;
    std::shared_ptr<TYHorizenTableViewCell> horizenTableViewCellForItemAtIndex(TYHorizenTableView& tableView,
                                                                               std::int64_t index) override;
    double horizenTableViewWidthForItemAtIndex(TYHorizenTableView& tableView, std::int64_t index) override;
    void scrollViewDidEndDecelerating(pf::UIScrollView& scrollView) override;

private:
    void selectMarkerView(const std::shared_ptr<pf::MapAnnotationView>& view);

    std::shared_ptr<pf::MapView> mapView_;
    std::shared_ptr<pf::MapPoiSearch> poisearch_;
    std::shared_ptr<pf::MapLocationService> locService_;
    pf::MapUserLocation userLocation_;
    std::shared_ptr<std::vector<pf::MapPlace>> poiDetailResults_ = std::make_shared<std::vector<pf::MapPlace>>();
    std::vector<std::shared_ptr<pf::MapAnnotation>> annotations_;
    std::int64_t labelFlag_ = 0;
    std::int64_t recordLabelFlag_ = 0;
    std::weak_ptr<TYHorizenTableView> horizonTableView_;
};

}  // namespace qv
