// "我要自诊": a man or a woman, front or back. A tap on the figure reads the
// pixel under the finger in the figure's hidden colour map (one pixel per
// point of the figure view), takes the body parts of its colour band, looks
// them up in the symptom database and opens their symptom list; the
// all-parts button opens the list of every body part 0.2 s after the tap.
//
// Differs from the phone: the all-parts button is enabled again whenever the
// screen comes back into view (nothing shown would ever enable it), and a
// tap outside the colour map is ignored like the white background.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/kit/MeshTransformView.h"
#include "widgets/CEClickEffectView.h"

namespace qv {

class QWZDiagnoseCtrl : public pf::UIViewController,
                        public CEClickEffectViewDelegate,
                        public pf::UIGestureRecognizerDelegate {
    PF_CLASS(QWZDiagnoseCtrl, pf::UIViewController)
public:
    // The figure view's size, and so the colour maps' pixel size.
    static constexpr pf::CGFloat kFigureWidth = 200, kFigureHeight = 400;
    static constexpr long kAllPartsTag = 15;

    // The body-part ids of a colour read on the front or the back, in the
    // order of the symptom list; none for white, for red 100 to 150 and for
    // any colour outside the bands.
    static std::vector<std::string> partsForColor(const std::array<std::int32_t, 3>& rgb, bool front);
    // The 22 ids of the all-parts button ("21" is not among them).
    static std::vector<std::string> allPartIds();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // clickView:didClickWithTouch:, the hit test.
    void clickViewDidClickWithTouch(CEClickEffectView& view, const std::vector<pf::UITouch>& touches) override;
    // The hit test at a point of the figure view: the colour read (kept in
    // `color`) and its body parts.
    std::vector<std::string> partsAtPoint(pf::CGPoint point);
    // The lookup of the ids and the push of the symptom list.
    void getAllSIDWithPart(const std::vector<std::string>& ids);
    void change(pf::UISegmentedControl& sexSwitch);
    void turnBtnClicked();
    void wordBtnClick();
    void hideResClicked();
    void hidePopupToPoint(pf::CGPoint point);
    void dismissView();
    // The curtain pan: it begins only in the 30-point strip along the right
    // edge; the curtain follows the finger and falls back flat when it ends.
    bool gestureRecognizerShouldBegin(pf::UIGestureRecognizer& recognizer) override;
    void pan(pf::UIPanGestureRecognizer& recognizer);
    void setIdleTransform();

    bool showsFront() const;

private:
    std::string figureName(bool colourMap) const;
    void showFigure();

    int curSex_ = 2;
    pf::CGPoint curPot_{0, 0};
    std::array<std::int32_t, 3> color_{250, 250, 250};
    pf::Value arrList_;
    std::shared_ptr<pf::UIImageView> imgBody_;
    std::shared_ptr<pf::UILabel> labState_;
    std::shared_ptr<CEClickEffectView> clickViewq_;
    std::shared_ptr<pf::UISegmentedControl> sexSwitch_;
    std::shared_ptr<pf::UIButton> turnBtn_;
    std::shared_ptr<pf::UIButton> wordBtn_;
    std::shared_ptr<pf::UIView> resView_;
    std::shared_ptr<pf::UITableView> myTable_;
    std::shared_ptr<pf::MeshTransformView> transformView_;
    double surplus_ = 0;
};

}  // namespace qv
