// The picture choice of the forms that attach pictures: the sheet without
// title offering "拍照" (the camera) and "相册" (the photo library) with
// "取消", the picker (editing allowed) for the chosen source, presented
// animated by the form, and the edited picture of the picker's answer.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/media/UIImagePickerController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIKit.h"

namespace qv {

// The sheet without title: cancel "取消", "拍照" (0) and "相册" (1).
void showPictureSourceSheet(const std::shared_ptr<pf::UIView>& view,
                            const std::weak_ptr<pf::UIActionSheetDelegate>& delegate);
// For the sheet's button: presents an editing picker on the camera (0) or
// the library (1) when that source is available (the camera also only with
// a rear camera when asked); nothing for another button.
void presentPicturePicker(pf::UIViewController& screen, std::int64_t buttonIndex,
                          const std::weak_ptr<pf::UIImagePickerControllerDelegate>& delegate,
                          bool needsRearCamera = false);
// The edited picture of a finished pick, or null.
std::shared_ptr<pf::UIImage> editedPicture(const pf::Dict& info);

}  // namespace qv
