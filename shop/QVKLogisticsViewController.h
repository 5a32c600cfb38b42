// "物流详情" of one medicine order: a header with the carrier, the order
// number and the service hotline (the setting "service.phone"), and the
// parcel's trace as a timeline in the order the server gives, its first
// entry green. The order's detail tells the carrier and the parcel number;
// the trace request follows.
//
// Where it differs from the phone: the user id, order id and number, the
// carrier code and the parcel number travel escaped as one path segment or
// query value each, rather than decoding the escapes of the whole address;
// without a signed-in user nothing is sent and the login screen opens.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKLogisticsViewController : public KeyedProperties<QVKLogisticsViewController, pf::UIViewController>,
                                   public pf::UITableViewDataSource,
                                   public pf::UITableViewDelegate,
                                   public AFOperationObjectDelegate {
    PF_CLASS(QVKLogisticsViewController, pf::UIViewController)
public:
    // orderId and orderNo, set by name by the orders tab.
    static const PropertyTable<QVKLogisticsViewController>& propertyTable();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void backAction();
    void loadData();
    void lookLogistics(const std::string& comCode, const std::string& expressId);
    // The height of the text with one more line, in the system font.
    static pf::CGFloat heightForString(const std::string& text, double fontSize, pf::CGFloat width);
    // The width the trace's texts are laid out in.
    static pf::CGFloat contextWidth();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    std::shared_ptr<pf::UIView> makeHeader();
    void fillRow(pf::UITableViewCell& cell, std::size_t row);

    pf::Value orderId_, orderNo_;
    pf::Value detailArr_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTableView_;
    std::shared_ptr<pf::UILabel> companyLabel_, orderNoLabel_;
};

}  // namespace qv
