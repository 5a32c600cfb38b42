// "就诊信息": the signed-in patient's visit records on a time line, below a
// row of the patient's basic data (from the user-defaults record
// user_info). A visit opens its treatment items; the basic row opens the
// patient information form.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/QVKBackBaseViewController.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKPatientMedicalInfoViewController : public QVKBackBaseViewController,
                                            public pf::UITableViewDataSource,
                                            public pf::UITableViewDelegate,
                                            public AFOperationDelegate {
    PF_CLASS(QVKPatientMedicalInfoViewController, QVKBackBaseViewController)
public:
    void viewDidLoad() override;
    void getMedicalInfo();

    // The text of the basic row: name, age and sex.
    static std::string basicText();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperation(pf::HTTPRequestOperation& operation, const std::string& data, long tag) override;

private:
    pf::Value medicalInfoArray_ = pf::Value::array();
    double lineHeight_ = 0;
    std::shared_ptr<pf::UITableView> mainTableView_;
    std::shared_ptr<pf::UIView> timeLine_;
};

}  // namespace qv
