// The picture choice of the forms that attach pictures: the sheet without
// title offering "拍照" (the camera) and "相册" (the photo library) with
// "取消", the picker (editing allowed) for the chosen source, presented
// animated by the form, and the edited picture of the picker's answer.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/media/UIImagePickerController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIViewController.h"

namespace qv {

void showPictureSheet(pf::UIViewController& form, const std::weak_ptr<pf::UIActionSheetDelegate>& delegate);
// For the sheet's answer: presents the picker of the chosen source when the
// device has it; nothing for "取消".
void presentPictureSource(pf::UIViewController& form, const pf::UIActionSheet& sheet, std::int64_t index,
                          const std::weak_ptr<pf::UIImagePickerControllerDelegate>& delegate);
// The edited picture of the picker's answer, or null.
std::shared_ptr<pf::UIImage> editedPicture(const pf::Dict& info);

}  // namespace qv
