// "查疾病" detail: the content sections of a disease chosen in the lookup
// (headings and HTML bodies shown as plain text) in a panel that scrolls on
// its own, and below it up to 50 recommended doctors of the disease, whose
// id arrives by the lookup's notification. Doctor rows open nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/AllMethodDelegate.h"
#include "knowledge/QVKDeaseDetailModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKDeaseDetailViewController : public pf::UIViewController,
                                     public pf::UITableViewDataSource,
                                     public pf::UITableViewDelegate,
                                     public AFOperationObjectDelegate,
                                     public QVKDeaseDetailViewControllerDelegate {
    PF_CLASS(QVKDeaseDetailViewController, pf::UIViewController)
public:
    // Row views reached by tag.
    enum RowTag : long { kPhotoTag = 201, kStarsTag, kNameTag, kHospitalTag, kSpecialityTag, kPriceTag, kServicesTag };

    QVKDeaseDetailViewController();
    ~QVKDeaseDetailViewController() override;

    void deaseDetailWithArray(const std::vector<QVKDeaseDetailModel>& sections) override;
    void deaseIDNotification(const pf::NSNotification& notification);
    void getNetData();
    void back();
    void homepage();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void initData();
    void creatNavigationItem();
    void createHeaderImageView();

    std::vector<QVKDeaseDetailModel> detailArray_;
    std::string deaseId_;
    pf::Value doctorArray_ = pf::Value::array();
    std::string provinceId_ = "0";
    std::string userId_;
    std::shared_ptr<pf::UIScrollView> scrollView_;
    std::shared_ptr<pf::UIView> currview_;
    std::shared_ptr<pf::UITableView> myTableView_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
