// The picture picker: the camera or the photo library, with or without the
// square editing step. There is no camera here: the picture a person takes
// or picks comes from tests and the simulator through pickImage(); on its
// screen a person picks one of three sample pictures ("照片1" to "照片3") or
// taps "取消". Whether
// the device has a camera and a photo library is told by the settings
// device.hasCamera and device.hasPhotoLibrary, whether its camera faces the
// rear by device.hasRearCamera.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"

namespace pf {

enum class UIImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
enum class UIImagePickerControllerCameraDevice { Rear = 0, Front = 1 };

inline constexpr const char* UIImagePickerControllerMediaType = "UIImagePickerControllerMediaType";
inline constexpr const char* UIImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* UIImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";

class UIImagePickerController;

class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    // info: the media type "public.image", the original image and, with
    // editing, the edited image (as object values).
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker, const Dict& info) {
    }
    virtual void imagePickerControllerDidCancel(UIImagePickerController& picker) {}
};

class UIImagePickerController : public UIViewController {
    PF_CLASS(UIImagePickerController, UIViewController)
public:
    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType type);
    static bool isCameraDeviceAvailable(UIImagePickerControllerCameraDevice device);

    UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
    void setSourceType(UIImagePickerControllerSourceType type) { sourceType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool on) { allowsEditing_ = on; }
    std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIImagePickerControllerDelegate> d) { delegate_ = std::move(d); }

    // A person takes or picks the picture (and, with editing, accepts the
    // square in its middle). Answers false when the picker is not on screen.
    bool pickImage(const std::shared_ptr<UIImage>& image);
    // A person leaves the picker without a picture.
    bool cancel();

    // The middle square of an image, as the editing step crops it.
    static std::shared_ptr<UIImage> squareOfImage(const std::shared_ptr<UIImage>& image);

    void viewDidLoad() override;

protected:
    void inspect(Dict& node) const override;

private:
    UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
};

}  // namespace pf
