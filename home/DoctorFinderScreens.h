// The two doctor finders: QVKSearchDoctorTableViewController, a table
// screen whose own table shows no rows (the head bar is its header, the
// doctor list lies inside it), and QVKSearchCtrl, a plain screen with the
// head bar fixed at the top. Both run one DoctorFinder; the region finder
// asks in the region-finder order, always for kind "5".
#pragma once

#include <memory>

#include "home/DoctorFinder.h"

namespace qv {

class DoctorFinderScreen : public pf::UIViewController {
    PF_CLASS(DoctorFinderScreen, pf::UIViewController)
public:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void dismissView();

protected:
    explicit DoctorFinderScreen(DoctorFinder::Kind kind) : finder_(std::make_shared<DoctorFinder>(kind)) {}
    void setUpNavigation();
    std::shared_ptr<DoctorFinder> finder_;
};

class QVKSearchDoctorTableViewController : public DoctorFinderScreen,
                                           public pf::UITableViewDataSource,
                                           public pf::UITableViewDelegate {
    PF_CLASS(QVKSearchDoctorTableViewController, DoctorFinderScreen)
public:
    QVKSearchDoctorTableViewController() : DoctorFinderScreen(DoctorFinder::Kind::Filters) {}
    void loadView() override;
    void viewDidLoad() override;
    std::shared_ptr<pf::UITableView> tableView() const;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override { return 0; }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                        const pf::NSIndexPath&) override {
        return nullptr;
    }
};

class QVKSearchCtrl : public DoctorFinderScreen {
    PF_CLASS(QVKSearchCtrl, DoctorFinderScreen)
public:
    QVKSearchCtrl() : DoctorFinderScreen(DoctorFinder::Kind::Region) {}
    void viewDidLoad() override;
};

}  // namespace qv
