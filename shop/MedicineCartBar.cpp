/*
 * Builds the bar at the bottom of a medicine screen, with cart, add and buy buttons, and plays the
 * feedback for an added piece. showCart writes the count on the badge, while celebrate starts a
 * flying picture and a fading message. Both effects are added to the screen's view rather than the
 * bar, and each member pointer doubles as a flag that its effect is still running.
 */
#include "shop/MedicineCartBar.h"

#include "core/Look.h"
#include "core/OneTap.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/CAAnimation.h"
#include "shop/ShopScreens.h"

namespace qv {

using pf::Value;

namespace {

std::shared_ptr<pf::UIButton> barButton(const pf::CGRect& frame, const std::string& title, const pf::UIColor& colour,
                                        const char* action, std::function<void()> run) {
    auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    b->setFrame(frame);
    b->setTitle(title, pf::UIControlStateNormal);
    b->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(17));
    b->setBackgroundColor(colour);
    // The callback is moved into the button's own handler, so it lives with the button and not
    // with the bar.
    b->addTarget(
        nullptr, action, [run = std::move(run)](const auto&) { run(); }, pf::UIControlEventTouchUpInside);
    return b;
}

}  // namespace

std::shared_ptr<MedicineCartBar> MedicineCartBar::install(pf::UIViewController& screen, const Look& look,
                                                          Actions actions) {
    auto bar = std::make_shared<MedicineCartBar>();
    pf::CGFloat W = screenWidth();
    // A plain pointer that owns nothing: the screen's view must outlive the calls that add the
    // effects to it.
    bar->view_ = screen.view().get();
    // At a screen height of 667 and a bar height of 50 the strip starts at 667 - 64 - 50 = 553.
    bar->top_ = screenHeight() - 64 - look.height;
    auto strip = std::make_shared<pf::UIView>(pf::CGRectMake(0, bar->top_, W, look.height));
    if (look.background) strip->setBackgroundColor(*look.background);
    pf::CGFloat cartWidth = W * 0.156;
    auto cart =
        barButton(pf::CGRectMake(0, 0, cartWidth, look.height), "", grey(65), "shopCar", std::move(actions.shopCar));
    cart->setImage(pf::UIImage::imageNamed("car"), pf::UIControlStateNormal);
    cart->setAccessibilityLabel("购物车");
    bar->badge_ = std::make_shared<pf::UILabel>(
        pf::CGRectMake(cartWidth - look.badgeSize.width, 0, look.badgeSize.width, look.badgeSize.height));
    bar->badge_->setTag(kBadgeTag);
    bar->badge_->setBackgroundColor(pf::UIColor::redColor());
    bar->badge_->setTextColor(pf::UIColor::whiteColor());
    bar->badge_->setTextAlignment(pf::NSTextAlignment::Center);
    bar->badge_->setFont(pf::UIFont::systemFontOfSize(14));
    bar->badge_->layer()->cornerRadius = 8;
    // The label's background is cut to the rounded corners only with this set.
    bar->badge_->layer()->masksToBounds = true;
    cart->addSubview(bar->badge_);
    strip->addSubview(cart);
    // The two remaining buttons share what the cart button leaves: at a width of 320 the cart
    // takes 49.92 and each of them 135.04.
    pf::CGFloat half = (W - cartWidth) / 2;
    // A piece joins the cart once per answered tap.
    strip->addSubview(barButton(pf::CGRectMake(cartWidth, 0, half, look.height), "加入购物车", RGB(254, 180, 70),
                                "intoCar", oneTap(std::move(actions.intoCar))));
    strip->addSubview(barButton(pf::CGRectMake(cartWidth + half, 0, half, look.height), "立即购买", RGB(241, 84, 89),
                                "BuyNow", std::move(actions.buyNow)));
    screen.view()->addSubview(strip);
    return bar;
}

void MedicineCartBar::showCart(const Value& answer) {
    // An unsuccessful answer leaves the badge with its last text.
    if (!successIsTrue(answer)) return;
    badge_->setText(pf::format("%ld", cartPieces(answer["data"])));
}

void MedicineCartBar::celebrate(const std::string& pictureURL) {
    createCarAnimation(pictureURL);
    // A message still on screen is not stacked or restarted; a second piece added meanwhile shares
    // it.
    if (!addView_) showConfirmation();
}

void MedicineCartBar::createCarAnimation(const std::string& pictureURL) {
    // One picture flies at a time: a call during a flight does nothing, and the flight's end
    // clears flying_ for the next.
    if (flying_ || !view_) return;
    flying_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(screenWidth() / 2 - 25, 50, 50, 50));
    pf::setImageWithURL(flying_, pictureURL, pf::UIImage::imageNamed("pic_placeholder"));
    view_->addSubview(flying_);
    // The delayed blocks hold the picture weakly, so they neither keep it alive nor touch it once
    // it is gone.
    std::weak_ptr<pf::UIImageView> weakPicture = flying_;
    // The spin begins 0.1 seconds after the flight starts and lasts one second, so the picture's
    // removal at the end of the flight cuts it short.
    pf::dispatchAfterMain(0.1, [weakPicture] {
        auto picture = weakPicture.lock();
        if (!picture) return;
        auto spin = std::make_shared<pf::CABasicAnimation>("transform.rotation.z");
        spin->toValue = Value(static_cast<double>(34.557518f));
        spin->duration = 1.0;
        spin->cumulative = true;
        spin->repeatCount = 0;
        picture->layer()->addAnimation(spin, "rotationAnimation");
    });
    std::weak_ptr<MedicineCartBar> weakSelf = weak_from_this();
    pf::UIView::animateWithDuration(
        1.0,
        [weakPicture] {
            // The picture moves towards the lower left, where the cart button is, and shrinks to
            // nothing on the way.
            if (auto picture = weakPicture.lock()) picture->setFrame(pf::CGRectMake(20, screenHeight() - 74, 0, 0));
        },
        [weakSelf](bool) {
            // The bar is held weakly as well: when it has been released in the meantime, there is
            // no member left to clear.
            auto self = weakSelf.lock();
            if (!self || !self->flying_) return;
            self->flying_->removeFromSuperview();
            self->flying_.reset();
        });
}

void MedicineCartBar::showConfirmation() {
    if (!view_) return;
    // Centred across the width, as 110 is half of 220; at a screen height of 667 its top is at
    // 233.5.
    addView_ = std::make_shared<pf::UIView>(pf::CGRectMake(screenWidth() / 2 - 110, screenHeight() / 2 - 100, 220, 70));
    addView_->setBackgroundColor(pf::UIColor::blackColor());
    addView_->setAlpha(0.7);
    auto text = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, 220, 70));
    text->setText("加入购物车成功！");
    text->setTextColor(pf::UIColor::whiteColor());
    text->setTextAlignment(pf::NSTextAlignment::Center);
    addView_->addSubview(text);
    view_->addSubview(addView_);
    std::weak_ptr<MedicineCartBar> weakSelf = weak_from_this();
    std::weak_ptr<pf::UIView> weakBox = addView_;
    // The box stays for 1.5 seconds and then fades for one, so it blocks another message for about
    // 2.5 seconds in all.
    pf::dispatchAfterMain(1.5, [weakSelf, weakBox] {
        pf::UIView::animateWithDuration(
            1.0,
            [weakBox] {
                if (auto box = weakBox.lock()) box->setAlpha(0);
            },
            [weakSelf](bool) {
                auto self = weakSelf.lock();
                if (!self || !self->addView_) return;
                self->addView_->removeFromSuperview();
                // Only after the fade is the member cleared, which lets celebrate show the message
                // again.
                self->addView_.reset();
            });
    });
}

}  // namespace qv
