#include "widgets/PictureSheet.h"

namespace qv {

void showPictureSheet(pf::UIViewController& form, const std::weak_ptr<pf::UIActionSheetDelegate>& delegate) {
    auto sheet = std::make_shared<pf::UIActionSheet>("", delegate, "取消", "", std::vector<std::string>{"拍照", "相册"});
    sheet->showInView(form.view());
}

void presentPictureSource(pf::UIViewController& form, const pf::UIActionSheet& sheet, std::int64_t index,
                          const std::weak_ptr<pf::UIImagePickerControllerDelegate>& delegate) {
    if (index == sheet.cancelButtonIndex() || index > 1) return;
    auto source = index == 0 ? pf::UIImagePickerControllerSourceType::Camera
                             : pf::UIImagePickerControllerSourceType::PhotoLibrary;
    if (!pf::UIImagePickerController::isSourceTypeAvailable(source)) return;
    auto picker = std::make_shared<pf::UIImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(true);
    picker->setDelegate(delegate);
    form.presentViewController(picker, true);
}

std::shared_ptr<pf::UIImage> editedPicture(const pf::Dict& info) {
    const pf::Value* edited = info.find(pf::UIImagePickerControllerEditedImage);
    return edited ? edited->objectAs<pf::UIImage>() : nullptr;
}

}  // namespace qv
