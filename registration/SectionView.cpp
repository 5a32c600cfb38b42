/*
 * Lays a bordered title label under a button of the same height and reports taps to the delegate,
 * together with the label. The frames are taken once from the view's bounds at load.
 */
#include "registration/SectionView.h"

#include "core/Look.h"

namespace qv {

void SectionView::viewDidLoad() {
    view()->layer()->borderColor = pf::UIColor::lightGrayColor();
    view()->layer()->borderWidth = 0.9;
    pf::CGRect b = view()->bounds();
    title_ = std::make_shared<pf::UILabel>(pf::CGRectMake(10, 0, b.size.width - 20, b.size.height));
    view()->addSubview(title_);
    labShow = title_;
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(b);
    button->addTarget(pf::action(*this, "btnClicked:", [this](const auto&) { btnClicked(); }),
                      pf::UIControlEventTouchUpInside);
    // Added after the label, so the button lies on top and receives the touches.
    view()->addSubview(button);
}

void SectionView::btnClicked() {
    auto label = labShow.lock();
    if (delegate && label) delegate->sectionViewDidClickedButton(*this, *label);
}

}  // namespace qv
