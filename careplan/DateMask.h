// The input rule of a date field "YYYY-MM-DD": the field shows the typed
// part followed by the rest of the pattern (grey on the phone); every change
// is decided here and the proposed one refused. Typing checks each digit
// (a year from 1 or 2, a month up to 12, a day up to 39, dashes put in);
// deleting takes the last typed character (with the dash before it); the
// field empties when nothing typed is left. The field's text, as others
// read it, includes the pattern's rest ("2015-07-DD").
//
// The typed length is kept by the mask, one mask per field; a field set from
// outside (a loaded date) counts as typed to its end when it is a whole date.
#pragma once

#include <string>

#include "platform/ui/UITextField.h"

namespace qv {

class DateMask {
public:
    static constexpr const char* kPattern = "YYYY-MM-DD";

    // The delegate's answer to a change of the field: always false; the
    // field's text is set here when the change is accepted.
    bool shouldChangeCharacters(pf::UITextField& field, pf::NSRange range, const std::string& replacement);
    // How much of the field's text was typed.
    std::size_t typedLength(const pf::UITextField& field) const;
    // The grey rest's colour.
    static pf::UIColor restColour();

private:
    // The typed length of the text last set by the mask ("" unknown).
    std::string lastText_;
    std::size_t typed_ = 0;
};

}  // namespace qv
