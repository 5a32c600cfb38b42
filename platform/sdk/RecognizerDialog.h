// The speech service's recognition dialog. Made with the service's
// application key (the application reads it from the setting
// speech.appKey and never logs it) and the centre it shows at; start()
// opens it over a view and clears nothing of the caller's. What it hears is
// delivered in pieces to the delegate's onResultIsLast, the last piece
// flagged, then onEnd closes it.
//
// There is no microphone recogniser here: tests hand it the pieces with
// hear(); in the simulator the dialog is a box in which a person types what
// is "heard" and taps "说完了".
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIView.h"

namespace pf {

class NSError;
class UIButton;
class UITextField;

class RecognizerDialogDelegate {
public:
    virtual ~RecognizerDialogDelegate() = default;
    virtual void onResultIsLast(const std::string& piece, bool isLast) = 0;
    // error: none when the dialog ended normally.
    virtual void onEnd(const NSError* error) {}
};

class RecognizerDialog : public UIView {
    PF_CLASS(RecognizerDialog, UIView)
public:
    static std::shared_ptr<RecognizerDialog> initWithCenter(CGPoint center, const std::string& appKey);

    void setDelegate(std::weak_ptr<RecognizerDialogDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<RecognizerDialogDelegate> delegate() const { return delegate_.lock(); }
    bool hasAppKey() const { return !appKey_.empty(); }

    // Opens the dialog over the key window. Without an application key the
    // service refuses: onEnd gets an error and nothing opens.
    void start();
    bool isListening() const { return listening_; }
    // A recognised piece; the last one closes the dialog. Answers false when
    // the dialog is not listening.
    bool hear(const std::string& piece, bool isLast);
    // The person closes the dialog without more.
    void cancel();

    const std::shared_ptr<UITextField>& heardField() const { return heard_; }

    explicit RecognizerDialog(const CGRect& frame);

private:
    void finish(const NSError* error);
    std::string appKey_;
    bool listening_ = false;
    std::weak_ptr<RecognizerDialogDelegate> delegate_;
    std::shared_ptr<UITextField> heard_;
    std::shared_ptr<UIButton> done_;
};

}  // namespace pf
