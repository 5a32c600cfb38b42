// "添加病程": one disease course entry of the record book: a day and a kind
// chosen on wheels, a description, and attachments (pictures from the camera
// or the library, voice notes recorded while "录音" is held, at most 60
// seconds). Each attachment is uploaded as soon as it is made and shown in
// the grid; it can be deleted again, and a voice note played. "保存" does
// nothing: the day, kind and description live only while the form is open.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AllMethod.h"
#include "core/AllMethodDelegate.h"
#include "platform/media/AVAudioPlayer.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/UIToolbar.h"
#include "widgets/CNImageCollectionView.h"
#include "widgets/Mp3Recorder.h"

namespace qv {

class QVKAddDiseaseViewController : public pf::UIViewController,
                                    public pf::UIPickerViewDataSource,
                                    public pf::UIPickerViewDelegate,
                                    public pf::UITextViewDelegate,
                                    public pf::UIImagePickerControllerDelegate,
                                    public Mp3RecorderDelegate,
                                    public AFOperationObjectDelegate {
    PF_CLASS(QVKAddDiseaseViewController, pf::UIViewController)
public:
    static constexpr long kPictureTag = 1, kDeleteTag = 2, kVoiceTag = AllMethod::kVoiceUploadTag;
    static constexpr std::int64_t kSnapTag = 20000, kPickTag = 20001, kRecordTag = 20002;
    // The longest voice note, in ticks of one second.
    static constexpr std::int64_t kLongestRecording = 60;

    void viewDidLoad() override;
    void loadData();
    void createUI();

    void snapImage();
    void pickImage();
    void beginRecordVoice();
    void endRecordVoice();
    void cancelRecordVoice();
    void RemindDragExit();
    void RemindDragEnter();
    void countVoiceTime();
    void rightNavItemAction() {}
    void doClickBackAction();
    static std::string convertDateToStr(pf::Date date, const std::string& format);

    std::shared_ptr<pf::UIButton> toolButton(std::int64_t tag) const;
    const std::shared_ptr<pf::AVAudioPlayer>& player() const { return player_; }

    // Wheels.
    std::int64_t numberOfComponentsInPickerView(pf::UIPickerView&) override { return 1; }
    std::int64_t pickerViewNumberOfRowsInComponent(pf::UIPickerView& picker, std::int64_t component) override;
    std::string pickerViewTitleForRow(pf::UIPickerView& picker, std::int64_t row, std::int64_t component) override;
    void pickerViewDidSelectRow(pf::UIPickerView& picker, std::int64_t row, std::int64_t component) override;
    // The description's placeholder.
    void textViewDidBeginEditing(pf::UITextView& textView) override;
    void textViewDidEndEditing(pf::UITextView& textView) override;
    // Pictures.
    void imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController& picker,
                                                            const pf::Dict& info) override;
    void imagePickerControllerDidCancel(pf::UIImagePickerController& picker) override;
    // The recorder.
    void endConvertWithData(const pf::Bytes& data) override;
    void failRecord() override;
    // Uploads and deletes.
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void createNav();
    void createTopView();
    void createDescription();
    void createBottomBar();
    void createImageCV();
    void presentPicker(std::int64_t source);
    void deleteAttachment(std::int64_t index);
    void playAttachment(std::int64_t index);
    // The record button rests for a second after a recording.
    void restRecordButton();

    pf::Date currentDate_;
    std::vector<std::string> dateArr_, typeArr_;
    std::shared_ptr<pf::UITextField> dateTextField_, typeTextField_;
    std::shared_ptr<pf::UIPickerView> datepicker_, typePicker_;
    std::shared_ptr<pf::UITextView> descriTextField_;
    std::shared_ptr<pf::UILabel> placeHoldLabel_;
    std::shared_ptr<CNImageCollectionView> imageCV_;
    std::shared_ptr<pf::UIToolbar> toolBar_;
    pf::Value imageArr_ = pf::Value::array();
    std::map<std::string, pf::Bytes> voiceDic_;
    std::shared_ptr<Mp3Recorder> MP3_;
    std::int64_t playTime_ = 0;
    std::shared_ptr<pf::NSTimer> playTimer_;
    std::optional<pf::Bytes> recordVoiceData_;
    std::shared_ptr<pf::AVAudioPlayer> player_;
};

}  // namespace qv
