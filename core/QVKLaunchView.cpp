/*
 * Plays the launch animation as a chain of steps, each started by the one before. Loading the view
 * lays out the picture, the logo and one hidden label per slogan character, then starts the logo.
 * The logo's completion starts animateLabel, which calls itself again through the run loop until
 * curIndex_ has passed every label, and then fades the view out.
 */
#include "core/QVKLaunchView.h"

#include "core/Look.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

namespace qv {

void QVKLaunchView::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    const pf::CGRect screen = screenBounds();
    const double W = screen.size.width, H = screen.size.height;

    ivBack_ = std::make_shared<pf::BlurredImageView>(screen);
    ivBack_->setImage(pf::UIImage::imageNamed("default"));
    view()->addSubview(ivBack_);

    ivLogo_ = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("qvklogo"));
    ivLogo_->setCenter(pf::CGPointMake(W / 2, H / 2));
    ivLogo_->setAlpha(0);
    view()->addSubview(ivLogo_);

    auto row = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W - 60, 30));
    row->setCenter(pf::CGPointMake(W / 2, H / 2 + 20));
    // The slogan is split by character because one Chinese character takes several bytes in UTF-8.
    const auto characters = pf::characters(kSlogan);
    const double n = static_cast<double>(characters.size());
    // Spreads the labels evenly, with a gap before, between and after them. With W = 360 and 9
    // characters the row is 300 wide and the gap is (300 - 180) / 10 = 12; the first label starts
    // at 12 and the last at 160 + 108 = 268, ending 12 short of the edge.
    const double gap = (W - 60 - 20 * n) / (n + 1);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(20.0 * i + gap * (i + 1), 0, 20, 30));
        label->setText(characters[i]);
        label->setTextColor(pf::UIColor::whiteColor());
        label->setAlpha(0);
        label->setTransform(pf::CGAffineTransformMakeScale(1.5, 1.5));
        row->addSubview(label);
        // Kept in reading order, since animateLabel walks this list by index.
        arrLabel_.push_back(label);
    }
    view()->addSubview(row);
    animateLogo();
}

void QVKLaunchView::animateLogo() {
    const pf::CGRect screen = screenBounds();
    auto weak = weakSelf<QVKLaunchView>();
    pf::UIView::animateWithDuration(
        0.415, 0, pf::UIViewAnimationOptionCurveEaseIn,
        [&] {
            ivLogo_->setAlpha(1);
            ivLogo_->setCenter(pf::CGPointMake(screen.size.width / 2, screen.size.height / 2 - 80));
        },
        [weak](bool finished) {
            auto self = weak.lock();
            // An interrupted logo animation ends the chain here, and the slogan is not started.
            if (!self || !finished) return;
            self->curIndex_ = 0;
            self->animateLabel();
        });
}

void QVKLaunchView::animateLabel() {
    if (curIndex_ < arrLabel_.size()) {
        auto label = arrLabel_[curIndex_];
        pf::UIView::animateWithDuration(0.2, 0, pf::UIViewAnimationOptionCurveEaseIn, [&] {
            label->setTransform(pf::CGAffineTransformMakeScale(1, 1));
            label->setAlpha(1);
        });
        // Advanced before the next call is scheduled, so that call takes the following label.
        ++curIndex_;
        auto weak = weakSelf<QVKLaunchView>();
        // The 0.3 s step leaves 0.1 s of rest after each 0.2 s animation. For 9 characters the
        // last begins at 2.4 s, and the call at 2.7 s finds none left and goes on to the fade.
        pf::RunLoop::main().performAfter(self<QVKLaunchView>(), "animateLabel", 0.3, [weak] {
            if (auto self = weak.lock()) self->animateLabel();
        });
        return;
    }
    // Holds the view rather than the controller, so the view can still be removed if the
    // controller has gone by then.
    auto weakView = std::weak_ptr<pf::UIView>(view());
    pf::UIView::animateWithDuration(
        0.4, 0.5, pf::UIViewAnimationOptionCurveEaseIn,
        [&] {
            view()->setAlpha(0);
            view()->setTransform(pf::CGAffineTransformMakeScale(1.5, 1.5));
        },
        [weakView](bool finished) {
            if (auto v = weakView.lock(); v && finished) v->removeFromSuperview();
        });
}

}  // namespace qv
