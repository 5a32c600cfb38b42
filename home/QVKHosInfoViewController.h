// The hospital page: a header with the segments "简介" and "医生" and, below
// it, the page of the chosen segment, made anew at every choice: the
// introduction (address, telephone, description) or the hospital's
// doctors, narrowed by a department panel. The panel's lists lie on the
// key window; they are hidden whenever the doctors page goes, so nothing of
// them stays once the hospital page is left.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "home/DoctorQuery.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKBriefIntroViewController : public pf::UIViewController,
                                    public pf::UITableViewDataSource,
                                    public pf::UITableViewDelegate {
    PF_CLASS(QVKBriefIntroViewController, pf::UIViewController)
public:
    void setHosInfoDic(const pf::Value& dic) { dic_ = dic; }
    const std::shared_ptr<pf::UITableView>& tableView() const { return table_; }
    void viewDidLoad() override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override { return 1; }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 108; }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) override {
        return section == 0 ? 10 : 5;
    }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }

private:
    pf::Value dic_;
    std::shared_ptr<pf::UITableView> table_;
};

class QVKDoctorViewController : public pf::UIViewController,
                                public pf::UITableViewDataSource,
                                public pf::UITableViewDelegate,
                                public AFOperationObjectDelegate {
    PF_CLASS(QVKDoctorViewController, pf::UIViewController)
public:
    enum Tag : long { kDoctors = 1, kDepartments = 2 };
    ~QVKDoctorViewController() override;

    // The doctor list request of the current filters (page 1, 50 rows).
    std::string doctorURL() const;
    const DoctorQuery& query() const { return query_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // Opens or closes the department panel.
    void tapAction();
    // Hides the panel's views (the hospital page going back).
    void hideDepartmentPanel();

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void sendDoctors();
    void setPanelShown(bool shown);
    std::shared_ptr<pf::UITableViewCell> doctorCell(pf::UITableView& tableView, const pf::Value& doctor);

    DoctorQuery query_;
    pf::Value doctorArray_ = pf::Value::array(), departArr_ = pf::Value::array(), departmentArray_ = pf::Value::array();
    std::int64_t RowOfdepartTable_ = 0;
    bool tapJudge_ = false;
    long generation_ = 0;
    std::shared_ptr<pf::UILabel> deslabel_;
    std::shared_ptr<pf::UIButton> arrow_;
    std::shared_ptr<pf::UITableView> table_, departTable_, subDepartTable_;
    std::shared_ptr<pf::UIView> dim_;
};

class QVKHosInfoViewController : public pf::UIViewController {
    PF_CLASS(QVKHosInfoViewController, pf::UIViewController)
public:
    // Keeps a copy and writes its `id` to the user default `hosId` at once.
    void setHosInfoDic(const pf::Value& dic);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void chooseSegment(std::int64_t index);
    void dismissView();

private:
    void show(const std::shared_ptr<pf::UIViewController>& page);
    pf::Value dicItem_;
    std::int64_t currentSelectedSeg_ = 0;
    std::shared_ptr<pf::UISegmentedControl> seg_;
    std::shared_ptr<pf::UIView> animateLabel_;
    std::shared_ptr<pf::UIViewController> shown_;
    std::shared_ptr<QVKBriefIntroViewController> brief_;
    std::shared_ptr<QVKDoctorViewController> docV_;
};

}  // namespace qv
