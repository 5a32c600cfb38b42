// What the alert view and the action sheet share: a title, a message,
// buttons by index with the cancel and destructive ones marked, and
// showing in a window of their own above the application's, over a dimmed
// screen. It comes and goes as a screen change (UIWindow::appear, leave):
// touches are ignored while it appears and while it goes, so the second
// click of a double click lands neither on its buttons nor on what is
// under it. A person's tap on a button (or UIEvents::chooseAlertButton)
// tells the delegate which button was clicked, then dismisses with it.
//
// Every popup shown is recorded in AlertQueue's log for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

namespace pf {

class UIButton;
class UILabel;
class UIWindow;

class AlertPopup : public UIView {
    PF_CLASS(AlertPopup, UIView)
public:
    // How long the phone takes to bring an alert in or slide a sheet up, and
    // to take it away; touches are ignored meanwhile.
    static constexpr double kAppearDuration = 0.3;

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::string& message() const { return message_; }
    void setMessage(std::string m) { message_ = std::move(m); }

    std::int64_t addButtonWithTitle(std::string title);
    std::int64_t numberOfButtons() const { return static_cast<std::int64_t>(buttons_.size()); }
    std::string buttonTitleAtIndex(std::int64_t index) const;
    std::int64_t cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(std::int64_t i) { cancelIndex_ = i; }
    std::int64_t destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(std::int64_t i) { destructiveIndex_ = i; }
    std::int64_t firstOtherButtonIndex() const;
    bool isVisible() const { return static_cast<bool>(window_); }

    // A person's tap on a button: clicked, then dismissed with that button.
    bool clickButtonAtIndex(std::int64_t index);
    // Dismisses without a click (the delegate hears will and did dismiss).
    void dismissWithClickedButtonIndex(std::int64_t index, bool animated);

    // {"kind", "title", "message", "buttons", "cancelButtonIndex", ...}
    Value record() const;

protected:
    void inspect(Dict& node) const override;

    AlertPopup(std::string title, std::string message);
    // Puts the popup on screen in its window.
    void present(UIView* inView);
    virtual const char* kind() const = 0;
    // Whether it rises from the bottom of the screen as it comes (and sinks
    // as it goes) besides fading in with its dimmed screen.
    virtual bool rises() const { return false; }
    // Lays out the box and its buttons (views already made).
    virtual void arrange(CGRect screen) = 0;
    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(std::int64_t index) {}
    virtual void willDismiss(std::int64_t index) {}
    virtual void didDismiss(std::int64_t index) {}
    // Extra content (an alert's text fields), made before the buttons.
    virtual void buildContent() {}

    std::shared_ptr<UILabel> titleLabel_, messageLabel_;
    std::vector<std::shared_ptr<UIButton>> buttonViews_;

private:
    // Its frame moved down off the screen.
    CGRect belowScreen() const;

    std::string title_, message_;
    std::vector<std::string> buttons_;
    std::int64_t cancelIndex_ = -1, destructiveIndex_ = -1;
    std::shared_ptr<UIWindow> window_;
    std::size_t logIndex_ = 0;
};

// The popups on screen and the log of those shown.
class AlertQueue {
public:
    // On screen, the frontmost last.
    static std::vector<std::shared_ptr<AlertPopup>> visible();
    static std::shared_ptr<AlertPopup> front();
    // Every popup shown since the last reset, in order, as its record with
    // "chosen": the clicked index once a button was clicked.
    static const Array& log();
    static void clearLog();
    static std::size_t didShow(const std::shared_ptr<AlertPopup>& popup);
    static void didClick(std::size_t logIndex, std::int64_t button);
    static void didDismiss(const AlertPopup* popup);
};

}  // namespace pf
