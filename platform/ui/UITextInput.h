// What text fields and text views share: the keyboard's traits, the caret,
// and editing as a person does it through the keyboard. Every change a
// person makes goes through the delegate's should-change question with the
// range (UTF-16 units) and the replacement, so the delegate can see the
// prospective text: replaceCharactersInRange(text, range, replacement).
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Text.h"

namespace pf {

class UIView;

enum class UIKeyboardType {
    Default = 0,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch
};
enum class UIReturnKeyType { Default = 0, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class UITextAutocorrectionType { Default = 0, No, Yes };
enum class UITextAutocapitalizationType { None = 0, Words, Sentences, AllCharacters };

class UITextInput {
public:
    virtual ~UITextInput() = default;

    virtual const std::string& text() const = 0;
    bool hasText() const { return !text().empty(); }
    // The caret (length 0) or the selection; at the end after a new text.
    NSRange selectedRange() const { return selection_; }
    void setSelectedRange(NSRange r);

    // Typing: the text replaces the selection, through the delegate.
    // Answers whether the text changed.
    bool insertText(const std::string& text);
    // The delete key: the selection, else the character before the caret.
    bool deleteBackward();
    // A desktop keyboard's forward delete: the selection, else the
    // character after the caret.
    bool deleteForward();
    // Any edit at a range, as pasting or the keyboard's suggestions make.
    bool replaceRange(NSRange range, const std::string& replacement);
    // The return key.
    virtual bool pressReturnKey() = 0;

    UIKeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(UIKeyboardType t) { keyboardType_ = t; }
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType t) { returnKeyType_ = t; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on) { secure_ = on; }
    UITextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(UITextAutocorrectionType t) { autocorrection_ = t; }
    UITextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(UITextAutocapitalizationType t) { autocapitalization_ = t; }
    bool enablesReturnKeyAutomatically() const { return returnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool on) { returnKeyAutomatically_ = on; }
    // Shown in place of the keyboard, and above it.
    const std::shared_ptr<UIView>& inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<UIView> v) { inputView_ = std::move(v); }
    const std::shared_ptr<UIView>& inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(std::shared_ptr<UIView> v) { accessoryView_ = std::move(v); }
    bool isEditing() const { return editing_; }

protected:
    // The text as a person sees it on a secure field: one bullet a character.
    std::string maskedText() const;

    // The selection, else the character (one or two UTF-16 units) before or
    // after the caret; empty where there is none.
    NSRange selectionOrCharacter(bool before) const;

    // Becoming and resigning first responder for a text input: the
    // delegate's should-begin and should-end questions, the begin and end
    // hooks, and the keyboard.
    bool startEditing(UIView& view);
    bool stopEditing(UIView& view);

    // Hooks for the class: the delegate's answers and the effects.
    virtual bool canEdit() const = 0;
    virtual bool shouldBeginEditing() = 0;
    virtual void didBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    virtual void didEndEditing() = 0;
    virtual bool shouldChangeText(NSRange range, const std::string& replacement) = 0;
    virtual void storeText(std::string text) = 0;
    virtual void didChangeText() = 0;
    virtual UIView& inputOwner() = 0;

    NSRange selection_;

private:
    UIKeyboardType keyboardType_ = UIKeyboardType::Default;
    UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
    bool secure_ = false;
    UITextAutocorrectionType autocorrection_ = UITextAutocorrectionType::Default;
    UITextAutocapitalizationType autocapitalization_ = UITextAutocapitalizationType::Sentences;
    bool returnKeyAutomatically_ = false;
    std::shared_ptr<UIView> inputView_, accessoryView_;
    bool editing_ = false;
};

}  // namespace pf
