/*
 * Lets the user rate one survey item with stars and a note, then sends both to the hospital. The
 * item must be given through setDic before the view loads, because viewDidLoad copies the rating
 * and the ids from it and initViews shows them. After that starLevel_ holds the rating, the stars
 * only mirror it, and the note lives in the text view. The text view's delegate methods guard the
 * note's length, and committing checks rating and note together before the call; a success leaves
 * the screen.
 */
#include "registration/QWZSurviceContentViewController.h"

#include <algorithm>
#include <cstdlib>

#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

void QWZSurviceContentViewController::loadView() {
    pf::UIViewController::loadView();
    const pf::CGFloat W = screenWidth();
    auto prompt = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 20, 100, 30));
    prompt->setText("评价");
    view()->addSubview(prompt);
    for (int k = 1; k <= 5; ++k) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        // Buttons are 30 wide on a pitch of 40: the first starts at 80, the fifth at 240 and ends
        // at 270.
        b->setFrame(pf::CGRectMake(80 + 40 * (k - 1), 20, 30, 30));
        b->setTag(k);
        b->setImage(pf::UIImage::imageNamed("satisfy_content_empty_star"), pf::UIControlStateNormal);
        b->setAccessibilityLabel(std::to_string(k) + "星");
        b->addTarget(pf::action(*this, "starButtonOnPressed:", [this, k](const auto&) { starButtonOnPressed(k); }),
                     pf::UIControlEventTouchUpInside);
        view()->addSubview(b);
        // Tag k is stored at index k - 1, where star(k) looks it up; lightStars needs all five
        // slots filled.
        stars_[static_cast<std::size_t>(k - 1)] = b;
    }
    contentTextView_ = std::make_shared<pf::UITextView>(pf::CGRectMake(15, 70, W - 30, 120));
    contentTextView_->setBackgroundColor(pf::UIColor::whiteColor());
    view()->addSubview(contentTextView_);
    limitLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 65, 195, 50, 20));
    limitLabel_->setTextAlignment(pf::NSTextAlignment::Right);
    limitLabel_->setTextColor(RGB(155, 155, 155));
    view()->addSubview(limitLabel_);
    commitButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    commitButton_->setFrame(pf::CGRectMake(15, 240, W - 30, 44));
    commitButton_->setTitle("提交", pf::UIControlStateNormal);
    commitButton_->setBackgroundColor(appBlue());
    commitButton_->addTarget(
        oneTap(pf::action(*this, "commitButtonOnPressed:", [this](const auto&) { commitButtonOnPressed(); })),
        pf::UIControlEventTouchUpInside);
    view()->addSubview(commitButton_);
}

void QWZSurviceContentViewController::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("满意度调查");
    view()->setBackgroundColor(RGB(247, 247, 247));
    // Text that is empty or not a number gives 0, so an unrated item opens with no star lit.
    starLevel_ = std::atoi(dic_["surClass"].stringValue().c_str());
    admId_ = dic_["admId"];
    surUser_ = dic_["surUser"];
    // Only created here; it joins the view when editing begins.
    tapGesture_ = std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "hideKeyboard", [this](const auto&) { hideKeyboard(); }));
    contentTextView_->setDelegate(self<QWZSurviceContentViewController>());
    // Needs starLevel_ read and the views built by loadView, as it lights the stars and fills the
    // note.
    initViews();
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void QWZSurviceContentViewController::viewWillDisappear(bool) { hideKeyboard(); }

void QWZSurviceContentViewController::hideKeyboard() { view()->endEditing(true); }

// Covers from and to inclusive, both within 1 to 5; when from is greater than to, nothing changes.
void QWZSurviceContentViewController::lightStars(int from, int to, const char* image) {
    // A lit star is selected too: a screen reader says which are lit.
    for (int k = from; k <= to; ++k) {
        star(k)->setImage(pf::UIImage::imageNamed(image), pf::UIControlStateNormal);
        // Comparing through string_view compares the text; a plain == on two char pointers would
        // compare addresses.
        star(k)->setSelected(std::string_view(image) == "satisfy_content_full_star");
    }
}

void QWZSurviceContentViewController::initViews() {
    const std::string note = dic_["surNote"].stringValue();
    contentTextView_->setText(note);
    // A note of 12 characters shows 38. Both sides are cast to int because an unsigned subtraction
    // would wrap round for a stored note over the limit.
    limitLabel_->setText(
        pf::format("%d", static_cast<int>(kNoteLimit) - static_cast<int>(pf::characters(note).size())));
    // Capped at 5, since a larger stored rating would index past the star array; 0 lights none.
    lightStars(1, std::min(starLevel_, 5), "satisfy_content_full_star");
}

// Redraws all five stars from the tapped one: for k = 3, stars 1 to 3 are lit and 4 to 5 emptied,
// whatever was shown before.
void QWZSurviceContentViewController::starButtonOnPressed(int k) {
    starLevel_ = k;
    if (k >= 1) lightStars(1, k, "satisfy_content_full_star");
    if (k <= 4) lightStars(k + 1, 5, "satisfy_content_empty_star");
}

void QWZSurviceContentViewController::commitButtonOnPressed() {
    const std::string note = contentTextView_->text();
    // A rating of 0, with no star chosen, counts as under three as well and needs a note.
    if (starLevel_ <= 2 && note.empty()) {
        auto alert = std::make_shared<pf::UIAlertView>("提示信息", "评价少于三颗星时必须填写意见",
                                                       std::weak_ptr<pf::UIAlertViewDelegate>(), "确定");
        alert->show();
        return;
    }
    // The ids go back as they came with the item, and the rating travels as text, the form in
    // which viewDidLoad reads it.
    HospitalCall call = recordCall("20902", "QWZSurviceContentViewController", "surviceClass", "提交失败",
                                   Value::dict({{"admId", admId_},
                                                {"surUser", surUser_},
                                                {"surClass", Value(pf::format("%d", starLevel_))},
                                                {"surNote", Value(note)}}));
    call.status = "正在发送信息...";
    call.refused = HospitalCall::errorDesc();
    call.succeeded = [this](const HospitalAnswer&, const Value&) {
        pf::ProgressHUD::showSuccessWithStatus("提交成功");
        // The screen is left from the success handler only, so the rating and note are not dropped
        // before the hospital has accepted them.
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    };
    call.start(shared_from_this());
}

void QWZSurviceContentViewController::textViewDidBeginEditing(pf::UITextView&) {
    // Taken off before it is added, so the recogniser is attached once however often editing
    // begins; from then on a tap on the view closes the keyboard.
    view()->removeGestureRecognizer(tapGesture_);
    view()->addGestureRecognizer(tapGesture_);
}

// The label shows what is left after the edit's start; an edit that starts
// at the limit or would leave a note over it is refused. The limit counts
// the characters a person sees (an emoji with its modifiers is one).
bool QWZSurviceContentViewController::textViewShouldChangeTextInRange(pf::UITextView& textView, pf::NSRange range,
                                                                      const std::string& text) {
    // Counts what stands before the edit, so typing at the end of a 12-character note shows 38,
    // the count before the new character.
    const std::size_t start = pf::characters(pf::substringToIndex(textView.text(), range.location)).size();
    limitLabel_->setText(pf::format("%d", static_cast<int>(kNoteLimit) - static_cast<int>(start)));
    // Measures the note as it would be after the edit, so replaced text is not counted twice. With
    // 48 characters, pasting 2 at the end gives 50 and passes, while pasting 3 gives 51 and is
    // refused.
    const std::size_t after = pf::characters(pf::replaceCharactersInRange(textView.text(), range, text)).size();
    return start < kNoteLimit && after <= kNoteLimit;
}

}  // namespace qv
