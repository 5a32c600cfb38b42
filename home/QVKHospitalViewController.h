// The nearby map page: the user's position on a map and the places around
// it found for a fixed keyword, one pin each. The page is the delegate of
// the map view, the location service and the place search while it is
// shown. Its black button has no action: a search needs a position, which
// only a location update supplies.
#pragma once

#include <memory>

#include "platform/sdk/MapKit.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKHospitalViewController : public pf::UIViewController,
                                  public pf::MapViewDelegate,
                                  public pf::MapLocationServiceDelegate,
                                  public pf::MapPoiSearchDelegate {
    PF_CLASS(QVKHospitalViewController, pf::UIViewController)
public:
    static constexpr const char* kPinIdentifier = "xidanMark";
    static constexpr const char* kKeyword = "黄焖鸡";

    const std::shared_ptr<pf::MapLocationService>& locService() const { return location_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "开始定位".
    void startLocation();
    // The nearby search at a coordinate.
    void searchNearBy(pf::CLLocationCoordinate2D centre);

    std::shared_ptr<pf::MapAnnotationView> mapViewViewForAnnotation(
        pf::MapView& map, const std::shared_ptr<pf::MapAnnotation>& annotation) override;
    void mapViewDidSelectAnnotationView(pf::MapView& map, const std::shared_ptr<pf::MapAnnotationView>& view) override;
    void didUpdateUserLocation(const pf::MapUserLocation& user) override;
    void didUpdateUserHeading(const pf::MapUserLocation& user) override;
    void didFailToLocateUserWithError(const pf::NSError& error) override;
    void willStartLocatingUser() override;
    void didStopLocatingUser() override;
    void onGetPoiResult(pf::MapPoiSearch& search, const pf::MapPoiResult& result, int errorCode) override;

private:
    std::shared_ptr<pf::MapView> map_;
    std::shared_ptr<pf::MapLocationService> location_;
    std::shared_ptr<pf::MapPoiSearch> search_;
    std::shared_ptr<pf::UIButton> button_;
};

}  // namespace qv
