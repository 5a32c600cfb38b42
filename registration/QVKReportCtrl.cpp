/*
 * Sets a lab list and an imaging list side by side in a sliding view and serves as its delegate.
 * viewDidLoad() fills arrViewCtrl_, and the delegate methods answer for the tabs from it. Position
 * 0 is the lab list and position 1 the imaging list, an order the accessors and the tab selection
 * both depend on.
 */
#include "registration/QVKReportCtrl.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "registration/HospitalScreens.h"
#include "registration/LisReportList.h"
#include "registration/RisReportList.h"

namespace qv {

void QVKReportCtrl::loadView() {
    pf::UIViewController::loadView();
    slideSwitch_ = std::make_shared<pf::SlideSwitchView>(view()->bounds());
    slideSwitch_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    view()->addSubview(slideSwitch_);
}

void QVKReportCtrl::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("报告结果");
    auto lis = std::make_shared<LisReportList>();
    auto ris = std::make_shared<RisReportList>();
    for (const std::shared_ptr<ReportListPage>& page :
         {std::shared_ptr<ReportListPage>(lis), std::shared_ptr<ReportListPage>(ris)})
        page->setNavCtrl(navigationController());
    arrViewCtrl_ = {lis, ris};
    slideSwitch_->setSlideSwitchViewDelegate(self<QVKReportCtrl>());
    slideSwitch_->setTabItemNormalColor(RGB(108, 108, 108));
    slideSwitch_->setTabItemSelectedColor(RGB(74, 144, 226));
    // Comes after the pages, the delegate and the colours are set, since building the view already
    // selects a first page through the delegate.
    slideSwitch_->buildUI();
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void QVKReportCtrl::viewWillAppear(bool) {
    setRootTabBarHidden(*this, true);
    // Handed over again on each appearance, so the pages follow the navigation controller this
    // screen has now.
    for (const auto& page : arrViewCtrl_)
        if (auto list = std::dynamic_pointer_cast<ReportListPage>(page)) list->setNavCtrl(navigationController());
}

std::shared_ptr<LisReportList> QVKReportCtrl::lisList() const {
    return arrViewCtrl_.empty() ? nullptr : std::dynamic_pointer_cast<LisReportList>(arrViewCtrl_[0]);
}
// Null until viewDidLoad() has stored both pages.
std::shared_ptr<RisReportList> QVKReportCtrl::risList() const {
    return arrViewCtrl_.size() < 2 ? nullptr : std::dynamic_pointer_cast<RisReportList>(arrViewCtrl_[1]);
}

std::shared_ptr<pf::UIViewController> QVKReportCtrl::slideSwitchViewViewOfTab(pf::SlideSwitchView&, std::size_t index) {
    return index < arrViewCtrl_.size() ? arrViewCtrl_[index] : nullptr;
}

void QVKReportCtrl::slideSwitchViewDidSelectTab(pf::SlideSwitchView&, std::size_t index) {
    if (index == 0) lisList()->getListReport();
    else if (index == 1) risList()->getRistReport();
}

}  // namespace qv
