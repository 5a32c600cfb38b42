// An earlier form of the consultation records that no screen opens: all
// consultations at once, sorted by kind; it shows one empty row per
// picture-and-text, quick-question or free-clinic consultation.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

// The controller is data source and delegate of its table and also receives the server's answer,
// so one object holds the rows from their arrival to their display. The lists must be filled
// before the table is reloaded.
class QVKAdviceRecordCtrl : public KeyedProperties<QVKAdviceRecordCtrl, pf::UIViewController>,
                            public pf::UITableViewDataSource,
                            public pf::UITableViewDelegate,
                            public AFOperationObjectDelegate {
    PF_CLASS(QVKAdviceRecordCtrl, pf::UIViewController)
public:
    static const PropertyTable<QVKAdviceRecordCtrl>& propertyTable();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;


    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    // Row height is fixed and takes no account of the row's content.
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 30; }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 10; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    // Sent with the request and handed back with the answer; afOperationAndObject ignores other
    // tags.
    enum Tag : long { kOrders = 1 };
    long currentSelectedSeg_ = 0;
    // The whole page as received, replaced on each good answer. It starts as an array, as do the
    // lists below.
    pf::Value adviceArr_ = pf::Value::array();
    // The rows of adviceArr_ by kind, each row in exactly one list, in the server's order.
    pf::Value photoMutableArr_ = pf::Value::array(), phoneMutableArr_ = pf::Value::array(),
              videoMutableArr_ = pf::Value::array(), appointMutableArr_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> tableView_;
};

}  // namespace qv
