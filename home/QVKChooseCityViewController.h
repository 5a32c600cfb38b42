// "选择城市": provinces on the left (row 0 "全国"), the chosen province's
// cities on the right (row 0 "全部"). A choice is posted as
// "LocationNotification" with five text entries and the screen goes back;
// choosing a province only asks for its cities. No city request is sent
// for "全国" at load: the city list starts with "全部" alone.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKChooseCityViewController : public pf::UIViewController,
                                    public pf::UITableViewDataSource,
                                    public pf::UITableViewDelegate,
                                    public AFOperationObjectDelegate {
    PF_CLASS(QVKChooseCityViewController, pf::UIViewController)
public:
    enum Tag : long { kProvinces = 2, kCities = 3 };

    std::string provinceId, provinceName, cityId, cityName;

    void viewDidLoad() override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 30; }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 10; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void post(const pf::Value& userInfo);
    pf::Value provinceArray_ = pf::Value::array(), cityArray_ = pf::Value::array();
    std::int32_t RowOftableView1_ = 0;
    std::shared_ptr<pf::UITableView> left_, right_;
};

}  // namespace qv
