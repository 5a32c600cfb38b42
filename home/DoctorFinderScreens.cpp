/*
 * Puts a finder on the screen. Both viewDidLoad methods set up the navigation bar, let finder_
 * build its views inside the screen's view and then place the head bar. That order matters,
 * because the head bar exists only after build. Leaving the screen in either direction goes
 * through viewWillDisappear, which closes the panels.
 */
#include "home/DoctorFinderScreens.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/TextKit.h"

namespace qv {

void DoctorFinderScreen::setUpNavigation() {
    setTitle("找医生");
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "dismissView", [this](const auto&) { dismissView(); })));
}

void DoctorFinderScreen::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void DoctorFinderScreen::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void DoctorFinderScreen::viewWillDisappear(bool) { finder_->hidePanels(); }

void QVKSearchDoctorTableViewController::loadView() {
    auto table = std::make_shared<pf::UITableView>(screenBounds());
    setView(table);
}

// view() is not const, hence the cast. The result is null if the screen's view is not a table;
// loadView makes it one.
std::shared_ptr<pf::UITableView> QVKSearchDoctorTableViewController::tableView() const {
    return std::dynamic_pointer_cast<pf::UITableView>(const_cast<QVKSearchDoctorTableViewController*>(this)->view());
}

void QVKSearchDoctorTableViewController::viewDidLoad() {
    setUpNavigation();
    auto table = tableView();
    table->setDataSource(self<QVKSearchDoctorTableViewController>());
    table->setDelegate(self<QVKSearchDoctorTableViewController>());
    finder_->build(*this, *table);
    table->setTableHeaderView(finder_->mainTableHeadView());
}

void QVKSearchCtrl::viewDidLoad() {
    setUpNavigation();
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    finder_->build(*this, *view());
    view()->addSubview(finder_->mainTableHeadView());
}

}  // namespace qv
