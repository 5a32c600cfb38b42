// "查疾病" from the home tab: disease categories in a narrow left column and
// the diseases of the selected one on the right. A disease loads its content
// sections and opens the disease detail, which then hears the disease's id
// by notification and lists its doctors.
//
// Differs from the phone: a disease list answer applies only when it is for
// the category selected now (the request carries the category's id), so a
// late answer does not replace the list of the category chosen since.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AllMethodDelegate.h"
#include "knowledge/QVKDeaseDetailModel.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKCheckDeaseViewController : public pf::UIViewController,
                                    public pf::UITableViewDataSource,
                                    public pf::UITableViewDelegate,
                                    public AFOperationObjectDelegate {
    PF_CLASS(QVKCheckDeaseViewController, pf::UIViewController)
public:
    static constexpr long kMarkerTag = 300;

    void initData();
    void initDeaseArrayDataWithID(const std::string& categoryId, long tag);
    void initDeaseDetailDataWithId(const std::string& diseaseId, long tag);
    void clickBack();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    pf::Value departmentArray_ = pf::Value::array();
    pf::Value deaseArray_ = pf::Value::array();
    std::vector<QVKDeaseDetailModel> deaseDetailArray_;
    std::int64_t selectedDepartmentRow_ = 0;
    std::int64_t selectedDeaseRow_ = 0;
    std::shared_ptr<QVKDeaseDetailViewControllerDelegate> detailDelegate_;
    std::shared_ptr<pf::UITableView> departmentListTable_;
    std::shared_ptr<pf::UITableView> deaseListTable_;
};

}  // namespace qv
