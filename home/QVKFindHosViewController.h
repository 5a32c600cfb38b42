// "找医院": the hospitals of the city the device is in, narrowed by a
// typed keyword or by a place from the city chooser; a row opens the
// hospital page with the hospital's detail. The city comes from the
// location manager and the reverse geocoder; when location fails, is
// denied, or the place found names no city, the hospitals of 北京 are
// listed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/device/CLLocationManager.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/UISearchBar.h"

namespace qv {

class QVKFindHosViewController : public pf::UIViewController,
                                 public pf::UITableViewDataSource,
                                 public pf::UITableViewDelegate,
                                 public pf::UISearchBarDelegate,
                                 public pf::CLLocationManagerDelegate,
                                 public AFOperationObjectDelegate {
    PF_CLASS(QVKFindHosViewController, pf::UIViewController)
public:
    enum Tag : long { kList = 1, kDetail = 2 };
    ~QVKFindHosViewController() override;

    // Called with the tapped hospital record before its detail is asked.
    std::function<void(const pf::Value&)> hospitalBlock;

    // The query state.
    std::string provinceId, cityId, provinceName, cityName, grade, keyWord;
    // "…/hospitalSearch/hospitalList/1/1000?…" of the current query.
    std::string listURL() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 89; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

    void searchBarTextDidBeginEditing(pf::UISearchBar& bar) override;
    void searchBarSearchButtonClicked(pf::UISearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::UISearchBar& bar) override;

    void locationManagerDidUpdateLocations(pf::CLLocationManager& manager,
                                           const std::vector<pf::CLLocation>& locations) override;
    void locationManagerDidFailWithError(pf::CLLocationManager& manager, const pf::NSError& error) override;

    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void startLocating();
    void foundCity(const std::string& city);
    void failurePath();
    void makeCityItem(const std::string& city, bool located);
    void sendList();
    void openChooser();

    pf::Value hosArray_ = pf::Value::array();
    std::shared_ptr<pf::CLLocationManager> locManager_;
    std::shared_ptr<pf::CLGeocoder> geocoder_;
    std::shared_ptr<pf::UILabel> cityLabel_;
    std::shared_ptr<pf::UISearchBar> searchText_;
    std::shared_ptr<pf::UITableView> table_;
    bool geocoding_ = false, cityKnown_ = false;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

// The row "celld": name, grade picture and the count of doctors.
class HospitalFinderCell : public pf::UITableViewCell {
    PF_CLASS(HospitalFinderCell, pf::UITableViewCell)
public:
    static constexpr const char* kIdentifier = "celld";
    HospitalFinderCell();
    void fill(const pf::Value& hospital);
    const std::shared_ptr<pf::UILabel>& name() const { return name_; }
    const std::shared_ptr<pf::UILabel>& doctors() const { return doctors_; }

private:
    std::shared_ptr<pf::UILabel> name_, doctors_;
    std::shared_ptr<pf::UIImageView> grade_;
    pf::CGFloat screenWidth_;  // read once: a row is laid out for the screen it was made on
};

}  // namespace qv
