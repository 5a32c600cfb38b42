// Text with attributed runs. One class serves for the mutable and the
// immutable kind: it is a value, so a copy never changes the original.
// Ranges count UTF-16 units.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/TextAttributes.h"

namespace pf {

class NSAttributedString {
public:
    struct Run {
        NSRange range;
        TextAttributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return length_; }
    // Runs in order, covering the whole text, neighbours with equal
    // attributes joined.
    const std::vector<Run>& runs() const { return runs_; }
    TextAttributes attributesAtIndex(std::size_t index) const;

    // Members set in `attributes` override those of the range.
    void addAttributes(const TextAttributes& attributes, NSRange range);
    void setAttributes(const TextAttributes& attributes, NSRange range);
    void appendAttributedString(const NSAttributedString& other);
    void appendString(std::string_view text, const TextAttributes& attributes = {});
    void replaceCharactersInRange(NSRange range, const std::string& text);

    // [{"text", attributes...}] for the inspector.
    Value toValue() const;

    friend bool operator==(const NSAttributedString&, const NSAttributedString&) = default;

private:
    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> runs_;
};

}  // namespace pf
