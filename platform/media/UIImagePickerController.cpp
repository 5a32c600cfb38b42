#include "platform/media/UIImagePickerController.h"

#include <algorithm>

#include "platform/foundation/Settings.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace pf {

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType type) {
    if (type == UIImagePickerControllerSourceType::Camera) return Settings::shared().boolean("device.hasCamera", true);
    return Settings::shared().boolean("device.hasPhotoLibrary", true);
}

bool UIImagePickerController::isCameraDeviceAvailable(UIImagePickerControllerCameraDevice device) {
    if (!isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera)) return false;
    if (device == UIImagePickerControllerCameraDevice::Rear)
        return Settings::shared().boolean("device.hasRearCamera", true);
    return true;
}

std::shared_ptr<UIImage> UIImagePickerController::squareOfImage(const std::shared_ptr<UIImage>& image) {
    if (!image || !image->hasPicture() || image->pixelWidth() == image->pixelHeight()) return image;
    const int w = image->pixelWidth(), h = image->pixelHeight(), side = std::min(w, h);
    const int x0 = (w - side) / 2, y0 = (h - side) / 2;
    std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4);
    const auto& src = image->rgba();
    for (int y = 0; y < side; ++y)
        std::copy_n(&src[(std::size_t(y + y0) * w + x0) * 4], std::size_t(side) * 4, &rgba[std::size_t(y) * side * 4]);
    return UIImage::imageWithPixels(side, side, std::move(rgba), image->scale());
}

namespace {

// A sample picture: a 90 x 60 gradient of the colour.
std::shared_ptr<UIImage> samplePicture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int w = 90, h = 60;
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            double shade = 0.6 + 0.4 * x / w;
            p[0] = std::uint8_t(r * shade), p[1] = std::uint8_t(g * shade), p[2] = std::uint8_t(b * shade), p[3] = 255;
        }
    return UIImage::imageWithPixels(w, h, std::move(rgba), 1);
}

}  // namespace

void UIImagePickerController::viewDidLoad() {
    view()->setBackgroundColor(UIColor::blackColor());
    CGFloat W = UIScreen::mainScreen()->bounds().size.width;
    auto title = std::make_shared<UILabel>(CGRectMake(0, 20, W, 44));
    title->setText(sourceType_ == UIImagePickerControllerSourceType::Camera ? "拍照" : "相册");
    title->setTextColor(UIColor::whiteColor());
    title->setTextAlignment(NSTextAlignment::Center);
    view()->addSubview(title);
    const std::uint8_t colours[3][3] = {{230, 120, 90}, {90, 170, 230}, {120, 200, 110}};
    std::weak_ptr<UIImagePickerController> weak = self<UIImagePickerController>();
    for (int i = 0; i < 3; ++i) {
        auto picture = samplePicture(colours[i][0], colours[i][1], colours[i][2]);
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(10 + (W - 20) / 3 * i, 80, 90, 60));
        button->setImage(picture, UIControlStateNormal);
        button->setAccessibilityLabel("照片" + std::to_string(i + 1));
        button->addTarget(
            nullptr, "pickSample",
            [weak, picture](const auto&) {
                if (auto s = weak.lock()) s->pickImage(picture);
            },
            UIControlEventTouchUpInside);
        view()->addSubview(button);
    }
    auto cancelButton = UIButton::buttonWithType(UIButtonType::System);
    cancelButton->setFrame(CGRectMake(W - 70, 20, 60, 44));
    cancelButton->setTitle("取消", UIControlStateNormal);
    cancelButton->addTarget(
        nullptr, "cancel",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->cancel();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(cancelButton);
}

bool UIImagePickerController::pickImage(const std::shared_ptr<UIImage>& image) {
    if (!presentingViewController() || !image) return false;
    auto keep = self<UIImagePickerController>();
    Dict info{{UIImagePickerControllerMediaType, Value("public.image")},
              {UIImagePickerControllerOriginalImage, Value(image)}};
    if (allowsEditing_) info.set(UIImagePickerControllerEditedImage, Value(squareOfImage(image)));
    if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    return true;
}

bool UIImagePickerController::cancel() {
    if (!presentingViewController()) return false;
    auto keep = self<UIImagePickerController>();
    if (auto d = delegate()) {
        d->imagePickerControllerDidCancel(*this);
    } else {
        dismissViewControllerAnimated(true);
    }
    return true;
}

void UIImagePickerController::inspect(Dict& node) const {
    UIViewController::inspect(node);
    node.set("sourceType", sourceType_ == UIImagePickerControllerSourceType::Camera ? "camera" : "photoLibrary");
    node.set("allowsEditing", allowsEditing_);
}

}  // namespace pf
