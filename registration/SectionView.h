// The header prepared for a charge category: a title label over a button
// that tells the delegate (when it answers) about the tap.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class SectionView;

class SectionViewDelegate {
public:
    virtual ~SectionViewDelegate() = default;
    virtual void sectionViewDidClickedButton(SectionView& view, pf::UILabel& label) {}
};

class SectionView : public pf::UIViewController {
    PF_CLASS(SectionView, pf::UIViewController)
public:
    bool isOpen = false;
    std::int64_t section = 0;
    std::shared_ptr<SectionViewDelegate> delegate;
    std::weak_ptr<pf::UILabel> labShow;

    void viewDidLoad() override;
    void btnClicked();

private:
    std::shared_ptr<pf::UILabel> title_;
};

}  // namespace qv
