// What text fields and text views share: the keyboard's traits, the caret,
// and editing as a person does it through the keyboard. Every change a
// person makes goes through the delegate's should-change question with the
// range (UTF-16 units) and the replacement, so the delegate can see the
// prospective text: replaceCharactersInRange(text, range, replacement).
//
// Edits and the caret go by whole characters, as a person sees them
// (grapheme clusters): the delete keys take a whole character, and a caret
// or a selection given inside one takes it whole (ranges stay in UTF-16
// units). Each change of the text makes a new version of it, so that a
// range measured on an older text (a page that draws a moment behind the
// keys) is applied to the text it was measured on, or not at all.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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

// The text a range was measured on: a version of the input's text (one a
// page drew), and how many edits of its own the page made on its copy of
// that text since, ahead of the next drawing.
struct TextVersion {
    std::uint64_t drawn = 0;
    std::uint64_t ahead = 0;
};

class UITextInput {
public:
    virtual ~UITextInput() = default;

    virtual const std::string& text() const = 0;
    bool hasText() const { return !text().empty(); }
    // The caret (length 0) or the selection; at the end after a new text.
    NSRange selectedRange() const { return selection_; }
    // Clamped to the text, and widened to whole characters.
    void setSelectedRange(NSRange r);

    // The text's version: one more with every change, whoever made it.
    std::uint64_t textVersion() const { return version_; }
    // A range measured on that text, where it lies in the text now: moved
    // through the edits made since. None where that text is not known (the
    // text was set whole since, an edit made on a copy went otherwise than
    // the copy has it, a version long gone or not yet made).
    std::optional<NSRange> rangeInTextNow(NSRange r, TextVersion measuredOn) const;
    // An edit made on a copy of the text measured on `on` has been applied
    // (replaceRange's answer and lastEditAsAsked tell how): the copy's
    // next text, {on.drawn, on.ahead + 1}, is this version where the edit
    // went in as asked, and unknown otherwise.
    void noteEditOfCopy(TextVersion on, bool asAsked);
    // Whether the last edit went in as asked: the delegate took it without
    // setting the text itself, at the range asked, with the text asked.
    bool lastEditAsAsked() const { return lastAsAsked_; }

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

    // Positions as the person sees them (a secure input shows one bullet a
    // character) in the text's UTF-16 units, and back; the same positions
    // for any other input. Positions measured on an older text (`on`, as
    // rangeInTextNow takes it) are counted in that text's characters, where
    // it is known: the units are that text's, for rangeInTextNow to move.
    NSRange unitsOfShown(NSRange shown, std::optional<TextVersion> on = std::nullopt) const;
    NSRange shownOfUnits(NSRange units) const;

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

    // The selection, else the whole character before or after the caret;
    // empty where there is none.
    NSRange selectionOrCharacter(bool before) const;
    // The text an edit puts in, as the input holds it (line breaks).
    virtual std::string lineBreaksAsHeld(std::string replacement) const = 0;
    // The text was set whole, not by an edit: a version no range measured
    // before can be moved to.
    void textSetWhole();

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

    // The edits made lately, each the version it made, the range it
    // replaced and the length put in (none: the text set whole), and, on a
    // secure input, the text it left (where its bullets were counted).
    struct Edit {
        std::uint64_t version;
        std::optional<std::pair<NSRange, std::size_t>> change;
        std::optional<std::string> secureText;
    };
    // The version of this text a text measured on is, where known.
    std::optional<std::uint64_t> versionOf(TextVersion on) const;
    void noteChange(std::optional<std::pair<NSRange, std::size_t>> change);
    std::uint64_t version_ = 0;
    std::deque<Edit> edits_;
    // A copy's texts ({drawn, ahead}) known to be versions of this one;
    // none where the copy's edit went otherwise.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::optional<std::uint64_t>> copies_;
    bool lastAsAsked_ = false;
};

}  // namespace pf
