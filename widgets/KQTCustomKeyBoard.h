// The one text bar above the keyboard: a white strip with a multi-line text
// view that a chat screen places in its view. It rides above the keyboard
// (and the screen's own 40-point input bar) while the user types, grows
// upwards with each new line, and hands itself to its delegate when the
// keyboard's Send key is pressed.
#pragma once

#include <memory>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class KQTCustomKeyBoard;

class KQTCustomKeyBoardDelegate {
public:
    virtual ~KQTCustomKeyBoardDelegate() = default;
    virtual void sendButtonClick(KQTCustomKeyBoard& keyBoard) = 0;
    // The bar has taken its new frame: it rose with the keyboard, went down
    // with it, or grew or shrank by a line. A screen whose content must stay
    // clear of the bar lays out again here.
    virtual void keyBoardFrameChanged(KQTCustomKeyBoard& /*keyBoard*/) {}
};

class KQTCustomKeyBoard : public pf::NSObject, public pf::UITextViewDelegate {
    PF_CLASS(KQTCustomKeyBoard, pf::NSObject)
public:
    static std::shared_ptr<KQTCustomKeyBoard> customKeyBoard();

    // Builds a new bar in the host's view, below its visible area.
    void textViewShowView(const std::shared_ptr<pf::UIViewController>& host,
                          std::weak_ptr<KQTCustomKeyBoardDelegate> delegate);

    // Held weakly: the bar never keeps a closed chat screen alive.
    std::shared_ptr<pf::UIViewController> backViewController() const { return backViewController_.lock(); }
    // The white strip itself: a screen keeps its content above it.
    const std::shared_ptr<pf::UIView>& backView() const { return backView_; }
    const std::shared_ptr<pf::UITextView>& contentTextView() const { return contentTextView_; }
    std::shared_ptr<KQTCustomKeyBoardDelegate> delegate() const { return delegate_.lock(); }

    // Measures the text again and resizes the bar, keeping its bottom edge.
    void textDidChanged();
    void sendAction();
    void keyboardWillShow(const pf::NSNotification& notification);
    void keyboardWillHidden();

    bool textViewShouldChangeTextInRange(pf::UITextView& textView, pf::NSRange range, const std::string& text) override;

private:
    void frameChanged();

    std::shared_ptr<pf::UIView> backView_;
    std::weak_ptr<pf::UIViewController> backViewController_;
    std::shared_ptr<pf::UITextView> contentTextView_;
    double earyContentHeight_ = 0;
    std::weak_ptr<KQTCustomKeyBoardDelegate> delegate_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
