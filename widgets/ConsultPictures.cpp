/*
 * Carries a picture from the source sheet through the picker to the upload, and keeps a screen's
 * record list and its grid in step once the server has answered. ConsultPicturePicking is mixed
 * into a view controller and reaches it by a cast, so the controller acts as presenter, owner and
 * upload delegate. Position i in the record list and item i in the grid must stand for the same
 * picture, so both are changed together.
 */
#include "widgets/ConsultPictures.h"

#include "core/AllMethod.h"
#include "core/ServerBase.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Settings.h"

namespace qv {

using pf::Value;

void uploadPicture(const std::shared_ptr<pf::UIImage>& image, std::string& fileId,
                   const std::shared_ptr<pf::NSObject>& delegate, long tag) {
    pf::Bytes jpeg = pf::UIImageJPEGRepresentation(image, 0.8);
    // A picture that yields no JPEG data is dropped before an id is made for it.
    if (jpeg.empty()) return;
    if (fileId.empty()) fileId = AllMethod::ret32bitString();
    AllMethod::postSingleFile(jpeg, delegate, tag, Value(fileId), "A");
}

void deletePictureRecord(const Value& record, const std::shared_ptr<pf::NSObject>& delegate, long tag) {
    AllMethod::postData(Value(), delegate,
                        pf::format("%@/attachment/deleteFile?id=%@", restBase(), textkit::textOf(record["id"])),
                        AllMethod::POST, tag, record, false);
}

std::shared_ptr<pf::RecognizerDialog> makeSpeechDialog(const pf::UIView& view,
                                                       const std::weak_ptr<pf::RecognizerDialogDelegate>& delegate) {
    auto bounds = view.bounds();
    auto dialog = pf::RecognizerDialog::initWithCenter(pf::CGPointMake(bounds.size.width / 2, bounds.size.height / 2),
                                                       pf::Settings::shared().string("speech.appKey"));
    dialog->setDelegate(delegate);
    return dialog;
}

// A class that is not also a view controller makes this cast throw std::bad_cast.
pf::UIViewController& ConsultPicturePicking::screen() { return dynamic_cast<pf::UIViewController&>(*this); }

void ConsultPicturePicking::showPictureSheet() {
    showPictureSourceSheet(screen().view(), shared<pf::UIActionSheetDelegate>());
}

void ConsultPicturePicking::actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t index) {
    if (index == sheet.cancelButtonIndex()) return;
    presentPicturePicker(screen(), index, shared<pf::UIImagePickerControllerDelegate>(), needsRearCamera_);
}

void ConsultPicturePicking::imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController&,
                                                                               const pf::Dict& info) {
    auto image = editedPicture(info);
    std::weak_ptr<ConsultPicturePicking> weak = shared<ConsultPicturePicking>();
    screen().dismissViewControllerAnimated(true, [weak, image] {
        // The screen may be gone once the picker has closed; nothing is uploaded then.
        if (auto s = weak.lock()) uploadPicture(image, s->fileId_, s->screen().shared_from_this(), s->uploadTag_);
    });
}

void ConsultPicturePicking::imagePickerControllerDidCancel(pf::UIImagePickerController&) {
    screen().dismissViewControllerAnimated(true);
}

void removePictureRecord(Value& records, CNImageCollectionView& grid, const Value& record) {
    auto& list = records.mutableArray();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (textkit::textOf(list[i]["id"]) == textkit::textOf(record["id"])) {
            // The erase shifts the later entries, so the loop ends at the first match; i is also
            // the grid position of the thumbnail.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            grid.deleteImageView(static_cast<std::int64_t>(i));
            return;
        }
}

void addUploadedPicture(Value& records, CNImageCollectionView& grid, const Value& answer) {
    Value record = answer["data"][0];
    // An answer without a record changes neither the list nor the grid, so their positions stay
    // equal.
    if (!record.isDict()) return;
    records.addObject(record);
    grid.addImageView(textkit::textOf(record["fileUrl"]));
}

}  // namespace qv
