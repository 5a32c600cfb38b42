// "订单详情": one appointment request that the user sent to a doctor (the
// product server's record, not the hospital system's), with its status,
// dates, doctor, patient, description and attachments, and "取消预约".
//
// The record's id goes into the address as one escaped path segment, and
// into the cancel body as escaped JSON string content; a tap on "取消预约"
// before the record has arrived does nothing, since the status that decides
// is not known yet. A cancellation whose answer was lost (said as not known)
// or that the server refused (its words) reads the record again, which then
// shows the status the server holds.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKAppointOrderViewController : public KeyedProperties<QVKAppointOrderViewController, pf::UIViewController>,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKAppointOrderViewController, pf::UIViewController)
public:
    static constexpr long kRecordTag = 1, kCancelTag = 2;

    const std::string& appoinId() const { return appoinId_; }
    void setAppoinId(std::string id) { appoinId_ = std::move(id); }
    // appoinId, set by name by the screens that open a record.
    static const PropertyTable<QVKAppointOrderViewController>& propertyTable();


    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadData();
    void loadOrderDetail();
    void rightButtonAction();
    void clickBack();
    // The height of the text followed by a line break and a blank, wrapped
    // at the width in the system font of that size.
    static pf::CGFloat heightForString(const std::string& text, double fontSize, pf::CGFloat width);

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void createTableView();
    void createLeftNav();
    pf::CGFloat valueWidth() const;

    std::string appoinId_;
    pf::Value dicTotal_;
    std::vector<std::string> leftLabelArr_, rightLabelArr_;
    pf::Value imageArr_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTableView_;
    std::shared_ptr<pf::UIButton> rightButton_;
};

}  // namespace qv
