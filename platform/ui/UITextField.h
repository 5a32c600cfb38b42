// A one-line text field with its delegate. A tap makes it the first
// responder (the delegate may refuse); typing goes through
// textFieldShouldChangeCharactersInRange; each accepted change sends
// EditingChanged and posts UITextFieldTextDidChangeNotification with the
// field as object. Setting the text in code asks no one and posts nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Text.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UITextInput.h"

namespace pf {

class UITextField;

inline constexpr const char* UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

enum class UITextBorderStyle { None = 0, Line, Bezel, RoundedRect };
enum class UITextFieldViewMode { Never = 0, WhileEditing, UnlessEditing, Always };

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField& field) { return true; }
    virtual void textFieldDidBeginEditing(UITextField& field) {}
    virtual bool textFieldShouldEndEditing(UITextField& field) { return true; }
    virtual void textFieldDidEndEditing(UITextField& field) {}
    virtual bool textFieldShouldChangeCharactersInRange(UITextField& field, NSRange range,
                                                        const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(UITextField& field) { return true; }
    virtual bool textFieldShouldReturn(UITextField& field) { return true; }
};

class UITextField : public UIControl, public UITextInput {
    PF_CLASS(UITextField, UIControl)
public:
    explicit UITextField(const CGRect& frame = CGRectZero);

    const std::string& text() const override { return text_; }
    // Its line breaks become blanks, as typed ones do.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
    const std::optional<UIColor>& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<UIColor> c) { placeholderColor_ = std::move(c); }
    // The placeholder's own font (the attributed placeholder's); the field's
    // font when none.
    const std::optional<UIFont>& placeholderFont() const { return placeholderFont_; }
    void setPlaceholderFont(std::optional<UIFont> f) { placeholderFont_ = std::move(f); }
    const UIFont& font() const { return font_; }
    void setFont(UIFont f) { font_ = std::move(f); }
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor c) { textColor_ = std::move(c); }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a) { alignment_ = a; }
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle s) { borderStyle_ = s; }
    UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(UITextFieldViewMode m) { clearButtonMode_ = m; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }

    const std::shared_ptr<UIView>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<UIView> v);
    UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(UITextFieldViewMode m) { leftViewMode_ = m, setNeedsLayout(); }
    const std::shared_ptr<UIView>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<UIView> v);
    UITextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(UITextFieldViewMode m) { rightViewMode_ = m, setNeedsLayout(); }

    std::weak_ptr<UITextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UITextFieldDelegate> d) { delegate_ = std::move(d); }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override { return startEditing(*this); }
    bool resignFirstResponder() override { return stopEditing(*this); }

    // A tap begins editing.
    bool handleTap(const UITouch& touch) override;
    // The return key: textFieldShouldReturn; when it answers yes,
    // EditingDidEndOnExit is sent, and a field with a target for that event
    // stops editing.
    bool pressReturnKey() override;
    // The clear button: textFieldShouldClear, then the empty text.
    bool clearText();

    // Where the text is drawn: inside the border and the side views.
    CGRect textRect() const;
    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    // The text (bullets for a secure field), or the placeholder when empty.
    std::string visibleText() const override;

protected:
    void inspect(Dict& node) const override;

    bool canEdit() const override { return isEnabled(); }
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(NSRange range, const std::string& replacement) override;
    void storeText(std::string text) override { text_ = std::move(text); }
    // One line: a line break put in becomes a blank (CR LF one), as a
    // browser's one-line field makes it of a pasted one.
    std::string lineBreaksAsHeld(std::string replacement) const override;
    void didChangeText() override;
    UIView& inputOwner() override { return *this; }

private:
    bool sideViewShown(UITextFieldViewMode mode) const;
    std::string text_, placeholder_;
    std::optional<UIColor> placeholderColor_;
    std::optional<UIFont> placeholderFont_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    NSTextAlignment alignment_ = NSTextAlignment::Left;
    UITextBorderStyle borderStyle_ = UITextBorderStyle::None;
    UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::Never;
    bool clearsOnBegin_ = false;
    std::shared_ptr<UIView> leftView_, rightView_;
    UITextFieldViewMode leftViewMode_ = UITextFieldViewMode::Never, rightViewMode_ = UITextFieldViewMode::Never;
    std::weak_ptr<UITextFieldDelegate> delegate_;
};

// The name of a keyboard kind or return key for the inspector.
const char* keyboardTypeName(UIKeyboardType t);
const char* returnKeyTypeName(UIReturnKeyType t);

}  // namespace pf
