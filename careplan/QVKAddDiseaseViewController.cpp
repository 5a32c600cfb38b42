/*
 * Runs the form for one disease course entry and its attachments. Pictures and voice notes leave
 * through AllMethod::postSingleFile, each with its own tag, and the answers to uploads and deletes
 * come back to afOperationAndObject, which tells them apart by that tag. imageArr_ holds the
 * attachment records that the grid's indexes refer to, while voiceDic_ keeps the sound of voice
 * notes by file URL. A set playTimer_ marks a running recording, and the methods that start, end
 * or cancel one rely on it.
 */
#include "careplan/QVKAddDiseaseViewController.h"

#include "careplan/RecordBookBars.h"
#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "widgets/ConsultPictures.h"
#include "widgets/UUProgressHUD.h"

namespace qv {

using pf::Value;

namespace {

constexpr double kDay = 86400;
// The date wheel runs from three years before the day the form opened to
// the day before a year after it.
constexpr std::int64_t kDaysBefore = 1095, kDaysAfter = 364;

}  // namespace

void QVKAddDiseaseViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // Has to come before createUI: createTopView reads currentDate_ and takes the first entry of
    // typeArr_, which must not be empty.
    loadData();
    createUI();
}

void QVKAddDiseaseViewController::loadData() {
    voiceDic_.clear();
    // The recorder answers through endConvertWithData or failRecord. It gets a weak reference
    // because the form owns the recorder.
    MP3_ = Mp3Recorder::initWithDelegate(weakSelf<QVKAddDiseaseViewController>());
    imageArr_ = Value::array();
    currentDate_ = pf::dateNow();
    dateArr_.clear();
    // Both ends are included, which makes 1095 + 1 + 364 = 1460 rows. The row of a day is its
    // offset plus 1095.
    for (std::int64_t day = -kDaysBefore; day <= kDaysAfter; ++day)
        dateArr_.push_back(
            convertDateToStr(pf::Date{currentDate_.seconds + static_cast<double>(day) * kDay}, "yyyy.MM.dd"));
    typeArr_ = {"手术", "影像", "化验", "体征", "病历", "处方医嘱"};
}

std::string QVKAddDiseaseViewController::convertDateToStr(pf::Date date, const std::string& format) {
    return pf::NSDateFormatter(format).stringFromDate(date);
}

void QVKAddDiseaseViewController::createUI() {
    createNav();
    createTopView();
    createDescription();
    createBottomBar();
    createImageCV();
}

void QVKAddDiseaseViewController::createNav() {
    setTitle("添加病程");
    setRecordBookBars(*this, "保存");
}

void QVKAddDiseaseViewController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKAddDiseaseViewController::createTopView() {
    const pf::CGFloat W = screenWidth();
    // Makes one text field with a wheel as its input view, so that tapping the field brings up the
    // wheel instead of the keyboard. The wheel is handed back through the reference, because the
    // picker callbacks later compare against the stored pointer.
    auto field = [&](pf::CGFloat x, const std::string& text, std::shared_ptr<pf::UIPickerView>& picker) {
        auto f = std::make_shared<pf::UITextField>(pf::CGRectMake(x, 11, 100, 30));
        f->setBackgroundColor(pf::UIColor::whiteColor());
        f->setBorderStyle(pf::UITextBorderStyle::None);
        f->setTextAlignment(pf::NSTextAlignment::Center);
        f->setFont(AllMethod::getFontWithSize(12, false));
        f->setTextColor(grey(65));
        f->setText(text);
        picker = std::make_shared<pf::UIPickerView>(pf::CGRectMake(0, 0, W, 216));
        picker->setDataSource(self<QVKAddDiseaseViewController>());
        picker->setDelegate(self<QVKAddDiseaseViewController>());
        f->setInputView(picker);
        view()->addSubview(f);
        return f;
    };
    // Each field is centred in its half of the screen: at a width of 320 the left one starts at
    // (160 - 100) / 2 = 30 and the right one at 190.
    dateTextField_ = field((W / 2 - 100) / 2, convertDateToStr(currentDate_, "yyyy-MM-dd"), datepicker_);
    typeTextField_ = field(W / 2 + (W / 2 - 100) / 2, typeArr_.front(), typePicker_);
    // Row 1095 has offset 0, the day the form opened, so the wheel agrees with the text already in
    // the field.
    datepicker_->selectRow(kDaysBefore, 0, true);
    typePicker_->selectRow(0, 0);

    auto divider = std::make_shared<pf::UIView>(pf::CGRectMake(W / 2, 11, 1, 19));
    divider->setBackgroundColor(grey(200));
    view()->addSubview(divider);
}

void QVKAddDiseaseViewController::createDescription() {
    const pf::CGFloat W = screenWidth();
    descriTextField_ = std::make_shared<pf::UITextView>(pf::CGRectMake(0, 51, W, 133));
    descriTextField_->setDelegate(self<QVKAddDiseaseViewController>());
    view()->addSubview(descriTextField_);
    // UITextView has no placeholder of its own, so a label lies over it. It is added after the
    // text view to be on top, and its clear background lets the text view show through.
    placeHoldLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 62, W, 30));
    placeHoldLabel_->setText("病情描述");
    placeHoldLabel_->setFont(pf::UIFont::systemFontOfSize(12));
    placeHoldLabel_->setTextColor(grey(140));
    placeHoldLabel_->setBackgroundColor(pf::UIColor::clearColor());
    view()->addSubview(placeHoldLabel_);
}

void QVKAddDiseaseViewController::createBottomBar() {
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    toolBar_ = std::make_shared<pf::UIToolbar>(pf::CGRectMake(0, H - 64 - 49, W, 49));
    auto weak = weakSelf<QVKAddDiseaseViewController>();
    auto me = shared_from_this();
    // Wraps a real button in the bar item: a plain bar item reports only a tap, while recording
    // needs touch-down, drag and release. The tag lets toolButton find the button again.
    auto button = [&](const std::string& title, std::int64_t tag) {
        auto b = std::make_shared<pf::UIButton>(pf::CGRectMake(0, 0, 40, 40), pf::UIButtonType::Custom);
        b->setTitle(title, pf::UIControlStateNormal);
        b->setTitleColor(pf::UIColor::blackColor(), pf::UIControlStateNormal);
        b->setTag(tag);
        return std::make_shared<pf::UIBarButtonItem>(b);
    };
    // The handler holds the form weakly, since the form owns the toolbar and with it the buttons.
    auto on = [&](pf::UIBarButtonItem& item, const char* selector, void (QVKAddDiseaseViewController::*method)(),
                  pf::UIControlEvents events) {
        std::static_pointer_cast<pf::UIButton>(item.customView())
            ->addTarget(
                me, selector,
                [weak, method](const auto&) {
                    if (auto s = weak.lock()) (s.get()->*method)();
                },
                events);
    };
    auto snap = button("拍照", kSnapTag), pick = button("相册", kPickTag), record = button("录音", kRecordTag);
    on(*snap, "snapImage", &QVKAddDiseaseViewController::snapImage, pf::UIControlEventTouchUpInside);
    on(*pick, "pickImage", &QVKAddDiseaseViewController::pickImage, pf::UIControlEventTouchUpInside);
    // Holding the button records. Releasing on it ends the note and releasing outside cancels it,
    // while dragging off or back on changes just the hint, so the user can still change their mind
    // before letting go.
    on(*record, "beginRecordVoice:", &QVKAddDiseaseViewController::beginRecordVoice, pf::UIControlEventTouchDown);
    on(*record, "endRecordVoice:", &QVKAddDiseaseViewController::endRecordVoice, pf::UIControlEventTouchUpInside);
    on(*record, "cancelRecordVoice:", &QVKAddDiseaseViewController::cancelRecordVoice,
       pf::UIControlEventTouchUpOutside | pf::UIControlEventTouchCancel);
    on(*record, "RemindDragExit:", &QVKAddDiseaseViewController::RemindDragExit, pf::UIControlEventTouchDragExit);
    on(*record, "RemindDragEnter:", &QVKAddDiseaseViewController::RemindDragEnter, pf::UIControlEventTouchDragEnter);
    auto space = [] {
        return std::make_shared<pf::UIBarButtonItem>(pf::UIBarButtonSystemItem::FlexibleSpace, nullptr, "");
    };
    toolBar_->setItems({snap, space(), pick, space(), record});
    view()->addSubview(toolBar_);
}

std::shared_ptr<pf::UIButton> QVKAddDiseaseViewController::toolButton(std::int64_t tag) const {
    // The flexible spaces carry no button as custom view, so the cast yields null and they are
    // passed over.
    for (const auto& item : toolBar_->items())
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(item->customView()); b && b->tag() == tag) return b;
    return nullptr;
}

void QVKAddDiseaseViewController::createImageCV() {
    const pf::CGFloat W = screenWidth();
    imageCV_ = CNImageCollectionView::initWithButtonAndFrame(pf::CGRectMake(0, 204, W, (W - 40) / 5));
    auto weak = weakSelf<QVKAddDiseaseViewController>();
    // The grid belongs to the form, so its blocks hold the form weakly to avoid a cycle.
    imageCV_->deleteImageBlock = [weak](std::int64_t index) {
        if (auto s = weak.lock()) s->deleteAttachment(index);
    };
    imageCV_->audioPlayBlock = [weak](std::int64_t index) {
        if (auto s = weak.lock()) s->playAttachment(index);
    };
    view()->addSubview(imageCV_);
}

// Wheels.

std::int64_t QVKAddDiseaseViewController::pickerViewNumberOfRowsInComponent(pf::UIPickerView& picker, std::int64_t) {
    // Both wheels share these callbacks and are told apart by address; whatever is not the date
    // wheel counts as the type wheel.
    return static_cast<std::int64_t>(&picker == datepicker_.get() ? dateArr_.size() : typeArr_.size());
}

std::string QVKAddDiseaseViewController::pickerViewTitleForRow(pf::UIPickerView& picker, std::int64_t row,
                                                               std::int64_t) {
    const auto& list = &picker == datepicker_.get() ? dateArr_ : typeArr_;
    return row >= 0 && static_cast<std::size_t>(row) < list.size() ? list[static_cast<std::size_t>(row)] : "";
}

void QVKAddDiseaseViewController::pickerViewDidSelectRow(pf::UIPickerView& picker, std::int64_t row,
                                                         std::int64_t component) {
    auto& field = &picker == datepicker_.get() ? dateTextField_ : typeTextField_;
    // Takes the row's own title, so the field matches the wheel; a row out of range leaves the
    // field empty.
    field->setText(pickerViewTitleForRow(picker, row, component));
}

// The description's placeholder.

void QVKAddDiseaseViewController::textViewDidBeginEditing(pf::UITextView&) { placeHoldLabel_->setText(""); }

// The placeholder was blanked when editing began and returns only if no text was entered.
void QVKAddDiseaseViewController::textViewDidEndEditing(pf::UITextView& textView) {
    if (textView.text().empty()) placeHoldLabel_->setText("病情描述");
}

// Pictures.

void QVKAddDiseaseViewController::snapImage() { presentPicker(0); }

void QVKAddDiseaseViewController::pickImage() { presentPicker(1); }

// Source 0 comes from the "拍照" button and 1 from "相册".
void QVKAddDiseaseViewController::presentPicker(std::int64_t source) {
    presentPicturePicker(*this, source, weakSelf<QVKAddDiseaseViewController>());
}

void QVKAddDiseaseViewController::imagePickerControllerDidFinishPickingMediaWithInfo(pf::UIImagePickerController&,
                                                                                     const pf::Dict& info) {
    auto image = editedPicture(info);
    auto weak = weakSelf<QVKAddDiseaseViewController>();
    // Encoding and upload wait until the picker has closed. By then the form may be gone, or no
    // picture may have been found, and in either case nothing is sent.
    dismissViewControllerAnimated(true, [weak, image] {
        auto s = weak.lock();
        if (!s || !image) return;
        pf::Bytes jpeg = pf::UIImageJPEGRepresentation(image, 0.8);
        if (!jpeg.empty()) AllMethod::postSingleFile(jpeg, s, kPictureTag, Value(), "A");
    });
}

void QVKAddDiseaseViewController::imagePickerControllerDidCancel(pf::UIImagePickerController&) {
    dismissViewControllerAnimated(true);
}

// Voice notes.

void QVKAddDiseaseViewController::beginRecordVoice() {
    MP3_->startRecord();
    playTime_ = 0;
    // A timer left from an earlier recording is stopped first; otherwise two timers would count
    // the same playTime_ and the limit would come too early.
    if (playTimer_) playTimer_->invalidate();
    auto weak = weakSelf<QVKAddDiseaseViewController>();
    playTimer_ = pf::NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weak](pf::NSTimer&) {
        if (auto s = weak.lock()) s->countVoiceTime();
    });
    UUProgressHUD::show();
}

// Called once a second by playTimer_. The count is compared before it is raised: on the 60th tick
// playTime_ is 59, which meets 60 - 1.
void QVKAddDiseaseViewController::countVoiceTime() {
    // The 60th tick ends the recording.
    if (playTime_++ >= kLongestRecording - 1) endRecordVoice();
}

void QVKAddDiseaseViewController::endRecordVoice() {
    // When the time limit has ended the note, the finger is still down and its release calls this
    // again; without a timer that second call does nothing.
    if (!playTimer_) return;
    // Keeps the form alive to the end of the method, which may run inside the timer's own tick and
    // drops that timer.
    auto keep = self<QVKAddDiseaseViewController>();
    MP3_->stopRecord();
    playTimer_->invalidate();
    playTimer_.reset();
}

void QVKAddDiseaseViewController::cancelRecordVoice() {
    // After the time limit there is no recording left to cancel, so only the message is shown.
    if (playTimer_) {
        MP3_->cancelRecord();
        playTimer_->invalidate();
        playTimer_.reset();
    }
    UUProgressHUD::dismissWithError("取消");
}

void QVKAddDiseaseViewController::RemindDragExit() { UUProgressHUD::changeSubTitle("Release to cancel"); }

void QVKAddDiseaseViewController::RemindDragEnter() { UUProgressHUD::changeSubTitle("Slide up to cancel"); }

void QVKAddDiseaseViewController::endConvertWithData(const pf::Bytes& data) {
    // Kept until the upload's answer brings the file URL under which the sound is stored; set
    // before the upload starts so that the answer finds it.
    recordVoiceData_ = data;
    AllMethod::postSingleFile(data, shared_from_this(), kVoiceTag, Value(), "A");
    UUProgressHUD::dismissWithSuccess("录音成功");
    restRecordButton();
}

void QVKAddDiseaseViewController::failRecord() {
    // Nothing is uploaded here, but the button rests just as after a finished note.
    UUProgressHUD::dismissWithSuccess("太短了");
    restRecordButton();
}

void QVKAddDiseaseViewController::restRecordButton() {
    auto button = toolButton(kRecordTag);
    if (!button) return;
    button->setEnabled(false);
    // The form and its button may be gone before the second is over, so the delayed block must not
    // keep the button alive.
    std::weak_ptr<pf::UIButton> weak = button;
    pf::dispatchAfterMain(1.0, [weak] {
        if (auto b = weak.lock()) b->setEnabled(true);
    });
}

// The attachments on the server and in the grid.

void QVKAddDiseaseViewController::deleteAttachment(std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= imageArr_.count()) return;
    // The record travels with the request, so its answer removes that very
    // attachment wherever it stands by then.
    deletePictureRecord(imageArr_[static_cast<std::size_t>(index)], shared_from_this(), kDeleteTag);
}

void QVKAddDiseaseViewController::playAttachment(std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= imageArr_.count()) return;
    // Pictures have no entry in voiceDic_, so playing one does nothing. Voice notes are found
    // because their answer stored the sound under the same file URL.
    auto found = voiceDic_.find(textkit::textOf(imageArr_[static_cast<std::size_t>(index)]["fileUrl"]));
    if (found == voiceDic_.end()) return;
    // Held in a member because an AVAudioPlayer falls silent once it is released; a new note
    // replaces the player of the one before.
    player_ = pf::AVAudioPlayer::initWithData(found->second, nullptr);
    if (player_) player_->play();
}

void QVKAddDiseaseViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                       const Value& object) {
    pf::ProgressHUD::dismiss();
    auto answer = successfulAnswer(data);
    // An unsuccessful answer changes neither the records nor the grid.
    if (!answer) return;
    // Handled before the record is read, since a delete is settled by the record that travelled
    // with the request, not by the answer's data.
    if (tag == kDeleteTag) {
        removePictureRecord(imageArr_, *imageCV_, object);
        return;
    }
    const Value& record = (*answer)["data"][0];
    // Without a record there is no file URL to store the sound under and no attachment to show.
    if (!record.isDict()) return;
    // Only a voice upload's answer takes the converted voice note.
    if (tag == kVoiceTag && recordVoiceData_) {
        voiceDic_[textkit::textOf(record["fileUrl"])] = *recordVoiceData_;
        recordVoiceData_.reset();
    }
    addUploadedPicture(imageArr_, *imageCV_, *answer);
}

}  // namespace qv
