// "疾病介绍", the third step of self-diagnosis: the diseases that may cause
// the chosen symptom (the answer's `possible_diseases`), each with its name
// and a short description that sets the row's height. A disease opens its
// detail.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

// Acts as its own table's data source and delegate and as the receiver of its request. It has to
// be owned by a shared_ptr, since the request is sent with shared_from_this.
class QVKDiagDieaseCtrl : public pf::UIViewController,
                          public pf::UITableViewDataSource,
                          public pf::UITableViewDelegate,
                          public AFOperationObjectDelegate {
    PF_CLASS(QVKDiagDieaseCtrl, pf::UIViewController)
public:
    // Call it before the view loads; a later call changes nothing until getIndictionData runs
    // again.
    void setDiagId(std::string sid) { sid_ = std::move(sid); }
    void getIndictionData();
    void dismissView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    // Lays out a complete cell for one disease. It is used for display and for measuring, so a
    // layout change here reaches the row height as well.
    std::shared_ptr<pf::UITableViewCell> makeCell(const pf::Value& disease) const;

    std::string sid_;
    // Null until the first answer, then whatever that held under possible_diseases, so it has to
    // be checked with isArray before it is counted or indexed.
    pf::Value dieaseArr_;
    std::shared_ptr<pf::UITableView> myTableView_;
};

}  // namespace qv
