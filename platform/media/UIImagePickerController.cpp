#include "platform/media/UIImagePickerController.h"

#include <algorithm>

#include "platform/foundation/Settings.h"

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
