// The alert view: a title, a message, buttons by index (the cancel button,
// when given, is button 0; the others follow in order) and its delegate;
// optionally one or two text fields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertPopup.h"

namespace pf {

class UIAlertView;
class UITextField;

enum class UIAlertViewStyle { Default = 0, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(UIAlertView& alert, std::int64_t buttonIndex) {}
    virtual void alertViewCancel(UIAlertView& alert) {}
    virtual void willPresentAlertView(UIAlertView& alert) {}
    virtual void didPresentAlertView(UIAlertView& alert) {}
    virtual void alertViewWillDismissWithButtonIndex(UIAlertView& alert, std::int64_t buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(UIAlertView& alert, std::int64_t buttonIndex) {}
};

class UIAlertView : public AlertPopup {
    PF_CLASS(UIAlertView, AlertPopup)
public:
    UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate = {},
                std::string cancelButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});

    std::weak_ptr<UIAlertViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UIAlertViewDelegate> d) { delegate_ = std::move(d); }
    UIAlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(UIAlertViewStyle s);
    // The text fields of the input styles (0: the text or login, 1: the
    // password); null otherwise.
    std::shared_ptr<UITextField> textFieldAtIndex(std::size_t index) const;

    void show();

protected:
    const char* kind() const override { return "alert"; }
    void arrange(CGRect screen) override;
    void buildContent() override;
    void willPresent() override;
    void didPresent() override;
    void clicked(std::int64_t index) override;
    void willDismiss(std::int64_t index) override;
    void didDismiss(std::int64_t index) override;

private:
    std::weak_ptr<UIAlertViewDelegate> delegate_;
    UIAlertViewStyle style_ = UIAlertViewStyle::Default;
    std::vector<std::shared_ptr<UITextField>> fields_;
};

}  // namespace pf
