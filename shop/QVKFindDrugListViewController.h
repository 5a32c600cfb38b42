// "找药店" as a list: the drugstores the map found, in its order, each with
// its number, name, distance and address, "看位置" (back to the map, which
// chooses that drugstore's marker) and a phone button. It sends nothing.
//
// The phone button calls ("telprompt://") only a number made of digits,
// "+", "-" and blanks; anything else ("null", a name, a link) reads
// "没留电话" and calls nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/MapKit.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKFindDrugListViewController : public pf::UIViewController,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate {
    PF_CLASS(QVKFindDrugListViewController, pf::UIViewController)
public:
    using LookLocationBlock = std::function<void(const pf::MapPlace& place, std::int64_t index)>;
    static constexpr std::int64_t kLookTag = 10100, kPhoneTag = 10200;

    // The map's own array of places.
    const std::shared_ptr<std::vector<pf::MapPlace>>& dataList() const { return dataList_; }
    void setDataList(std::shared_ptr<std::vector<pf::MapPlace>> list) { dataList_ = std::move(list); }
    void setUserLocation(pf::MapUserLocation location) { userLocation_ = std::move(location); }
    void setLookLocationBlock(LookLocationBlock block) { lookLocationBlock_ = std::move(block); }
    const std::shared_ptr<pf::UITableView>& tableView() const { return tableView_; }

    // The number to call, blanks left out, or "" when the text is no number.
    static std::string callableNumber(const std::string& phone);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void createTableView();
    void createLeftAndRightNavButton();
    void lookButtonAction(const pf::UIView& sender);
    void telButtonAction(const pf::UIView& sender);
    void leftButtonAction();
    void rightButtonAction();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;

private:
    const pf::MapPlace* placeAt(std::int64_t index) const;

    std::shared_ptr<std::vector<pf::MapPlace>> dataList_ = std::make_shared<std::vector<pf::MapPlace>>();
    pf::MapUserLocation userLocation_;
    LookLocationBlock lookLocationBlock_;
    std::shared_ptr<pf::UITableView> tableView_;
};

}  // namespace qv
