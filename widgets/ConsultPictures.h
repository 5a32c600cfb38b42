// What the consultation screens share for pictures: the source sheet
// ("拍照", "相册"), the editing picker it opens, and the upload of the
// edited picture (JPEG at 0.8, business type "A") under the screen's
// business id, made from the cryptographic random source on the first
// picture and kept.
#pragma once

#include <memory>
#include <string>

#include "platform/media/UIImagePickerController.h"
#include "platform/sdk/RecognizerDialog.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIKit.h"
#include "widgets/CNImageCollectionView.h"
#include "widgets/PictureSheet.h"

namespace qv {

// The speech dialog centred on the view, made with the speech key setting.
std::shared_ptr<pf::RecognizerDialog> makeSpeechDialog(const pf::UIView& view,
                                                       const std::weak_ptr<pf::RecognizerDialogDelegate>& delegate);
// Uploads the picture with the tag; makes the business id when empty.
void uploadPicture(const std::shared_ptr<pf::UIImage>& image, std::string& fileId,
                   const std::shared_ptr<pf::NSObject>& delegate, long tag);
// POST attachment/deleteFile?id=<id>, unencrypted, no body; the record
// travels as the request's object.
void deletePictureRecord(const pf::Value& record, const std::shared_ptr<pf::NSObject>& delegate, long tag);

// The picture handling of a consultation screen (a view controller that
// derives from this too): the source sheet, the picker it opens, and the
// upload of the picked picture with the screen's upload tag under the
// screen's business id. The screen is the upload's delegate.
class ConsultPicturePicking : public pf::UIActionSheetDelegate, public pf::UIImagePickerControllerDelegate {
public:
    const std::string& fileId() const { return fileId_; }
    void showPictureSheet();

    void actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController& picker,
                                                            const pf::Dict& info) override;
    void imagePickerControllerDidCancel(pf::UIImagePickerController& picker) override;

protected:
    explicit ConsultPicturePicking(long uploadTag, bool needsRearCamera = false)
        : uploadTag_(uploadTag), needsRearCamera_(needsRearCamera) {}
    std::string fileId_;

private:
    pf::UIViewController& screen();
    template <class T>
    std::shared_ptr<T> shared() {
        return std::shared_ptr<T>(screen().shared_from_this(), this);
    }
    long uploadTag_;
    bool needsRearCamera_;
};

// After a deletion's answer: takes the record (by its id) out of the list,
// wherever it now is, and the grid's thumbnail at that position.
void removePictureRecord(pf::Value& records, CNImageCollectionView& grid, const pf::Value& record);
// After an upload's answer: appends its first record and its thumbnail.
void addUploadedPicture(pf::Value& records, CNImageCollectionView& grid, const pf::Value& answer);

}  // namespace qv
