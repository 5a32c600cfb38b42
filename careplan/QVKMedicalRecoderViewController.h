// "病历本": the signed-in user's medical record book, read from the REST
// server. A segmented control chooses the group ("全部" for all of them) and
// the table lists the first page (15 records) of the chosen group; "添加"
// opens the entry form. A group chosen drops the rows of the one before; its
// records (or the groups) not read say so in the list's place, and a tap
// there reads them again.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKMedicalRecoderViewController : public pf::UIViewController,
                                        public pf::UITableViewDataSource,
                                        public pf::UITableViewDelegate,
                                        public AFOperationObjectDelegate {
    PF_CLASS(QVKMedicalRecoderViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadAllGroup();
    void reocrdListAtGroup(const std::string& group, long pageNo);
    void segmentControlAction();
    void rightNavItemAction();
    void doClickBackAction();
    // The note's tap: the groups, or the chosen group's records, read again.
    void readAgain();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void buildSegments(const std::vector<std::string>& titles);

    pf::Value groupList_ = pf::Value::array();
    pf::Value detailList_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> myTable_;
    std::shared_ptr<pf::UISegmentedControl> segment_;
    std::string chosenGroup_;
    std::shared_ptr<pf::UILabel> unreadableNote_;
};

}  // namespace qv
