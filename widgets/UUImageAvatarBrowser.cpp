/*
 * Enlarges a picture from its own place to the width of the screen, and shrinks it back on
 * closing. showImage hides the source view, puts a copy over a dark background on the key window
 * and animates it; hideImage, reached by tap or key, reverses this and shows the source view
 * again. The two share the weakly remembered source view and the tag that marks the copy.
 */
#include "widgets/UUImageAvatarBrowser.h"

#include "core/Look.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

namespace qv {

namespace {
constexpr std::int64_t kImageTag = 1;
// Holds one view, replaced by each showImage. Being weak, it does not keep a bubble alive that
// goes away while its picture is open.
std::weak_ptr<pf::UIImageView>& remembered() {
    static std::weak_ptr<pf::UIImageView> view;
    return view;
}
}  // namespace

void UUImageAvatarBrowser::showImage(const std::shared_ptr<pf::UIImageView>& avatarImageView) {
    if (!avatarImageView) return;
    auto image = avatarImageView->image();
    auto window = pf::UIWindow::keyWindow();
    // A picture without pixels has no size to zoom to.
    if (!image || image->size().width <= 0 || !window) return;
    const pf::CGSize screen = screenBounds().size;
    remembered() = avatarImageView;
    // In window coordinates, so that the copy starts exactly over the source view.
    const pf::CGRect start = avatarImageView->convertRectToView(avatarImageView->bounds(), window.get());
    avatarImageView->setAlpha(0);

    auto background = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screen.width, screen.height));
    background->setBackgroundColor(pf::UIColor::blackColor().colorWithAlphaComponent(0.7));
    background->setAlpha(1);
    auto imageView = std::make_shared<pf::UIImageView>(start);
    imageView->setImage(image);
    imageView->setTag(kImageTag);
    imageView->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
    imageView->setClipsToBounds(true);
    background->addSubview(imageView);
    window->addSubview(background);

    auto tap = std::make_shared<pf::UITapGestureRecognizer>(
        nullptr, "hideImage:", [](const std::shared_ptr<pf::NSObject>& sender) {
            if (auto r = std::dynamic_pointer_cast<pf::UIGestureRecognizer>(sender)) hideImage(*r);
        });
    background->addGestureRecognizer(tap);
    // Over the dimmed screen it is a pop-up for the keys: Escape closes it
    // as a tap does.
    std::weak_ptr<pf::UITapGestureRecognizer> weakTap = tap;
    // The handler holds the recognizer weakly and does nothing once that is gone.
    pf::KeyScope::panel(background, [weakTap] {
        if (auto t = weakTap.lock()) hideImage(*t);
    });

    // Keeps the proportions at full screen width: a 200 by 100 picture on a screen of 400 by 800
    // becomes 200 high and starts at y = 300. The width check above keeps this from dividing by
    // zero.
    const pf::CGFloat height = image->size().height * screen.width / image->size().width;
    pf::UIView::animateWithDuration(0.3, [=] {
        imageView->setFrame(pf::CGRectMake(0, (screen.height - height) / 2, screen.width, height));
        background->setAlpha(1);
    });
}

void UUImageAvatarBrowser::hideImage(pf::UIGestureRecognizer& tap) {
    auto background = tap.view();
    if (!background) return;
    auto imageView = std::dynamic_pointer_cast<pf::UIImageView>(background->viewWithTag(kImageTag));
    if (!imageView || !imageView->image()) return;
    auto original = remembered().lock();
    auto window = pf::UIWindow::keyWindow();
    pf::UIView::animateWithDuration(
        0.3,
        [=] {
            // If the source view is gone the copy stays where it is, and the background is removed
            // after the same 0.3 seconds.
            if (original) imageView->setFrame(original->convertRectToView(original->bounds(), window.get()));
        },
        [background, original](bool) {
            background->removeFromSuperview();
            if (original) original->setAlpha(1);
            background->setAlpha(0);
        });
}

}  // namespace qv
