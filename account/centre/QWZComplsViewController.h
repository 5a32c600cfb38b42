// The feedback form "意见反馈": a text (required) and an optional contact
// number, sent with complaint/saveComp. No screen of the application opens
// it yet; a caller pushes it made with a plain init. Where the phone said
// nothing after a send, the form says "提交成功" in the overlay, or the
// server's message in the standard alert ("网络异常" without one); editing
// moves the form up without taking the text view under the bar.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QWZComplsViewController : public pf::UIViewController,
                                public pf::UITextViewDelegate,
                                public pf::UITextFieldDelegate,
                                public AFOperationObjectDelegate {
    PF_CLASS(QWZComplsViewController, pf::UIViewController)
public:
    ~QWZComplsViewController() override;

    void viewDidLoad() override;

    void commitAction(const std::shared_ptr<pf::NSObject>& sender);
    void keyboardWillShow(const pf::NSNotification& notification);
    void keyboardWillHide(const pf::NSNotification& notification);
    void hideKeyboard();
    void animateTextView(pf::UITextView& textView, bool up);

    bool textViewShouldBeginEditing(pf::UITextView& textView) override;
    bool textViewShouldEndEditing(pf::UITextView& textView) override;
    void textViewDidChange(pf::UITextView& textView) override;
    bool textViewShouldChangeTextInRange(pf::UITextView& textView, pf::NSRange range, const std::string& text) override;
    bool textFieldShouldReturn(pf::UITextField& field) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void buildForm();

    std::shared_ptr<pf::UIScrollView> mainScrollView_;
    std::shared_ptr<pf::PlaceholderTextView> complsContent_;
    std::shared_ptr<pf::UITextField> contactTel_;
    std::shared_ptr<pf::UIButton> commitButton_;
    std::shared_ptr<pf::UITapGestureRecognizer> tapGesture_;
    double movedBy_ = 0;  // how far the form went up while the text view edits
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
