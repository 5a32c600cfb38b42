// "报告结果": the card's lab and imaging reports on two sliding pages under
// the tabs "检验报告" and "检查报告". Every selection of a page (the first
// when the view is built, a tab tap, a swipe) reloads that page's list for
// all dates.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIKit.h"
#include "platform/ui/kit/SlideSwitchView.h"

namespace qv {

class LisReportList;
class RisReportList;

class QVKReportCtrl : public pf::UIViewController, public pf::SlideSwitchViewDelegate {
    PF_CLASS(QVKReportCtrl, pf::UIViewController)
public:
    std::shared_ptr<LisReportList> lisList() const;
    std::shared_ptr<RisReportList> risList() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::size_t numberOfTab(pf::SlideSwitchView& view) override { return arrViewCtrl_.size(); }
    std::shared_ptr<pf::UIViewController> slideSwitchViewViewOfTab(pf::SlideSwitchView& view,
                                                                   std::size_t index) override;
    void slideSwitchViewDidSelectTab(pf::SlideSwitchView& view, std::size_t index) override;

private:
    std::shared_ptr<pf::SlideSwitchView> slideSwitch_;
    std::vector<std::shared_ptr<pf::UIViewController>> arrViewCtrl_;
};

}  // namespace qv
