/*
 * Builds a feedback form with a text and an optional phone number, posts it as JSON and reports
 * the outcome. The submit button follows the text: it is enabled only while there is some. A
 * progress display goes up before the request and comes down when the answer with the matching tag
 * arrives. While the keyboard is up a tap on the form hides it, and the form is scrolled up for
 * the text view by an amount that is remembered, so that the end of editing can undo exactly that.
 */
#include "account/centre/QWZComplsViewController.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"

namespace qv {

namespace {
constexpr long kComplaintSaveTag = 1;
// For an answer that does not tell whether the feedback was received.
constexpr const char* kFeedbackMaybeSent = "网络异常，您的意见可能已经提交";
}  // namespace

using pf::Value;

QWZComplsViewController::~QWZComplsViewController() = default;

// Places the views from the top down: the text view from y 10 to 170, the caption from 180 to 200,
// the phone field from 205 to 245. viewDidLoad calls this first, because its later steps use these
// views.
void QWZComplsViewController::buildForm() {
    pf::CGRect b = view()->bounds();
    view()->setBackgroundColor(grey(240));
    mainScrollView_ = std::make_shared<pf::UIScrollView>(b);
    mainScrollView_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    mainScrollView_->setContentSize({b.size.width, b.size.height});
    // The content is just as tall as the view, so without this the form could not be dragged.
    mainScrollView_->setAlwaysBounceVertical(true);
    view()->addSubview(mainScrollView_);

    complsContent_ = std::make_shared<pf::PlaceholderTextView>(pf::CGRectMake(10, 10, b.size.width - 20, 160));
    complsContent_->setFont(pf::UIFont::systemFontOfSize(15));
    complsContent_->setBackgroundColor(pf::UIColor::whiteColor());
    mainScrollView_->addSubview(complsContent_);

    auto caption = std::make_shared<pf::UILabel>(pf::CGRectMake(10, 180, b.size.width - 20, 20));
    caption->setText("联系电话（选填）");
    caption->setFont(pf::UIFont::systemFontOfSize(13));
    caption->setTextColor(grey(140));
    mainScrollView_->addSubview(caption);

    contactTel_ = std::make_shared<pf::UITextField>(pf::CGRectMake(10, 205, b.size.width - 20, 40));
    contactTel_->setFont(pf::UIFont::systemFontOfSize(15));
    contactTel_->setBackgroundColor(pf::UIColor::whiteColor());
    contactTel_->setKeyboardType(pf::UIKeyboardType::PhonePad);
    contactTel_->setReturnKeyType(pf::UIReturnKeyType::Done);
    mainScrollView_->addSubview(contactTel_);
}

void QWZComplsViewController::viewDidLoad() {
    buildForm();
    setTitle("意见反馈");
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "popViewControllerAnimated:", [this](const auto&) {
            if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        })));
    observers_.add(pf::UIKeyboardWillShowNotification, [this](const auto& n) { keyboardWillShow(n); });
    observers_.add(pf::UIKeyboardWillHideNotification, [this](const auto& n) { keyboardWillHide(n); });

    complsContent_->layer()->cornerRadius = 3;
    complsContent_->setPlaceholder("不开心，写两句");
    complsContent_->setDelegate(self<QWZComplsViewController>());

    contactTel_->layer()->cornerRadius = 3;
    // An empty view four points wide, always shown, keeps the number off the field's left edge.
    contactTel_->setLeftView(std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, 4, 40)));
    contactTel_->setLeftViewMode(pf::UITextFieldViewMode::Always);
    contactTel_->setDelegate(self<QWZComplsViewController>());

    commitButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    commitButton_->setFrame(pf::CGRectMake(0, 0, 55, 50));
    commitButton_->setTitle("提交", pf::UIControlStateNormal);
    commitButton_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(16));
    commitButton_->setTitleColor(pf::UIColor::lightGrayColor(), pf::UIControlStateNormal);
    // Fires as the finger lands, not when it lifts.
    commitButton_->addTarget(
        oneTap(pf::action(*this, "commitAction:", [this](const auto& sender) { commitAction(sender); })),
        pf::UIControlEventTouchDown);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(commitButton_));
    // The text view starts empty; textViewDidChange enables the button with the first character.
    commitButton_->setEnabled(false);
}

void QWZComplsViewController::textViewDidChange(pf::UITextView& textView) {
    bool hasText = !complsContent_->text().empty();
    commitButton_->setEnabled(hasText);
    // The colour is set for the normal state only, and a disabled button falls back to it, so the
    // grey has to be put in by hand.
    commitButton_->setTitleColor(hasText ? appGreen() : pf::UIColor::lightGrayColor(), pf::UIControlStateNormal);
}

void QWZComplsViewController::commitAction(const std::shared_ptr<pf::NSObject>&) {
    if (complsContent_->text().empty()) {
        AllMethod::showAltMsg(Value("亲，给点宝贵意见建议吧！"));
        return;
    }
    // Only after the check for text: the display is taken down by the answer, and without a
    // request none would come.
    pf::ProgressHUD::showWithStatus("正在提交", pf::ProgressHUDMaskType::Clear);

    // The user's id and the phone number are left out when there is none, so the smallest body
    // holds just the text.
    Value body = Value::dict();
    Value userId = SignedInUserRecord::userId();
    if (!userId.isNilOrNull()) body.setObject(userId, "userId");
    if (!contactTel_->text().empty()) body.setObject(contactTel_->text(), "contactTel");
    body.setObject(complsContent_->text(), "complsContent");
    // The pretty-printed JSON without its own line breaks and indentation
    // tabs; line breaks inside the values are escaped and stay.
    std::string text = pf::toJSONString(body, true);
    for (const char* c : {"\n", "\r", "\t"}) text = pf::replaceAll(text, c, "");

    AllMethod::postData(Value(text), shared_from_this(), pf::format("%@/complaint/saveComp", restBase()),
                        AllMethod::POST, kComplaintSaveTag, Value(), true);
}

void QWZComplsViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                   const Value&) {
    if (tag != kComplaintSaveTag) return;
    // Comes before the answer is read, so the display goes away whatever the outcome.
    pf::ProgressHUD::dismiss();
    // Said either way (a refusal or failure in the standard alert, with the
    // server's message or "网络异常"); the form stays open with its text.
    // An answer lost may have been a feedback received: said so, so that
    // nobody is asked to send it again.
    if (outcomeNotKnown(pf::parseJSON(data))) return AllMethod::showAltMsg(Value(kFeedbackMaybeSent));
    if (successfulAnswer(data)) pf::ProgressHUD::showSuccessWithStatus("提交成功");
}

void QWZComplsViewController::keyboardWillShow(const pf::NSNotification&) {
    // The keyboard can announce itself again without having hidden, for instance on a change of
    // its height; the earlier recognizer is removed first so that they don't pile up.
    if (tapGesture_) mainScrollView_->removeGestureRecognizer(tapGesture_);
    tapGesture_ = std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "hideKeyboard", [this](const auto&) { hideKeyboard(); }));
    mainScrollView_->addGestureRecognizer(tapGesture_);
}

void QWZComplsViewController::keyboardWillHide(const pf::NSNotification&) {
    if (tapGesture_) mainScrollView_->removeGestureRecognizer(tapGesture_);
    // The recognizer lives only as long as the keyboard is up; after that, taps on the form have
    // nothing to hide.
    tapGesture_.reset();
}

// Giving up focus passes through textViewShouldEndEditing, which also scrolls the form back down.
void QWZComplsViewController::hideKeyboard() { complsContent_->resignFirstResponder(); }

// Scrolls as a side effect and allows editing in every case; textViewShouldEndEditing is its
// counterpart, and the two must stay paired for the form to return to its place.
bool QWZComplsViewController::textViewShouldBeginEditing(pf::UITextView& textView) {
    animateTextView(textView, true);
    return true;
}

bool QWZComplsViewController::textViewShouldEndEditing(pf::UITextView& textView) {
    animateTextView(textView, false);
    return true;
}

bool QWZComplsViewController::textViewShouldChangeTextInRange(pf::UITextView& textView, pf::NSRange,
                                                              const std::string& text) {
    // The return key ends editing and enters no line break. Only a lone break is caught: pasted
    // text such as "a", a break and "b" goes in whole, so the feedback can still hold several
    // lines.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

bool QWZComplsViewController::textFieldShouldReturn(pf::UITextField& field) {
    field.resignFirstResponder();
    return true;
}

void QWZComplsViewController::animateTextView(pf::UITextView& textView, bool up) {
    constexpr double kMovement = 55;
    auto scroll = mainScrollView_;
    // Up by 55 points at most, and never so far that the text view's top
    // goes under the top of the form (the navigation bar): the first lines
    // typed stay in sight. Down by what it went up.
    double by = movedBy_;
    if (up) {
        // Room is the distance from the visible top of the form to the text view. With the view at
        // y 10, offset -64 and top inset 64, it is 10, so the form moves 10 and not 55. Scrolled
        // down to offset -34 it would be -20, which is clamped to 0.
        double room = textView.frame().origin.y - (scroll->contentOffset().y + scroll->contentInset().top);
        by = movedBy_ = std::clamp(room, 0.0, kMovement);
    } else {
        // The amount was copied into the local value above, so clearing it here still lets this
        // move undo it, while a second end of editing moves nothing.
        movedBy_ = 0;
    }
    // Starts from wherever a running animation has got to, so a quick change of focus does not
    // jump. The block holds the scroll view and plain values, not the controller.
    pf::UIView::animateWithDuration(0.3, 0, pf::UIViewAnimationOptionBeginFromCurrentState, [scroll, up, by] {
        pf::CGPoint offset = scroll->contentOffset();
        offset.y += up ? by : -by;
        scroll->setContentOffset(offset);
    });
}

}  // namespace qv
