/*
 * Covers the picture choice in three steps: the sheet reports a button index to its delegate, the
 * index picks the picker's source, and the picker's answer yields the edited image. The form links
 * the steps through its own delegate methods.
 */
#include "widgets/PictureSheet.h"

namespace qv {

void showPictureSourceSheet(const std::shared_ptr<pf::UIView>& view,
                            const std::weak_ptr<pf::UIActionSheetDelegate>& delegate) {
    // The order of these two titles fixes the indexes 0 and 1 that presentPicturePicker reads;
    // change both together.
    auto sheet =
        std::make_shared<pf::UIActionSheet>("", delegate, "取消", "", std::vector<std::string>{"拍照", "相册"});
    sheet->showInView(view);
}

void presentPicturePicker(pf::UIViewController& screen, std::int64_t index,
                          const std::weak_ptr<pf::UIImagePickerControllerDelegate>& delegate, bool needsRearCamera) {
    if (index < 0 || index > 1) return;
    auto source = index == 0 ? pf::UIImagePickerControllerSourceType::Camera
                             : pf::UIImagePickerControllerSourceType::PhotoLibrary;
    if (!pf::UIImagePickerController::isSourceTypeAvailable(source)) return;
    if (index == 0 && needsRearCamera &&
        !pf::UIImagePickerController::isCameraDeviceAvailable(pf::UIImagePickerControllerCameraDevice::Rear))
        return;
    auto picker = std::make_shared<pf::UIImagePickerController>();
    picker->setSourceType(source);
    // Needed by editedPicture, which looks only for the edited image and not the original.
    picker->setAllowsEditing(true);
    picker->setDelegate(delegate);
    screen.presentViewController(picker, true);
}

std::shared_ptr<pf::UIImage> editedPicture(const pf::Dict& info) {
    const pf::Value* edited = info.find(pf::UIImagePickerControllerEditedImage);
    return edited ? edited->objectAs<pf::UIImage>() : nullptr;
}

}  // namespace qv
