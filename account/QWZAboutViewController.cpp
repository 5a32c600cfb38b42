/*
 * Lays out a fixed page of logo, name, version, QR code and a call button, all centred or
 * stretched from the screen width. viewDidLoad builds everything once; the back item and the
 * scroll position are set again at each appearance, and the scroll view's content size once the
 * screen is visible. The phone number comes from QVKSettingController in two forms, one to show
 * and one to dial.
 */
#include "account/QWZAboutViewController.h"

#include "account/AccountBars.h"
#include "account/AccountForms.h"
#include "account/QVKSettingController.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"

namespace qv {

namespace {

// The label spans the full screen width and centres its text, so callers give only a vertical
// position and need not measure the text.
std::shared_ptr<pf::UILabel> centredLabel(double y, double height, const std::string& text, double size,
                                          const pf::UIColor& colour) {
    const double W = screenWidth();
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(0, y, W, height));
    label->setFont(pf::UIFont::systemFontOfSize(size));
    label->setTextColor(colour);
    label->setTextAlignment(pf::NSTextAlignment::Center);
    label->setText(text);
    return label;
}

}  // namespace

void QWZAboutViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    const pf::CGRect screen = screenBounds();
    const double W = screen.size.width;
    // The same string goes to both version labels; a setting of "2.1" would show as "v2.1".
    const std::string version = pf::format("v%@", pf::Settings::shared().string("app.shortVersion"));
    contentScrollview_ = std::make_shared<pf::UIScrollView>(screen);
    view()->addSubview(contentScrollview_);
    labVer_ = centredLabel(660, 15, "", 12, pf::UIColor::grayColor());
    contentScrollview_->addSubview(labVer_);

    setTitle("关于");
    view()->setBackgroundColor(grey(247));
    labVer_->setText(version);

    // From here on views are added to the main view after the scroll view, so they lie above it
    // and do not move when it scrolls. Each y is the bottom of the item above plus a gap: the logo
    // ends at 65, the name starts at 70, the version at 95, the QR code at 120 and the button at
    // 280.
    auto logo = std::make_shared<pf::UIImageView>(pf::CGRectMake((W - 35) / 2, 30, 35, 35));
    logo->setImage(pf::UIImage::imageNamed("qvk_logo2"));
    view()->addSubview(logo);
    view()->addSubview(centredLabel(30 + 35 + 5, 15, "Qelvora", 15, pf::UIColor::blackColor()));
    view()->addSubview(centredLabel(85 + 10, 15, version, 13, pf::UIColor::grayColor()));
    auto qrcode = std::make_shared<pf::UIImageView>(pf::CGRectMake((W - 140) / 2, 110 + 10, 140, 140));
    qrcode->setImage(pf::UIImage::imageNamed("qrcode"));
    view()->addSubview(qrcode);

    auto call = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    call->setFrame(pf::CGRectMake(0, 260 + 20, W, 50));
    call->setTitle(std::string("客服电话"), pf::UIControlStateNormal);
    call->setTitleColor(pf::UIColor::blackColor(), pf::UIControlStateNormal);
    call->titleLabel()->setFont(pf::UIFont::systemFontOfSize(16));
    call->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
    call->setContentEdgeInsets({0, 25, 0, 0});
    call->layer()->borderWidth = 1;
    call->layer()->borderColor = pf::UIColor::grayColor();
    auto weak = weakSelf<QWZAboutViewController>();
    call->addTarget(
        shared_from_this(), "telePhoneBtnClicked",
        [weak](auto&) {
            if (auto s = weak.lock()) s->telePhoneBtnClicked();
        },
        pf::UIControlEventTouchUpInside);
    view()->addSubview(call);

    const std::string number = QVKSettingController::servicePhoneShown();
    // The number is measured first so that its label can end 30 points from the right edge and sit
    // centred on the 50-point button. A text 90 by 17 on a screen 320 wide is placed at x 200, y
    // 296.5. A label takes no touches by default, so a tap on the number still reaches the button
    // beneath.
    pf::CGSize size = sizeWithString(number, 14, W, 50);
    auto numberLabel = std::make_shared<pf::UILabel>(
        pf::CGRectMake(W - 30 - size.width, 280 + (50 - size.height) / 2, size.width, size.height));
    numberLabel->setFont(pf::UIFont::systemFontOfSize(14));
    numberLabel->setTextColor(RGB(255, 146, 104));
    numberLabel->setText(number);
    view()->addSubview(numberLabel);
}

void QWZAboutViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    contentScrollview_->setContentOffset({0, 44});
}

void QWZAboutViewController::viewDidAppear(bool animated) {
    pf::UIViewController::viewDidAppear(animated);
    // A height of 700 takes in labVer_, which ends at 675.
    contentScrollview_->setContentSize({320, 700});
}

void QWZAboutViewController::telePhoneBtnClicked() {
    // The URL takes the bare digits, not the grouped form shown on the label. The telprompt scheme
    // makes the system ask before it dials.
    pf::UIApplication::sharedApplication()->openURL("telprompt://" + QVKSettingController::servicePhone());
}

pf::CGSize QWZAboutViewController::sizeWithString(const std::string& text, std::int64_t fontSize, double maxSizeX,
                                                  double maxSizeY) {
    return AccountForms::sizeWithString(text, fontSize, maxSizeX, maxSizeY);
}

}  // namespace qv
